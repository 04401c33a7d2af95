#pragma once
// The current error of the record files, in the runtime's style: every file
// operation returns its code (0 = success) and also leaves it, with its text,
// the file's label and the operation, in a per-thread "current error" that the
// standard warnings read. After error 90 the driver's own code and message
// (the database's) are kept as well.
#include <string>
#include <string_view>

namespace tolve::data {

enum ErrorCode : int {
  kNoError = 0,
  kFileNotFound = 2,               // "File Not Found": the file does not exist (open)
  kPathNotFound = 3,               // "Path Not Found": the folder does not exist (create)
  kAccessDenied = 5,               // "Access Denied": no permission, or a write to a read-only open
  kFileLocked = 32,                // "File Is Already Locked": another station held the file past the wait
  kRecordNotAvailable = 33,        // "Record Not Available": no more records, no current record, bad position
  kRecordNotFound = 35,            // "Record Not Found": get by key / pointer / position found nothing
  kFileNotOpen = 37,               // "File Not Open"
  kDuplicateKey = 40,              // "Creates Duplicate Key": nothing was written
  kKeyFileMustBeRebuilt = 46,      // "Key File Must Be Rebuilt": keys differ from the declaration; build() mends
  kInvalidRecordDeclaration = 47,  // "Invalid Record Declaration": not a record file, or another record layout
  kFileAlreadyOpen = 52,           // "File Already Open"
  kTransactionActive = 56,         // "Transaction Already Active"
  kNoTransaction = 57,             // "No Transaction Active"
  kUnsupported = 80,               // "Function Not Supported"
  kRecordChanged = 89,             // "Record Changed By Another Station"
  kFileSystemError = 90,           // "File System Error": see fileErrorCode()/fileErrorText()
  kProtectedUnreadable = 91,       // "Protected Field Cannot Be Read": wrong key or damaged value
  kProtectedUnwritable = 92,       // "Protected Field Cannot Be Stored": encryption failed, nothing written
};

// The runtime's text for a code ("Creates Duplicate Key"); "Unknown Error" for others.
std::string errorTextFor(int code);

// The current error of this thread.
int errorCode();
std::string errorText();       // errorTextFor(errorCode())
std::string errorFile();       // label of the file of the last operation ("MAIL"), may be empty
std::string errorOperation();  // the operation ("ADD", "PUT", "OPEN", ...), may be empty
std::string fileErrorCode();   // the driver's own code as text ("5" = busy, ...); "" when none
std::string fileErrorText();   // the driver's own message; "" when none

// Whether the current error is a write refused for want of space on the disk
// (90, with the database's or the system's code for a full disk).
bool errorIsDiskFull();

// Sets the current error; returns `code`. For the drivers (text files too).
int setError(int code, std::string_view file = {}, std::string_view operation = {}, std::string_view fileCode = {},
             std::string_view fileText = {});
void clearError();

}  // namespace tolve::data

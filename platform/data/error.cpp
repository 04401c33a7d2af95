/*
 * Keeps one error record for each thread and turns its code into text. setError replaces the whole
 * record and hands the code back, so a caller can set and return an error in one statement. The
 * text is not stored but looked up from the code when asked for.
 */
#include "platform/data/error.h"

namespace tolve::data {
namespace {

struct CurrentError {
  int code = 0;
  std::string file, operation, fileCode, fileText;
};

thread_local CurrentError current;

}  // namespace

// Success gives an empty text, while a code without a case, such as 1, gives "Unknown Error".
std::string errorTextFor(int code) {
  switch (code) {
    case kNoError:
      return "";
    case kFileNotFound:
      return "File Not Found";
    case kPathNotFound:
      return "Path Not Found";
    case kAccessDenied:
      return "Access Denied";
    case kFileLocked:
      return "File Is Already Locked";
    case kRecordNotAvailable:
      return "Record Not Available";
    case kRecordNotFound:
      return "Record Not Found";
    case kFileNotOpen:
      return "File Not Open";
    case kDuplicateKey:
      return "Creates Duplicate Key";
    case kKeyFileMustBeRebuilt:
      return "Key File Must Be Rebuilt";
    case kInvalidRecordDeclaration:
      return "Invalid Record Declaration";
    case kFileAlreadyOpen:
      return "File Already Open";
    case kTransactionActive:
      return "Transaction Already Active";
    case kNoTransaction:
      return "No Transaction Active";
    case kUnsupported:
      return "Function Not Supported";
    case kRecordChanged:
      return "Record Changed By Another Station";
    case kFileSystemError:
      return "File System Error";
    case kProtectedUnreadable:
      return "Protected Field Cannot Be Read";
    case kProtectedUnwritable:
      return "Protected Field Cannot Be Stored";
    default:
      return "Unknown Error";
  }
}

int errorCode() { return current.code; }
std::string errorText() { return errorTextFor(current.code); }
// The strings are returned as copies, so a caller can hold them across a later setError, as
// copyRecords does around its rollback.
std::string errorFile() { return current.file; }
std::string errorOperation() { return current.operation; }
std::string fileErrorCode() { return current.fileCode; }
std::string fileErrorText() { return current.fileText; }

// All five values are replaced on each call: arguments left out blank the driver's code and
// message, so those of an earlier failure do not linger beside a new code.
int setError(int code, std::string_view file, std::string_view operation, std::string_view fileCode,
             std::string_view fileText) {
  current.code = code;
  current.file.assign(file);
  current.operation.assign(operation);
  current.fileCode.assign(fileCode);
  current.fileText.assign(fileText);
  return code;
}

void clearError() { current = CurrentError{}; }

}  // namespace tolve::data

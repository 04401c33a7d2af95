#pragma once
// The numbered standard warnings through which file errors, delete
// confirmations, unsaved-change questions and duplicate keys are reported
// everywhere, and the saved error state that keeps a failed operation's error
// for the next warning while its transaction is rolled back.
//
//   SaveErrorState();                                       // after a failed put
//   StandardWarningWithText(Warning::UpdateError, "Zip");   // reports the saved error
//
// A warning whose table entry ends the program (InvalidFile, InvalidKey
// answered No, KeyRebuildError, FileCreationError, CreatedFileOpenError,
// FileCreationNotAllowed, FileAccessError) shows its box, then the halt text
// ("Invalid File!", "Disk Error"; on a data server "Data Server Error"...),
// and ends the program through FatalStop: it does not return.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/backend.h"

namespace tolve {

// The standard warnings; the numbers are the ones the warnings have always had.
enum class Warning : int {
  InvalidFile = 1,           // ends the program
  InvalidKey = 2,            // "rebuild the key?"; No ends the program
  KeyRebuildError = 3,       // ends the program
  FileCreationError = 4,     // ends the program
  CreatedFileOpenError = 5,  // ends the program
  ProcedureNotDefined = 6,
  KeyedReadError = 7,  // "Insert Aborted"
  MustBeLower = 8,     // range errors
  MustBeHigher = 9,
  MustBeBetween = 10,
  NotInFile = 11,         // a value that must be found in another file
  RestrictedUpdate = 12,  // referential integrity
  RestrictedDelete = 13,
  InsertError = 14,
  UpdateError = 15,
  ChangeRetry = 16,  // "try to save again?"
  DeleteError = 17,
  DeleteRetry = 18,  // "try to save again?"
  InsertNotAllowed = 19,
  ChangeNotAllowed = 20,
  DeleteNotAllowed = 21,
  FileCreationNotAllowed = 22,  // ends the program
  ConfirmCancel = 23,
  DuplicateKey = 24,
  AutoIncrementError = 25,  // Retry or Cancel
  FileLoadError = 26,
  ConfirmStopLoading = 27,
  FileLoadEmpty = 28,
  WrapAround = 29,         // end (or beginning) of the viewed file: start again?
  FileAccessError = 30,    // ends the program
  ProcessWriteError = 31,  // name "Put" or "Delete"
  ConfirmDelete = 32,
  SaveChanges = 33,
  TransactionFramingError = 34,
  RecordRetrievalError = 35,
  ViewOpenError = 36,
  RecordAdded = 37,             // "add another record?"
  RecordChangedElsewhere = 38,  // another station's version is shown; Ditto recalls ours
};

// Shows warning `number` with its caption, text, buttons, default button
// and icon. `nameText` and `extraText` fill the text's places. Returns the
// value of the button pressed (ButtonOk, ButtonYes...); 0 for a number that does
// not exist (nothing is shown then).
int StandardWarning(Warning number, std::string_view nameText, std::string_view extraText);
int StandardWarningWithText(Warning number, std::string_view nameText);
int StandardWarningNoText(Warning number);
// The same box, but the program goes on whatever its table says (a file the
// data server could not open for want of a connection, which the next opening
// may have).
int StandardWarningGoingOn(Warning number, std::string_view nameText);

// Keeps the current error (code, text, and the driver's code and message) for
// the next standard warning, then rolls back the active transaction (the
// rollback's own failure is ignored).
void SaveErrorState();

// The saved error state: SavedErrorCode 0 means nothing is saved.
struct SavedError {
  long SavedErrorCode = 0;
  std::string SavedErrorText;
  long SavedFileErrorCode = 0;
  std::string SavedFileErrorText;
};
SavedError& savedErrorState();
// Start-up: nothing saved.
void ClearSavedErrorState();

// The error description a warning shows now ("File Not Found (2)"): the saved
// error when one is saved, else the current one; the driver's own message and
// code after error 90; at most 150 characters. Does not clear the saved state.
std::string WarningErrorDescription();

// What warning `number` would show with these texts and error description
// (false for a number that does not exist). The box's text, caption, buttons,
// default button and icon; `haltText` is the text the program ends with after
// the box ("" when it goes on), `haltUnless` the button that lets it go on
// instead (0: it always halts when haltText is set).
struct WarningContent {
  ui::MessageRequest box;
  std::string haltText;
  int haltUnless = 0;
};
bool WarningFor(Warning number, std::string_view nameText, std::string_view extraText,
                std::string_view errorDescription, long errorCode, WarningContent& out);

}  // namespace tolve

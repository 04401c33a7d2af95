/*
 * Turns a warning number into a message box: a row of a fixed table supplies the wording, icon and
 * buttons, and the caller's names and the error description fill its places. The description comes
 * from an error saved earlier when there is one, otherwise from the data layer's current error.
 * After a failed operation SaveErrorState has to run before the warning, because it copies the
 * error and then rolls back; showing the warning afterwards uses the copy up. ShowWarning carries
 * out the common steps, and its callers decide whether the program then ends. WarningFor does the
 * table lookup without showing anything or touching the saved error.
 */
#include "shell/warnings/standard_warning.h"

#include <cctype>
#include <cstdlib>

#include "platform/data/data_set.h"
#include "platform/data/error.h"
#include "platform/data/record_file.h"
#include "platform/ui/runtime.h"
#include "shell/dictionary/run_state.h"
#include "shell/files/open_data_file.h"

namespace tolve {

namespace {

// Limit in bytes for an error description, counted with its bracketed code: a 150-byte text plus "
// (5)" makes 154, so the cut removes the code and keeps the text.
constexpr size_t kDescriptionMax = 150;

// Strips trailing spaces only, leaving leading spaces and tabs alone; an all-blank value becomes
// "". The result is a copy, so it does not depend on the viewed text staying alive.
std::string trimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string(s.substr(0, n));
}

std::string lower(std::string s) {
  // std::tolower is undefined for negative values other than EOF, which a plain char above 127 can
  // be; hence the cast to unsigned char first. Works byte by byte.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The error code a warning reports now: the saved one, else the current one.
long reportedCode() {
  // The test on SavedErrorCode must stay the same as the one in WarningErrorDescription, or a row
  // could be chosen by one error while the text describes another.
  const SavedError& s = savedErrorState();
  return s.SavedErrorCode != 0 ? s.SavedErrorCode : data::errorCode();
}

// What a warning shows. Its text's places: {name}, {extra}, {error}, and
// {name-lower} (the name in lower case). A warning with two texts has a row
// for each, the one with a condition first.
enum class When {
  // Matches whatever the name and error code are, so a row placed after it for the same number
  // would not be reached.
  Always,
  NameIsDown,        // WrapAround at the end of the file, not the beginning
  NameIsPut,         // ProcessWriteError of a change, not a delete
  ChangedElsewhere,  // UpdateError with no error, or another station's change
};

// One table row. The defaults describe a plain notice: warning icon, a single OK button, and the
// program goes on. Rows name only what differs, and designated initializers must follow the order
// in which the fields are declared here.
struct WarningText {
  Warning number;
  When when = When::Always;
  const char* caption = "";
  const char* text = "";
  ui::Icon icon = ui::IconWarning;
  // A sum of ui button values. A row that leaves out OK must also set defaultButton, whose own
  // default is OK.
  int buttons = ui::ButtonOk;
  int defaultButton = ui::ButtonOk;
  const char* haltText = "";  // the program ends after the box with this text
  int haltUnless = 0;         // ... unless this button was pressed
};

// Button sets are formed by adding the values; the answer that comes back is compared with a
// single one, such as ButtonYes.
constexpr int kYesNo = ui::ButtonYes + ui::ButtonNo;
constexpr int kYesNoCancel = ui::ButtonYes + ui::ButtonNo + ui::ButtonCancel;
constexpr int kOkCancel = ui::ButtonOk + ui::ButtonCancel;

// Searched from the top, and the first row with the right number and a condition that holds is
// used. A number without a row shows nothing and answers 0. {error} receives the whole
// description, not just a code, so "Error: ({error})" can read "Error: (File Not Found (2))".
const WarningText kWarningTexts[] = {
    {.number = Warning::InvalidFile,
     .caption = "Invalid File",
     .text = "Error: ({error}) accessing {name}.  Press OK to end this application.",
     .haltText = "Invalid File!"},
    {.number = Warning::InvalidKey,
     .caption = "Invalid Key",
     .text = "{name} key file is invalid.  Do you want to rebuild the key?",
     .icon = ui::IconQuestion,
     .buttons = kYesNo,
     .defaultButton = ui::ButtonYes,
     .haltText = "Invalid Key!",
     .haltUnless = ui::ButtonYes},
    {.number = Warning::KeyRebuildError,
     .caption = "Key Rebuild Error",
     .text = "Error: ({error}) repairing key for {name}.  Press OK to end this application.",
     .haltText = "Error Rebuilding Key!"},
    {.number = Warning::FileCreationError,
     .caption = "File Creation Error",
     .text = "Error: ({error}) creating {name}.  Press OK to end this application.",
     .haltText = "File Creation Error!"},
    {.number = Warning::CreatedFileOpenError,
     .caption = "File Creation Error",
     .text = "Error: ({error}) opening created file:{name}.  Press OK to end this application.",
     .haltText = "File Creation Error!"},
    {.number = Warning::ProcedureNotDefined,
     .caption = "Procedure not defined",
     .text = "The Procedure {name} has not been defined."},
    {.number = Warning::KeyedReadError, .text = "Unable to read keyed record.  Error: {error}.  Insert Aborted"},
    {.number = Warning::MustBeLower,
     .caption = "Range Error",
     .text = "The value of {name} must be lower than {extra}."},
    {.number = Warning::MustBeHigher,
     .caption = "Range Error",
     .text = "The value of {name} must be higher than {extra}."},
    {.number = Warning::MustBeBetween,
     .caption = "Range Error",
     .text = "The value of {name} must be between {extra}."},
    {.number = Warning::NotInFile,
     .caption = "Field Contents Error",
     .text = "The value for {name} must be found in the {extra} file."},
    {.number = Warning::RestrictedUpdate,
     .caption = "Referential Integrity Update Error",
     .text = "This record is referenced from the file {name}.  Linking field(s) have been restricted from change and "
             "have been reset to original values."},
    {.number = Warning::RestrictedDelete,
     .caption = "Referential Integrity Delete Error",
     .text = "This record is referenced from the file {name}.  This record cannot be deleted while these references "
             "exist."},
    {.number = Warning::InsertError,
     .caption = "Record Insert Error",
     .text = "An error was experienced during the update of record.  Error: {error}."},
    {.number = Warning::UpdateError,
     .when = When::ChangedElsewhere,
     .caption = "Update Operation Error",
     .text = "This record was changed by another station."},
    {.number = Warning::UpdateError,
     .caption = "Update Operation Error",
     .text = "An error ({error}) was experienced when attempting to update a record from the file.  Probable Cause: "
             "{name}."},
    {.number = Warning::ChangeRetry,
     .caption = "Record Update Error",
     .text = "An error was experienced changing this record.  Do you want to try to save again?",
     .buttons = kYesNoCancel,
     .defaultButton = ui::ButtonCancel},
    {.number = Warning::DeleteError,
     .caption = "Delete Operation Error",
     .text = "An error ({error}) was experienced when attempting to delete a record from the file {name}."},
    {.number = Warning::DeleteRetry,
     .caption = "Record Update Error",
     .text = "An error was experienced deleting this record.  Do you want to try to save again?",
     .buttons = kYesNoCancel,
     .defaultButton = ui::ButtonCancel},
    {.number = Warning::InsertNotAllowed,
     .caption = "Invalid Request",
     .text = "This procedure was called to insert a record, however inserts are not allowed for this procedure.  "
             "Press OK to return to the calling procedure"},
    {.number = Warning::ChangeNotAllowed,
     .caption = "Invalid Request",
     .text = "This procedure was called to change a record, however changes are not allowed for this procedure.  "
             "Press OK to return to the calling procedure"},
    {.number = Warning::DeleteNotAllowed,
     .caption = "Invalid Request",
     .text = "This procedure was called to delete a record, however deletions are not allowed for this procedure.  "
             "Press OK to return to the calling procedure"},
    {.number = Warning::FileCreationNotAllowed,
     .caption = "File Creation Not Allowed",
     .text =
         "The File {name} was not found, and creation of the file is not allowed.  Press OK to end this application.",
     .haltText = "File Creation Error!"},
    {.number = Warning::ConfirmCancel,
     .caption = "Update Cancelled",
     .text = "Are you sure you want to cancel?",
     .icon = ui::IconQuestion,
     .buttons = kYesNo,
     .defaultButton = ui::ButtonNo},
    {.number = Warning::DuplicateKey,
     .caption = "Duplicate Key Error",
     .text = "Adding this record creates a duplicate entry for the key:{name}"},
    {.number = Warning::AutoIncrementError,
     .caption = "Auto Increment Error",
     .text = "Attempts to automatically number this record have failed.  Error: {error}.",
     .buttons = ui::ButtonRetry + ui::ButtonCancel,
     .defaultButton = ui::ButtonCancel},
    {.number = Warning::FileLoadError,
     .caption = "File Load Error",
     .text = "{name} File Load Error.  Error: {error}."},
    {.number = Warning::ConfirmStopLoading,
     .caption = "Cancel Request",
     .text = "Are you certain you want to stop loading {name}?",
     .icon = ui::IconQuestion,
     .buttons = kOkCancel,
     .defaultButton = ui::ButtonCancel},
    {.number = Warning::FileLoadEmpty,
     .caption = "File Load Error",
     .text = "{name} File Load Error.  The file you've requested contains no text."},
    {.number = Warning::WrapAround,
     .when = When::NameIsDown,
     .caption = "End of File Error",
     .text = "The end of the viewed file was encountered.  Do you want to start again from the beginning?",
     .icon = ui::IconQuestion,
     .buttons = kYesNo,
     .defaultButton = ui::ButtonYes},
    {.number = Warning::WrapAround,
     .caption = "Beginning of File Error",
     .text = "The beginning of the viewed file was encountered.  Do you want to start again from the end of the file?",
     .icon = ui::IconQuestion,
     .buttons = kYesNo,
     .defaultButton = ui::ButtonYes},
    {.number = Warning::FileAccessError,
     .caption = "File Access Error",
     .text = "File ({name}) could not be opened.  Error: {error}.",
     .haltText = "Disk Error"},
    {.number = Warning::ProcessWriteError,
     .when = When::NameIsPut,
     .caption = "Process PUT Error",
     .text = "An error was experienced when making changes to the {extra} file.  Error: {error}"},
    {.number = Warning::ProcessWriteError,
     .caption = "Process DELETE Error",
     .text = "An error was experienced when deleting a record from the {extra} file.  Error: {error}"},
    {.number = Warning::ConfirmDelete,
     .caption = "Confirm Delete",
     .text = "You've selected to delete the highlighted record.  Press OK to confirm deletion of this record.",
     .icon = ui::IconQuestion,
     .buttons = kOkCancel,
     .defaultButton = ui::ButtonCancel},
    {.number = Warning::SaveChanges,
     .caption = "Update Cancelled",
     .text = "Do you want to save the changes to this record?",
     .icon = ui::IconQuestion,
     .buttons = kYesNoCancel,
     .defaultButton = ui::ButtonNo},
    {.number = Warning::TransactionFramingError,
     .caption = "Transaction Framing Error",
     .text = "Error: ({error}) attempting to frame the {name-lower} transaction on {extra}.  {name} transaction "
             "cancelled."},
    {.number = Warning::RecordRetrievalError,
     .caption = "Record Retrieval Error",
     .text = "Error: ({error}) attempting to access a record from the {name} file.  Returning to previous window."},
    {.number = Warning::ViewOpenError,
     .caption = "View Open Error",
     .text = "Error: ({error}) attempting to open the current VIEW. Filter and Range Limits ignored."},
    {.number = Warning::RecordAdded,
     .caption = "Record Added",
     .text = "This record has been added to the file. Do you want to add another record?",
     .icon = ui::IconQuestion,
     .buttons = kYesNo,
     .defaultButton = ui::ButtonYes},
    {.number = Warning::RecordChangedElsewhere,
     .caption = "Record Was Not Updated",
     .text = "This record was changed by another station. Those changes will now be displayed. Use the Ditto Button "
             "or Ctrl+' to recall your changes."},
};

// Decides whether a row applies. The name arrives with its trailing spaces already removed by
// WarningFor, so padded values still match the exact comparisons below.
bool holds(When when, std::string_view name, long errorCode) {
  switch (when) {
    case When::Always:
      return true;
    case When::NameIsDown:
      // Case matters: "Down" selects the end-of-file question, while "down", "Up" or an empty name
      // falls through to the beginning-of-file row.
      return name == "Down";
    case When::NameIsPut:
      // Any other name, not just "Delete", gets the row about deleting.
      return name == "Put";
    case When::ChangedElsewhere:
      // Code 0 counts as a change elsewhere, since there is no error to describe. For a non-zero
      // code other than kRecordChanged the search goes on to the second UpdateError row, which
      // shows the description and the name.
      return errorCode == 0 || errorCode == data::kRecordChanged;
  }
  // Reached only by a value outside the enumerators; such a row is skipped.
  return false;
}

// The text with its places filled; what fills them is not looked into again.
std::string fill(std::string_view text, const std::vector<std::pair<std::string_view, std::string>>& places) {
  std::string out;
  // Start of the text not yet copied; everything before it is already in the output.
  size_t at = 0;
  while (at < text.size()) {
    // For "File ({name}) could not" open is 6 and close is 11, so the place is the 4 characters
    // from 7, "name", and the scan resumes at 12.
    const size_t open = text.find('{', at);
    // When no opening brace is left, npos is passed on, so the single test below ends the loop for
    // a missing opening or closing brace alike.
    const size_t close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos) break;
    out += text.substr(at, open - at);
    const std::string_view place = text.substr(open + 1, close - open - 1);
    // Tells an unknown place from a known one with an empty value: the known one disappears from
    // the text, the unknown one stays visible.
    bool known = false;
    for (const auto& [key, value] : places)
      if (key == place) {
        out += value;
        known = true;
      }
    // An unknown place is copied with its braces, so a misspelt one in the table shows up in the
    // box.
    if (!known) out += text.substr(open, close - open + 1);
    at = close + 1;
  }
  // Copies the rest after the last place, including an opening brace that is not closed. With no
  // places at all, this is the whole text.
  out += text.substr(std::min(at, text.size()));
  return out;
}

}  // namespace

// Returns a reference into the run's state, so SaveErrorState and ClearSavedErrorState change what
// the next warning reads.
SavedError& savedErrorState() { return runState<SavedError>(); }

void ClearSavedErrorState() { savedErrorState() = SavedError{}; }

// Builds the description in one of three forms, depending on the code: the driver's message alone,
// the error text followed by the driver's message, or the error text with its code.
std::string WarningErrorDescription() {
  const SavedError& s = savedErrorState();
  // One flag chooses the source of every part, so a saved code is not combined with the current
  // error's text.
  const bool saved = s.SavedErrorCode != 0;
  const long code = saved ? s.SavedErrorCode : data::errorCode();
  const std::string text = trimRight(saved ? s.SavedErrorText : data::errorText());
  const std::string fileText = trimRight(saved ? s.SavedFileErrorText : data::fileErrorText());
  std::string d;
  // For a file system error the driver's message replaces the general text, and its code replaces
  // ours: "Disk full" with driver code 112 gives "Disk full (112)".
  if (code == data::kFileSystemError) {
    // The driver's code in brackets, when it gave one.
    const std::string fileCode = saved ? (s.SavedFileErrorCode != 0 ? std::to_string(s.SavedFileErrorCode) : "")
                                       : trimRight(data::fileErrorCode());
    // A saved driver code of 0 was turned into "" above, so the brackets are left out instead of
    // showing "(0)".
    d = fileCode.empty() ? fileText : fileText + " (" + fileCode + ")";
  } else if ((code == data::kProtectedUnreadable || code == data::kProtectedUnwritable ||
              code == data::kInvalidRecordDeclaration || code == data::kAccessDenied) &&
             !fileText.empty() && fileText.find(' ') != std::string::npos) {
    // The driver's own account (which key, folder or file, and why) is the point: shown whole.
    return text + " (" + std::to_string(code) + "): " + fileText;
  } else {
    // The four codes tested above also come here when the driver's text is empty or has no space
    // in it, as a single word is not taken for an explanation.
    d = text + " (" + std::to_string(code) + ")";
  }
  // The data server's account (which server, and why) is shown whole.
  if (d.size() > kDescriptionMax && d.find("data server ") == std::string::npos) d.resize(kDescriptionMax);
  // The longer form with the driver's own account has already returned, so the length limit does
  // not apply to it.
  return d;
}

// Replaces whatever was saved before. If the current code is 0, the state counts as empty and the
// next warning reads the current error.
void SaveErrorState() {
  SavedError& s = savedErrorState();
  s.SavedErrorCode = data::errorCode();
  s.SavedErrorText = data::errorText();
  // Kept as a number: text that does not start with digits, or is empty, becomes 0, which the
  // description treats as no driver code.
  s.SavedFileErrorCode = std::strtol(data::fileErrorCode().c_str(), nullptr, 10);
  s.SavedFileErrorText = data::fileErrorText();
  // Must follow the copies above, since the rollback is a data operation of its own and may
  // replace the current error. Without an active transaction only the saving takes place.
  if (data::inTransaction()) data::rollback();
}

bool WarningFor(Warning number, std::string_view nameText, std::string_view extraText,
                std::string_view errorDescription, long errorCode, WarningContent& out) {
  // Trimmed once, because the same value both chooses the row and fills {name} and {name-lower}.
  const std::string name = trimRight(nameText);
  // Cleared before the search, so a caller that reuses the object finds no leftovers, even when
  // the result is false.
  out = WarningContent{};
  for (const WarningText& w : kWarningTexts) {
    // The condition can reject a row with the right number, as when WrapAround with the name "Up"
    // passes over the first row and takes the second.
    if (w.number != number || !holds(w.when, name, errorCode)) continue;
    out.box.caption = w.caption;
    // All four values are offered for every row; those its text has no place for are ignored.
    // ProcessWriteError, for example, uses the name to pick a row and shows only {extra} and
    // {error}.
    out.box.text = fill(w.text, {{"name", name},
                                 {"name-lower", lower(name)},
                                 {"extra", trimRight(extraText)},
                                 {"error", trimRight(errorDescription)}});
    out.box.icon = w.icon;
    out.box.buttons = w.buttons;
    out.box.defaultButton = w.defaultButton;
    out.haltText = w.haltText;
    out.haltUnless = w.haltUnless;
    return true;
  }
  return false;
}

namespace {

// Shows the warning; `halt` is then the text the program ends with ("" none).
int ShowWarning(Warning number, std::string_view nameText, std::string_view extraText, std::string& halt) {
  // Description and code are both taken before the saved error is cleared below; read later, they
  // would come from the current error instead.
  const std::string description = WarningErrorDescription();
  const long code = reportedCode();
  WarningContent w;
  halt.clear();
  // Leaves the saved error in place for an unknown number, as nothing has been reported yet.
  if (!WarningFor(number, nameText, extraText, description, code, w)) return 0;
  // A saved error is reported once.
  ClearSavedErrorState();
  // The content is already held in w, so clearing the saved error beforehand does not alter what
  // the box shows.
  const int answer = ui::ShowMessage(w.box.text, w.box.caption, w.box.icon, w.box.buttons, w.box.defaultButton);
  // For InvalidKey haltUnless is ButtonYes: Yes leaves halt empty, No sets it to "Invalid Key!".
  // With haltUnless 0 any answer halts.
  if (!w.haltText.empty() && (w.haltUnless == 0 || answer != w.haltUnless)) halt = w.haltText;
  // The stop names what failed as the data set's engine says it (on a data server the server, not a disk).
  if (halt == "Disk Error") halt = data::dataSetHaltText();
  // The program has not been stopped at this point; halt only tells the caller what to stop with.
  return answer;
}

}  // namespace

// Returns the pressed button only when halt came back empty; otherwise the program is stopped with
// that text once the box is closed.
int StandardWarning(Warning number, std::string_view nameText, std::string_view extraText) {
  std::string halt;
  const int answer = ShowWarning(number, nameText, extraText, halt);
  if (!halt.empty()) FatalStop(halt);
  return answer;
}

// Drops the halt text instead of acting on it. The saved error is still used up, as with the other
// entry points.
int StandardWarningGoingOn(Warning number, std::string_view nameText) {
  std::string halt;
  return ShowWarning(number, nameText, {}, halt);
}

int StandardWarningWithText(Warning number, std::string_view nameText) { return StandardWarning(number, nameText, {}); }

// Suits rows whose text has no {name} or {extra}; in others those places become empty.
int StandardWarningNoText(Warning number) { return StandardWarning(number, {}, {}); }

}  // namespace tolve

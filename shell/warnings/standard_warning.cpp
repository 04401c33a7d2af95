#include "shell/warnings/standard_warning.h"

#include <cctype>
#include <cstdlib>

#include "platform/data/error.h"
#include "platform/data/record_file.h"
#include "platform/ui/runtime.h"
#include "shell/dictionary/run_state.h"
#include "shell/files/open_data_file.h"

namespace tolve {

namespace {

constexpr size_t kDescriptionMax = 150;

std::string trimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string(s.substr(0, n));
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The error code a warning reports now: the saved one, else the current one.
long reportedCode() {
  const SavedError& s = savedErrorState();
  return s.SavedErrorCode != 0 ? s.SavedErrorCode : data::errorCode();
}

}  // namespace

SavedError& savedErrorState() { return runState<SavedError>(); }

void ClearSavedErrorState() { savedErrorState() = SavedError{}; }

std::string WarningErrorDescription() {
  const SavedError& s = savedErrorState();
  const bool saved = s.SavedErrorCode != 0;
  const long code = saved ? s.SavedErrorCode : data::errorCode();
  const std::string text = trimRight(saved ? s.SavedErrorText : data::errorText());
  const std::string fileText = trimRight(saved ? s.SavedFileErrorText : data::fileErrorText());
  std::string d;
  if (code == data::kFileSystemError) {
    // The driver's code in brackets, when it gave one.
    const std::string fileCode = saved ? (s.SavedFileErrorCode != 0 ? std::to_string(s.SavedFileErrorCode) : "")
                                       : trimRight(data::fileErrorCode());
    d = fileCode.empty() ? fileText : fileText + " (" + fileCode + ")";
  } else if ((code == data::kProtectedUnreadable || code == data::kProtectedUnwritable ||
              code == data::kInvalidRecordDeclaration || code == data::kAccessDenied) &&
             !fileText.empty() && fileText.find(' ') != std::string::npos) {
    // The driver's own account (which key, folder or file, and why) is the point: shown whole.
    return text + " (" + std::to_string(code) + "): " + fileText;
  } else {
    d = text + " (" + std::to_string(code) + ")";
  }
  if (d.size() > kDescriptionMax) d.resize(kDescriptionMax);
  return d;
}

void SaveErrorState() {
  SavedError& s = savedErrorState();
  s.SavedErrorCode = data::errorCode();
  s.SavedErrorText = data::errorText();
  s.SavedFileErrorCode = std::strtol(data::fileErrorCode().c_str(), nullptr, 10);
  s.SavedFileErrorText = data::fileErrorText();
  if (data::inTransaction()) data::rollback();
}

bool WarningFor(Warning number, std::string_view nameText, std::string_view extraText,
                std::string_view errorDescription, long errorCode, WarningContent& out) {
  using namespace ui;
  const std::string name = trimRight(nameText);
  const std::string extra = trimRight(extraText);
  const std::string error = trimRight(errorDescription);
  out = WarningContent{};
  MessageRequest& b = out.box;
  b.icon = IconWarning;
  b.buttons = ButtonOk;
  b.defaultButton = ButtonOk;
  auto ask = [&](int buttons, int def) {
    b.icon = IconQuestion;
    b.buttons = buttons;
    b.defaultButton = def;
  };
  switch (number) {
    case Warning::InvalidFile:
      b.caption = "Invalid File";
      b.text = "Error: (" + error + ") accessing " + name + ".  Press OK to end this application.";
      out.haltText = "Invalid File!";
      break;
    case Warning::InvalidKey:
      b.caption = "Invalid Key";
      b.text = name + " key file is invalid.  Do you want to rebuild the key?";
      ask(ButtonYes + ButtonNo, ButtonYes);
      out.haltText = "Invalid Key!";
      out.haltUnless = ButtonYes;
      break;
    case Warning::KeyRebuildError:
      b.caption = "Key Rebuild Error";
      b.text = "Error: (" + error + ") repairing key for " + name + ".  Press OK to end this application.";
      out.haltText = "Error Rebuilding Key!";
      break;
    case Warning::FileCreationError:
      b.caption = "File Creation Error";
      b.text = "Error: (" + error + ") creating " + name + ".  Press OK to end this application.";
      out.haltText = "File Creation Error!";
      break;
    case Warning::CreatedFileOpenError:
      b.caption = "File Creation Error";
      b.text = "Error: (" + error + ") opening created file:" + name + ".  Press OK to end this application.";
      out.haltText = "File Creation Error!";
      break;
    case Warning::ProcedureNotDefined:
      b.caption = "Procedure not defined";
      b.text = "The Procedure " + name + " has not been defined.";
      break;
    case Warning::KeyedReadError:
      b.text = "Unable to read keyed record.  Error: " + error + ".  Insert Aborted";
      break;
    case Warning::MustBeLower:
      b.caption = "Range Error";
      b.text = "The value of " + name + " must be lower than " + extra + ".";
      break;
    case Warning::MustBeHigher:
      b.caption = "Range Error";
      b.text = "The value of " + name + " must be higher than " + extra + ".";
      break;
    case Warning::MustBeBetween:
      b.caption = "Range Error";
      b.text = "The value of " + name + " must be between " + extra + ".";
      break;
    case Warning::NotInFile:
      b.caption = "Field Contents Error";
      b.text = "The value for " + name + " must be found in the " + extra + " file.";
      break;
    case Warning::RestrictedUpdate:
      b.caption = "Referential Integrity Update Error";
      b.text = "This record is referenced from the file " + name +
               ".  Linking field(s) have been restricted from change and have been reset to original values.";
      break;
    case Warning::RestrictedDelete:
      b.caption = "Referential Integrity Delete Error";
      b.text = "This record is referenced from the file " + name +
               ".  This record cannot be deleted while these references exist.";
      break;
    case Warning::InsertError:
      b.caption = "Record Insert Error";
      b.text = "An error was experienced during the update of record.  Error: " + error + ".";
      break;
    case Warning::UpdateError:
      b.caption = "Update Operation Error";
      if (errorCode == 0 || errorCode == data::kRecordChanged)
        b.text = "This record was changed by another station.";
      else
        b.text = "An error (" + error +
                 ") was experienced when attempting to update a record from the file.  Probable Cause: " + name + ".";
      break;
    case Warning::ChangeRetry:
      b.caption = "Record Update Error";
      b.text = "An error was experienced changing this record.  Do you want to try to save again?";
      b.buttons = ButtonYes + ButtonNo + ButtonCancel;
      b.defaultButton = ButtonCancel;
      break;
    case Warning::DeleteError:
      b.caption = "Delete Operation Error";
      b.text =
          "An error (" + error + ") was experienced when attempting to delete a record from the file " + name + ".";
      break;
    case Warning::DeleteRetry:
      b.caption = "Record Update Error";
      b.text = "An error was experienced deleting this record.  Do you want to try to save again?";
      b.buttons = ButtonYes + ButtonNo + ButtonCancel;
      b.defaultButton = ButtonCancel;
      break;
    case Warning::InsertNotAllowed:
      b.caption = "Invalid Request";
      b.text =
          "This procedure was called to insert a record, however inserts are not allowed for this procedure.  "
          "Press OK to return to the calling procedure";
      break;
    case Warning::ChangeNotAllowed:
      b.caption = "Invalid Request";
      b.text =
          "This procedure was called to change a record, however changes are not allowed for this procedure.  "
          "Press OK to return to the calling procedure";
      break;
    case Warning::DeleteNotAllowed:
      b.caption = "Invalid Request";
      b.text =
          "This procedure was called to delete a record, however deletions are not allowed for this procedure.  "
          "Press OK to return to the calling procedure";
      break;
    case Warning::FileCreationNotAllowed:
      b.caption = "File Creation Not Allowed";
      b.text = "The File " + name +
               " was not found, and creation of the file is not allowed.  Press OK to end this application.";
      out.haltText = "File Creation Error!";
      break;
    case Warning::ConfirmCancel:
      b.caption = "Update Cancelled";
      b.text = "Are you sure you want to cancel?";
      ask(ButtonYes + ButtonNo, ButtonNo);
      break;
    case Warning::DuplicateKey:
      b.caption = "Duplicate Key Error";
      b.text = "Adding this record creates a duplicate entry for the key:" + name;
      break;
    case Warning::AutoIncrementError:
      b.caption = "Auto Increment Error";
      b.text = "Attempts to automatically number this record have failed.  Error: " + error + ".";
      b.buttons = ButtonRetry + ButtonCancel;
      b.defaultButton = ButtonCancel;
      break;
    case Warning::FileLoadError:
      b.caption = "File Load Error";
      b.text = name + " File Load Error.  Error: " + error + ".";
      break;
    case Warning::ConfirmStopLoading:
      b.caption = "Cancel Request";
      b.text = "Are you certain you want to stop loading " + name + "?";
      ask(ButtonOk + ButtonCancel, ButtonCancel);
      break;
    case Warning::FileLoadEmpty:
      b.caption = "File Load Error";
      b.text = name + " File Load Error.  The file you've requested contains no text.";
      break;
    case Warning::WrapAround:
      if (name == "Down") {
        b.caption = "End of File Error";
        b.text = "The end of the viewed file was encountered.  Do you want to start again from the beginning?";
      } else {
        b.caption = "Beginning of File Error";
        b.text =
            "The beginning of the viewed file was encountered.  Do you want to start again from the end of the file?";
      }
      ask(ButtonYes + ButtonNo, ButtonYes);
      break;
    case Warning::FileAccessError:
      b.caption = "File Access Error";
      b.text = "File (" + name + ") could not be opened.  Error: " + error + ".";
      out.haltText = "Disk Error";
      break;
    case Warning::ProcessWriteError:
      if (name == "Put") {
        b.caption = "Process PUT Error";
        b.text = "An error was experienced when making changes to the " + extra + " file.  Error: " + error;
      } else {
        b.caption = "Process DELETE Error";
        b.text = "An error was experienced when deleting a record from the " + extra + " file.  Error: " + error;
      }
      break;
    case Warning::ConfirmDelete:
      b.caption = "Confirm Delete";
      b.text = "You've selected to delete the highlighted record.  Press OK to confirm deletion of this record.";
      ask(ButtonOk + ButtonCancel, ButtonCancel);
      break;
    case Warning::SaveChanges:
      b.caption = "Update Cancelled";
      b.text = "Do you want to save the changes to this record?";
      ask(ButtonYes + ButtonNo + ButtonCancel, ButtonNo);
      break;
    case Warning::TransactionFramingError:
      b.caption = "Transaction Framing Error";
      b.text = "Error: (" + error + ") attempting to frame the " + lower(name) + " transaction on " + extra + ".  " +
               name + " transaction cancelled.";
      break;
    case Warning::RecordRetrievalError:
      b.caption = "Record Retrieval Error";
      b.text = "Error: (" + error + ") attempting to access a record from the " + name +
               " file.  Returning to previous window.";
      break;
    case Warning::ViewOpenError:
      b.caption = "View Open Error";
      b.text = "Error: (" + error + ") attempting to open the current VIEW. Filter and Range Limits ignored.";
      break;
    case Warning::RecordAdded:
      b.caption = "Record Added";
      b.text = "This record has been added to the file. Do you want to add another record?";
      ask(ButtonYes + ButtonNo, ButtonYes);
      break;
    case Warning::RecordChangedElsewhere:
      b.caption = "Record Was Not Updated";
      b.text =
          "This record was changed by another station. Those changes will now be displayed. Use the Ditto "
          "Button or Ctrl+' to recall your changes.";
      break;
    default:
      return false;
  }
  return true;
}

int StandardWarning(Warning number, std::string_view nameText, std::string_view extraText) {
  const std::string description = WarningErrorDescription();
  const long code = reportedCode();
  WarningContent w;
  if (!WarningFor(number, nameText, extraText, description, code, w)) return 0;
  // A saved error is reported once.
  ClearSavedErrorState();
  const int answer = ui::ShowMessage(w.box.text, w.box.caption, w.box.icon, w.box.buttons, w.box.defaultButton);
  if (!w.haltText.empty() && (w.haltUnless == 0 || answer != w.haltUnless)) FatalStop(w.haltText);
  return answer;
}

int StandardWarningWithText(Warning number, std::string_view nameText) { return StandardWarning(number, nameText, {}); }

int StandardWarningNoText(Warning number) { return StandardWarning(number, {}, {}); }

}  // namespace tolve

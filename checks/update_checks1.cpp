#include "checks/update_checks1.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "checks/client_copy.h"
#include "platform/images/picture.h"
#include "platform/ui/runtime.h"
#include "platform/values/text.h"
#include "shell/dictionary/dictionary.h"
#include "shell/resizer/window_resizer.h"
#include "windows/UpdateChecks1.h"

namespace tolve {

namespace ctl = win::UpdateChecks1;

namespace {

// The picture's largest place in the form, in dialog units.
constexpr int kPictureBox = 100;
constexpr double kBaseUnitX = 6, kBaseUnitY = 13;  // the form font's character, in pixels

enum class FileRead { Done, Unreadable, TooLarge };

FileRead readWhole(const std::string& path, std::string& bytes) {
  std::error_code ec;
  const std::filesystem::path p(text::toUtf8(path));
  if (!std::filesystem::is_regular_file(p, ec)) return FileRead::Unreadable;
  const auto size = std::filesystem::file_size(p, ec);
  if (ec) return FileRead::Unreadable;
  if (size > images::kMaxPictureBytes) return FileRead::TooLarge;
  std::ifstream in(p, std::ios::binary);
  if (!in) return FileRead::Unreadable;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return in.bad() ? FileRead::Unreadable : FileRead::Done;
}

}  // namespace

UpdateChecks1::UpdateChecks1() : Form("UpdateChecks1", BLANK) {
  usesFile(MAIL);
  usesFile(PAYEE);
  setButtons(ctl::OK, ctl::Cancel);
  setFirstField(ctl::CHE1_FirstName);
  setRoutingNumberEntry(ctl::CHE1_Transit);
  setAccountNumberEntry(ctl::CHE1_AccountNumber);
  setUnsavedChanges(UnsavedChanges::Saving);
  setAutoNumber(BLANK.KeyCheckID, BLANK.CheckID);
  keepOwnChangesOnConflict();
  useResizer(WindowResizer::EverythingScales);
}

ui::Bindings UpdateChecks1::Bindings() { return {.byLabel = {{"ImageFile", &imageFile_}}}; }

// The MICR symbols are set whatever the check held: not a change of their own.
void UpdateChecks1::PrepareProcedure() {
  BLANK.CkSign = "C";
  BLANK.ANSign = "A";
}

// A new check (also a copy) starts payable in U.S. funds, without a picture.
void UpdateChecks1::SetDefaults() {
  BLANK.Photograph.clear();
  BLANK.Funds = "Payable In U.S. Funds";
}

void UpdateChecks1::ProcedureSettings() {
  if (BLANK.Photograph.value().empty() || showPicture()) return;
  ui::ShowMessage("The picture stored with this check cannot be shown.|It is kept unless you choose another file.",
                  "Check Picture", ui::IconExclamation, ui::ButtonOk);
}

bool UpdateChecks1::showPicture() {
  ui::Window& w = *window();
  const std::string& bytes = BLANK.Photograph.value();
  const QImage img = images::DecodePicture(bytes);
  ui::SetProperty(w, ctl::Picture, ui::PropImageData, img.isNull() ? std::string_view() : std::string_view(bytes));
  if (img.isNull()) return false;
  // Its own size in dialog units (a character of the form's font is 6 x 13
  // pixels, 4 x 8 units), fitted into the box, keeping its proportions.
  double width = img.width() * 4.0 / kBaseUnitX, height = img.height() * 8.0 / kBaseUnitY;
  if (height > kPictureBox) {
    width *= kPictureBox / height;
    height = kPictureBox;
  }
  if (width > kPictureBox) {
    height *= kPictureBox / width;
    width = kPictureBox;
  }
  ui::SetProperty(w, ctl::Picture, ui::PropWidth, std::max(1L, std::lround(width)));
  ui::SetProperty(w, ctl::Picture, ui::PropHeight, std::max(1L, std::lround(height)));
  return true;
}

void UpdateChecks1::takePicture() {
  const std::string path(text::trim(imageFile_.value()));
  if (path.empty()) return;
  std::string bytes;
  const FileRead read = readWhole(path, bytes);
  std::string fault;
  if (read == FileRead::Unreadable)
    fault = "The picture file " + path + " cannot be read.";
  else if (read == FileRead::TooLarge)
    fault = "The picture file " + path + " is too large to be a check picture.";
  else if (images::DecodePicture(bytes).isNull())
    fault = "The file " + path + " is not a picture that can be printed (GIF, BMP, JPEG or PCX).";
  if (!fault.empty()) {
    ui::ShowMessage(fault + "|The check keeps the picture it had.", "Check Picture", ui::IconExclamation, ui::ButtonOk);
    return;
  }
  BLANK.Photograph.setText(bytes);
  showPicture();
}

ui::AfterEvent UpdateChecks1::HandleEvent() {
  const ui::Event e = ui::CurrentEvent();
  const int control = ui::CurrentEventControl();
  if (e != ui::Event::Accepted || control == 0) return Form::HandleEvent();
  switch (control) {
    case ctl::SelectClient:
      // A list closed without a choice leaves the check as it was.
      if (callProcedure("SelectClient", Request::Select) == Response::Completed) {
        CopyClientInto(BLANK);
        ui::DisplayControls(*window(), 0, 0);
      }
      return ui::AfterEvent::CarryOutDefault;
    case ctl::Help:
      callProcedure("HelpBrowse");
      return ui::AfterEvent::CarryOutDefault;
    case ctl::ChooseFile: {
      // A cancelled dialog changes nothing.
      std::string path(text::trim(imageFile_.value()));
      if (!ui::ShowFileDialog("Choose a File", path, kPictureFilter)) return ui::AfterEvent::CarryOutDefault;
      imageFile_ = path;
      ui::DisplayControls(*window(), ctl::ImageFile, ctl::ImageFile);
      takePicture();
      return ui::AfterEvent::CarryOutDefault;
    }
    case ctl::ImageFile:
      // The user's own entry only, not OK's pass over every field.
      if (ui::GetPropertyInt(*window(), 0, ui::PropAcceptAll) == 0) takePicture();
      return ui::AfterEvent::CarryOutDefault;
    default:
      return Form::HandleEvent();
  }
}

}  // namespace tolve

/*
 * Shows the splash window and then the main menu, from which the other areas are opened. Splash
 * closes by posting CloseWindow, on its timer or a mouse click, and its close-down calls MainMenu
 * by name. Both windows read the first PLF record in PrepareProcedure, because they show the
 * product name from that buffer. MainMenu ties its controls to procedure names once, in its
 * constructor, and keeps handlers of its own for the few controls that need more than a single
 * call.
 */
#include "app/start_windows.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include <unistd.h>

#include "platform/os/program.h"
#include "platform/os/sound.h"
#include "platform/ui/keys.h"
#include "platform/ui/runtime.h"
#include "platform/values/ini.h"
#include "platform/values/text.h"
#include "resources/resources.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/registry/procedure_registry.h"
#include "windows/MainMenu.h"

namespace tolve {

namespace {

// Reads the first PLF record in record order (a file without one leaves the
// buffer blank).
void readFirstProductRecord() {
  PLF.setRecordOrder();
  if (PLF.next() != data::kNoError) PLF.clear();
}

}  // namespace

// Each failure returns quietly, since the splash must open with or without its sound. An error
// from create_directories is not tested here; it shows up when the file is written.
void PlayChime() {
  const auto bytes = resources::read("sounds/Chimes.wav");
  if (!bytes) return;
  // The player needs a file: the chime is written once into the settings folder.
  std::error_code ec;
  const std::filesystem::path folder = ini::settingsFolder();
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path file = folder / "Chimes.wav";
  std::string present;
  {
    // A file that does not exist yet reads as empty text, so the comparison below also covers the
    // first run.
    std::ifstream in(file, std::ios::binary);
    present.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (present != *bytes) {
    // The process number in the name keeps two programs started together from writing into the
    // same part file. The inner block closes the stream, and so flushes it, before the rename.
    const std::filesystem::path part = folder / ("Chimes.wav." + std::to_string(::getpid()));
    {
      std::ofstream out(part, std::ios::binary | std::ios::trunc);
      out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
      if (!out) {
        std::filesystem::remove(part, ec);
        return;
      }
    }
    // Within one folder the rename replaces an older chime in a single step, so a player sees
    // either the old file or the new one.
    std::filesystem::rename(part, file, ec);
    if (ec) {
      std::filesystem::remove(part, ec);
      return;
    }
  }
  os::playSoundAsync(file.string());
}

// ---- Splash ----------------------------------------------------------------------

Splash::Splash() : PlainWindow("Splash") { usesFile(PLF); }

ui::Bindings Splash::Bindings() { return {.inOrder = {&PLF.ProductName}}; }

// The chime is started first and plays on its own, so it does not hold up the window.
void Splash::OpenProcedure() {
  PlayChime();
  PlainWindow::OpenProcedure();
}

void Splash::PrepareProcedure() { readFirstProductRecord(); }

void Splash::ProcedureSettings() {
  // Titled with the product's name.
  ui::SetProperty(*window(), 0, ui::PropText, text::trimRight(PLF.ProductName.value()));
  // The timer counts in hundredths of a second, so 300 is three seconds.
  ui::SetProperty(*window(), 0, ui::PropTimer, 300L);
  // HandleEvent tests for these same three key codes; a further key that should close the splash
  // has to be added in both places.
  ui::SetProperty(*window(), 0, ui::PropAlertKey, static_cast<long>(ui::KeyMouseLeftClick), 255);
  ui::SetProperty(*window(), 0, ui::PropAlertKey, static_cast<long>(ui::KeyMouseLeftDouble), 254);
  ui::SetProperty(*window(), 0, ui::PropAlertKey, static_cast<long>(ui::KeyMouseRightClick), 253);
}

ui::AfterEvent Splash::HandleEvent() {
  switch (ui::CurrentEvent()) {
    case ui::Event::AlertKey: {
      const int key = ui::CurrentKeyCode();
      if (key == ui::KeyMouseLeftClick || key == ui::KeyMouseLeftDouble || key == ui::KeyMouseRightClick)
        ui::PostEvent(*window(), ui::Event::CloseWindow);
      break;
    }
    case ui::Event::Timer:
      ui::PostEvent(*window(), ui::Event::CloseWindow);
      break;
    default:
      break;
  }
  return PlainWindow::HandleEvent();
}

// The call returns when the main menu ends, so this close-down, and the splash procedure with it,
// lasts as long as the program's main window.
void Splash::CloseDownProcedure() { CallProcedure("MainMenu"); }

// ---- MainMenu --------------------------------------------------------------------

namespace menu = win::MainMenu;

MainMenu::MainMenu() : PlainWindow("MainMenu") {
  usesFile(CONFIG);
  usesFile(MAIL);
  usesFile(PLF);
  setStartControl(menu::Background);
  useResizer(WindowResizer::EverythingScales);

  // Menu items.
  callsOnAccepted(menu::BrowseNames, "BrowseMAIL");
  callsOnAccepted(menu::BrowsePostChecks, "PostChecks");
  callsOnAccepted(menu::BrowseRegister, "PrintedChecks");
  callsOnAccepted(menu::BrowseDrafts, "MonthlyDrafts");
  callsOnAccepted(menu::BrowseBlankChecks, "PrintBlankCkeckBrowse");
  callsOnAccepted(menu::BrowseInvoice, "SelectCompany", Request::Select);
  callsOnAccepted(menu::BrowseCards, "BrowsePrintBusinessCards");
  callsOnAccepted(menu::BrowseZipCodes, "ZipCode");
  callsOnAccepted(menu::BrowseAreaCodes, "AreaCodes");
  callsOnAccepted(menu::BrowseWebBookMarks, "WebBookMarks");
  callsOnAccepted(menu::BrowseImportExport, "ImportWindow");
  callsOnAccepted(menu::InformationTopics, "Information");
  callsOnAccepted(menu::About, "SellingZUN");
  callsOnAccepted(menu::HotSend, "HotFax");

  // Toolbar.
  callsOnAccepted(menu::ToolNames, "BrowseMAIL");
  callsOnAccepted(menu::ToolPostChecks, "PostChecks");
  callsOnAccepted(menu::ToolRegister, "PrintedChecks");
  callsOnAccepted(menu::ToolDrafts, "MonthlyDrafts");
  // The menu item BrowseBlankChecks opens the same list without renumbering. Here the order
  // matters: the numbers are cleared first, so the list opens on the new state.
  onAccepted(menu::ToolBlankChecks, [this] {
    // The blank checks are renumbered from zero before their list opens.
    globals().ProcedureRequest = Request::None;
    CallProcedure("ClearBlankCheckNumbers");
    callProcedure("PrintBlankCkeckBrowse");
  });
  callsOnAccepted(menu::ToolInvoice, "SelectCompany", Request::Select);
  callsOnAccepted(menu::ToolZipCodes, "ZipCode");
  callsOnAccepted(menu::ToolAreaCodes, "AreaCodes");
  callsOnAccepted(menu::ToolImportExport, "ImportWindow");
  callsOnAccepted(menu::ToolAppointments, "CheckAppointments");
  callsOnAccepted(menu::ToolContacts, "CheckContacts");
  callsOnAccepted(menu::ToolCards, "BrowsePrintBusinessCards");
  onAccepted(menu::ToolWordProcessor, [this] { runWordProcessor(); });
  callsOnAccepted(menu::ToolBookMarks, "WebBookMarks");
  callsOnAccepted(menu::ToolHelp, "HelpBrowse");

  // Panel buttons.
  callsOnAccepted(menu::PasswordData, "Password");
  callsOnAccepted(menu::ControlPanel, "AllInOne");
  callsOnAccepted(menu::CorvaneOpt, "Corvane");
  callsOnAccepted(menu::InvoiceButton, "SelectCompany", Request::Select);
  onAccepted(menu::Close, [this] {
    PrepareCall();
    closeWithResponse(Response::Cancelled);
  });

  // Picture regions.
  regionCalls(menu::NamesRegion, "BrowseMAIL");
  regionCalls(menu::ChecksRegion, "PostChecks");
  regionCalls(menu::ReprintRegion, "PrintedChecks");
  regionCalls(menu::DraftsRegion, "MonthlyDrafts");
  regionCalls(menu::BlankChecksRegion, "PrintBlankCkeckBrowse");
}

ui::Bindings MainMenu::Bindings() { return {.inOrder = {&PLF.ProductName}}; }

void MainMenu::PrepareProcedure() { readFirstProductRecord(); }

void MainMenu::ProcedureSettings() {
  // Esc left over from closing a pop-up must not end the program: the main
  // window ends by Exit, its Close button and its close box only.
  ui::AlertKey(*window(), 0, ui::KeyEsc);
  // Windows opened from here on carry the program's icon; this one has its own.
  ui::SetSystemProperty(ui::PropIcon, "PC04.ICO");
  // The icon is set only where the window has none, so one given by its resource is kept.
  if (ui::GetProperty(*window(), 0, ui::PropIcon).empty()) ui::SetProperty(*window(), 0, ui::PropIcon, "PC04.ICO");
}

// The name is moved into the handler, which runs long after this function has returned and so
// needs its own copy. It does not capture the window.
void MainMenu::regionCalls(int control, std::string name) {
  onAccepted(control, [name = std::move(name)] {
    globals().ProcedureRequest = Request::None;
    CallProcedure(name);
  });
}

void MainMenu::runWordProcessor() {
  PrepareCall();
  // Started without waiting; a failed start says which setting to change.
  if (const os::OsResult r = os::runWordProcessor(); !r)
    ui::ShowMessage(r.message, "Word Processor", ui::IconExclamation, ui::ButtonOk);
  // These two are set before RefreshWindow so that it works with them: a forced refresh, under the
  // request this window was opened with. They run after a failed start as well, once the message
  // is closed.
  forceRefresh = true;
  workingRequest = requestAtEntry;
  RefreshWindow();
}

void RegisterStartWindows(ui::Registry& registry) {
  registerProcedure<Splash>(registry, "Splash");
  registerProcedure<MainMenu>(registry, "MainMenu");
}

}  // namespace tolve

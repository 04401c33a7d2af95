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
#include "resources/resources.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/registry/procedure_registry.h"

namespace tolve {

namespace {

// Reads the first PLF record in record order (a file without one leaves the
// buffer blank).
void readFirstProductRecord() {
  PLF.setRecordOrder();
  if (PLF.next() != data::kNoError) PLF.clear();
}

}  // namespace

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
    std::ifstream in(file, std::ios::binary);
    present.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (present != *bytes) {
    const std::filesystem::path part = folder / ("Chimes.wav." + std::to_string(::getpid()));
    {
      std::ofstream out(part, std::ios::binary | std::ios::trunc);
      out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
      if (!out) {
        std::filesystem::remove(part, ec);
        return;
      }
    }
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

void Splash::OpenProcedure() {
  PlayChime();
  PlainWindow::OpenProcedure();
}

void Splash::PrepareProcedure() { readFirstProductRecord(); }

void Splash::ProcedureSettings() {
  ui::SetProperty(*window(), 0, ui::PropTimer, 300L);
  ui::SetProperty(*window(), 0, ui::PropAlertKey, static_cast<long>(ui::KeyMouseLeftClick), 255);
  ui::SetProperty(*window(), 0, ui::PropAlertKey, static_cast<long>(ui::KeyMouseLeftDouble), 254);
  ui::SetProperty(*window(), 0, ui::PropAlertKey, static_cast<long>(ui::KeyMouseRightClick), 253);
}

int Splash::HandleEvent() {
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

void Splash::CloseDownProcedure() { CallProcedure("MainMenu"); }

// ---- MainMenu --------------------------------------------------------------------

MainMenu::MainMenu() : PlainWindow("MainMenu") {
  usesFile(CONFIG);
  usesFile(MAIL);
  usesFile(PLF);
  setStartControl(36);
  useResizer(WindowResizer::EverythingScales, /*handlesSized=*/false);

  // Menu items.
  callsOnAccepted(5, "BrowseMAIL");
  callsOnAccepted(6, "PostChecks");
  callsOnAccepted(7, "PrintedChecks");
  callsOnAccepted(8, "MonthlyDrafts");
  callsOnAccepted(9, "PrintBlankCkeckBrowse");
  callsOnAccepted(10, "SelectCompany", RequestSelect);
  callsOnAccepted(11, "BrowsePrintBusinessCards");
  callsOnAccepted(12, "ZipCode");
  callsOnAccepted(13, "AreaCodes");
  callsOnAccepted(14, "WebBookMarks");
  callsOnAccepted(15, "ImportWindow");
  callsOnAccepted(17, "Information");
  callsOnAccepted(18, "SellingZUN");
  callsOnAccepted(20, "HotFax");

  // Toolbar.
  callsOnAccepted(35, "BrowseMAIL");
  callsOnAccepted(25, "PostChecks");
  callsOnAccepted(24, "PrintedChecks");
  callsOnAccepted(23, "MonthlyDrafts");
  onAccepted(22, [this] {
    // The blank checks are renumbered from zero before their list opens.
    globals().ProcedureRequest = 0;
    CallProcedure("ClearBlankCheckNumbers");
    callProcedure("PrintBlankCkeckBrowse");
  });
  callsOnAccepted(28, "SelectCompany", RequestSelect);
  callsOnAccepted(34, "ZipCode");
  callsOnAccepted(33, "AreaCodes");
  callsOnAccepted(21, "ImportWindow");
  callsOnAccepted(26, "CheckAppointments");
  callsOnAccepted(27, "CheckContacts");
  callsOnAccepted(29, "BrowsePrintBusinessCards");
  onAccepted(30, [this] { runWordProcessor(); });
  callsOnAccepted(32, "WebBookMarks");
  callsOnAccepted(31, "HelpBrowse");

  // Panel buttons.
  callsOnAccepted(83, "Password");
  callsOnAccepted(48, "AllInOne");
  callsOnAccepted(81, "Corvane");
  callsOnAccepted(76, "SelectCompany", RequestSelect);
  onAccepted(73, [this] {
    PrepareCall();
    closeWithResponse(ResponseCancelled);
  });

  // Picture regions.
  regionCalls(55, "BrowseMAIL");
  regionCalls(57, "PostChecks");
  regionCalls(67, "PrintedChecks");
  regionCalls(60, "MonthlyDrafts");
  regionCalls(78, "PrintBlankCkeckBrowse");
}

ui::Bindings MainMenu::Bindings() { return {.inOrder = {&PLF.ProductName}}; }

void MainMenu::PrepareProcedure() { readFirstProductRecord(); }

void MainMenu::ProcedureSettings() {
  // Windows opened from here on carry the program's icon; this one has its own.
  ui::SetSystemProperty(ui::PropIcon, "PC04.ICO");
  if (ui::GetProperty(*window(), 0, ui::PropIcon).empty()) ui::SetProperty(*window(), 0, ui::PropIcon, "PC04.ICO");
}

void MainMenu::regionCalls(int control, std::string name) {
  onAccepted(control, [name = std::move(name)] {
    globals().ProcedureRequest = 0;
    CallProcedure(name);
  });
}

void MainMenu::runWordProcessor() {
  PrepareCall();
  // Started without waiting; a failed start is not reported.
  (void)os::runProgram(os::wordProcessorCommand());
  forceRefresh = true;
  workingRequest = requestAtEntry;
  RefreshWindow();
}

void RegisterStartWindows(ui::Registry& registry) {
  registerProcedure<Splash>(registry, "Splash");
  registerProcedure<MainMenu>(registry, "MainMenu");
}

}  // namespace tolve

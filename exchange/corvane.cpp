// Corvane: the branded import panel. Its buttons start the order-form imports,
// the order-form list, the free-layout imports and the import and export
// panel, each without a request, and return to the panel; two start outside
// programs (the file-transfer program, the word processor on the feature's
// manual) through the settings, with an argument list and never a shell.
#include <filesystem>
#include <string>
#include <system_error>

#include "exchange/exchange.h"
#include "platform/data/record_file.h"
#include "platform/os/program.h"
#include "platform/ui/runtime.h"
#include "shell/frame/procedure.h"
#include "windows/Corvane.h"

namespace tolve {

namespace {

namespace ctl = win::Corvane;

// The feature's manual: a fixed name in the data folder.
constexpr const char* kManual = "CORVANE.DOC";

constexpr const char* kCartHelp =
    "This screen imports the orders taken by the shopping cart on your web site.||"
    "First download the order database from your web site, then import the data with the matching import "
    "button to the right of this one.||"
    "This button then copies the information into your database. Press it once only: every press copies "
    "all the records again.";
constexpr const char* kOtherHelp =
    "This screen imports from a second shopping cart product and does general import and export.";

class Corvane : public PlainWindow {
 public:
  Corvane() : PlainWindow("Corvane") {
    setStartControl(ctl::InvoicesHelp);
    callsOnAccepted(ctl::CartChecks, "ImportVEKFormChecks");
    callsOnAccepted(ctl::CartInvoices, "ImportVEKFormOrders");
    callsOnAccepted(ctl::CartNames, "ImportVEKFormNames");
    callsOnAccepted(ctl::CorvaneName, "CorvaneName");
    callsOnAccepted(ctl::CorvaneCheck, "CorvaneCheck");
    callsOnAccepted(ctl::CorvaneInvoice, "CorvaneInvoice");
    callsOnAccepted(ctl::ImportExport, "ImportWindow");
    callsOnAccepted(ctl::OrderForms, "CheckASCII");
    for (int help : {ctl::ChecksHelp, ctl::InvoicesHelp, ctl::NamesHelp}) onAccepted(help, [] { showHelp(kCartHelp); });
    onAccepted(ctl::OtherHelp, [] { showHelp(kOtherHelp); });
    onAccepted(ctl::Download, [this] {
      start(os::runProgram(os::fileTransferCommand()), "File Transfer",
            "Set \"FileTransfer\" in section [Settings] of tolve.INI to the file-transfer program to start.");
    });
    onAccepted(ctl::Manual, [this] {
      std::filesystem::path manual(kManual);
      if (!data::dataFolder().empty()) manual = std::filesystem::path(data::dataFolder()) / manual;
      manual = std::filesystem::absolute(manual);
      std::error_code ec;
      if (!std::filesystem::is_regular_file(manual, ec))
        start(os::OsResult::failure("The manual \"" + manual.string() + "\" was not found."), "Manual", "");
      else
        start(os::runWordProcessor({manual.string()}), "Word Processor", "");
    });
    closesOnAccepted(ctl::Close, Response::Cancelled);
  }

 private:
  static void showHelp(const char* text) {
    ui::SoundBeep(150, 16);
    ui::ShowMessage(text, "");
  }
  // An outside program runs beside the panel, which does not wait for it; one
  // that does not start is told, with the setting to change.
  void start(const os::OsResult& result, const char* caption, const std::string& setting) {
    if (!result) {
      std::string text = result.message;
      if (!setting.empty()) text += " " + setting;
      ui::ShowMessage(text, caption, ui::IconExclamation, ui::ButtonOk);
    }
    forceRefresh = true;
    RefreshWindow();
  }
};

}  // namespace

void RegisterCorvane(ui::Registry& registry) { registerProcedure<Corvane>(registry, "Corvane"); }

}  // namespace tolve

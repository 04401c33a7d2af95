// ImportWindow: the panel of the four comma-separated transfers and their help.
#include "exchange/exchange.h"
#include "exchange/export.h"
#include "exchange/import.h"
#include "windows/ImportWindow.h"

namespace tolve {

namespace {

namespace ctl = win::ImportWindow;

// The buttons call procedures by name, so each string must equal a name registered below; for the
// imports that is the name in their ImportSettings, such as "ImportCheck" in kChecksImport.
class ImportWindow : public PlainWindow {
 public:
  ImportWindow() : PlainWindow("ImportWindow") {
    callsOnAccepted(ctl::ImportClients, "Import");
    callsOnAccepted(ctl::ExportClients, "Export");
    callsOnAccepted(ctl::ImportChecks, "ImportCheck");
    callsOnAccepted(ctl::ExportChecks, "ExportCheck");
    callsOnAccepted(ctl::Help, "HelpBrowse");
    closesOnAccepted(ctl::Close, Response::Cancelled);
  }
};

// The settings object is a template argument taken by reference, so the lambda needs no capture.
// Each call builds a new P, and no state passes from one import or export to the next through it.
template <class P, const auto& settings>
void registerSetting(ui::Registry& registry) {
  registry.registerProcedure(settings.name, [] {
    P procedure(settings);
    procedure.run();
  });
}

}  // namespace

// Has to run before a button of the panel is pressed, since the buttons find their procedures by
// name.
void RegisterExchangeProcedures(ui::Registry& registry) {
  registerProcedure<ImportWindow>(registry, "ImportWindow");
  registerSetting<Export, kNamesExport>(registry);
  registerSetting<Export, kChecksExport>(registry);
  registerSetting<Import, kNamesImport>(registry);
  registerSetting<Import, kChecksImport>(registry);
  registerSetting<Import, kWebNamesImport>(registry);
  registerSetting<Import, kWebChecksImport>(registry);
  registerSetting<Import, kWebOrdersImport>(registry);
  RegisterOrderFormImports(registry);
  RegisterCorvane(registry);
  RegisterOrderFormWindows(registry);
}

}  // namespace tolve

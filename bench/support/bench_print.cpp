/*
 * Lets a report on special stock print unattended: a registered procedure leaves the label
 * definition in the shared DYNALBLS buffer, and the script answers the dialogs.
 */
#include "bench/support/bench_print.h"

#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"

namespace tolve::bench {

void registerDefinition(ui::Registry& registry, LetterLabel label) {
  // The label is captured as four bare pointers, so its strings must outlive the registration.
  registry.registerProcedure("BrowseDynaLbls", [label] {
    DynalblsFile& d = DYNALBLS;
    d.clear();
    d.LabelName = "Bench";
    d.PaperName = "1    8.5x11";
    d.PaperWidth.setText("8.5");
    d.PaperHeight.setText("11");
    d.LabelWidth.setText(label.width);
    d.LabelHeight.setText(label.height);
    d.LeftMargin.setText(label.left);
    d.TopMargin.setText(label.top);
    globals().ProcedureResponse = Response::Completed;
  });
}

void printToFileScript(ui::headless::Script& script, const std::string& pdf) {
  ui::PrinterChoice c;
  c.printer = "Fake Laser";
  c.toFile = true;
  c.fileName = pdf;
  script.on("").answerPrinter(c).answerMessage(ui::ButtonNo, "PREVIEW");
}

}  // namespace tolve::bench

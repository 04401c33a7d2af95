#pragma once
// What the check reports' benchmarks share: the label definition browse
// standing in with letter paper and labels of a given height, and one run of
// a report printed to a PDF file as the user asks for it.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/report/fake_printer.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/registry.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/registry/procedure_registry.h"

namespace tolve::bench {

// BrowseDynaLbls answering with letter paper, labels 8.25 inches wide and
// `labelHeight` inches high, a quarter inch from the left, an eighth from the top.
inline void registerCheckStock(ui::Registry& registry, std::string labelHeight) {
  registry.registerProcedure("BrowseDynaLbls", [labelHeight] {
    DynalblsFile& d = DYNALBLS;
    d.clear();
    d.LabelName = "Checks";
    d.PaperName = "1    8.5x11";
    d.PaperWidth.setText("8.5");
    d.PaperHeight.setText("11");
    d.LabelWidth.setText("8.25");
    d.LabelHeight.setText(labelHeight);
    d.TopMargin.setText("0.125");
    d.LeftMargin.setText("0.25");
    globals().ProcedureResponse = Response::Completed;
  });
}

// Runs `procedure` printing to the PDF file `pdf` without a preview (timed);
// the pages the fake printer received.
inline int64_t printToPdf(benchmark::State& state, const char* procedure, const std::string& pdf,
                          report::FakePrinter& printer) {
  state.PauseTiming();
  printer.jobs.clear();
  ui::headless::Script script;
  ui::PrinterChoice c;
  c.printer = "Fake Laser";
  c.toFile = true;
  c.fileName = pdf;
  script.on("").answerPrinter(c).answerMessage(ui::ButtonNo, "PREVIEW");
  state.ResumeTiming();
  auto outcome = ui::headless::run(script, [procedure] { CallProcedure(procedure); });
  if (!outcome.ok) state.SkipWithError(outcome.failure.c_str());
  int64_t pages = 0;
  for (const auto& job : printer.jobs) pages += static_cast<int64_t>(job.pages.size());
  return pages;
}

}  // namespace tolve::bench

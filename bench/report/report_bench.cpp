// A list report of 10,000 names laid out like the names report, recorded as
// page files and printed to a PDF file; reports pages per second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QGuiApplication>

#include "platform/report/fake_printer.h"
#include "platform/report/printer.h"
#include "platform/report/report.h"
#include "platform/values/variable.h"

using namespace tolve;
using namespace tolve::report;

namespace {

// The report's controls hold the addresses of these variables, so a Buffer has to outlive the
// report laid out over it and must not be moved meanwhile.
struct Buffer {
  StringVariable first{15}, last{15}, company{30}, address{40}, city{25}, state{2}, zip{12};
  StringVariable phone1{10}, home{15}, phone2{10}, work{15};
  LongVariable entered;
};

// Binds the control to the variable itself rather than to its present value, which lets one layout
// serve each name assigned later.
Control field(int x, int y, Variable& v, const char* pic) {
  Control c;
  c.x = x;
  c.y = y;
  c.variable = &v;
  c.picture = pic;
  return c;
}

// A detail band is 823 high and the area 8750, so ten whole bands take 8230 and an eleventh would
// need 9053. Changing either figure changes the number of pages, and with it what the benchmark
// measures.
ReportLayout layout(Buffer& b) {
  ReportLayout r;
  r.area = {500, 1000, 7500, 8750};
  Control title;
  title.x = 94;
  title.y = 63;
  title.text = "Report By Search Selection";
  title.font = Font{"Arial", 18, true, true, true};
  Control rule;
  rule.kind = ControlKind::Line;
  rule.x = 31;
  rule.y = 406;
  rule.width = 7479;
  r.pageHeader = Band{BandKind::PageHeader, 0, "", 500, 500, 7500, 448, {rule, title}};
  // Copied from the header's rule to keep its kind and width; only the position differs, near the
  // bottom of the 823-high band.
  Control sep = rule;
  sep.x = 42;
  sep.y = 750;
  r.details.push_back(
      Band{BandKind::Detail,
           -2,
           "",
           0,
           0,
           7500,
           823,
           {field(177, 42, b.first, "s15"), field(1313, 42, b.last, "s15"), field(3667, 31, b.phone1, "s10"),
            field(4469, 31, b.home, "s15"), field(6646, 31, b.entered, "d1"), field(177, 198, b.company, "s30"),
            field(3667, 188, b.phone2, "s10"), field(4469, 188, b.work, "s15"), field(177, 354, b.address, "s40"),
            field(177, 510, b.city, "s25"), field(1958, 510, b.state, "s2"), field(2135, 510, b.zip, "s12"), sep}});
  Control page;
  page.kind = ControlKind::PageNumber;
  page.x = 6042;
  page.y = 73;
  page.picture = "N4";
  Control label;
  label.x = 5542;
  label.y = 83;
  label.text = "Page:";
  r.pageFooter = Band{BandKind::PageFooter, 0, "", 500, 10250, 7500, 250, {label, page}};
  return r;
}

void BM_NamesReportToPdf_Ours(benchmark::State& state) {
  const int names = static_cast<int>(state.range(0));
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "tolve-report-bench";
  std::filesystem::create_directories(dir);
  FakePrinter::install();
  auto& target = PrinterTarget::instance();
  target.setPrintToFile(true);
  target.setPrintFileName((dir / "names.pdf").string());
  int64_t pages = 0;
  for (auto _ : state) {
    // Declared before the report, so it is destroyed after it and the controls' pointers stay
    // valid throughout.
    Buffer b;
    Report report(layout(b));
    std::vector<std::string> queue;
    report.setPreviewQueue(&queue);
    for (int i = 0; i < names; ++i) {
      b.first = "First" + std::to_string(i);
      b.last = "Last" + std::to_string(i);
      b.company = "Company " + std::to_string(i % 97);
      b.address = std::to_string(100 + i) + " Main Street";
      b.city = "Springfield";
      b.state = "IL";
      b.zip = "62701";
      b.phone1 = "Home";
      b.home = "(217) 555-0100";
      b.phone2 = "Work";
      b.work = "(217) 555-0199";
      // Cycles through 80000 to 80999, starting over at every thousandth name.
      b.entered = 80000 + i % 1000;
      if (!report.printBand(kDetailBand)) state.SkipWithError(report.error().c_str());
    }
    // Ends the page still open after the last name. This comes before the flush so that the last
    // page is printed with the others.
    report.endPage();
    if (!report.flushPreview()) state.SkipWithError(report.error().c_str());
    pages += static_cast<int64_t>(queue.size());
  }
  // The library divides this total by the run's time. Pages are summed over the iterations, so the
  // rate stays right if the count of iterations is raised.
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_NamesReportToPdf_Ours)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  // Set before the application is constructed, since Qt picks its platform plugin then. The final
  // 0 keeps a value already in the environment, so another platform can still be chosen from
  // outside.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The application must exist while the benchmarks run, which is why main is written out here
  // instead of using BENCHMARK_MAIN. Qt takes its own arguments out of argv before the library
  // reads the rest.
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

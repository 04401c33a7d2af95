// The names export or import as a whole process: started, the names file of
// the data folder exported to a comma-separated file through the Export
// procedure, or such a file imported into it through the Import procedure
// (as exchange_bench runs them), and ended. exchange_bench's
// ExportNamesProcess and ImportNamesProcess time it beside the sqlite3
// program doing the same. It starts as the program does: its heap kept for
// reuse.
//
//   tolve_exchange_names export|import DATA-FOLDER SETTINGS-FOLDER FILE.csv
#include <cstdio>
#include <exception>
#include <string_view>

#include "bench/exchange/exchange_scripts.h"
#include "bench/support/bench_data.h"
#include "bench/support/procedure_call.h"
#include "exchange/exchange.h"
#include "platform/os/heap.h"

int main(int argc, char** argv) {
  using namespace tolve;
  os::keepFreedMemory();
  const std::string_view what = argc == 5 ? argv[1] : "";
  if (what != "export" && what != "import") {
    std::fprintf(stderr, "usage: %s export|import DATA-FOLDER SETTINGS-FOLDER FILE.csv\n", argv[0]);
    return 2;
  }
  bench::useFolders(argv[2], argv[3]);
  try {
    if (what == "export")
      bench::timeProcedure("Export", RegisterExchangeProcedures, bench::exportScript(argv[4]));
    else
      bench::timeProcedure("Import", RegisterExchangeProcedures, bench::importScript(argv[4]));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}

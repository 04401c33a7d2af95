// The names export as a whole process: started, the names file of the data
// folder exported to a comma-separated file through the Export procedure (as
// exchange_bench runs it), and ended. exchange_bench's ExportNamesProcess
// times it beside the sqlite3 program writing the same columns.
//
//   tolve_export_names DATA-FOLDER SETTINGS-FOLDER OUT.csv
#include <cstdio>
#include <exception>

#include "bench/exchange/export_script.h"
#include "bench/support/bench_data.h"
#include "bench/support/bench_window.h"
#include "exchange/exchange.h"

int main(int argc, char** argv) {
  using namespace tolve;
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s DATA-FOLDER SETTINGS-FOLDER OUT.csv\n", argv[0]);
    return 2;
  }
  bench::useFolders(argv[1], argv[2]);
  try {
    bench::timeProcedure("Export", RegisterExchangeProcedures, bench::exportScript(argv[3]));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}

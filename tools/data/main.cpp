// tolve-data: moves a data set between a data folder and a schema on a
// PostgreSQL server (data_copy.h), all or nothing.
//
//   tolve-data to-server <data folder> <server> [<schema>]
//   tolve-data to-folder <server> <schema> <data folder>
//
// <server> is a libpq connection string or "service=<name>", as tolve.INI's
// "[Data] Server=" gives it; <schema> is "tolve" unless named. The data's key
// is this user's (the settings folder's secret.key).
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/core_dumps.h"
#include "tools/data/data_copy.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: tolve-data to-server <data folder> <server> [<schema>]\n"
               "       tolve-data to-folder <server> <schema> <data folder>\n"
               "<server>: a libpq connection string or service=<name>; <schema>: tolve when not given\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  tolve::os::forbidCoreDumps();  // it opens protected values to check them
  const std::vector<std::string> args(argv + 1, argv + argc);
  tolve::datatool::Place from, to;
  if (args.size() >= 3 && args.size() <= 4 && args[0] == "to-server") {
    from.folder = args[1];
    to.connection = args[2];
    if (args.size() == 4) to.schema = args[3];
  } else if (args.size() == 4 && args[0] == "to-folder") {
    from.connection = args[1];
    from.schema = args[2];
    to.folder = args[3];
  } else {
    return usage();
  }
  if ((from.onServer() && from.schema.empty()) || (to.onServer() && to.schema.empty()) ||
      (!from.onServer() && from.folder.empty()) || (!to.onServer() && to.folder.empty()))
    return usage();
  std::vector<std::string> log;
  std::string error;
  if (!tolve::datatool::copyDataSet(from, to, log, error)) {
    std::fprintf(stderr, "tolve-data: %s\n", error.c_str());
    return 1;
  }
  for (const std::string& line : log) std::printf("%s\n", line.c_str());
  std::printf("Copied %s into %s; every record checked.\n", from.describe().c_str(), to.describe().c_str());
  return 0;
}

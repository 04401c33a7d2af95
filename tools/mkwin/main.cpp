// tolve-mkwin <structure.win|structure.rpt> <header.h>: writes the header
// naming the structure's controls (see window_names.h). The header is rewritten only when
// its text changes, so an edit elsewhere in the structure recompiles nothing.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/ui/structure.h"
#include "tools/mkwin/window_names.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tolve-mkwin <structure.win|structure.rpt> <header.h>\n");
    return 2;
  }
  const std::filesystem::path source(argv[1]), target(argv[2]);
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "tolve-mkwin: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string header;
  try {
    const std::string where = source.parent_path().filename().string() + "/" + source.filename().string();
    header = source.extension() == ".rpt" ? tolve::mkwin::reportNamesHeader(text.str(), source.stem().string(), where)
                                          : tolve::mkwin::windowNamesHeader(text.str(), source.stem().string(), where);
  } catch (const tolve::ui::StructureError& e) {
    std::fprintf(stderr, "tolve-mkwin: %s\n", e.what());
    return 1;
  }
  std::ifstream old(target, std::ios::binary);
  std::stringstream oldText;
  if (old) oldText << old.rdbuf();
  if (old && oldText.str() == header) return 0;
  old.close();
  std::filesystem::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out << header;
  if (!out.flush()) {
    std::fprintf(stderr, "tolve-mkwin: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}

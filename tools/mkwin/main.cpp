// tolve-mkwin <structure.win|structure.rpt> <header.h> [<structure> <header>]...:
// writes, for each pair, the header naming the structure's controls (see
// window_names.h); one run serves a whole folder of structures. A header is
// rewritten only when its text changes, so an edit elsewhere in the structure
// recompiles nothing. A structure that does not parse gets no header, is
// reported, and fails the run after the others are written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/ui/structure.h"
#include "tools/mkwin/window_names.h"

namespace {

// Writes the header of one structure; false (with the reason on stderr) when
// the structure cannot be read or parsed or the header cannot be written.
bool writeNames(const char* sourceArg, const char* targetArg) {
  const std::filesystem::path source(sourceArg), target(targetArg);
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "tolve-mkwin: cannot read %s\n", sourceArg);
    return false;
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
    return false;
  }
  std::ifstream old(target, std::ios::binary);
  std::stringstream oldText;
  if (old) oldText << old.rdbuf();
  if (old && oldText.str() == header) return true;
  old.close();
  std::filesystem::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out << header;
  if (!out.flush()) {
    std::fprintf(stderr, "tolve-mkwin: cannot write %s\n", targetArg);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 == 0) {
    std::fprintf(stderr, "usage: tolve-mkwin <structure.win|structure.rpt> <header.h> [<structure> <header>]...\n");
    return 2;
  }
  bool ok = true;
  for (int i = 1; i + 1 < argc; i += 2) ok = writeNames(argv[i], argv[i + 1]) && ok;
  return ok ? 0 : 1;
}

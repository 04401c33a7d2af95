// Fuzzes the structure parser that window and report structures share: any
// text must either parse or fail with a StructureError naming a line of the
// text; never crash. Records found lie on lines of the text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ui/structure.h"

namespace {

// The container kinds of windows and reports.
bool isContainer(std::string_view kind) {
  for (std::string_view k : {"WINDOW", "REPORT", "SHEET", "TAB", "GROUP", "OPTION", "MENUBAR", "MENU", "TOOLBAR",
                             "FORM", "HEADER", "DETAIL", "FOOTER", "BREAK"})
    if (kind == k) return true;
  return false;
}

void checkLines(const std::vector<tolve::ui::Record>& records, int lines) {
  for (const auto& r : records) {
    if (r.line < 1 || r.line > lines) abort();
    checkLines(r.children, lines);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  int lines = 1;
  for (char c : text) lines += c == '\n' || c == '\r';
  try {
    checkLines(tolve::ui::parseStructure(text, "fuzz", isContainer), lines);
  } catch (const tolve::ui::StructureError& e) {
    if (e.line() < 0 || e.line() > lines + 1) abort();
  }
  return 0;
}

#include "tools/mkwin/window_names.h"

#include <cctype>
#include <map>

#include "platform/ui/window.h"
#include "platform/values/text.h"

namespace tolve::mkwin {

std::string identifierOf(std::string_view label) {
  if (!label.empty() && label.front() == '?') label.remove_prefix(1);
  std::string id;
  for (char c : label) id += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  if (id.empty() || std::isdigit(static_cast<unsigned char>(id.front()))) id.insert(0, "_");
  return id;
}

namespace {

// One window's constants, each line indented by `indent`.
void writeControls(std::string& out, const ui::Window& window, const std::string& indent) {
  std::map<std::string, int> seen;  // upper-case label -> times used
  for (const ui::Control& c : window.controls()) {
    if (c.separator || c.use.empty()) continue;
    std::string id = identifierOf(c.use);
    int times = ++seen[text::upper(id)];
    if (times > 1) id += "_" + std::to_string(times);
    out += indent + "inline constexpr int " + id + " = " + std::to_string(c.number) + ";  // " + c.use + "\n";
  }
}

}  // namespace

std::string windowNamesHeader(std::string_view text, std::string_view name, std::string_view where) {
  std::vector<ui::Record> windows = ui::parseWindows(text, where);
  std::string out;
  out += "#pragma once\n";
  out += "// The controls of " + std::string(where) + " by their USE labels. Written by\n";
  out += "// tolve-mkwin from the structure at each build: change the structure, not this.\n\n";
  out += "namespace tolve::win::" + std::string(name) + " {\n\n";
  for (size_t i = 0; i < windows.size(); ++i) {
    ui::Window window(windows[i], std::string(name), {}, where);
    if (i == 0) {
      writeControls(out, window, "");
      continue;
    }
    const ui::Attribute* label = windows[i].attribute("LABEL");
    if (!label || label->arg(0).empty())
      throw ui::StructureError(std::string(where), windows[i].line, "a further window needs a LABEL");
    out += "\nnamespace " + identifierOf(label->arg(0)) + " {\n";
    writeControls(out, window, "");
    out += "}  // namespace " + identifierOf(label->arg(0)) + "\n";
  }
  out += "\n}  // namespace tolve::win::" + std::string(name) + "\n";
  return out;
}

}  // namespace tolve::mkwin

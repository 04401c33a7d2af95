/*
 * Turns the text of a window or report structure into the text of a C++ header and returns it;
 * nothing here touches the disk. Both builders let the platform parsers read the structure, gather
 * pairs of label and number in a fixed order, and pass them to one writer that makes the names
 * unique. That order matters, because it decides which of several equal labels keeps the plain
 * name.
 */
#include "tools/mkwin/window_names.h"

#include <cctype>
#include <map>

#include "platform/report/report_loader.h"
#include "platform/ui/structure.h"
#include "platform/ui/window.h"
#include "platform/values/text.h"

namespace tolve::mkwin {

std::string identifierOf(std::string_view label) {
  if (!label.empty() && label.front() == '?') label.remove_prefix(1);
  std::string id;
  // The cast keeps bytes above 127 from reaching isalnum as negative values, which is undefined
  // behaviour.
  for (char c : label) id += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  // A name cannot be empty or begin with a digit: "?2nd" gives "_2nd", and "?" alone gives "_".
  if (id.empty() || std::isdigit(static_cast<unsigned char>(id.front()))) id.insert(0, "_");
  return id;
}

namespace {

struct Labelled {
  std::string use;
  int number;
};

// The constants of one window or report, in structure order.
void writeNames(std::string& out, const std::vector<Labelled>& labelled) {
  std::map<std::string, int> seen;  // upper-case label -> times used
  for (const Labelled& l : labelled) {
    std::string id = identifierOf(l.use);
    // Counts the converted name, not the label, so "A:B" and then "a$b" give A_B and a_b_2.
    int times = ++seen[text::upper(id)];
    if (times > 1) id += "_" + std::to_string(times);
    out += "inline constexpr int " + id + " = " + std::to_string(l.number) + ";  // " + l.use + "\n";
  }
}

void writeControls(std::string& out, const ui::Window& window) {
  std::vector<Labelled> labelled;
  for (const ui::Control& c : window.controls())
    if (!c.separator && !c.use.empty()) labelled.push_back({c.use, c.number});
  writeNames(out, labelled);
}

std::string opening(std::string_view what, std::string_view where) {
  return "#pragma once\n// The " + std::string(what) + " of " + std::string(where) +
         " by their USE labels. Written by\n"
         "// tolve-mkwin from the structure at each build: change the structure, not this.\n\n";
}

bool reportContainer(std::string_view kind) {
  return kind == "REPORT" || kind == "FORM" || kind == "HEADER" || kind == "FOOTER" || kind == "DETAIL" ||
         kind == "BREAK";
}

}  // namespace

std::string windowNamesHeader(std::string_view text, std::string_view name, std::string_view where) {
  std::vector<ui::Record> windows = ui::parseWindows(text, where);
  std::string out = opening("controls", where);
  out += "namespace tolve::win::" + std::string(name) + " {\n\n";
  // A text with no windows still yields a header, with an empty namespace.
  for (size_t i = 0; i < windows.size(); ++i) {
    ui::Window window(windows[i], std::string(name), {}, where);
    if (i == 0) {
      writeControls(out, window);
      continue;
    }
    const ui::Attribute* label = windows[i].attribute("LABEL");
    if (!label || label->arg(0).empty())
      throw ui::StructureError(std::string(where), windows[i].line, "a further window needs a LABEL");
    // Counting starts afresh in each window, so a label also used in the first window keeps its
    // plain name here.
    out += "\nnamespace " + identifierOf(label->arg(0)) + " {\n";
    writeControls(out, window);
    out += "}  // namespace " + identifierOf(label->arg(0)) + "\n";
  }
  out += "\n}  // namespace tolve::win::" + std::string(name) + "\n";
  return out;
}

std::string reportNamesHeader(std::string_view text, std::string_view name, std::string_view where) {
  // This first pass only refuses a second REPORT, at its own line; the layout comes from parsing
  // the text again below.
  size_t reports = 0;
  for (const ui::Record& r : ui::parseStructure(text, where, reportContainer))
    if (r.kind == "REPORT" && ++reports > 1)
      throw ui::StructureError(std::string(where), r.line, "a further REPORT in one file is not named");
  const report::ReportLayout layout = report::parseReport(text, where);
  std::vector<Labelled> labelled;
  // A band goes in ahead of its controls, so a control that shares its label gets the _2.
  auto add = [&](const report::Band& band) {
    if (!band.name.empty()) labelled.push_back({"?" + band.name, band.number});
    for (const report::Control& c : band.controls)
      if (!c.use.empty()) labelled.push_back({c.use, c.number});
  };
  // Reordering these steps would move the suffixes and so change the number behind a name without
  // a compile error.
  for (const auto* b : {&layout.form, &layout.pageHeader})
    if (*b) add(**b);
  for (const report::Group& g : layout.groups) {
    if (g.header) add(*g.header);
    if (g.footer) add(*g.footer);
  }
  for (const report::Band& b : layout.details) add(b);
  if (layout.pageFooter) add(*layout.pageFooter);
  std::string out = opening("controls and bands", where);
  out += "namespace tolve::rpt::" + std::string(name) + " {\n\n";
  writeNames(out, labelled);
  out += "\n}  // namespace tolve::rpt::" + std::string(name) + "\n";
  return out;
}

}  // namespace tolve::mkwin

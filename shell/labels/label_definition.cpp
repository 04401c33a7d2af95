#include "shell/labels/label_definition.h"

#include <optional>
#include <string>

#include "platform/report/printer.h"
#include "platform/ui/runtime.h"
#include "platform/values/text.h"
#include "shell/dictionary/data_files.h"
#include "shell/dictionary/run_state.h"

namespace tolve {

int PaperCodeOf(std::string_view paperName) {
  std::string_view code = text::trim(paperName.substr(0, std::min<size_t>(3, paperName.size())));
  int n = 0;
  for (char c : code) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
  }
  return n;
}

bool PaperSizeOfCode(int code, Decimal& width, Decimal& height) {
  // Custom paper starts at letter size.
  std::optional<report::PaperSize> size = report::paperSizeOf(code == report::PaperCustom ? report::PaperLetter : code);
  if (!size) return false;
  width = size->width.inInchesDecimal();
  height = size->height.inInchesDecimal();
  return true;
}

std::string InchesText(Distance d) {
  std::string t = d.inInchesDecimal().toString();
  if (t.find('.') != std::string::npos) {
    while (t.back() == '0') t.pop_back();
    if (t.back() == '.') t.pop_back();
  }
  return t;
}

std::string StockText(const DynalblsFile& def) {
  // The paper's name after its code, where it says more than the size: "A4", "custom".
  const std::string_view line = def.PaperName.value();
  std::string kind(text::trim(line.substr(std::min(line.size(), line.find_first_not_of("0123456789")))));
  if (PaperCodeOf(line) == report::PaperCustom) kind = "custom";
  if (!kind.empty() && (kind.front() >= '0' && kind.front() <= '9')) kind.clear();
  // A standard paper is the size its code names; custom paper the definition's.
  const std::optional<report::PaperSize> size = report::paperSizeOf(PaperCodeOf(line));
  const Distance width = size ? size->width : Inches(def.PaperWidth.value());
  const Distance height = size ? size->height : Inches(def.PaperHeight.value());
  return std::string(text::trimRight(def.LabelName.value())) + ": " + (kind.empty() ? "" : kind + " ") + "paper " +
         InchesText(width) + " x " + InchesText(height) + " in";
}

bool LabelHolds(const DynalblsFile& def, const StockFace& face) {
  return Inches(def.LabelWidth.value()) >= face.width && Inches(def.LabelHeight.value()) >= face.height;
}

bool RefuseLabelTooSmall(const DynalblsFile& def, const StockFace& face) {
  if (LabelHolds(def, face)) return false;
  ui::ShowMessage(std::string(text::trimRight(def.LabelName.value())) + " holds labels of " +
                      InchesText(Inches(def.LabelWidth.value())) + " x " + InchesText(Inches(def.LabelHeight.value())) +
                      " in; " + face.what + " needs " + InchesText(face.width) + " x " + InchesText(face.height) +
                      " in.|Choose a definition whose labels are at least that large, or add one with Insert.",
                  "Label Too Small", ui::IconExclamation, ui::ButtonOk);
  return true;
}

StockFace& FaceBeingPrinted() { return runState<StockFace>(); }

int AddStarterDefinitions(DynalblsFile& file) {
  struct Starter {
    const char* name;
    std::string_view paper;
    const char *paperWidth, *paperHeight, *labelWidth, *labelHeight, *top, *left;
  };
  // A label's width is its pitch across the sheet: 2.625 in labels 2.75 in
  // apart, 4 in shipping labels 4.19 in apart (two of those fill the width
  // the margin leaves). The left margin of the 30-label sheet (0.1875 in) is
  // kept to the definition's three decimals. The checks, the invoice and the envelope
  // start where their reports are drawn to start, well inside what a printer
  // can reach: a check with its stubs fills a sheet, three checks share one,
  // an invoice's lines stand under its heading.
  static constexpr Starter kStarters[] = {
      {"Letter 30 Labels 2.625 x 1", "1    8.5x11", "8.5", "11", "2.75", "1", "0.5", "0.188"},
      {"Letter 10 Cards 3.5 x 2", "1    8.5x11", "8.5", "11", "3.5", "2", "0.5", "0.75"},
      {"Letter 6 Shipping Labels 4 x 3.33", "1    8.5x11", "8.5", "11", "4.19", "3.333", "0.5", "0.12"},
      {"No. 10 Envelope 9.5 x 4.125", kCustomPaper, "9.5", "4.125", "9.5", "4.125", "0.25", "0.5"},
      {"Letter Check With Stubs", "1    8.5x11", "8.5", "11", "8.25", "10.427", "0.125", "0.25"},
      {"Letter Three Checks 8.25 x 3.5", "1    8.5x11", "8.5", "11", "8.25", "3.5", "0.125", "0.25"},
      {"Letter Invoice", "1    8.5x11", "8.5", "11", "7.49", "8.063", "1.5", "0.5"},
  };
  for (const Starter& s : kStarters) {
    file.clear();
    file.LabelName = s.name;
    file.LabelType = 2;  // laser
    file.PaperName = std::string(s.paper);
    file.PaperWidth.setText(s.paperWidth);
    file.PaperHeight.setText(s.paperHeight);
    file.LabelWidth.setText(s.labelWidth);
    file.LabelHeight.setText(s.labelHeight);
    file.TopMargin.setText(s.top);
    file.LeftMargin.setText(s.left);
    if (int rc = file.add(); rc != 0) return rc;
  }
  file.clear();
  return 0;
}

}  // namespace tolve

#include "shell/labels/label_definition.h"

#include <string>

#include "platform/report/printer.h"
#include "platform/report/report.h"
#include "platform/ui/props.h"
#include "platform/values/text.h"
#include "shell/dictionary/data_files.h"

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
  int w = 8500, h = 11000;  // custom paper starts at letter size
  if (code != 256 && !report::paperSizeOf(code, w, h)) return false;
  width = Decimal::fromUnits(w, 3);
  height = Decimal::fromUnits(h, 3);
  return true;
}

int Thousandths(const Decimal& inches) { return static_cast<int>(inches.rounded(3).units()); }

void ApplyLabelDefinition(report::Report& report, const DynalblsFile& def, int detailBand) {
  const int code = PaperCodeOf(def.PaperName.value());
  report.setProperty(report::PropPaperSize, std::to_string(code));
  if (code == 256) {
    // Tenths of a millimetre, as the printer takes them.
    const Decimal tenthsMm = Decimal(254);
    report.setProperty(report::PropPaperWidth, std::to_string((def.PaperWidth.value() * tenthsMm).rounded(0).units()));
    report.setProperty(report::PropPaperHeight, std::to_string((def.PaperHeight.value() * tenthsMm).rounded(0).units()));
  }
  const int left = Thousandths(def.LeftMargin.value());
  const int top = Thousandths(def.TopMargin.value());
  report.setPartProperty(0, ui::PropXPos, std::to_string(left));
  report.setPartProperty(0, ui::PropYPos, std::to_string(top));
  report.setPartProperty(0, ui::PropWidth, std::to_string(Thousandths(def.PaperWidth.value()) - left));
  report.setPartProperty(0, ui::PropHeight, std::to_string(Thousandths(def.PaperHeight.value()) - top));
  report.setPartProperty(detailBand, ui::PropWidth, std::to_string(Thousandths(def.LabelWidth.value())));
  report.setPartProperty(detailBand, ui::PropHeight, std::to_string(Thousandths(def.LabelHeight.value())));

  // Every control moves by the shift; the bands keep their places, so all that
  // is printed moves by exactly the shift.
  const int dx = Thousandths(def.XPrintAdj.value());
  const int dy = Thousandths(def.YPrintAdj.value());
  if (dx == 0 && dy == 0) return;
  report::ReportLayout& layout = report.layout();
  auto shiftBand = [&](report::Band& band) {
    for (report::Control& c : band.controls) {
      c.x += dx;
      c.y += dy;
    }
  };
  for (auto* b : {&layout.form, &layout.pageHeader, &layout.pageFooter})
    if (*b) shiftBand(**b);
  for (report::Group& g : layout.groups) {
    if (g.header) shiftBand(*g.header);
    if (g.footer) shiftBand(*g.footer);
  }
  for (report::Band& b : layout.details) shiftBand(b);
}

}  // namespace tolve

// How a label definition shapes a report; apart from the definitions' own
// helpers, so that a program opening the definitions file takes in no report.
#include <string>

#include "platform/report/printer.h"
#include "platform/report/report.h"
#include "platform/ui/props.h"
#include "shell/dictionary/data_files.h"
#include "shell/labels/label_definition.h"

namespace tolve {

void ApplyLabelDefinition(report::Report& report, const DynalblsFile& def, int detailBand) {
  const int code = PaperCodeOf(def.PaperName.value());
  report.setProperty(report::PropPaperSize, std::to_string(code));
  if (code == report::PaperCustom) {
    // The printer property takes tenths of a millimetre.
    report.setProperty(report::PropPaperWidth, std::to_string(Inches(def.PaperWidth.value()).inTenthsOfMillimetre()));
    report.setProperty(report::PropPaperHeight, std::to_string(Inches(def.PaperHeight.value()).inTenthsOfMillimetre()));
  }
  // The report's parts are placed in thousandths of an inch.
  auto set = [&](int part, ui::Prop prop, Distance d) {
    report.setPartProperty(part, prop, std::to_string(d.inThousandths()));
  };
  const Distance left = Inches(def.LeftMargin.value());
  const Distance top = Inches(def.TopMargin.value());
  set(0, ui::PropXPos, left);
  set(0, ui::PropYPos, top);
  set(0, ui::PropWidth, Inches(def.PaperWidth.value()) - left);
  set(0, ui::PropHeight, Inches(def.PaperHeight.value()) - top);
  set(detailBand, ui::PropWidth, Inches(def.LabelWidth.value()));
  set(detailBand, ui::PropHeight, Inches(def.LabelHeight.value()));

  // Every control moves by the shift; the bands keep their places, so all that
  // is printed moves by exactly the shift.
  const int dx = Inches(def.XPrintAdj.value()).inThousandths();
  const int dy = Inches(def.YPrintAdj.value()).inThousandths();
  if (dx == 0 && dy == 0) return;
  report::ReportLayout& layout = report.layout();
  layout.shiftX += dx;
  layout.shiftY += dy;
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

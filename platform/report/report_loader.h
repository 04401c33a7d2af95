#pragma once
// Report structures in text, in the format of the window structures
// (platform/ui/structure.h), all places and sizes in thousandths of an inch:
//
//   REPORT AT(x,y,w,h) FONT("Arial",10) PAPER(1) TITLE("Names")   ! AT: the area details flow in
//     FORM AT(x,y,w,h) ... END            ! printed first on every page
//     HEADER AT(x,y,w,h) ... END          ! page header, placed on the paper
//     BREAK USE(MAI:State)                ! a group on a variable (outermost first)
//       HEADER AT(,,w,h) ... END          ! group header
//       FOOTER AT(,,w,h) ... END          ! group footer
//     END
//     DETAIL AT(,,w,h) USE(?Detail) ... END   ! printed by number (here -2) or by USE label
//     FOOTER AT(x,y,w,h) ... END          ! page footer
//   END
//
// PAPER(code) or PAPER(256,width,height). Controls inside bands:
//   STRING "text" | STRING USE(var) PICTURE(@s15)    text, constant or bound
//   TEXT USE(var)                                    wrapped text
//   IMAGE "file" | IMAGE USE(blob)                   picture
//   LINE AT(x,y,dx,dy)   BOX AT(x,y,w,h) COLOR(c) FILL(c)
//   CHECK "label" USE(var) [VALUE(on)]               tick box: ticked when the variable is not
//                                                    blank or zero, or with VALUE when it holds `on`
//   STRING PAGENO PICTURE(@N4)                       page number
//   STRING USE(var) SUM|CNT|AVE|MIN|MAX [RESET(PAGE)|RESET(var of a BREAK)|RESET(group n)]
//          [TALLY(?detail label or number)]          running total
// and their attributes FONT(name,size,color,style) COLOR(c) FILL(c) LEFT RIGHT
// CENTER DECIMAL(offset) THICK(n) HIDE. Style: BOLD+ITALIC+UNDERLINE or a number
// (weight 700 bold, + 0x1000 italic, + 0x2000 underline). Colours: 0xRRGGBB or a name.
//
// Controls are numbered 1, 2, ... in structure order and bands -1, -2, ...
// (BREAK is no band); a number written before the kind, or NUMBER(n) for any
// number, negative ones included, sets it and the next ones count on from it.
// Variables are bound in structure order (every record with
// a USE of a variable, BREAK included) or by their USE label.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/report/report.h"

namespace tolve::report {

struct ReportBindings {
  std::vector<Variable*> inOrder;
  std::vector<std::pair<std::string, Variable*>> byLabel;
};

// Builds the layout of the first REPORT in the text (or the one with
// LABEL(label)). Throws ui::StructureError for a malformed structure or
// bindings that do not match it.
ReportLayout parseReport(std::string_view text, std::string_view where, const ReportBindings& bindings = {},
                         std::string_view label = {});

// LoadReport: the report of a procedure, "reports/<procedure>.rpt" from the
// installed resource reader (platform/ui/resource_reader.h).
std::unique_ptr<Report> LoadReport(std::string_view procedure, const ReportBindings& bindings = {},
                                   std::string_view label = {});
std::unique_ptr<Report> LoadReportFromText(std::string_view text, std::string_view where,
                                           const ReportBindings& bindings = {}, std::string_view label = {});

}  // namespace tolve::report

#pragma once
// Label and paper definitions (DYNALBLS): the papers a definition can name and
// how a definition shapes a report on special stock: the paper, the area the
// labels flow in, the size of one label (the detail band) and the shift of
// everything printed.
#include <string>
#include <string_view>

#include "platform/values/decimal.h"
#include "platform/values/distance.h"

namespace tolve {

class DynalblsFile;
namespace report {
class Report;
}

// The paper list of the definition form, one line per paper.
inline constexpr std::string_view kPaperList = "1    8.5x11|5    8.5x14|9    A4|256  Custom";
inline constexpr std::string_view kCustomPaper = "256  Custom";

// The printer paper code a paper line names: its first three characters as a
// number (0 when they hold none).
int PaperCodeOf(std::string_view paperName);

// The size a paper code sets in the form, in inches; false for a code that
// sets none. Custom paper (256) starts at 8.5 x 11.
bool PaperSizeOfCode(int code, Decimal& width, Decimal& height);

// The stock a definition prints on, as a message names it: its name and its
// paper's size ("Short Check: custom paper 8.5 x 3.5 in", "Letter Invoice:
// paper 8.5 x 11 in", "Euro Labels: A4 paper 8.25 x 11.688 in").
std::string StockText(const DynalblsFile& def);

// Inches as a message says them, without trailing zeros: "3.5", "2", "10.427".
std::string InchesText(Distance d);

// Applies the definition in `def`'s buffer to the report: the paper (custom
// paper with the definition's size), the area from the margins to the paper's
// edges, the detail band `detailBand` to the label's size, and the shifts
// added to the place of every control of the report. The printer and the
// paper check are the report's business.
void ApplyLabelDefinition(report::Report& report, const DynalblsFile& def, int detailBand);

// What a face printed on special stock needs of a label: its size, and what
// it is in words ("a check"), as a message names it.
struct StockFace {
  std::string what;
  Distance width, height;
};

// Whether the definition in `def`'s buffer has labels at least as wide and
// as tall as the face.
bool LabelHolds(const DynalblsFile& def, const StockFace& face);
// When its labels cannot hold the face, says so with both sizes ("Letter 10
// Cards 3.5 x 2 holds labels of 3.5 x 2 in; a check needs 8.25 x 3.458 in.")
// and returns true.
bool RefuseLabelTooSmall(const DynalblsFile& def, const StockFace& face);

// The face of the report now asking for its definition (set by the report on
// special stock around its call of the definitions browse, which refuses a
// definition that cannot hold it); `what` is empty while none asks.
StockFace& FaceBeingPrinted();

// Fills a newly created, empty DYNALBLS with definitions of the stock the
// program's own reports print on: US letter 30 labels a sheet, 10 business
// cards a sheet, 6 shipping labels a sheet, the number 10 envelope, a check
// with its stubs on a sheet, three checks on a sheet and an invoice on a
// sheet. Returns the first error of an add (0 when all were added).
int AddStarterDefinitions(DynalblsFile& file);

// A length the definition keeps in inches (three decimals).
inline Distance Inches(const Decimal& inches) { return Distance::inches(inches); }

}  // namespace tolve

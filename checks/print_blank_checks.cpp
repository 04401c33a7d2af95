#include "checks/print_blank_checks.h"

#include "checks/check_lines.h"
#include "checks/check_numbers.h"
#include "platform/values/text.h"
#include "reports/PrintBlankChecks.h"
#include "shell/dictionary/dictionary.h"

namespace tolve {

namespace {

// The face's controls the sheets place differently (PrintBlankChecks.rpt);
// the controls below the bottom rule are the register stub.
namespace rc = rpt::PrintBlankChecks;

struct SheetDesign {
  Distance pictureX, pictureY;
  Distance ruleX;
  bool stub;
};

SheetDesign designOf(PrintBlankChecks::Sheet sheet) {
  using D = Distance;
  switch (sheet) {
    case PrintBlankChecks::Sheet::ThreeUp:
      return {D::thousandths(573), D::thousandths(344), D::thousandths(21), false};
    case PrintBlankChecks::Sheet::OneUp:
      return {D::thousandths(594), D::thousandths(333), D::thousandths(10), true};
    case PrintBlankChecks::Sheet::OneUpNoRegister:
      break;
  }
  return {D::thousandths(594), D::thousandths(333), D::thousandths(10), false};
}

// The picture's printed size: half an inch square.
constexpr Distance kPictureSide = Distance::thousandths(500);

}  // namespace

PrintBlankChecks::PrintBlankChecks(std::string name, Sheet sheet)
    : SpecialStockReport(std::move(name), BLANK, Variant::A), sheet_(sheet) {
  setRunNotes({.notPrintedTitle = "Checks Not Printed", .notPrinted = "These checks were not printed:"});
  setReportResource("PrintBlankChecks");
  setOrder(&BLANK.KeyFirstName);
  setRefusesRecords();
}

report::ReportBindings PrintBlankChecks::ReportBindings() {
  report::ReportBindings b;
  for (const data::Field& f : BLANK.fields()) b.byLabel.emplace_back("CHE1:" + f.label, f.variable);
  b.byLabel.emplace_back("MicrLine", &micrLine_);
  b.byLabel.emplace_back("CheckCityLine", &cityLine_);
  return b;
}

// A check prints whole or not at all: one the bank could not take (no
// number, a number of zeros, a transit failing its check digit...) or
// without its holder's name is named before the run asks anything.
int PrintBlankChecks::FilterRecord() {
  const int verdict = SpecialStockReport::FilterRecord();
  if (verdict != TakeRecord) return verdict;
  const std::string why = RefusalOfRecord();
  if (why.empty()) return TakeRecord;
  NoteRefused(why);
  return SkipRecord;
}

std::string PrintBlankChecks::RefusalOfRecord() {
  constexpr RefusalHints kHints{.form = "the blank check form (Print Blank Checks, Open)",
                                .number = "Set Check Numbers gives it one"};
  std::vector<std::string> why = RefusalsOf(BLANK, kHints);
  const int64_t self = BLANK.recordPointer();
  auto said = numberRefused_.find(self);
  if (said == numberRefused_.end())
    said = numberRefused_
               .emplace(self, NumberTakenRefusal(
                                  accountChecks_,
                                  {BLANK.CheckNumber.value(), BLANK.Transit.value(), BLANK.AccountNumber.value()},
                                  {CheckFile::Blank, self}, "its check number",
                                  "give it another Check Number in " + std::string(kHints.form) +
                                      ", or number the blank checks again with Set Check Numbers"))
               .first;
  why.push_back(said->second);
  return JoinedRefusals(why);
}

bool PrintBlankChecks::ReviewRecords() {
  accountChecks_.clearRunning();
  numberRefused_.clear();
  return SpecialStockReport::ReviewRecords();
}

std::string PrintBlankChecks::RecordName() const { return NamedCheck(BLANK); }

void PrintBlankChecks::BeforePrintBand() {
  const CheckLines lines = ComposeCheckLines(BLANK);
  micrLine_ = lines.micr;
  cityLine_ = lines.city;
}

// The sheet's own places.
void PrintBlankChecks::ShapeFace(report::ReportLayout& layout) {
  const SheetDesign d = designOf(sheet_);
  if (layout.details.empty()) return;
  report::Band& band = layout.details.front();
  if (report::Control* picture = report()->control(rc::CHE1_Photograph)) {
    picture->x = d.pictureX.inThousandths();
    picture->y = d.pictureY.inThousandths();
    picture->width = picture->height = kPictureSide.inThousandths();
  }
  // The band's offset is the face's place within each label: it goes into
  // the controls, so that every label starts one label height below the
  // last and the third check of a sheet stands where the first does in its own.
  for (report::Control& c : band.controls) {
    c.x += band.x;
    c.y += band.y;
  }
  band.x = band.y = 0;
  // The checks follow one another a label apart: the face is the check, with
  // its stub where it has one, not the page the sheet was drawn on. A one-up
  // sheet keeps the stub's room whether it prints the stub or not, so that
  // its definition is one of one check to a sheet, as the stock it is for.
  band.height = report()->contentBottom(band);
  if (report::Control* rule = report()->control(rc::BottomRule)) {
    rule->x = d.ruleX.inThousandths();
    for (report::Control& c : band.controls)
      if (c.y > rule->y) c.hidden = !d.stub;
  }
  if (sheet_ == PrintBlankChecks::Sheet::ThreeUp) band.height = report()->contentBottom(band);
}

std::string PrintBlankChecks::StockRefusal(const DynalblsFile& def, const StockFace& /*face*/) const {
  return MicrBandRefusal(report()->layout(), micrLine_, def);
}

// The MICR line's place, with its band cleared, before the definition
// shifts the face.
void PrintBlankChecks::ApplyLabelDefinition() {
  report::ReportLayout& layout = report()->layout();
  KeepMicrBandClear(layout, micrLine_);
  PlaceMicrLines(layout, micrLine_, CheckRightEdge(DYNALBLS));
  SpecialStockReport::ApplyLabelDefinition();
}

}  // namespace tolve

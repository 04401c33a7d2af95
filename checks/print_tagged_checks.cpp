#include "checks/print_tagged_checks.h"

#include "checks/check_lines.h"
#include "checks/post_checks.h"
#include "platform/data/error.h"
#include "platform/values/date.h"
#include "platform/values/text.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/dictionary/stored_counts.h"
#include "shell/start/business_name.h"
#include "shell/tagging/tagging.h"

namespace tolve {

namespace {

constexpr SpecialStockReport::RunNotes kCheckNotes{
    .notPrintedTitle = "Checks Not Printed",
    .notPrinted = "These checks were not printed:",
    .notPostedTitle = "Checks Not Marked Printed",
    .notPosted = "These checks were printed but not marked printed; they stay in the list of checks to print:",
    .changedElsewhere =
        "changed at another station while printing: its page shows the old amount; void it and print it again",
};

}  // namespace

PrintTaggedChecks::PrintTaggedChecks() : PrintTaggedChecks("PrintTaggedChecks") {
  setFilter(PostChecks::UnprintedFilter());
  setRecordTest(RecordTest::Tagged, ChecksToPrintTagTable);
}

PrintTaggedChecks::PrintTaggedChecks(std::string name) : SpecialStockReport(std::move(name), CHECKS, Variant::A) {
  setRunNotes(kCheckNotes);
  setReportResource("PrintTaggedChecks");
  setOrder(&CHECKS.KeyLastName);
  readsFile(PAYEE);
  setWritesBack(true);
  setRefusesRecords();
}

bool PrintTaggedChecks::MarkedPrinted() { return text::upper(text::trim(CHECKS.Done.value())) == "Y"; }

bool PrintTaggedChecks::StillToPrint() const { return !MarkedPrinted() && !CHECKS.isDraft(); }

report::ReportBindings PrintTaggedChecks::ReportBindings() {
  report::ReportBindings b;
  for (const data::Field& f : CHECKS.fields()) b.byLabel.emplace_back("CHE:" + f.label, f.variable);
  b.byLabel.emplace_back("PAY:Address", &PAYEE.Address);
  b.byLabel.emplace_back("PAY:CityStateZip", &PAYEE.CityStateZip);
  b.byLabel.emplace_back("MicrLine", &micrLine_);
  b.byLabel.emplace_back("CheckCityLine", &cityLine_);
  b.byLabel.emplace_back("Glo:CheckPayeeName", &globals().CheckPayeeName);
  return b;
}

std::string PrintTaggedChecks::RecordName() const { return NamedCheck(CHECKS); }

bool PrintTaggedChecks::Claim(int64_t pointer) {
  return claims().claim(pointer) || (claims().maybePrinted() && AskToPrintAgain(pointer));
}

bool PrintTaggedChecks::ReadyToPrint() { return BusinessNameIsSet(); }

// A tagged check is taken only once this run holds it and it is still
// to print as stored now; one the bank could not take, or without its
// holder's name, is named and left.
int PrintTaggedChecks::FilterRecord() {
  const int verdict = SpecialStockReport::FilterRecord();
  if (verdict != TakeRecord) return verdict;
  const int64_t pointer = CHECKS.recordPointer();
  if (!Claim(pointer)) return SkipRecord;
  if (const int rc = ReadAsStoredNow(pointer); rc != 0) {
    // Gone meanwhile: nothing to print; else it could not be read as stored now.
    if (rc != data::kRecordNotFound) NoteNotPrinted(RecordName() + ": " + data::errorText());
    return SkipRecord;
  }
  if (!StillToPrint()) return SkipRecord;
  const std::string why = RefusalOfRecord();
  if (why.empty()) return TakeRecord;
  NoteRefused(why);
  return SkipRecord;
}

std::string PrintTaggedChecks::RefusalOfRecord() {
  std::vector<std::string> why{PrepareFace()};
  const std::vector<std::string> faults = RefusalsOf(CHECKS, hints_);
  why.insert(why.end(), faults.begin(), faults.end());
  if (CHECKS.Amount.value() == Decimal())
    why.push_back("its amount is $0.00: type its Amount in " + std::string(hints_.form));
  why.push_back(numberRefusal());
  return JoinedRefusals(why);
}

// The checks the run would print hold their numbers for one another: two of
// one number on one account are both refused, each offered its own free one.
bool PrintTaggedChecks::ReviewRecords() {
  accountChecks_.clearRunning();
  numberRefused_.clear();
  ReviewEachRecord([this] {
    if (StillToPrint() && !MarkedPrinted() && !CHECKS.isDraft() && RefusalsOf(CHECKS, hints_).empty())
      accountChecks_.running({CHECKS.CheckNumber.value(), CHECKS.Transit.value(), CHECKS.AccountNumber.value()},
                             {CheckFile::Checks, CHECKS.recordPointer()}, NamedCheck(CHECKS));
    return true;
  });
  return SpecialStockReport::ReviewRecords();
}

// A check to post whose number the account holds: a printed check, a draft
// drawn, a blank check, or another check this run prints (a reprint of a
// printed check aside: it went out with that number). Said once a run, with
// a free number no other refusal of the run offers.
std::string PrintTaggedChecks::numberRefusal() {
  if (MarkedPrinted() || CHECKS.isDraft()) return {};
  const int64_t self = CHECKS.recordPointer();
  if (const auto said = numberRefused_.find(self); said != numberRefused_.end()) return said->second;
  const CheckOnAccount check{CHECKS.CheckNumber.value(), CHECKS.Transit.value(), CHECKS.AccountNumber.value()};
  std::string why = NumberTakenRefusal(accountChecks_, check, {CheckFile::Checks, self}, "its check number",
                                       "give it another Check Number in " + std::string(hints_.form));
  numberRefused_[self] = why;
  return why;
}

std::string PrintTaggedChecks::StockRefusal(const DynalblsFile& def, const StockFace& /*face*/) const {
  return MicrBandRefusal(report()->layout(), micrLine_, def);
}

// The MICR lines take their places on the shaped face, with their bands
// cleared, before the definition shifts the face.
void PrintTaggedChecks::ApplyLabelDefinition() {
  report::ReportLayout& layout = report()->layout();
  KeepMicrBandClear(layout, micrLine_);
  PlaceMicrLines(layout, micrLine_, CheckRightEdge(DYNALBLS));
  SpecialStockReport::ApplyLabelDefinition();
}

// An undated check takes the day its page is made, on every face, and is
// stored with that day (a reprint of a printed one too).
void PrintTaggedChecks::setPrintDefaults() {
  if (CHECKS.CheckDate.value() == 0) {
    const auto [at, made] = datedOn_.try_emplace(CHECKS.recordPointer(), date::today());
    CHECKS.CheckDate = at->second;
  }
  if (!printDefaults_) return;
  CHECKS.CkSign = "C";
  CHECKS.ANSign = "A";
}

void PrintTaggedChecks::BeforePrintBand() {
  setPrintDefaults();
  const CheckLines lines = ComposeCheckLines(CHECKS);
  micrLine_ = lines.micr;
  cityLine_ = lines.city;
  // The mailing copy shows the address of the check's own payee.
  PAYEE.clear();
  if (!text::isBlank(CHECKS.PayTo.value())) {
    PAYEE.PayTo = CHECKS.PayTo.value().substr(0, PAYEE.PayTo.size());
    if (PAYEE.get(PAYEE.KeyPayTo) != 0) PAYEE.clear();
  }
}

// The check as stored, unchanged since its page was made.
bool PrintTaggedChecks::WriteBackPrinted() {
  if (MarkedPrinted()) {  // a reprint: only its date, when it had none
    setPrintDefaults();
    if (CHECKS.put() == 0) return true;
    NoteNotPosted(RecordName() + ": " + data::errorText());
    return false;
  }
  const int64_t left = CountOfText(CHECKS.DraftsLeft.value());
  if (left != 0) CHECKS.DraftsLeft = TextOfCount(left - 1);
  setPrintDefaults();
  CHECKS.Done = "Y";
  if (CHECKS.put() == 0) return true;
  NoteNotPosted(RecordName() + ": " + data::errorText());
  return false;
}

}  // namespace tolve

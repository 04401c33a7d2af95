#include "checks/print_tagged_checks.h"

#include "checks/check_lines.h"
#include "checks/post_checks.h"
#include "platform/data/error.h"
#include "platform/ui/runtime.h"
#include "platform/values/date.h"
#include "platform/values/text.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/dictionary/stored_counts.h"
#include "shell/start/business_name.h"
#include "shell/tagging/tagging.h"

namespace tolve {

namespace {

constexpr PrintTaggedChecks::Messages kCheckMessages{
    .notPrintedTitle = "Checks Not Printed",
    .notPrinted = "These checks were not printed: their MICR line could not be made.",
    .notWrittenTitle = "Checks Not Marked Printed",
    .notWritten =
        "These checks were printed but could not be marked printed; they stay in the list of checks "
        "to print.",
};

std::string listed(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += "|" + n;
  return out;
}

}  // namespace

PrintTaggedChecks::PrintTaggedChecks() : PrintTaggedChecks("PrintTaggedChecks") {
  setFilter(PostChecks::UnprintedFilter());
  setRecordTest(RecordTest::Tagged, ChecksToPrintTagTable);
}

PrintTaggedChecks::PrintTaggedChecks(std::string name)
    : SpecialStockReport(std::move(name), CHECKS, Variant::A), messages_(kCheckMessages) {
  setReportResource("PrintTaggedChecks");
  setOrder(&CHECKS.KeyLastName);
  readsFile(PAYEE);
  setWritesBack(true);
}

bool PrintTaggedChecks::MarkedPrinted() { return text::upper(text::trim(CHECKS.Done.value())) == "Y"; }

bool PrintTaggedChecks::StillToPrint() const { return !MarkedPrinted(); }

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

std::string PrintTaggedChecks::RecordName() const {
  std::string name = std::string(text::trimRight(CHECKS.FirstName.value())) + " " +
                     std::string(text::trimRight(CHECKS.LastName.value()));
  const std::string_view number = text::trim(CHECKS.CheckNumber.value());
  if (!number.empty()) name += " (check " + std::string(number) + ")";
  return std::string(text::trim(name));
}

RecordClaims& PrintTaggedChecks::claims() {
  if (!claims_) claims_ = std::make_unique<RecordClaims>(CHECKS);
  return *claims_;
}

bool PrintTaggedChecks::Claim(int64_t pointer) { return claims().claim(pointer); }

bool PrintTaggedChecks::ReadyToPrint() { return BusinessNameIsSet(); }

// A tagged check is taken only once this run holds it and it is still
// to print as stored now; one the bank could not read is named and left.
int PrintTaggedChecks::FilterRecord() {
  const int verdict = SpecialStockReport::FilterRecord();
  if (verdict != TakeRecord) return verdict;
  const int64_t pointer = CHECKS.recordPointer();
  if (!Claim(pointer)) return SkipRecord;
  if (CHECKS.getByPointer(pointer) != 0 || !StillToPrint()) return SkipRecord;
  std::string why = PrepareFace();
  if (why.empty()) {
    const MicrFault fault = ComposeCheckLines(CHECKS).fault;
    if (fault != MicrFault::None) why = MicrFaultText(fault);
  }
  if (!why.empty()) {
    refused_.push_back(RecordName() + ": " + why);
    return SkipRecord;
  }
  return TakeRecord;
}

// The MICR lines take their places on the shaped face, with their bands
// cleared, before the definition shifts the face.
void PrintTaggedChecks::ApplyLabelDefinition() {
  report::ReportLayout& layout = report()->layout();
  KeepMicrBandClear(layout, micrLine_);
  PlaceMicrLines(layout, micrLine_, CheckRightEdge(DYNALBLS));
  SpecialStockReport::ApplyLabelDefinition();
}

void PrintTaggedChecks::setPrintDefaults() {
  if (!printDefaults_) return;
  CHECKS.CkSign = "C";
  CHECKS.ANSign = "A";
  if (CHECKS.CheckDate.value() == 0) CHECKS.CheckDate = date::today();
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

bool PrintTaggedChecks::WriteBackPrinted() {
  const int64_t pointer = CHECKS.recordPointer();
  CHECKS.watch();
  int rc = CHECKS.getByPointer(pointer);
  if (rc == 0 && !PostsPrinted()) return true;
  if (rc == 0) {
    const int64_t left = CountOfText(CHECKS.DraftsLeft.value());
    if (left != 0) CHECKS.DraftsLeft = TextOfCount(left - 1);
    setPrintDefaults();
    CHECKS.Done = "Y";
    rc = CHECKS.put();
  }
  if (rc != 0) {
    notMarked_.push_back(RecordName() + ": " + data::errorText());
    return false;
  }
  return true;
}

void PrintTaggedChecks::CloseDownProcedure() {
  SpecialStockReport::CloseDownProcedure();
  if (claims_) claims_->releaseAll();
  if (!refused_.empty())
    ui::ShowMessage(messages_.notPrinted + listed(refused_), messages_.notPrintedTitle, ui::IconExclamation,
                    ui::ButtonOk);
  if (!notMarked_.empty())
    ui::ShowMessage(messages_.notWritten + listed(notMarked_), messages_.notWrittenTitle, ui::IconExclamation,
                    ui::ButtonOk);
}

}  // namespace tolve

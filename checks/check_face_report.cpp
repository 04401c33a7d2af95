/*
 * Decides in FilterRecord whether a CHECKS record prints, then fills in BeforePrintBand the
 * variables its page shows, both from the shared file buffer. ReportBindings gives the layout the
 * addresses of micrLine_, cityLine_ and the buffer's fields, so a value written there needs no
 * further call to reach the page. Names of records refused or not written back gather until
 * CloseDownProcedure shows them.
 */
#include "checks/check_face_report.h"

#include "checks/check_lines.h"
#include "platform/ui/runtime.h"
#include "platform/values/text.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"

namespace tolve {

namespace {

// Puts a bar before every name, the first too, to part it from the message it follows: "Al" and
// "Bo" give "|Al|Bo".
std::string listed(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += "|" + n;
  return out;
}

}  // namespace

CheckFaceReport::CheckFaceReport(std::string name, int tagTable, const Messages& messages)
    : SpecialStockReport(std::move(name), CHECKS, Variant::A), messages_(messages) {
  setReportStructure("PrintTaggedChecks");
  setOrder(&CHECKS.KeyLastName);
  setRecordTest(RecordTest::Tagged, tagTable);
  readsFile(PAYEE);
  setWritesBack(true);
}

report::ReportBindings CheckFaceReport::ReportBindings() {
  report::ReportBindings b;
  for (const data::Field& f : CHECKS.fields()) b.byLabel.emplace_back("CHE:" + f.label, f.variable);
  b.byLabel.emplace_back("PAY:Address", &PAYEE.Address);
  b.byLabel.emplace_back("PAY:CityStateZip", &PAYEE.CityStateZip);
  b.byLabel.emplace_back("MicrLine", &micrLine_);
  b.byLabel.emplace_back("CheckCityLine", &cityLine_);
  b.byLabel.emplace_back("Glo:CheckPayeeName", &globals().CheckPayeeName);
  return b;
}

RecordClaims& CheckFaceReport::claims() {
  // Made at the first call, so a report that overrides Claim without coming here has none;
  // CloseDownProcedure tests for that.
  if (!claims_) claims_ = std::make_unique<RecordClaims>(CHECKS);
  return *claims_;
}

std::string CheckFaceReport::RecordName() const {
  const std::string name = std::string(text::trimRight(CHECKS.FirstName.value())) + " " +
                           std::string(text::trimRight(CHECKS.LastName.value()));
  // Takes off the joining space when either name is blank: "" and "Ames" give "Ames".
  return std::string(text::trim(name));
}

// A tagged record is taken only once this run holds it and it is still to
// print as stored now; one the bank could not read is named and left.
int CheckFaceReport::FilterRecord() {
  const int verdict = SpecialStockReport::FilterRecord();
  if (verdict != TakeRecord) return verdict;
  const int64_t pointer = CHECKS.recordPointer();
  if (!Claim(pointer)) return SkipRecord;
  // The buffer was read before the claim was held and may be stale, so StillToPrint must judge the
  // record read again.
  if (CHECKS.getByPointer(pointer) != 0 || !StillToPrint()) return SkipRecord;
  // Runs before the trial lines because it may change the values they are composed from.
  std::string why = PrepareFace();
  if (why.empty()) {
    const MicrFault fault = ComposeCheckLines(CHECKS).fault;
    if (fault != MicrFault::None) why = MicrFaultText(fault);
  }
  if (!why.empty()) {
    notPrinted_.push_back(RecordName() + ": " + why);
    return SkipRecord;
  }
  return TakeRecord;
}

void CheckFaceReport::ApplyLabelDefinition() {
  report::ReportLayout& face = report()->layout();
  ShapeFace(face);
  PlaceMicrLines(face, micrLine_);
  SpecialStockReport::ApplyLabelDefinition();
}

void CheckFaceReport::BeforePrintBand() {
  const CheckLines lines = ComposeCheckLines(CHECKS);
  micrLine_ = lines.micr;
  cityLine_ = lines.city;
  // The mailing copy shows the address of the check's own payee.
  PAYEE.clear();
  if (!text::isBlank(CHECKS.PayTo.value())) {
    PAYEE.PayTo = CHECKS.PayTo.value().substr(0, PAYEE.PayTo.size());
    // A failed lookup clears the buffer again, so the page shows no address rather than a wrong
    // one.
    if (PAYEE.get(PAYEE.KeyPayTo) != 0) PAYEE.clear();
  }
}

void CheckFaceReport::CloseDownProcedure() {
  SpecialStockReport::CloseDownProcedure();
  // The claims go before the messages, so none is held while the user reads.
  if (claims_) claims_->releaseAll();
  if (!notPrinted_.empty())
    ui::ShowMessage(messages_.notPrinted + listed(notPrinted_), messages_.notPrintedTitle, ui::IconExclamation,
                    ui::ButtonOk);
  if (!notWritten_.empty())
    ui::ShowMessage(messages_.notWritten + listed(notWritten_), messages_.notWrittenTitle, ui::IconExclamation,
                    ui::ButtonOk);
}

}  // namespace tolve

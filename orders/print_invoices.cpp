#include "orders/print_invoices.h"

#include "orders/orders_procedures.h"
#include "platform/data/error.h"
#include "platform/values/text.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/tagging/tagging.h"

namespace tolve {

namespace {

const char* reportName(PrintInvoices::Family family) {
  return family == PrintInvoices::Family::Tagged ? "PrintTaggedInvoices" : "PrintUnprintedInvoices";
}

}  // namespace

data::Filter UnprintedOrdersFilter() {
  data::Filter f;
  f.predicate = [] { return text::isBlank(ORDERS.Printed.text()); };
  f.sql = ORDERS.keptCondition("UNPRINTED");  // the file keeps an index of these orders
  return f;
}

std::string MaskedCardNumber(std::string_view card) {
  std::string out(card);
  int digits = 0;
  for (char c : out) digits += c >= '0' && c <= '9';
  for (char& c : out) {
    if (c < '0' || c > '9') continue;
    if (digits-- > 4) c = '*';
  }
  return out;
}

PrintInvoices::PrintInvoices(Family family)
    : SpecialStockReport(reportName(family), ORDERS, Variant::A), family_(family) {
  setRunNotes({.notPostedTitle = "Invoices Not Marked Printed",
               .notPosted = "These invoices were printed but not marked printed; they stay unprinted:",
               .changedElsewhere = "changed at another station while printing: its page shows the order as it was; "
                                   "void it and print it again"});
  setOrder(&ORDERS.KeyFirstName);
  if (family == Family::Tagged)
    setRecordTest(RecordTest::Tagged, InvoicesTagTable);
  else
    setFilter(UnprintedOrdersFilter());
  setWritesBack(true);
}

PrintInvoices::~PrintInvoices() = default;

report::ReportBindings PrintInvoices::ReportBindings() { return InvoiceBindings(maskedCard_, group_); }

report::ReportBindings PrintInvoices::InvoiceBindings(StringVariable& maskedCard, ByteVariable& group) {
  report::ReportBindings b;
  for (const data::Field& f : ORDERS.fields()) b.byLabel.emplace_back("ORD:" + f.label, f.variable);
  Globals& g = globals();
  b.byLabel.emplace_back("GLO:ReturnCompanyName", &g.ReturnCompanyName);
  b.byLabel.emplace_back("GLO:ReturnAddress", &g.ReturnAddress);
  b.byLabel.emplace_back("GLO:ReturnCityStateZip", &g.ReturnCityStateZip);
  b.byLabel.emplace_back("GLO:ReturnPhone", &g.ReturnPhone);
  b.byLabel.emplace_back("GLO:ReturnFax", &g.ReturnFax);
  b.byLabel.emplace_back("MaskedCardNumber", &maskedCard);
  b.byLabel.emplace_back("InvoiceGroup", &group);
  return b;
}

// An unprinted order is taken only once this run holds it and it is still
// unprinted as stored now; a printed one (tagged) is a reprint.
int PrintInvoices::FilterRecord() {
  const int verdict = SpecialStockReport::FilterRecord();
  if (verdict != TakeRecord || !text::isBlank(ORDERS.Printed.text())) return verdict;
  const int64_t pointer = ORDERS.recordPointer();
  if (!claims().claim(pointer)) return SkipRecord;
  if (ReadAsStoredNow(pointer) != 0) return SkipRecord;
  if (family_ == Family::Unprinted && !text::isBlank(ORDERS.Printed.text())) return SkipRecord;
  return TakeRecord;
}

// A slice's claims are committed together, before any of its pages can be
// output (the pages are all recorded first).
bool PrintInvoices::BeginSlice() {
  claims().begin();
  return SpecialStockReport::BeginSlice();
}

void PrintInvoices::EndSlice(bool atEnd) {
  if (!claims().commit()) {
    failRun("The invoices could not be reserved for printing.|" + claims().error() + "|Nothing was printed.");
    return;
  }
  SpecialStockReport::EndSlice(atEnd);
}

void PrintInvoices::BeforePrintBand() {
  const InvoiceDefaults::Given shown = defaults_.apply();
  maskedCard_ = MaskedCardNumber(ORDERS.CardNumber.text());
  if (text::isBlank(ORDERS.Printed.text())) toMark_[ORDERS.recordPointer()] = shown;
}

// The order, by the invoice number its page showed when it had none.
std::string PrintInvoices::RecordName() const {
  int64_t number = ORDERS.InvoiceNumber.value();
  if (const auto it = toMark_.find(ORDERS.recordPointer()); it != toMark_.end() && it->second.number != 0)
    number = it->second.number;
  std::string name = std::string(text::trimRight(ORDERS.FirstName.text())) + " " +
                     std::string(text::trimRight(ORDERS.LastName.text()));
  if (number != 0) name += " (invoice " + std::to_string(number) + ")";
  return std::string(text::trim(name));
}

// A reprint posts nothing.
bool PrintInvoices::PostsPrinted() const { return toMark_.count(ORDERS.recordPointer()) != 0; }

// The order as stored, unchanged since its page was made, with the printed
// mark and the defaults its page showed where it has none.
bool PrintInvoices::WriteBackPrinted() {
  const InvoiceDefaults::Given& shown = toMark_.at(ORDERS.recordPointer());
  if (shown.date != 0 && ORDERS.OrderDate.value() == 0) ORDERS.OrderDate = shown.date;
  if (shown.number != 0 && ORDERS.InvoiceNumber.value() == 0) ORDERS.InvoiceNumber = shown.number;
  ORDERS.Printed = "Y";
  if (ORDERS.put() == 0) return true;
  NoteNotPosted(RecordName() + ": " + data::errorText());
  return false;
}

void RegisterInvoicePrinting(ui::Registry& registry) {
  registry.registerProcedure("PrintTaggedInvoices", [] {
    PrintInvoices p(PrintInvoices::Family::Tagged);
    p.run();
  });
  registry.registerProcedure("PrintUnprintedInvoices", [] {
    PrintInvoices p(PrintInvoices::Family::Unprinted);
    p.run();
  });
}

}  // namespace tolve

// PrintInvoiceSummary: the "Invoice Report", a line per order in the file's
// record order (the orders tagged in the invoice list, or every order when
// none is tagged) and the sums of their tax and totals, worked out in exact
// decimals by the report. An order without a date or number is listed with
// the invoices' defaults, set in the buffer only: the report writes nothing.
#include "orders/invoice_defaults.h"
#include "orders/orders_procedures.h"
#include "shell/dictionary/dictionary.h"
#include "shell/reports/list_report.h"
#include "shell/tagging/tagging.h"

namespace tolve {

namespace {

class PrintInvoiceSummary : public ListReport {
 public:
  PrintInvoiceSummary() : ListReport("PrintInvoiceSummary", ORDERS) {
    setOrder(nullptr);
    setRecordTest(RecordTest::TaggedWhenAny, InvoicesTagTable);
    setTotal(Total::FileBytes);
    setRecordsPerTick(1000);
  }

 protected:
  report::ReportBindings ReportBindings() override {
    report::ReportBindings b;
    for (const data::Field& f : ORDERS.fields()) b.byLabel.emplace_back("ORD:" + f.label, f.variable);
    b.byLabel.emplace_back("SummaryGroup", &group_);
    return b;
  }
  int FilterRecord() override {
    const int verdict = ListReport::FilterRecord();
    if (verdict == TakeRecord) defaults_.apply();
    return verdict;
  }

 private:
  ByteVariable group_;  // never changes: the sums print once, after the last order
  InvoiceDefaults defaults_;
};

}  // namespace

void RegisterInvoiceSummary(ui::Registry& registry) {
  registerProcedure<PrintInvoiceSummary>(registry, "PrintInvoiceSummary");
}

}  // namespace tolve

#pragma once
// PrintTaggedInvoices and PrintUnprintedInvoices: one invoice per page, under
// the sender company chosen before (the Return... globals), for the orders
// tagged in the invoice list (tag set 10; printed ones print again) or for
// every order not yet printed, in first-name order.
//
// An order's page shows the order as stored; no tax is worked out again. An
// order without a date shows today's; one without an invoice number shows the
// whole part of its total when no order (nor one printed before it in the
// run) holds that number and it is at least 1, else one above the highest.
// The card number prints with every digit before its last four as "*".
//
// An unprinted order counts as printed only once its page reached the
// printer or the file: then, as stored unchanged since its page was made, it
// is given the printed mark and the date and number its page showed. An
// order another station changed meanwhile stays unprinted with that change,
// as does one whose write failed; each is named after the run. A preview
// closed unprinted, a cancelled dialog or a failed job change nothing. Two
// stations printing at once never print one unprinted order twice (each is
// claimed first).
//
//   CallProcedure("PrintUnprintedInvoices");
#include <cstdint>
#include <map>
#include <string>

#include "orders/invoice_defaults.h"
#include "platform/values/variable.h"
#include "shell/stock/stock_report.h"

namespace tolve {

class PrintInvoices : public SpecialStockReport {
 public:
  enum class Family { Tagged, Unprinted };
  explicit PrintInvoices(Family family);
  ~PrintInvoices() override;

  // What the invoice's controls show: the order's fields, the sender, the
  // masked card number and the group's never-changing value.
  static report::ReportBindings InvoiceBindings(StringVariable& maskedCard, ByteVariable& group);

 protected:
  report::ReportBindings ReportBindings() override;
  int FilterRecord() override;
  bool BeginSlice() override;
  void EndSlice(bool atEnd) override;
  void BeforePrintBand() override;
  bool PostsPrinted() const override;
  bool WriteBackPrinted() override;
  std::string RecordName() const override;

 private:
  Family family_;
  StringVariable maskedCard_{30};
  ByteVariable group_;  // never changes: the group header prints once
  InvoiceDefaults defaults_;
  // The unprinted orders printed, by pointer, with the defaults their pages showed.
  std::map<int64_t, InvoiceDefaults::Given> toMark_;
};

// The orders not yet printed: a blank printed mark (a bound SQL part).
data::Filter UnprintedOrdersFilter();

// The card number as an invoice shows it: each digit before the last four as "*".
std::string MaskedCardNumber(std::string_view card);

}  // namespace tolve

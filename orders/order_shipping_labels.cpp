// PrintOrderShippingLabels: a shipping label for each order tagged in the
// invoice list (tag set 10), in first-name order, with the sender company
// chosen before as the return address. The chosen label definition sizes
// the labels; they flow across, then down. Nothing is written back.
#include "orders/orders_procedures.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/stock/stock_report.h"
#include "shell/tagging/tagging.h"

namespace tolve {

namespace {

class PrintOrderShippingLabels : public SpecialStockReport {
 public:
  PrintOrderShippingLabels() : SpecialStockReport("PrintOrderShippingLabels", ORDERS, Variant::B) {
    setOrder(&ORDERS.KeyFirstName);
    setRecordTest(RecordTest::Tagged, InvoicesTagTable);
  }

 protected:
  report::ReportBindings ReportBindings() override {
    Globals& g = globals();
    return {.inOrder = {&g.ReturnCompanyName, &g.ReturnAddress, &g.ReturnCityStateZip, &ORDERS.Company,
                        &ORDERS.FirstName, &ORDERS.LastName, &ORDERS.Address, &ORDERS.City, &ORDERS.State, &ORDERS.Zip},
            .byLabel = {}};
  }
};

}  // namespace

void RegisterOrderShippingLabels(ui::Registry& registry) {
  registerProcedure<PrintOrderShippingLabels>(registry, "PrintOrderShippingLabels");
}

}  // namespace tolve

// InvoiceBrowse: every order, each an invoice, in four orders with locators
// and two filtered tabs (the unprinted orders, the orders with a balance);
// tagged for the reports it starts, its tags emptied each time it opens.
#include "orders/order_computation.h"
#include "orders/orders_procedures.h"
#include "orders/print_invoices.h"
#include "shell/browse/browse.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/tagging/tagging.h"
#include "windows/InvoiceBrowse.h"

namespace tolve {

namespace {

namespace ctl = win::InvoiceBrowse;

enum Tab : int { kFirstNameTab = 1, kLastNameTab, kCompanyTab, kOrderDateTab, kUnprintedTab, kWithBalanceTab };

// The orders whose balance, a text read as a number, is above 0. SQL reads a
// number's text the same way (its leading number, 0 for none), so the
// condition narrows the rows without leaving out one the predicate takes.
data::Filter withBalanceFilter() {
  data::Filter f;
  f.predicate = [] {
    const std::optional<Decimal> balance = AmountOfText(ORDERS.Balance.text());
    return balance && *balance > Decimal(0);
  };
  f.sql = "CAST(" + ORDERS.column(ORDERS.Balance) + " AS REAL) > ?";
  f.params.emplace_back(int64_t{0});
  return f;
}

class InvoiceBrowse : public Browse {
 public:
  InvoiceBrowse() : Browse("InvoiceBrowse", ORDERS, ctl::List) {
    bindsFileFields(ORDERS);
    useResizer(WindowResizer::EverythingScales);
    clearsTagsOnEntry();
    BrowseList& b = list();
    b.setSheet(ctl::Sheet);
    b.addOrder(&ORDERS.KeyFirstName, kFirstNameTab).locatorEntry = ctl::ORD_FirstName;
    b.addOrder(&ORDERS.KeyLastName, kLastNameTab).locatorEntry = ctl::ORD_LastName;
    b.addOrder(&ORDERS.KeyCompany, kCompanyTab).locatorEntry = ctl::ORD_Company;
    b.addOrder(&ORDERS.KeyOrderDate, kOrderDateTab).locatorEntry = ctl::ORD_OrderDate;
    b.addOrder(&ORDERS.KeyFirstName, kUnprintedTab).filter = UnprintedOrdersFilter();
    b.addOrder(&ORDERS.KeyFirstName, kWithBalanceTab).filter = withBalanceFilter();
    b.readsFields({&ORDERS.Printed, &ORDERS.Balance});  // the filtered tabs' tests
    b.addTagColumn();
    b.addColumn(ORDERS.FirstName, "@s15");
    b.addColumn(ORDERS.LastName, "@s15");
    b.addColumn(ORDERS.Company, "@s30");
    b.addColumn(ORDERS.OrderDate, "@D1");
    b.addColumn(ORDERS.Total, "@n-10.2");
    b.addColumn(ORDERS.Balance, "@n-10.2");  // the stored text, shown as a number
    b.iconFiles = {"~ ", "~Check.ico"};
    b.untaggedIcon = 1;
    b.taggedIcon = 2;
    b.setTagging(InvoicesTagTable, ORDERS.FirstName);
    b.updateForm = "UpdateOrders";

    callsOnAccepted(ctl::CompanyNames, "CompanyName");
    callsOnAccepted(ctl::InventoryFile, "InventoryFileBrowse");
    callsOnAccepted(ctl::PrintTaggedReport, "PrintInvoiceSummary");
    callsOnAccepted(ctl::PrintShippingLabels, "PrintOrderShippingLabels");
    callsOnAccepted(ctl::PrintUnprinted, "PrintUnprintedInvoices");
    callsOnAccepted(ctl::PrintTagged, "PrintTaggedInvoices", Request::Select);
  }
};

}  // namespace

void RegisterInvoiceBrowse(ui::Registry& registry) { registerProcedure<InvoiceBrowse>(registry, "InvoiceBrowse"); }

}  // namespace tolve

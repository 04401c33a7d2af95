// InvoiceBrowse: every order, each an invoice, in four orders with locators
// and two filtered tabs (the unprinted orders, the orders with a balance);
// tagged for the reports it starts, its tags emptied each time it opens.
#include "orders/order_computation.h"
#include "orders/orders_procedures.h"
#include "platform/values/text.h"
#include "shell/browse/browse.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/tagging/tagging.h"

namespace tolve {

namespace {

enum Control : int {
  kSheet = 1, kFirstNameEntry = 4, kLastNameEntry = 7, kCompanyEntry = 10, kOrderDateEntry = 13, kList = 16,
  kCompanyNames, kInventoryFile, kPrintTaggedReport, kPrintShippingLabels, kPrintUnprinted, kPrintTagged,
  kTag, kUntag, kTagAll, kUntagAll, kPreviousTagged, kNextTagged, kShowTagged, kInsert, kChange, kDelete, kClose
};
enum Tab : int { kFirstNameTab = 1, kLastNameTab, kCompanyTab, kOrderDateTab, kUnprintedTab, kWithBalanceTab };

// The orders not yet printed: a blank printed mark.
data::Filter unprintedFilter() {
  data::Filter f;
  f.predicate = [] { return text::isBlank(ORDERS.Printed.text()); };
  f.sql = ORDERS.column(ORDERS.Printed) + " = ?";
  f.params.emplace_back(std::string());
  return f;
}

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
  InvoiceBrowse() : Browse("InvoiceBrowse", ORDERS, kList) {
    bindsFileFields(ORDERS);
    useResizer(WindowResizer::EverythingScales);
    clearsTagsOnEntry();
    BrowseList& b = list();
    b.setSheet(kSheet);
    b.addOrder(&ORDERS.KeyFirstName, kFirstNameTab).locatorEntry = kFirstNameEntry;
    b.addOrder(&ORDERS.KeyLastName, kLastNameTab).locatorEntry = kLastNameEntry;
    b.addOrder(&ORDERS.KeyCompany, kCompanyTab).locatorEntry = kCompanyEntry;
    b.addOrder(&ORDERS.KeyOrderDate, kOrderDateTab).locatorEntry = kOrderDateEntry;
    b.addOrder(&ORDERS.KeyFirstName, kUnprintedTab).filter = unprintedFilter();
    b.addOrder(&ORDERS.KeyFirstName, kWithBalanceTab).filter = withBalanceFilter();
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
    b.buttons.insert = kInsert;
    b.buttons.change = kChange;
    b.buttons.remove = kDelete;
    b.buttons.close = kClose;
    b.buttons.tag = kTag;
    b.buttons.untag = kUntag;
    b.buttons.tagAll = kTagAll;
    b.buttons.untagAll = kUntagAll;
    b.buttons.nextTagged = kNextTagged;
    b.buttons.previousTagged = kPreviousTagged;
    b.buttons.showTagged = kShowTagged;
    b.updateForm = "UpdateOrders";

    callsOnAccepted(kCompanyNames, "CompanyName");
    callsOnAccepted(kInventoryFile, "InventoryFileBrowse");
    callsOnAccepted(kPrintTaggedReport, "PrintInvoiceSummary");
    callsOnAccepted(kPrintShippingLabels, "PrintOrderShippingLabels");
    callsOnAccepted(kPrintUnprinted, "PrintUnprintedInvoices");
    callsOnAccepted(kPrintTagged, "PrintTaggedInvoices", RequestSelect);
  }
};

}  // namespace

void RegisterInvoiceBrowse(ui::Registry& registry) { registerProcedure<InvoiceBrowse>(registry, "InvoiceBrowse"); }

}  // namespace tolve

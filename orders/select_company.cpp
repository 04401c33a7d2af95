// SelectCompany and SelectInvComp: the user's own companies, one of which is
// chosen as the sender of the invoices that follow (the invoice list, or the
// printing of the unprinted invoices). The choice sets the return-address
// globals and the sales tax rate, already when the focus reaches the select
// button.
#include "orders/orders_procedures.h"
#include "shell/company/company_choice.h"
#include "windows/SelectCompany.h"
#include "windows/SelectInvComp.h"

namespace tolve {

namespace {

constexpr CompanyChoice kSelectCompany{"SelectCompany",          "InvoiceBrowse",         win::SelectCompany::List,
                                       win::SelectCompany::Open, win::SelectCompany::Add, win::SelectCompany::Select};
constexpr CompanyChoice kSelectInvComp{"SelectInvComp",          "PrintUnprintedInvoices", win::SelectInvComp::List,
                                       win::SelectInvComp::Open, win::SelectInvComp::Add,  win::SelectInvComp::Select};

}  // namespace

void RegisterSelectCompany(ui::Registry& registry) {
  registry.registerProcedure("SelectCompany", [] {
    CompanyChoiceBrowse p(kSelectCompany);
    p.run();
  });
  registry.registerProcedure("SelectInvComp", [] {
    CompanyChoiceBrowse p(kSelectInvComp);
    p.run();
  });
}

}  // namespace tolve

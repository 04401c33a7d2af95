// SelectCompany and SelectInvComp: the user's own companies, one of which is
// chosen as the sender of the invoices that follow (the invoice list, or the
// printing of the unprinted invoices). The choice sets the return-address
// globals and the sales tax rate, already when the focus reaches the select
// button.
#include <string>

#include "orders/orders_procedures.h"
#include "platform/ui/runtime.h"
#include "shell/browse/browse.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "windows/SelectCompany.h"
#include "windows/SelectInvComp.h"

namespace tolve {

namespace {

// The two procedures' own controls, and what follows the choice ("Delete"
// and "Close" bind by their labels).
struct CompanyChoice {
  const char* name;
  const char* followUp;
  int list, open, add, select;
};

constexpr CompanyChoice kSelectCompany{"SelectCompany", "InvoiceBrowse", win::SelectCompany::List,
                                       win::SelectCompany::Open, win::SelectCompany::Add,
                                       win::SelectCompany::Select};
constexpr CompanyChoice kSelectInvComp{"SelectInvComp", "PrintUnprintedInvoices", win::SelectInvComp::List,
                                       win::SelectInvComp::Open, win::SelectInvComp::Add,
                                       win::SelectInvComp::Select};

class SelectCompanyBrowse : public SelectBrowse {
 public:
  explicit SelectCompanyBrowse(const CompanyChoice& c)
      : SelectBrowse(c.name, COMPANY, c.list, c.select), choice_(c) {
    BrowseList& b = list();
    b.addOrder(nullptr);  // record order: no tabs, locators or thumb stops
    b.addColumn(COMPANY.CompanyName, "@s30");
    b.addColumn(COMPANY.Address, "@s30");
    b.addColumn(COMPANY.CityStateZip, "@s30");
    b.addColumn(COMPANY.Phone, "@n-15.0");
    b.addColumn(COMPANY.Fax, "@n-15.0");
    b.addColumn(COMPANY.SalesTax, "@n-5.3");
    b.updateForm = "UpdateCompany";
  }

 protected:
  int HandleEvent() override {
    const ui::Event e = ui::CurrentEvent();
    const int control = ui::CurrentEventControl();
    if (control == choice_.select && e == ui::Event::Selected) {
      copyCompany();
      return 0;
    }
    if (e == ui::Event::Accepted) {
      if (control == choice_.select) {
        copyCompany();
        callProcedure(choice_.followUp);
        ownResponse = ResponseCompleted;
        ui::PostEvent(*window(), ui::Event::CloseWindow);
        return 0;
      }
      if (control == choice_.open) {
        callProcedure("UpdateCompany", RequestChange);
        return 0;
      }
      if (control == choice_.add) {
        // The window closes once the companies list returns, without a choice.
        ui::PostEvent(*window(), ui::Event::CloseWindow);
        callProcedure("CompanyName");
        ownResponse = ResponseCancelled;
        return 0;
      }
    }
    return SelectBrowse::HandleEvent();
  }

 private:
  // The highlighted company (in the buffer) becomes the sender.
  void copyCompany() {
    Globals& g = globals();
    g.ReturnCompanyName = COMPANY.CompanyName.text();
    g.ReturnAddress = COMPANY.Address.text();
    g.ReturnCityStateZip = COMPANY.CityStateZip.text();
    ui::DisplayControls(*window(), 0, 0);
    g.SalesTaxRate = COMPANY.SalesTax.number();
    ui::DisplayControls(*window(), 0, 0);
    // Plain digits: no picture, no separators, "0" for none.
    g.ReturnPhone = COMPANY.Phone.number().rounded(0).toString();
    g.ReturnFax = COMPANY.Fax.number().rounded(0).toString();
    ui::DisplayControls(*window(), 0, 0);
  }

  const CompanyChoice& choice_;
};

}  // namespace

void RegisterSelectCompany(ui::Registry& registry) {
  registry.registerProcedure("SelectCompany", [] {
    SelectCompanyBrowse p(kSelectCompany);
    p.run();
  });
  registry.registerProcedure("SelectInvComp", [] {
    SelectCompanyBrowse p(kSelectInvComp);
    p.run();
  });
}

}  // namespace tolve

// CompanyName and UpdateCompany: the user's own companies, listed in the
// order they were added and kept one at a time. The form takes the phone and
// fax as ten digits ("@P###-###-####Pb", nothing shown for none) and the
// sales tax rate as a fraction; a rate of 1 or more (6.5 typed for 6.5 per
// cent, which would tax 650 per cent) is refused with the form's own hint.
// "Cancel" throws the typing away without a question; the close box asks
// whether to save.
#include <string>

#include "orders/orders_procedures.h"
#include "platform/ui/runtime.h"
#include "shell/browse/browse.h"
#include "shell/dictionary/dictionary.h"
#include "shell/form/form.h"
#include "windows/CompanyName.h"
#include "windows/UpdateCompany.h"

namespace tolve {

namespace {

class CompanyName : public Browse {
 public:
  CompanyName() : Browse("CompanyName", COMPANY, win::CompanyName::List) {
    BrowseList& b = list();
    b.addOrder(nullptr);  // record order: no tabs, locators or thumb stops
    b.addColumn(COMPANY.CompanyName, "@s30");
    b.updateForm = "UpdateCompany";
  }
};

namespace ctl = win::UpdateCompany;

class UpdateCompany : public Form {
 public:
  UpdateCompany() : Form("UpdateCompany", COMPANY) {
    setButtons(ctl::OK, ctl::Cancel);
    setFirstField(ctl::COM_CompanyName);
    setUnsavedChanges(UnsavedChanges::Saving);
    cancelAsksNothing();  // only the close box asks
  }

 protected:
  ui::AfterEvent HandleEvent() override {
    if (ui::CurrentEvent() == ui::Event::Accepted && ui::CurrentEventControl() == ctl::COM_SalesTax &&
        COMPANY.SalesTax.number() >= Decimal(1)) {
      ui::ShowMessage("The sales tax rate is entered as a fraction: " + std::string(kRateHint) +
                          ".|A rate of 1 or more would tax the whole amount or more.",
                      "Sales Tax", ui::IconExclamation, ui::ButtonOk);
      // Back to the rate (this also ends the accept-all pass of "OK": nothing is saved).
      ui::SelectControl(*window(), ctl::COM_SalesTax);
      return ui::AfterEvent::CarryOutDefault;
    }
    return Form::HandleEvent();
  }

 private:
  static constexpr const char* kRateHint = "6.5% Should Be Entered  0.06500";
};

}  // namespace

void RegisterCompanies(ui::Registry& registry) {
  registerProcedure<CompanyName>(registry, "CompanyName");
  registerProcedure<UpdateCompany>(registry, "UpdateCompany");
}

}  // namespace tolve

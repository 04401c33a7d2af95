#include "shell/company/company_choice.h"

#include "platform/ui/runtime.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"

namespace tolve {

CompanyChoiceBrowse::CompanyChoiceBrowse(const CompanyChoice& choice)
    : SelectBrowse(choice.name, COMPANY, choice.list, choice.select), choice_(choice) {
  BrowseList& b = list();
  b.addOrder(nullptr);  // record order: no tabs, locators or thumb stops
  b.addColumn(COMPANY.CompanyName, "@s30");
  b.addColumn(COMPANY.Address, "@s30");
  b.addColumn(COMPANY.CityStateZip, "@s30");
  b.addColumn(COMPANY.Phone, "@n-15.0");
  b.addColumn(COMPANY.Fax, "@n-15.0");
  b.addColumn(COMPANY.SalesTax, "@n-5.3");
  b.updateForm = "UpdateCompany";
  b.selectOnEmptyHandled = true;  // no company on file: what follows goes on without a sender
}

ui::AfterEvent CompanyChoiceBrowse::HandleEvent() {
  const ui::Event e = ui::CurrentEvent();
  const int control = ui::CurrentEventControl();
  if (control == choice_.select && e == ui::Event::Selected) {
    copyCompany();
    return ui::AfterEvent::CarryOutDefault;
  }
  if (e == ui::Event::Accepted) {
    if (control == choice_.select) {
      copyCompany();
      callProcedure(choice_.followUp);
      ownResponse = Response::Completed;
      ui::PostEvent(*window(), ui::Event::CloseWindow);
      return ui::AfterEvent::CarryOutDefault;
    }
    if (control == choice_.open) {
      callProcedure("UpdateCompany", Request::Change);
      return ui::AfterEvent::CarryOutDefault;
    }
    if (control == choice_.add) {
      // The companies list, then the choice goes on with the list read
      // again: a company added there can be chosen at once.
      forceRefresh = true;
      callProcedure("CompanyName");
      return ui::AfterEvent::CarryOutDefault;
    }
  }
  return SelectBrowse::HandleEvent();
}

void CompanyChoiceBrowse::copyCompany() {
  Globals& g = globals();
  g.ReturnCompanyName = COMPANY.CompanyName.text();
  g.ReturnAddress = COMPANY.Address.text();
  g.ReturnCityStateZip = COMPANY.CityStateZip.text();
  g.SalesTaxRate = COMPANY.SalesTax.number();
  // Plain digits: no picture, no separators, "0" for none.
  g.ReturnPhone = COMPANY.Phone.number().rounded(0).toString();
  g.ReturnFax = COMPANY.Fax.number().rounded(0).toString();
  ui::DisplayControls(*window(), 0, 0);
}

}  // namespace tolve

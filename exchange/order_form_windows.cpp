// CheckASCII and UpdateVEKForm: the web cart's order-form file listed in the
// file's own order (and, called with Request::Select, a record chosen from
// it), and one order added, changed or deleted.
#include "exchange/exchange.h"

#include <algorithm>
#include <vector>

#include "platform/ui/runtime.h"
#include "shell/browse/browse.h"
#include "shell/dictionary/dictionary.h"
#include "shell/form/form.h"
#include "shell/resizer/window_resizer.h"
#include "windows/CheckASCII.h"
#include "windows/UpdateVEKForm.h"

namespace tolve {

namespace {

namespace listing = win::CheckASCII;

class CheckASCII : public SelectBrowse {
 public:
  CheckASCII() : SelectBrowse("CheckASCII", VEKFORM, listing::List, listing::Select, /*hideOutsideSelect=*/true) {
    BrowseList& b = list();
    b.setSheet(listing::Sheet);
    // The file's own order: no key, so no locator and no thumb stops.
    b.addOrder(nullptr, 1).locator = LocatorKind::None;
    for (Variable* f : {&VEKFORM.FirstName, &VEKFORM.LastName, &VEKFORM.Address, &VEKFORM.City, &VEKFORM.State,
                        &VEKFORM.ZipCode, &VEKFORM.Phone, &VEKFORM.Fax, &VEKFORM.Country})
      b.addColumn(*f, "@s40");
    b.updateForm = "UpdateVEKForm";
    b.placesReused = true;  // its records are named by where their lines start
    callsOnAccepted(listing::Help, "HelpBrowse");
    useResizer(WindowResizer::ByControlType);
  }
};

namespace form = win::UpdateVEKForm;

// Every field the form has an entry for: all but those only the cart writes.
std::vector<Variable*> enteredFields() {
  const Variable* cartOnly[] = {&VEKFORM.CompanyName, &VEKFORM.BankZipCode, &VEKFORM.CheckNumber,
                                &VEKFORM.RoutingNumber, &VEKFORM.AccountNumber};
  std::vector<Variable*> out;
  for (const data::Field& f : VEKFORM.fields())
    if (std::find(std::begin(cartOnly), std::end(cartOnly), f.variable) == std::end(cartOnly))
      out.push_back(f.variable);
  return out;
}

class UpdateVEKForm : public Form {
 public:
  UpdateVEKForm() : Form("UpdateVEKForm", VEKFORM) {
    setButtons(form::OK, form::Cancel);
    setFirstField(form::VEK_FirstName);
    setTabSheet(form::Sheet);
    // The close box drops what was typed without a question.
    setUnsavedChanges(UnsavedChanges::Silent);
    setTitles("Adding a VEKForm Record", "Changing a VEKForm Record");
    setRecallFields(enteredFields());
    useResizer(WindowResizer::ByControlType);
  }

 protected:
  ui::AfterEvent HandleEvent() override {
    if (ui::CurrentEvent() == ui::Event::Accepted && ui::CurrentEventControl() == form::Help) {
      callProcedure("HelpBrowse");
      return ui::AfterEvent::CarryOutDefault;
    }
    return Form::HandleEvent();
  }
};

}  // namespace

void RegisterOrderFormWindows(ui::Registry& registry) {
  registerProcedure<CheckASCII>(registry, "CheckASCII");
  registerProcedure<UpdateVEKForm>(registry, "UpdateVEKForm");
}

}  // namespace tolve

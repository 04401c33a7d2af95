/*
 * Pairs a selection list of pay-to names with the form that edits one of them. Both classes stay
 * private to this source file and are reached by their registered names. The list opens the form
 * through the string "UpdatePayee", so the two registrations belong together.
 */
#include "checks/payees.h"

#include "platform/ui/runtime.h"
#include "shell/browse/browse.h"
#include "shell/dictionary/dictionary.h"
#include "shell/form/form.h"
#include "windows/Payee.h"
#include "windows/UpdatePayee.h"

namespace tolve {

namespace {

class Payee : public SelectBrowse {
 public:
  Payee() : SelectBrowse("Payee", PAYEE, win::Payee::List, win::Payee::Select, /*hideOutsideSelect=*/true) {
    BrowseList& b = list();
    // addOrder returns the new order by reference, so its locator is set in place.
    b.addOrder(&PAYEE.KeyPayTo).locator = LocatorKind::Step;
    b.addColumn(PAYEE.PayTo, "@s30");
    b.updateForm = "UpdatePayee";
  }
};

class UpdatePayee : public Form {
 public:
  UpdatePayee() : Form("UpdatePayee", PAYEE) {
    setButtons(win::UpdatePayee::OK, win::UpdatePayee::Cancel);
    setFirstField(win::UpdatePayee::PAY_PayTo);
    setUnsavedChanges(UnsavedChanges::Saving);
  }

 protected:
  void ShowActionText() override {
    const int line = win::UpdatePayee::ActionMessage;
    ui::SetProperty(*window(), line, ui::PropText, actionText);
    // The range starts and ends at the same control, so the redraw covers the message line alone.
    ui::DisplayControls(*window(), line, line);
  }
};

}  // namespace

void RegisterPayees(ui::Registry& registry) {
  registerProcedure<Payee>(registry, "Payee");
  registerProcedure<UpdatePayee>(registry, "UpdatePayee");
}

}  // namespace tolve

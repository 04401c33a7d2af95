// Password and UpdatePassword: the user's sign-in data for web sites and
// programs. The password, card number, expiry date and PIN are protected
// fields: the record layer seals them at every write, so they are clear only
// in memory. The list shows only whether a password is set.
#include <string>

#include "platform/ui/runtime.h"
#include "platform/values/text.h"
#include "reference/reference_procedures.h"
#include "reference/shell_open.h"
#include "shell/browse/browse.h"
#include "shell/dictionary/dictionary.h"
#include "shell/form/form.h"
#include "windows/Password.h"
#include "windows/UpdatePassword.h"

namespace tolve {

namespace {

// The protected fields of the file.
Variable* const kSecrets[] = {&PASSWORD.Password, &PASSWORD.CardNumber, &PASSWORD.ExpDate, &PASSWORD.PinNumner};

namespace browse = win::Password;

class Password : public Browse {
 public:
  Password() : Browse("Password", PASSWORD, browse::List) {
    BrowseList& b = list();
    b.setSheet(browse::Sheet);
    BrowseOrder& titles = b.addOrder(&PASSWORD.KeySoftwareTitle, 1);
    titles.locatorEntry = browse::PAS_SoftwareTitle;
    titles.stops = ThumbStops::Kind::Text;
    b.addColumn(PASSWORD.SoftwareTitle, "@s40");
    b.addColumn(PASSWORD.UserID, "@s20");
    b.addColumn(mask_, "@s40");
    // A set password shows as eight asterisks, also one this user's key
    // cannot open.
    b.readsFields({&PASSWORD.Password});
    b.judge = [this] {
      const bool set = !text::isBlank(PASSWORD.Password.text()) || PASSWORD.secretUnreadable(PASSWORD.Password);
      mask_ = set ? "********" : "";
      return RecordTake;
    };
    b.updateForm = "UpdatePassword";
    // The address as the file holds it now, not as the list showed it.
    onAccepted(browse::InternetLink, [this] {
      PrepareCall();
      ShellOpen(PASSWORD.WebSiteAddress.text());
    });
  }

 private:
  StringVariable mask_{8};
};

namespace form = win::UpdatePassword;

class UpdatePassword : public Form {
 public:
  UpdatePassword() : Form("UpdatePassword", PASSWORD) {
    setButtons(form::OK, form::Cancel);
    setFirstField(form::PAS_SoftwareTitle);
    setUnsavedChanges(UnsavedChanges::Silent);
    setRecallFields({&PASSWORD.SoftwareTitle, &PASSWORD.UserID, &PASSWORD.Password, &PASSWORD.WebSiteAddress});
  }

 protected:
  void ShowActionText() override {
    if (workingRequest == Request::Insert) ui::SetProperty(*window(), 0, ui::PropText, "Adding a PassWord Record");
    else if (workingRequest == Request::Change)
      ui::SetProperty(*window(), 0, ui::PropText, "Changing a PassWord Record");
  }
  void ProcedureSettings() override {
    Form::ProcedureSettings();
    if (workingRequest != Request::Change) return;
    // A value sealed under another key (another user, a replaced key file) or
    // damaged: shown blank, never as garbage, and kept as stored unless the
    // user types a new one.
    for (Variable* v : kSecrets)
      if (PASSWORD.secretUnreadable(*v)) {
        ui::ShowMessage(
            "A protected value of this entry cannot be read with your key. It is shown blank and kept as it is "
            "stored unless you type a new one.",
            "", ui::IconExclamation, ui::ButtonOk);
        return;
      }
  }
};

}  // namespace

void RegisterPasswordKeeper(ui::Registry& registry) {
  registerProcedure<Password>(registry, "Password");
  registerProcedure<UpdatePassword>(registry, "UpdatePassword");
}

}  // namespace tolve

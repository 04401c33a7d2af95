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
    setTitles("Adding a PassWord Record", "Changing a PassWord Record");
    setRecallFields({&PASSWORD.SoftwareTitle, &PASSWORD.UserID, &PASSWORD.Password, &PASSWORD.WebSiteAddress});
  }
};

}  // namespace

void RegisterPasswordKeeper(ui::Registry& registry) {
  registerProcedure<Password>(registry, "Password");
  registerProcedure<UpdatePassword>(registry, "UpdatePassword");
}

}  // namespace tolve

// NeedAnthing and SellingZUN: the product record as the program's start left
// it in the buffer: what else the business needs, and the About window with
// the vendor's phone, e-mail and web site a click away. Neither writes it.
#include <string>

#include "platform/os/dial.h"
#include "platform/os/links.h"
#include "platform/ui/runtime.h"
#include "platform/values/text.h"
#include "reference/reference_procedures.h"
#include "reference/shell_open.h"
#include "shell/dictionary/dictionary.h"
#include "shell/frame/procedure.h"
#include "windows/NeedAnthing.h"
#include "windows/SellingZUN.h"

namespace tolve {

namespace {

void tellFailure(const os::OsResult& r) {
  if (!r) ui::ShowMessage(r.message, "", ui::IconExclamation, ui::ButtonOk);
}

class NeedAnthing : public PlainWindow {
 public:
  NeedAnthing() : PlainWindow("NeedAnthing") {
    usesFile(PLF);
    bindsFileFields(PLF);
    closesOnAccepted(win::NeedAnthing::Close, Response::Cancelled);
  }

 protected:
  // Typing in the text is not kept, not even in the buffer for the rest of the run.
  void PrepareProcedure() override { need_ = PLF.Need.text(); }
  void CloseDownProcedure() override { PLF.Need = need_; }

 private:
  std::string need_;
};

namespace about = win::SellingZUN;

class SellingZUN : public PlainWindow {
 public:
  SellingZUN() : PlainWindow("SellingZUN") {
    usesFile(PLF);
    bindsFileFields(PLF);
    onAccepted(about::Dial, [] {
      const std::string phone(text::trimRight(PLF.Phone.text()));
      if (text::isBlank(phone)) return;
      tellFailure(os::dial(phone, std::string(text::trimRight(PLF.CompanyName.text())).substr(0, 29)));
    });
    onAccepted(about::Email, [] { tellFailure(os::openMailLink(PLF.Email.text())); });
    onAccepted(about::WebSite, [] { ShellOpen(PLF.Web.text()); });
    closesOnAccepted(about::Close, Response::Cancelled);
  }
};

}  // namespace

void RegisterProductWindows(ui::Registry& registry) {
  registerProcedure<NeedAnthing>(registry, "NeedAnthing");
  registerProcedure<SellingZUN>(registry, "SellingZUN");
}

}  // namespace tolve

// Phones: the five numbers of the names record in the buffer with their
// types, shown read-only, each with a dial button.
#include "shell/frame/bind_fields.h"
#include "names/names.h"
#include "names/names_procedures.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "windows/Phones.h"

namespace tolve {

namespace {

namespace ctl = win::Phones;

class Phones : public PlainWindow {
 public:
  Phones() : PlainWindow("Phones") {
    usesFile(MAIL);
    onAccepted(ctl::DialHome, [] { DialNumber(MAIL.HomePhone.text()); });
    onAccepted(ctl::DialWork, [] { DialNumber(MAIL.WorkPhone.text()); });
    onAccepted(ctl::DialFax, [] { DialNumber(MAIL.Fax.text()); });
    onAccepted(ctl::DialCell, [] { DialNumber(MAIL.CellPhone.text()); });
    onAccepted(ctl::DialBeeper, [] { DialNumber(MAIL.Beeper.text()); });
    closesOnAccepted(ctl::Close, ResponseCancelled);
  }

 protected:
  std::unique_ptr<ui::Window> LoadProcedureWindow() override {
    auto w = PlainWindow::LoadProcedureWindow();
    BindFileFields(*w, MAIL);
    return w;
  }
  void CloseDownProcedure() override { ownResponse = ResponseCancelled; }
};

}  // namespace

void RegisterPhones(ui::Registry& registry) { registerProcedure<Phones>(registry, "Phones"); }

}  // namespace tolve

// Phones: the five numbers of the names record in the buffer with their
// types, shown read-only, each with a dial button.
#include "shell/frame/bind_fields.h"
#include "names/names.h"
#include "names/names_procedures.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"

namespace tolve {

namespace {

enum : int { kDialHome = 2, kClose = 3, kDialBeeper = 14, kDialCell = 15, kDialWork = 16, kDialFax = 18 };

class Phones : public PlainWindow {
 public:
  Phones() : PlainWindow("Phones") {
    usesFile(MAIL);
    onAccepted(kDialHome, [] { DialNumber(MAIL.HomePhone.text()); });
    onAccepted(kDialWork, [] { DialNumber(MAIL.WorkPhone.text()); });
    onAccepted(kDialFax, [] { DialNumber(MAIL.Fax.text()); });
    onAccepted(kDialCell, [] { DialNumber(MAIL.CellPhone.text()); });
    onAccepted(kDialBeeper, [] { DialNumber(MAIL.Beeper.text()); });
    closesOnAccepted(kClose, ResponseCancelled);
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

// SelectClient: the check and invoice forms choose the client here; its
// insert adds a names record through the names form.
#include "shell/frame/bind_fields.h"
#include "names/names_procedures.h"
#include "platform/ui/keys.h"
#include "platform/ui/runtime.h"
#include "shell/browse/browse.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/writes/record_writes.h"

namespace tolve {

namespace {

enum Control : int { kList = 4, kSelect = 6, kInsert = 7, kClose = 8, kSheet = 9 };

class SelectClient : public SelectBrowse {
 public:
  SelectClient() : SelectBrowse("SelectClient", MAIL, kList, kSelect) {
    BrowseList& b = list();
    b.setSheet(kSheet);
    const std::pair<data::Key*, int> orders[] = {{&MAIL.KeyFirstName, 11}, {&MAIL.KeyLastName, 13},
                                                 {&MAIL.KeyCompanyName, 15}, {&MAIL.KeyCity, 17},
                                                 {&MAIL.KeyState, 19}, {&MAIL.KeyZip, 21}};
    int tab = 0;
    for (const auto& [key, entry] : orders) {
      BrowseOrder& o = b.addOrder(key, ++tab);
      o.locatorEntry = entry;
      o.stops = ThumbStops::Kind::Text;
    }
    b.addColumn(MAIL.FirstName, "@s15");
    b.addColumn(MAIL.LastName, "@s15");
    b.addColumn(MAIL.CompanyName, "@s30");
    b.addColumn(MAIL.City, "@s15");
    b.addColumn(MAIL.State, "@s2");
    b.addColumn(MAIL.Zip, "@s12");
    b.addColumn(MAIL.HomePhone, "@P(###)-###-####P");
    b.addColumn(MAIL.WorkPhone, "@P(###)-###-####P");
    b.buttons.close = kClose;
    b.updateForm = "UpdateMAIL";
  }

 protected:
  std::unique_ptr<ui::Window> LoadProcedureWindow() override {
    auto w = SelectBrowse::LoadProcedureWindow();
    BindFileFields(*w, MAIL);
    return w;
  }

  int HandleEvent() override {
    const ui::Event e = ui::CurrentEvent();
    const int control = ui::CurrentEventControl();
    if (control == kList && e == ui::Event::AlertKey && ui::CurrentKeyCode() == ui::KeyInsert) {
      ui::PostEvent(*window(), ui::Event::Accepted, kInsert);
      return 0;
    }
    if (control == kInsert && e == ui::Event::Accepted) {
      // A new client through the names form; the list then shows it. When
      // nothing was added the buffer holds the highlighted client again.
      list().ReadSelectedRecord();
      const RecordCopy before(MAIL);
      list().InsertViaForm();
      if (globals().ProcedureResponse.value() != ResponseCompleted) before.restore(MAIL);
      return 0;
    }
    return SelectBrowse::HandleEvent();
  }
};

}  // namespace

void RegisterSelectClient(ui::Registry& registry) { registerProcedure<SelectClient>(registry, "SelectClient"); }

}  // namespace tolve

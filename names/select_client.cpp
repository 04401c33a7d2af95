// SelectClient: the check and invoice forms choose the client here; its
// insert adds a names record through the names form.
#include "names/names.h"
#include "names/names_procedures.h"
#include "platform/ui/keys.h"
#include "platform/ui/runtime.h"
#include "shell/browse/browse.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/writes/record_writes.h"
#include "windows/SelectClient.h"

namespace tolve {

namespace {

namespace ctl = win::SelectClient;

class SelectClient : public SelectBrowse {
 public:
  SelectClient() : SelectBrowse("SelectClient", MAIL, ctl::List, ctl::Select) {
    BrowseList& b = list();
    b.setSheet(ctl::Sheet);
    AddNamesOrders(b, {ctl::MAI_FirstName, ctl::MAI_LastName, ctl::MAI_CompanyName, ctl::MAI_City, ctl::MAI_State,
                       ctl::MAI_Zip});
    for (int order = 1; order <= 6; ++order) b.order(order).stops = ThumbStops::Kind::Text;
    b.addColumn(MAIL.FirstName, "@s15");
    b.addColumn(MAIL.LastName, "@s15");
    b.addColumn(MAIL.CompanyName, "@s30");
    b.addColumn(MAIL.City, "@s15");
    b.addColumn(MAIL.State, "@s2");
    b.addColumn(MAIL.Zip, "@s12");
    b.addColumn(MAIL.HomePhone, "@P(###)-###-####P");
    b.addColumn(MAIL.WorkPhone, "@P(###)-###-####P");
    // Its insert keeps the highlighted client when nothing is added (HandleEvent).
    b.buttons.insert = BrowseList::Buttons::kNone;
    b.updateForm = "UpdateMAIL";
  }

 protected:
  int HandleEvent() override {
    const ui::Event e = ui::CurrentEvent();
    const int control = ui::CurrentEventControl();
    if (control == ctl::List && e == ui::Event::AlertKey && ui::CurrentKeyCode() == ui::KeyInsert) {
      ui::PostEvent(*window(), ui::Event::Accepted, ctl::Insert);
      return 0;
    }
    if (control == ctl::Insert && e == ui::Event::Accepted) {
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

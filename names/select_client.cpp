// SelectClient: the check and invoice forms choose the client here; its
// insert adds a names record through the names form.
#include "names/names.h"
#include "names/names_procedures.h"
#include "shell/browse/client_list.h"
#include "shell/dictionary/dictionary.h"
#include "windows/SelectClient.h"

namespace tolve {

namespace {

namespace ctl = win::SelectClient;

class SelectClient : public SelectBrowse {
 public:
  SelectClient() : SelectBrowse("SelectClient", MAIL, ctl::List, ctl::Select) {
    BrowseList& b = list();
    b.setSheet(ctl::Sheet);
    AddNamesOrders(
        b, {ctl::MAI_FirstName, ctl::MAI_LastName, ctl::MAI_CompanyName, ctl::MAI_City, ctl::MAI_State, ctl::MAI_Zip});
    for (int order = 1; order <= 6; ++order) b.order(order).stops = ThumbStops::Kind::Text;
    DeclareClientList(b);
    insertsKeepingChoice(ctl::Insert);
  }
};

}  // namespace

void RegisterSelectClient(ui::Registry& registry) { registerProcedure<SelectClient>(registry, "SelectClient"); }

}  // namespace tolve

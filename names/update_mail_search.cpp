// UpdateMAILSearch: the names list's door to the names form. Every request but
// RequestSearch goes to UpdateMAIL unchanged, and UpdateMAIL's response comes
// back; the search window itself is not built yet.
#include "names/names_procedures.h"
#include "platform/ui/registry.h"
#include "platform/ui/runtime.h"
#include "shell/dictionary/globals.h"
#include "shell/registry/procedure_registry.h"

namespace tolve {

namespace {

void UpdateMAILSearch() {
  Globals& g = globals();
  if (g.ProcedureRequest.value() == RequestSearch) {
    g.ProcedureRequest = 0;
    g.ProcedureResponse = 0;
    ui::ShowMessage(ui::kNotBuiltMessage, "", ui::IconNone, ui::ButtonOk);
    g.ProcedureResponse = ResponseCancelled;
    return;
  }
  CallProcedure("UpdateMAIL");
}

}  // namespace

void RegisterUpdateMAILSearch(ui::Registry& registry) { registry.registerProcedure("UpdateMAILSearch", UpdateMAILSearch); }

}  // namespace tolve

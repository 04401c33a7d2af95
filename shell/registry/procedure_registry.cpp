#include "shell/registry/procedure_registry.h"

#include "shell/dictionary/globals.h"

namespace tolve {

bool CallProcedure(std::string_view name) {
  if (ui::procedures().call(name)) return true;
  // Not built: the call ends as if the user had cancelled it, and the request
  // meant for it does not stay behind for the next procedure.
  globals().ProcedureRequest = 0;
  globals().ProcedureResponse = ResponseCancelled;
  return false;
}

}  // namespace tolve

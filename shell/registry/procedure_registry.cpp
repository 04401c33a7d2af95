#include "shell/registry/procedure_registry.h"

#include "shell/dictionary/globals.h"

namespace tolve {

Response CallProcedure(std::string_view name) {
  if (ui::procedures().call(name)) return globals().ProcedureResponse.value();
  // Not built: the call ends as if the user had cancelled it, and the request
  // meant for it does not stay behind for the next procedure.
  globals().ProcedureRequest = Request::None;
  globals().ProcedureResponse = Response::Cancelled;
  return Response::Cancelled;
}

}  // namespace tolve

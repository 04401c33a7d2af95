#pragma once
// Payee and UpdatePayee: the pay-to names offered when a client's pay-to
// name is entered. Payee lists them by name; called with Request::Select it
// opens on the name in PAY:PayTo (the first at or after it) and leaves the
// chosen payee in the PAYEE buffer with Response::Completed. A typed letter
// steps through the names beginning with it. UpdatePayee adds, changes and
// deletes one payee; names may repeat.
//
//   PAYEE.PayTo = MAIL.PayTo.text();
//   globals().ProcedureRequest = Request::Select;
//   CallProcedure("Payee");   // Response::Completed: PAYEE.PayTo is the choice
#include "platform/ui/registry.h"

namespace tolve {

void RegisterPayees(ui::Registry& registry);

}  // namespace tolve

#pragma once
// The import and export area: the comma-separated exports of names and checks
// (Export, ExportCheck), the imports into names and checks (Import,
// ImportCheck), the free-layout imports of web orders into names, checks and
// orders (CorvaneName, CorvaneCheck, CorvaneInvoice) and the panel that starts
// the first four (ImportWindow), registered by one call.
//
//   RegisterExchangeProcedures(ui::procedures());
#include "platform/ui/registry.h"

namespace tolve {

void RegisterExchangeProcedures(ui::Registry& registry);

}  // namespace tolve

#pragma once
// The import and export area: the comma-separated exports of names and checks
// (Export, ExportCheck), the imports into names and checks (Import,
// ImportCheck), the free-layout imports of web orders into names, checks and
// orders (CorvaneName, CorvaneCheck, CorvaneInvoice), the panel that starts
// the first four (ImportWindow), the web cart's order-form file with its form
// (CheckASCII, UpdateVEKForm), the imports of the order-form file into
// checks, orders and names (ImportVEKFormChecks, ImportVEKFormOrders,
// ImportVEKFormNames) and the branded panel that starts those (Corvane),
// registered by one call.
//
//   RegisterExchangeProcedures(ui::procedures());
#include "platform/ui/registry.h"

namespace tolve {

void RegisterExchangeProcedures(ui::Registry& registry);

// The parts it registers that live in their own files.
void RegisterOrderFormImports(ui::Registry& registry);
void RegisterCorvane(ui::Registry& registry);
void RegisterOrderFormWindows(ui::Registry& registry);

}  // namespace tolve

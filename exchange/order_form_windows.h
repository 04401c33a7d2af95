#pragma once
// The order-form file's two windows: CheckASCII lists the cart's orders in the
// file's own order (and, called with Request::Select, lets the caller choose
// one); UpdateVEKForm adds, changes or deletes one of them. The branded import
// panel calls CheckASCII by name:
//
//   RegisterOrderFormWindows(registry);
//   CallProcedure("CheckASCII");
#include "platform/ui/registry.h"

namespace tolve {

void RegisterOrderFormWindows(ui::Registry& registry);

}  // namespace tolve

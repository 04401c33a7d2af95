#include "orders/orders.h"

#include "orders/orders_procedures.h"

namespace tolve {

void RegisterOrdersProcedures(ui::Registry& registry) {
  (void)registry;
}

}  // namespace tolve

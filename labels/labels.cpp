/*
 * Gathers the registration of definitions, address labels and business cards into one call on the
 * same registry.
 */
#include "labels/labels.h"

#include "labels/address_labels.h"
#include "labels/business_cards.h"
#include "labels/dynalbls_procedures.h"

namespace tolve {

void RegisterLabelsProcedures(ui::Registry& registry) {
  RegisterLabelDefinitionProcedures(registry);
  RegisterAddressLabelProcedures(registry);
  RegisterBusinessCardProcedures(registry);
}

}  // namespace tolve

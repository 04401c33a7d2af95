#pragma once
// The reference area's registrations, one per source file.
#include "platform/ui/registry.h"

namespace tolve {

void RegisterHotFax(ui::Registry& registry);
void RegisterWebBookMarks(ui::Registry& registry);
void RegisterPasswordKeeper(ui::Registry& registry);

}  // namespace tolve

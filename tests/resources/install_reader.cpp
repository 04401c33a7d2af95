// The runtime of every test program and benchmark reads the program's
// resources and the tests' own, as the program reads its own (app/main.cpp).
#include "platform/ui/resource_reader.h"
#include "resources/resources.h"

namespace {

[[maybe_unused]] const bool installed =
    (tolve::ui::InstallResourceReader({tolve::resources::read, tolve::resources::list}), true);

}  // namespace

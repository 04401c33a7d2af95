/*
 * A variant of the check form for another window: it passes its own control numbers to the shared
 * constructor, then changes two settings.
 */
#include "checks/update_checks2.h"

#include "windows/UpdateChecks2.h"

namespace tolve {

namespace ctl = win::UpdateChecks2;

// The two client buttons are not named, so they stay 0, and the inherited event handling never
// takes them for a pressed control.
UpdateChecks2::UpdateChecks2()
    : UpdateChecks("UpdateChecks2", {.ok = ctl::OK,
                                     .cancel = ctl::Cancel,
                                     .firstName = ctl::CHE_FirstName,
                                     .help = ctl::Help,
                                     .monthlyAmount = ctl::CHE_MonthlyAmount,
                                     .amount = ctl::CHE_Amount,
                                     .transit = ctl::CHE_Transit,
                                     .account = ctl::CHE_AccountNumber,
                                     .checkNumber = ctl::CHE_CheckNumber}) {
  // Replaces the scaling the base constructor chose, so it must run after it.
  useResizer(WindowResizer::None);  // laid out as a check, at its design size
  cancelAsksNothing();              // only the close box asks
}

}  // namespace tolve

/*
 * Checks the typed starting number, then runs the draft printing from inside the window's own
 * Continue handler. The number travels through globals().LastCheckNumber, to which the entry is
 * bound directly, so nothing is passed as an argument.
 */
#include "checks/enter_check_number.h"

#include <algorithm>

#include "checks/check_numbers.h"
#include "platform/ui/runtime.h"
#include "platform/values/text.h"
#include "shell/dictionary/globals.h"
#include "windows/EnterCheckNumber.h"

namespace tolve {

namespace ctl = win::EnterCheckNumber;

bool EnterCheckNumber::IsStartingNumber(std::string_view typed) {
  const std::string_view t = text::trim(typed);
  // "007" passes, "12a" fails the digit test, and "000" fails because it holds no character other
  // than 0.
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
         t.find_first_not_of('0') != std::string_view::npos;
}

EnterCheckNumber::EnterCheckNumber() : PlainWindow("EnterCheckNumber") {
  onAccepted(ctl::Continue, [this] {
    if (!IsStartingNumber(globals().LastCheckNumber.text())) {
      ui::ShowMessage(
          "Please enter the starting check number in digits, above 0.|A draft needs a number to be "
          "printed and counted.",
          "Starting Check Number", ui::IconExclamation, ui::ButtonOk);
      // The window stays open with the entry selected, so the user can correct the number and
      // press Continue again.
      ui::SelectControl(*window(), ctl::Glo_LastCheckNumber);
      return;
    }
    // Asked and answered: out of sight while the drafts print, then closed.
    ui::SetProperty(*window(), 0, ui::PropHide, 1);
    // Set before the call, so that the flag is already true when PrintTaggedDrafts starts.
    DraftStartUnused() = true;
    callProcedure("PrintTaggedDrafts");
    // Continue and Cancel both close with Cancelled, so the response does not tell a caller
    // whether printing was started.
    closeWithResponse(Response::Cancelled);
  });
  closesOnAccepted(ctl::Cancel, Response::Cancelled);
}

ui::Bindings EnterCheckNumber::Bindings() { return {.byLabel = {{"Glo:LastCheckNumber", &globals().LastCheckNumber}}}; }

}  // namespace tolve

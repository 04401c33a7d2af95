#include "checks/blank_checks.h"

#include <string>

#include "platform/ui/runtime.h"
#include "shell/dictionary/dictionary.h"
#include "windows/PrintBlankCkeckBrowse.h"

namespace tolve {

namespace ctl = win::PrintBlankCkeckBrowse;

PrintBlankCkeckBrowse::PrintBlankCkeckBrowse() : Browse("PrintBlankCkeckBrowse", BLANK, ctl::List) {
  BrowseList& b = list();
  b.setSheet(ctl::Sheet);
  b.addOrder(nullptr, 1).locator = LocatorKind::None;  // the file's own order
  b.addOrder(&BLANK.KeyLastName, 2);
  b.addOrder(&BLANK.KeyCompanyName, 3);
  b.addColumn(BLANK.FirstName, "@S15");
  b.addColumn(BLANK.LastName, "@S15");
  b.addColumn(BLANK.CompanyName, "@S30");
  b.addColumn(BLANK.CheckNumber, "@S10");
  b.updateForm = "UpdateChecks1";
  callsOnAccepted(ctl::SetCheckNumbers, "StartingCheckNumber");
  callsOnAccepted(ctl::Print1Up, "PrintBlankChecks1Up");
  callsOnAccepted(ctl::Print1UpNoRegister, "PrintBlankChecks1UpNoRegister");
  callsOnAccepted(ctl::Help, "HelpBrowse");
}

ui::AfterEvent PrintBlankCkeckBrowse::HandleEvent() {
  if (ui::CurrentEvent() == ui::Event::NewSelection && ui::CurrentEventControl() == ctl::List &&
      ui::CurrentKeyCode() == ui::KeyMouseRightClick) {
    // The list's popup leads with the copy; what needs a check is greyed
    // while the list is empty.
    ui::SetCurrentKeyCode(0);
    const bool empty = list().entries() == 0;
    const std::string g = empty ? "~" : "";
    const int pressed[] = {ctl::Copy, ctl::Insert, ctl::Change, ctl::Delete};
    const int chosen = ui::PopupMenu(g + "Cop&y|-|&Add|" + g + "&Open|" + g + "&Delete");
    if (chosen >= 1 && chosen <= 4) ui::PostEvent(*window(), ui::Event::Accepted, pressed[chosen - 1]);
    return ui::AfterEvent::CarryOutDefault;
  }
  if (ui::CurrentEvent() == ui::Event::Accepted && ui::CurrentEventControl() == ctl::Print3Up) {
    // The three-up sheets end the work with the blank checks: back to the main window.
    callProcedure("PrintBlankChecks3Up");
    closeWithResponse(Response::Cancelled);
    return ui::AfterEvent::CarryOutDefault;
  }
  return Browse::HandleEvent();
}

}  // namespace tolve

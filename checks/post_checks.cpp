/*
 * Runs the list of checks waiting to be printed and keeps a total of their amounts beside it. The
 * constructor declares the orders, columns, buttons and called procedures, and hooks computeTotal
 * to the list's rebuilt callback. The list and the total use the same filter, so they cover the
 * same kind of check. HandleEvent lets the base class act first, then records the current check's
 * ID and forces a rebuild after printing, which also brings the total up to date.
 */
#include "checks/post_checks.h"

#include "platform/data/error.h"
#include "platform/ui/runtime.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/frame/bind_fields.h"
#include "shell/resizer/window_resizer.h"
#include "shell/tagging/tagging.h"
#include "shell/warnings/standard_warning.h"
#include "windows/PostChecks.h"

namespace tolve {

namespace ctl = win::PostChecks;

data::Filter PostChecks::UnprintedFilter() {
  data::Filter f;
  // Compared as the program compares text, without regard to case: a "y"
  // marks a check printed as "Y" does. A monthly draft prints only through
  // the drafts list. The file keeps an index of these checks.
  f.sql = CHECKS.keptCondition("UNPOSTED");
  return f;
}

PostChecks::PostChecks() : Browse("PostChecks", CHECKS, ctl::List) {
  usesFile(PLF);
  clearsTagsOnEntry();
  useResizer(WindowResizer::EverythingScales);
  BrowseList& b = list();
  b.setSheet(ctl::Sheet);
  // Each row pairs a key with the entry control that locates in it, and its position gives the tab
  // number. The check ID order has 0 in place of a control.
  const std::pair<data::Key*, int> orders[] = {{&CHECKS.KeyFirstName, ctl::CHE_FirstName},
                                               {&CHECKS.KeyLastName, ctl::CHE_LastName},
                                               {&CHECKS.KeyCompanyName, ctl::CHE_CompanyName},
                                               {&CHECKS.KeyCheckID, 0},
                                               {&CHECKS.KeyState, ctl::CHE_State},
                                               {&CHECKS.KeyCheckNumber, ctl::CHE_CheckNumber}};
  int tab = 0;
  for (const auto& [key, entry] : orders) {
    // The increment comes before the call, so the first order is tab 1, not tab 0.
    BrowseOrder& o = b.addOrder(key, ++tab);
    o.locatorEntry = entry;
    o.filter = UnprintedFilter();
  }
  b.addTagColumn();
  b.addColumn(CHECKS.FirstName, "@S15");
  b.addColumn(CHECKS.LastName, "@S15");
  b.addColumn(CHECKS.CompanyName, "@S30");
  b.addColumn(CHECKS.Amount, "@n$*10.2");
  b.addColumn(CHECKS.CheckNumber, "@S10");
  b.addColumn(CHECKS.State, "@s2");
  b.addColumn(CHECKS.Zip, "@s12");
  // Hot fields are kept with each row without being shown as columns. The initializer list spells
  // out Variable* because the fields need not share one type.
  for (Variable* v : std::initializer_list<Variable*>{
           &CHECKS.CheckName, &CHECKS.CkAddress, &CHECKS.CkCityStateAddress, &CHECKS.BankName, &CHECKS.BankAddress,
           &CHECKS.BankCityStateZip, &CHECKS.CheckDate, &CHECKS.Transit, &CHECKS.AccountNumber, &CHECKS.PayTo,
           &CHECKS.CkSign, &CHECKS.ANSign, &CHECKS.City, &CHECKS.CheckID})
    b.addHotField(*v);
  b.iconFiles = {"~boxempty.ico", "~check.ico"};
  // Icon numbers count from 1 in iconFiles: 1 is the empty box and 2 the check mark. Reordering
  // the files means changing these two as well.
  b.untaggedIcon = 1;
  b.taggedIcon = 2;
  b.setTagging(ChecksToPrintTagTable, CHECKS.FirstName);
  b.buttons.insert = ctl::Insert;
  b.buttons.change = ctl::Change;
  b.buttons.remove = ctl::Delete;
  b.buttons.close = ctl::Close;
  b.buttons.tag = ctl::Tag;
  b.buttons.untag = ctl::Untag;
  b.buttons.tagAll = ctl::TagAll;
  b.buttons.untagAll = ctl::UntagAll;
  b.updateForm = "UpdateChecks";
  // The callback captures this, so it may only run while this PostChecks object exists.
  b.rebuilt = [this] { computeTotal(); };

  callsOnAccepted(ctl::PrintTagged, "PrintTaggedChecks");
  callsOnAccepted(ctl::PrintAll, "PrintChecksAllsForm");
  callsOnAccepted(ctl::Help, "HelpBrowse");
}

// The fields can be bound only once the base class has loaded the window. PLF is bound as well as
// CHECKS, so controls can show fields of either file.
std::unique_ptr<ui::Window> PostChecks::LoadProcedureWindow() {
  auto w = Browse::LoadProcedureWindow();
  BindFileFields(*w, CHECKS);
  BindFileFields(*w, PLF);
  return w;
}

ui::Bindings PostChecks::Bindings() { return {.byLabel = {{"Loc:ChecksToPrintTotal", &total_}}}; }

// Every unprinted check counts, also those the order's key leaves out.
void PostChecks::computeTotal() {
  ui::SetMouseCursor(ui::CursorWait);
  // A separate view with its own filter and no order set, so the sum does not depend on the tab in
  // use.
  data::View all(CHECKS);
  all.setFilter(UnprintedFilter());
  Decimal sum;
  const int rc = all.sum(CHECKS.Amount, sum);
  // Restored before the result is tested, so the wait cursor goes away on failure too.
  ui::SetMouseCursor(ui::CursorArrow);
  if (rc != data::kNoError) {
    // The error state is saved before the warning is shown. The close is posted as an event rather
    // than done here, and total_ keeps its earlier value.
    SaveErrorState();
    StandardWarningWithText(Warning::RecordRetrievalError, "Checks");
    ui::PostEvent(*window(), ui::Event::CloseWindow);
    return;
  }
  total_.setNumber(sum);
  // The total is stored even when there is no window yet; only the redraw needs one.
  if (window()) ui::DisplayControls(*window(), ctl::Loc_ChecksToPrintTotal, ctl::Loc_ChecksToPrintTotal);
}

ui::AfterEvent PostChecks::HandleEvent() {
  const ui::Event e = ui::CurrentEvent();
  const int control = ui::CurrentEventControl();
  // Acceptance of the total control skips the base class and everything below.
  if (e == ui::Event::Accepted && control == ctl::Loc_ChecksToPrintTotal) return ui::AfterEvent::CarryOutDefault;
  const ui::AfterEvent after = Browse::HandleEvent();
  // A range test, so it relies on the scroll events being declared together, with ScrollUp first
  // and ScrollBottom last.
  const bool scrolling = e >= ui::Event::ScrollUp && e <= ui::Event::ScrollBottom;
  // Runs after the base class has handled the event, so the ID is taken from the buffer as that
  // handling left it. Selection changes, alert keys and scrolling leave the global as it was.
  if (control == ctl::List && e != ui::Event::NewSelection && e != ui::Event::AlertKey && e != ui::Event::ScrollDrag &&
      !scrolling)
    globals().CheckID.setNumber(CHECKS.CheckID.value());
  // The printing procedures change the list: it is rebuilt when they return.
  if (e == ui::Event::Accepted && (control == ctl::PrintTagged || control == ctl::PrintAll)) {
    forceRefresh = true;
    RefreshWindow();
  }
  // The base class's answer is passed on unchanged, even after a forced refresh.
  return after;
}

}  // namespace tolve

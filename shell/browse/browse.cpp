// The browse procedure with one list, and the select browse.
#include "shell/browse/browse.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "platform/data/error.h"
#include "platform/os/secret.h"
#include "platform/values/picture.h"
#include "platform/values/text.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/frame/bind_fields.h"
#include "shell/registry/procedure_registry.h"
#include "shell/tagging/tagging.h"
#include "platform/ui/keys.h"
#include "shell/warnings/standard_warning.h"
#include "shell/writes/record_writes.h"

namespace tolve {

// ---- Browse -----------------------------------------------------------------------------

Browse::Browse(std::string name, data::RecordFile& file, int list) : Procedure(std::move(name)) {
  own_ = std::make_unique<BrowseList>(*this, file, list);
  // The browse's own list goes in first because list() returns the front of lists_; addList()
  // appends behind it.
  lists_.push_back(own_.get());
  usesFile(file);
  setStartControl(list);
}

std::unique_ptr<ui::Window> Browse::LoadProcedureWindow() {
  auto w = Procedure::LoadProcedureWindow();
  BindFileFields(*w, list().file());
  bindStandardButtons(*w);
  return w;
}

void Browse::bindStandardButtons(const ui::Window& w) {
  // Tells whether another list of the window already uses the control, so that one button does not
  // work two lists.
  auto claimed = [this](int control) {
    for (BrowseList* l : lists_) {
      if (l == &list()) continue;
      const BrowseList::Buttons& o = l->buttons;
      for (int b : {o.insert, o.change, o.remove, o.copy, o.select, o.search, o.close, o.tag, o.untag, o.tagAll,
                    o.untagAll, o.nextTagged, o.previousTagged, o.showTagged})
        if (b == control) return true;
    }
    return false;
  };
  BrowseList::Buttons& b = list().buttons;
  const std::pair<int*, const char*> standard[] = {{&b.insert, "?Insert"},
                                                   {&b.change, "?Change"},
                                                   {&b.remove, "?Delete"},
                                                   {&b.copy, "?Copy"},
                                                   {&b.search, "?Search"},
                                                   {&b.close, "?Close"},
                                                   {&b.tag, "?Tag"},
                                                   {&b.untag, "?Untag"},
                                                   {&b.tagAll, "?TagAll"},
                                                   {&b.untagAll, "?UntagAll"},
                                                   {&b.nextTagged, "?NextTagged"},
                                                   {&b.previousTagged, "?PreviousTagged"},
                                                   {&b.showTagged, "?ShowTagged"}};
  for (auto [button, label] : standard) {
    // Only a button still at 0 is looked up by its label. A control set by the procedure stays,
    // and so does kNone, which is -1 and therefore not 0.
    if (*button != 0) continue;
    const int control = w.find(label);
    if (control != 0 && !claimed(control)) *button = control;
  }
  // kNone has done its work once the labels are bound. It becomes 0 in every list, so later code
  // has a single value for no button.
  for (BrowseList* l : lists_) {
    BrowseList::Buttons& o = l->buttons;
    for (int* button : {&o.insert, &o.change, &o.remove, &o.copy, &o.select, &o.search, &o.close, &o.tag, &o.untag,
                        &o.tagAll, &o.untagAll, &o.nextTagged, &o.previousTagged, &o.showTagged})
      if (*button == BrowseList::Buttons::kNone) *button = 0;
  }
}

void Browse::callsOnAccepted(int control, std::string name, Request request) {
  calls_.push_back({control, {std::move(name), request}});
}

void Browse::OpenProcedure() {
  // The tag file must be among the procedure's files before OpenFiles() runs. The search keeps it
  // from being added again when several lists have tags.
  for (BrowseList* l : lists_)
    if (l->tagTable_ != 0 && std::find(files().begin(), files().end(), &TagFile_) == files().end()) usesFile(TagFile_);
  OpenFiles();
  PrepareProcedure();
  OpenProcedureWindow();
  // The lists open once the window exists, and ProcedureSettings() follows them, so an override
  // can change what they have set up.
  for (BrowseList* l : lists_) l->Open();
  ProcedureSettings();
  if (clearsTags_)
    for (BrowseList* l : lists_)
      if (l->tagTable_ != 0) NewTag_(l->tagTable_);
}

void Browse::RefreshWindow() {
  ui::Window* w = window();
  if (!w || !w->isOpen()) return;
  // While the window is accepting all its controls the refresh is put off. forceRefresh is not
  // cleared on this way out, so a forced refresh still happens at the next call that gets through.
  if (ui::GetPropertyInt(*w, 0, ui::PropAcceptAll) != 0) return;
  for (BrowseList* l : lists_) {
    // The procedure's flag is handed to every list before it is cleared below; a list's own flag
    // is left as it is when the procedure's is not set.
    if (forceRefresh) l->forceRefresh = true;
    l->Refresh();
  }
  ui::DisplayControls(*w, 0, 0);
  forceRefresh = false;
}

void Browse::PrepareCall() {
  // Every list reads its highlighted record again, not just the one whose button was pressed, so a
  // called procedure finds the buffers of all of them current.
  for (BrowseList* l : lists_) l->ReadSelectedRecord();
}

void Browse::FocusAfterCall(int /*button*/, Request /*request*/, Response /*response*/) {
  if (const int l = list().listControl(); window()->isUsable(l)) ui::SelectControl(*window(), l);
}

ui::AfterEvent Browse::HandleEvent() {
  ui::AfterEvent after = ui::AfterEvent::CarryOutDefault;
  // The lists are asked first, and the first to take the event ends the handling. A control that a
  // list handles therefore never reaches the calls and actions below.
  for (BrowseList* l : lists_)
    if (l->HandleEvent(after)) return after;
  if (ui::CurrentEvent() == ui::Event::Accepted) {
    const int ctl = ui::CurrentEventControl();
    // Only the first call declared for a control runs. The search of the actions follows
    // separately, so a control with both a call and an action makes the call first.
    for (const auto& [control, call] : calls_)
      if (control == ctl) {
        callProcedure(call.first, call.second);
        break;
      }
    for (const auto& [control, action] : accepted_)
      if (control == ctl) {
        action();
        break;
      }
  }
  return ui::AfterEvent::CarryOutDefault;
}

// ---- SelectBrowse --------------------------------------------------------------------------

SelectBrowse::SelectBrowse(std::string name, data::RecordFile& file, int list, int selectButton, bool hideOutsideSelect)
    : Browse(std::move(name), file, list), hideOutsideSelect_(hideOutsideSelect) {
  this->list().buttons.select = selectButton;
}

void SelectBrowse::OpenProcedure() {
  // The base must run first: it opens the window whose properties are set below and fills in the
  // change button from its label.
  Browse::OpenProcedure();
  const int select = list().buttons.select;
  if (select && requestAtEntry != Request::Select && hideOutsideSelect_)
    ui::SetProperty(*window(), select, ui::PropHide, 1L);
  // Where the structure names no default button, Enter does what a double
  // click on the list does: chooses in select mode, else opens the record.
  const ui::Window& w = *window();
  // Without a select button, or outside select mode, Enter falls to the change button. When that
  // is 0 as well, no default is set.
  const int enter = requestAtEntry == Request::Select && select ? select : list().buttons.change;
  const std::vector<int> order = w.order();
  if (enter > 0 &&
      std::none_of(order.begin(), order.end(), [&w](int n) { return w.propertyInt(n, ui::PropDefault) != 0; }))
    ui::SetProperty(*window(), enter, ui::PropDefault, 1L);
}

void SelectBrowse::insertsKeepingChoice(int insertButton) {
  keepingInsert_ = insertButton;
  // kNone stops bindStandardButtons() from giving ?Insert to the list, which would then handle the
  // press itself. This has to be called before the window loads, as in the constructor.
  list().buttons.insert = BrowseList::Buttons::kNone;
}

ui::AfterEvent SelectBrowse::HandleEvent() {
  // These tests come before the base handler so that the list does not act on the Insert key
  // first.
  if (keepingInsert_ != 0) {
    const ui::Event e = ui::CurrentEvent();
    const int control = ui::CurrentEventControl();
    if (control == list().listControl() && e == ui::Event::AlertKey && ui::CurrentKeyCode() == ui::KeyInsert) {
      // The key only posts a press of the button. That event comes back through this method and is
      // carried out by the branch below, so key and button share one path.
      ui::PostEvent(*window(), ui::Event::Accepted, keepingInsert_);
      return ui::AfterEvent::CarryOutDefault;
    }
    if (control == keepingInsert_ && e == ui::Event::Accepted) {
      list().ReadSelectedRecord();
      // The copy is taken after the highlighted record is read and before the form can change the
      // buffer. Any response but Completed puts it back; after a completed insert the buffer is
      // left alone.
      const RecordCopy before(list().file());
      list().InsertViaForm();
      if (globals().ProcedureResponse.value() != Response::Completed) before.restore(list().file());
      return ui::AfterEvent::CarryOutDefault;
    }
  }
  return Browse::HandleEvent();
}

}  // namespace tolve

// The browse list's events: clicks, scrolling and keys, the locators, the
// update and search forms, tagging, and the handling of each event.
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

namespace {

// Longest locator text a list keeps. IncrementalLocator adds no character past it; EntryLocator
// searches with the full entry and cuts just the remembered copy.
constexpr size_t kLocatorWidth = 30;
// Walks through the whole view let timers run every so many records (a
// fraction of a millisecond apart).
constexpr long kTimerEvery = 32;

// Decides for EntryLocator whether there is anything to look for. Text of spaces alone is blank,
// and so is a number of zero, so a 0 typed for a numeric key starts no search.
bool isBlankValue(const Variable& v) {
  switch (v.type()) {
    case ValueType::String:
    case ValueType::Memo:
      return text::isBlank(v.text());
    default:
      return v.number().isZero();
  }
}

}  // namespace

// ---- Clicks, scrolling and keys --------------------------------------------------------

void BrowseList::pressButton(int control) {
  // A control of 0 means the list has no such button. The press is posted, not called, so the
  // action runs when the event comes back through HandleEvent, after the current one is done.
  if (control) ui::PostEvent(window(), ui::Event::Accepted, control);
}

// Answers NewSelection, whether the user caused it or PostNewSelectionOnce posted it. A right
// click builds and runs the popup menu; otherwise the highlight follows the list control, its
// entry goes to the record buffer and the host is refreshed.
void BrowseList::HandleListClick() {
  // Cleared first: while it is set, PostNewSelectionOnce posts nothing, so leaving it set would
  // silence later selections.
  selectionPosted_ = false;
  ui::Window& w = window();
  if (ui::CurrentKeyCode() == ui::KeyMouseRightClick) {
    if (!rightClickMenu) {
      ui::SetCurrentKeyCode(0);
      return;
    }
    std::string menu;
    std::vector<int> targets;
    // Item text and control are added in step, so choice n belongs to targets[n - 1]. The
    // separators put nothing in targets; the lookup counts on their taking no number.
    auto add = [&](const std::string& text, int control, bool greyed) {
      if (!menu.empty()) menu += "|";
      menu += (greyed ? "~" : "") + text;
      targets.push_back(control);
    };
    for (int b : {buttons.insert, buttons.change, buttons.remove})
      if (b) add(ui::GetProperty(w, b, ui::PropText), b, b != buttons.insert && !hasEntries());
    if (buttons.select) {
      if (!menu.empty()) menu += "|-";
      // The select button's own text ("&Select", "&Press Here After Selection"...).
      add(ui::GetProperty(w, buttons.select, ui::PropText), buttons.select, !(hasEntries() && selectMode()));
    }
    if (!extraPopupItems.empty()) {
      if (!menu.empty()) menu += "|-";
      for (const auto& [text, control] : extraPopupItems) add(text, control, false);
    }
    // The right click is spent: a later posted selection is not another one.
    ui::SetCurrentKeyCode(0);
    if (menu.empty()) return;
    const int chosen = ui::PopupMenu(menu);
    // A result outside 1 to the number of targets presses nothing.
    if (chosen >= 1 && chosen <= static_cast<int>(targets.size()))
      pressButton(targets[static_cast<size_t>(chosen) - 1]);
    return;
  }
  if (!hasEntries()) return;
  const int choice = ui::ControlChoice(w, list_);
  // A choice outside the page leaves the highlight where it was.
  if (choice >= 1 && choice <= entries()) highlighted_ = choice;
  CopyEntryToRecord();
  // The scroll bar shows when the entries fill the visible rows. It is set just when it differs
  // from what the control already has.
  const long full = entries() >= visibleRows() ? 1 : 0;
  if (ui::GetPropertyInt(w, list_, ui::PropVScroll) != full) ui::SetProperty(w, list_, ui::PropVScroll, full);
  BrowseOrder* o = current();
  if (o && !o->thumbStops.empty())
    if (Variable* k = o->keyField()) thumb_ = o->thumbStops.thumbFor(k->text());
  refreshHost();
}

// Moves the highlight inside the page while it can, and reads one record when it stands at the
// edge. With 10 full rows and row 10 highlighted, down drops row 1 and appends a record, so row 10
// is the new one. A rowsToRead_ still at 1 afterwards tells Scroll that the order ran out.
void BrowseList::ScrollOneRecord(bool up) {
  // Zeroed before the early returns, which would otherwise leave an old count for Scroll to take
  // as the end of the order.
  rowsToRead_ = 0;
  if (up) {
    if (highlighted_ > 1) {
      --highlighted_;
      return;
    }
  } else if (highlighted_ < entries()) {
    ++highlighted_;
    return;
  }
  rowsToRead_ = 1;
  forward_ = !up;
  FillPage();
}

// Reads up to a page beyond the present one; FillPage counts rowsToRead_ down for each row it
// adds. What is left over moves the highlight instead: with 10 rows, row 4 highlighted and 3 more
// records below, 7 stay unread, and 4 + 7 = 11 is clamped to row 10.
void BrowseList::ScrollOnePage(bool up) {
  rowsToRead_ = visibleRows();
  forward_ = !up;
  FillPage();
  // The hasEntries test also keeps std::clamp valid: with no entries its upper bound of 0 would
  // lie below its lower bound of 1.
  if (rowsToRead_ > 0 && hasEntries())
    highlighted_ = std::clamp(up ? highlighted_ - rowsToRead_ : highlighted_ + rowsToRead_, 1, entries());
}

void BrowseList::ScrollToEnd(bool top) {
  // With the entries gone, FillPage has no row to continue from and reads from where the freshly
  // opened view starts.
  clearEntries();
  OpenViewInOrder();
  rowsToRead_ = visibleRows();
  // The top page is read forward and the bottom page backward. Backward rows are put in front, so
  // the page still stands in the view's order.
  forward_ = top;
  FillPage();
  // An empty list gives 0, no highlight, in both directions.
  highlighted_ = top ? std::min(1, entries()) : entries();
}

void BrowseList::clearLocator() {
  BrowseOrder* o = current();
  if (!o) return;
  o->locatorText.clear();
  if (o->locatorEntry)
    if (Variable* k = o->keyField()) k->clear();
}

void BrowseList::HandleScrollEvent() { Scroll(ui::CurrentEvent()); }

// Runs one scroll event, then does what they share: select the row, post one selection, forget the
// locator text and place the thumb. In ranOut it keeps whether the end of the order was reached.
void BrowseList::Scroll(ui::Event e) {
  if (!hasEntries()) return;
  bool towardTop = false, ranOut = false;
  switch (e) {
    case ui::Event::ScrollUp:
    case ui::Event::ScrollDown:
      towardTop = e == ui::Event::ScrollUp;
      ScrollOneRecord(towardTop);
      ranOut = rowsToRead_ > 0;
      break;
    case ui::Event::PageUp:
    case ui::Event::PageDown:
      towardTop = e == ui::Event::PageUp;
      ScrollOnePage(towardTop);
      ranOut = rowsToRead_ > 0;
      break;
    default:
      // Top and bottom reach the end of the order by definition.
      towardTop = e == ui::Event::ScrollTop;
      ScrollToEnd(towardTop);
      ranOut = true;
      break;
  }
  // A failed read in FillPage has already posted the window's closing, so the controls are left
  // alone.
  if (closing_) return;
  ui::SetProperty(window(), list_, ui::PropSelected, static_cast<long>(highlighted_));
  PostNewSelectionOnce();
  clearLocator();
  BrowseOrder* o = current();
  // Without thumb stops the thumb knows three places: 0 for a page that is not full or at the top,
  // 100 at the bottom, 50 anywhere between. With stops, HandleListClick sets it from the
  // highlighted key value.
  if (!o || o->thumbStops.empty()) {
    thumb_ = 50;
    if (entries() < visibleRows())
      thumb_ = 0;
    else if (ranOut)
      thumb_ = towardTop ? 0 : 100;
  }
}

void BrowseList::HandleThumbDrag() {
  const long p = ui::GetPropertyInt(window(), list_, ui::PropVScrollPos);
  // Both ends become ordinary scroll events and work without stops; a drag between them needs a
  // stop to turn the percentage into a key value.
  if (p <= 1) {
    ui::PostEvent(window(), ui::Event::ScrollTop, list_);
  } else if (p >= 100) {
    ui::PostEvent(window(), ui::Event::ScrollBottom, list_);
  } else {
    BrowseOrder* o = current();
    // BuildThumbStops leaves stops just for an order with a key field, so keyField() is not null
    // below.
    if (!o || o->thumbStops.empty() || !o->key) return;
    for (const data::KeyComponent& k : o->key->components()) k.variable->clear();
    o->keyField()->setText(o->thumbStops.stop(static_cast<int>(p)));
    locateMode = Locate::KeyValue;
    LocateRecord();
  }
}

// Editing keys go to their buttons and come before the locators, which get the keys that are left.
// An empty list answers Insert alone.
void BrowseList::HandleListKey() {
  const int code = ui::CurrentKeyCode();
  if (hasEntries()) {
    BrowseOrder* o = current();
    // A double click chooses the record when the list was opened for selecting and has a select
    // button; otherwise it means change.
    if (code == ui::KeyMouseLeftDouble) {
      if (selectMode() && buttons.select) {
        pressButton(buttons.select);
        return;
      }
      pressButton(buttons.change);
      CopyEntryToRecord();
    } else if (code == ui::KeyInsert) {
      pressButton(buttons.insert);
    } else if (code == ui::KeyDelete) {
      pressButton(buttons.remove);
    } else if (code == ui::KeyCtrlEnter) {
      pressButton(buttons.change);
    } else if (o && o->locator == LocatorKind::Incremental) {
      IncrementalLocator();
    } else if (o && o->locator == LocatorKind::Step) {
      StepLocator();
    }
  } else if (code == ui::KeyInsert) {
    pressButton(buttons.insert);
  }
  PostNewSelectionOnce();
}

// Adds each key to the order's locator text and searches again with the whole of it: S, then M,
// looks for "SM". The text lasts from key to key until a scroll or a change of order empties it.
void BrowseList::IncrementalLocator() {
  BrowseOrder* o = current();
  Variable* k = o ? o->keyField() : nullptr;
  if (!k) return;
  const int code = ui::CurrentKeyCode();
  const char ch = ui::CurrentKeyChar();
  std::string& t = o->locatorText;
  if (code == ui::KeyBackspace) {
    // With nothing typed there is nothing to take back, and the list stays where it is.
    if (t.empty()) return;
    t.pop_back();
  } else if (code == ui::KeySpace) {
    // Space is known by its key code; the branch below drops a blank character along with keys
    // that carry none.
    if (t.size() < kLocatorWidth) t.push_back(' ');
  } else {
    if (ch == ' ' || ch == 0) return;
    if (t.size() < kLocatorWidth) t.push_back(ch);
  }
  // The typed text alone: later key components start from their lowest. A
  // key of numbers takes no digit past what it can hold.
  for (const data::KeyComponent& c : o->key->components()) c.variable->clear();
  try {
    k->setText(t);
  } catch (const DecimalOverflow&) {
    // The digit just typed is taken back and the key set to the text that fitted; no search is
    // made, so the page stays.
    t.pop_back();
    k->setText(t);
    return;
  }
  locateMode = Locate::KeyValue;
  LocateRecord();
}

// Finds records by one letter, and steps on when the highlighted one already begins with it. From
// "Baker", B moves down to "Brown"; if the next record is "Clark", the search starts again from B.
// Letters are compared in upper case.
void BrowseList::StepLocator() {
  BrowseOrder* o = current();
  Variable* k = o ? o->keyField() : nullptr;
  const char ch = ui::CurrentKeyChar();
  if (!k || ch == ' ' || ch == 0 || !hasEntries()) return;
  const char c = text::toUpper(ch);
  auto begins = [&] {
    const std::string v = k->text();
    return !v.empty() && text::toUpper(v[0]) == c;
  };
  // begins() reads the key field in the buffer, so the highlighted entry must be copied there
  // first, and again after the step.
  CopyEntryToRecord();
  if (begins()) {
    ScrollOneRecord(false);
    CopyEntryToRecord();
  }
  if (!begins()) {
    for (const data::KeyComponent& kc : o->key->components()) kc.variable->clear();
    k->setText(std::string(1, ch));
    locateMode = Locate::KeyValue;
    LocateRecord();
  } else {
    ui::SetProperty(window(), list_, ui::PropSelected, static_cast<long>(highlighted_));
  }
  PostNewSelectionOnce();
}

// Searches for what was typed in the order's entry control. A blank entry leaves the list as it
// is.
void BrowseList::EntryLocator() {
  BrowseOrder* o = current();
  Variable* k = o ? o->keyField() : nullptr;
  if (!k || !o->locatorEntry) return;
  ui::UpdateFromControls(o->locatorEntry, o->locatorEntry);
  if (isBlankValue(*k)) return;
  // Held apart because the key field is itself one of the components cleared next.
  const std::string typed = k->text();
  for (const data::KeyComponent& c : o->key->components()) c.variable->clear();
  k->setText(typed);
  locateMode = Locate::KeyValue;
  LocateRecord();
  // Taken from the typed text, since the search has put the found record's value in the key field.
  // Refresh writes locatorText back there, so the entry goes on showing what was typed.
  o->locatorText = std::string(text::trimRight(typed)).substr(0, kLocatorWidth);
  ui::SelectControl(window(), list_);
  PostNewSelectionOnce();
}

// ---- The update and search forms -----------------------------------------------------

void BrowseList::CallUpdateForm(Request request) {
  // The view is closed while the form runs and opened again afterwards, because RefillList only
  // repositions it when the page still has rows. The form's answer is left in ownResponse for the
  // caller to judge.
  view_.close();
  host_.workingRequest = request;
  globals().ProcedureRequest = request;
  host_.ownResponse = CallProcedure(updateForm);
  OpenViewInOrder();
}

// After insert, copy or change: the written record when the form completed,
// else the page around the highlighted entry.
void BrowseList::afterForm(bool locate) {
  // Locate::Record takes its position from the record buffer as the form left it, so a new or
  // changed record is found at its new place in the order.
  if (locate) {
    locateMode = Locate::Record;
    LocateRecord();
  } else {
    RefillList();
  }
  BuildThumbStops();
  PostNewSelectionOnce();
  ui::SelectControl(window(), list_);
  // Request and response go back to the list's own, so a completed form does not pass for a choice
  // made in this window. Callers must therefore test ownResponse before this point.
  host_.workingRequest = host_.requestAtEntry;
  host_.ownResponse = Response::Cancelled;
  if (rebuilt) rebuilt();
  refreshHost();
}

// The buffer is emptied so that the form starts from blank fields. CopyViaForm makes the same
// request without this step and so hands over the highlighted record's values.
void BrowseList::InsertViaForm() {
  file_.getByPointer(0);
  file_.clear();
  CallUpdateForm(Request::Insert);
  afterForm(host_.ownResponse == Response::Completed);
}

void BrowseList::CopyViaForm() {
  CallUpdateForm(Request::Insert);
  afterForm(host_.ownResponse == Response::Completed);
}

void BrowseList::ChangeViaForm() {
  CallUpdateForm(Request::Change);
  afterForm(host_.ownResponse == Response::Completed);
}

void BrowseList::DeleteViaForm() {
  CallUpdateForm(Request::Delete);
  if (host_.ownResponse == Response::Completed && highlighted_ >= 1 && highlighted_ <= entries()) {
    // The deleted entry leaves the page before the refill, which takes its positions from the
    // entries. Deleting row 2 of 5 highlights the former row 3; deleting row 5 highlights row 4.
    queue_.erase(queue_.begin() + (highlighted_ - 1));
    if (highlighted_ > entries()) highlighted_ = entries();
  }
  afterForm(false);
}

// Acts on the search form's answer. EditFound calls the form again to change the record and goes
// round once more to judge the new answer; the other answers end the loop.
void BrowseList::SearchViaForm() {
  globals().ProcedureRequest = Request::Search;
  CallProcedure(searchForm);
  for (;;) {
    host_.ownResponse = globals().ProcedureResponse.value();
    // The answer is used up here, so it cannot be taken for that of a later call.
    globals().ProcedureResponse = Response::None;
    const Response r = host_.ownResponse;
    if (r == Response::Completed) {
      locateMode = Locate::Record;
      LocateRecord();
      BuildThumbStops();
      PostNewSelectionOnce();
      ui::SelectControl(window(), list_);
    } else if (TaggedCount(r) > 0) {
      // A list already narrowed to tagged records just needs rebuilding. Otherwise the button is
      // pressed, and ToggleShowTagged narrows and locates when that event arrives.
      if (showTaggedOnly_) {
        forceRefresh = true;
      } else {
        pressButton(buttons.showTagged);
        return;
      }
    } else if (r == Response::EditFound) {
      globals().ProcedureRequest = Request::Change;
      CallProcedure(searchForm);
      continue;
    } else {
      RefillList();
      BuildThumbStops();
      PostNewSelectionOnce();
    }
    break;
  }
  refreshHost();
}

// ---- Tagging ----------------------------------------------------------------------------

void BrowseList::TagSelected() {
  // selectedRecordGone judges by the last ReadSelectedRecord, which HandleEvent calls just before.
  // It may refresh the list, so the entry is looked up after it.
  if (!hasEntries() || tagTable_ == 0 || selectedRecordGone()) return;
  SetTag_(tagTable_, file_.recordPointer(), tagValue_ ? tagValue_->text() : std::string());
  Entry& e = queue_[static_cast<size_t>(highlighted_) - 1];
  setMark(e, true);
  ui::SetProperty(window(), list_, ui::PropSelected, static_cast<long>(highlighted_));
  ui::SelectControl(window(), list_);
  // Moving down one row lets repeated presses tag one record after another.
  ui::PostEvent(window(), ui::Event::ScrollDown, list_);
}

void BrowseList::UntagSelected() {
  if (!hasEntries() || tagTable_ == 0 || selectedRecordGone()) return;
  ClrTag_(tagTable_, file_.recordPointer());
  Entry& e = queue_[static_cast<size_t>(highlighted_) - 1];
  // The row keeps its place for now, even in a list of tagged records; HandleEvent then sets
  // forceRefresh, and the next refresh drops it.
  setMark(e, false);
  ui::SetProperty(window(), list_, ui::PropSelected, static_cast<long>(highlighted_));
  ui::SelectControl(window(), list_);
  ui::PostEvent(window(), ui::Event::ScrollDown, list_);
}

// Tags or untags what the list can show. With no judge, filter or tagged-only view to leave
// records out, it tries the whole file at once; if that call returns false, or a test applies, it
// walks the view record by record.
void BrowseList::tagAll(bool tag) {
  if (tagTable_ == 0) return;
  ui::SetMouseCursor("Wait");
  // Every record, with no test of the list's own: the tags straight from the file.
  BrowseOrder* o = current();
  const auto timers = [] { ui::DispatchPendingTimers(); };
  if (!judge && !showTaggedOnly_ && !(o && o->filter) &&
      (tag ? tagValue_ && TagEveryRecord(tagTable_, file_, *tagValue_, timers)
           : UntagEveryRecord(tagTable_, file_, timers))) {
    RefillList();
    ui::SetProperty(window(), list_, ui::PropSelected, static_cast<long>(highlighted_));
    ui::SelectControl(window(), list_);
    ui::SetMouseCursor("");
    return;
  }
  // Opened afresh so that the walk covers the order from its start, not from where the page
  // reading stopped.
  OpenViewInOrder();
  send(true);
  {
    TagWalk walk(tag ? "SetTag_/ADD" : "ClrTag_/DELETE");
    long walked = 0;
    for (;;) {
      const int rc = view_.next();
      if (!readOk(rc)) break;
      const int verdict = FilterRecord();
      if (verdict == RecordStop) break;
      if (verdict == RecordSkip) continue;
      if (tag)
        SetTag_(tagTable_, file_.recordPointer(), tagValue_ ? tagValue_->text() : std::string());
      else
        ClrTag_(tagTable_, file_.recordPointer());
      // Asked after the write, so the current record is already done when the walk stops, and
      // earlier ones keep their change.
      if (walk.stopped()) break;
      if (++walked % kTimerEvery == 0) ui::DispatchPendingTimers();
    }
    walk.finish();
  }
  send(false);
  RefillList();
  ui::SetProperty(window(), list_, ui::PropSelected, static_cast<long>(highlighted_));
  ui::SelectControl(window(), list_);
  ui::SetMouseCursor("");
}

void BrowseList::TagAllRecords() { tagAll(true); }
void BrowseList::UntagAllRecords() { tagAll(false); }

void BrowseList::walkTagged(bool forward) {
  if (!hasEntries() || tagTable_ == 0) return;
  ui::SetMouseCursor("Wait");
  // From the highlighted entry, one step past it, then on in that direction:
  // one pass to the end of the order, never round again.
  view_.reset(queue_[static_cast<size_t>(highlighted_) - 1].position);
  view_.skip(forward ? 1 : -1);
  bool found = false;
  long walked = 0;
  for (;;) {
    // The walk uses the list's own view and FilterRecord, so a tagged record the list would not
    // show is passed over.
    const int rc = forward ? view_.next() : view_.previous();
    if (!readOk(rc)) break;
    const int verdict = FilterRecord();
    if (verdict == RecordStop) break;
    if (verdict == RecordSkip) continue;
    if (IsTagged(tagTable_, file_.recordPointer())) {
      found = true;
      break;
    }
    if (++walked % kTimerEvery == 0) ui::DispatchPendingTimers();
  }
  ui::SetMouseCursor("");
  if (!found) {
    ui::ShowMessage("There are no more tagged records!", "", ui::IconWarning, ui::ButtonOk);
    return;
  }
  // The very record found, also among records with equal keys.
  locateMode = Locate::Record;
  LocateRecord();
}

void BrowseList::GoToNextTagged() { walkTagged(true); }
void BrowseList::GoToPreviousTagged() { walkTagged(false); }

void BrowseList::ToggleShowTagged() {
  ui::Window& w = window();
  // Flipped before the locate, because viewFilter and FilterRecord both read it. The button's text
  // then names what the next press will do.
  showTaggedOnly_ = !showTaggedOnly_;
  if (buttons.showTagged)
    ui::SetProperty(w, buttons.showTagged, ui::PropText, showTaggedOnly_ ? "Sho&w All" : "Sho&w Tagged");
  // Keeps to the record in the buffer: if the narrowed list leaves it out, the page starts from
  // the next tagged one, or is the last page when none follows.
  locateMode = Locate::Record;
  LocateRecord();
  ui::SelectControl(w, list_);
}

// ---- Events -----------------------------------------------------------------------------

bool BrowseList::HandleEvent(ui::AfterEvent& after) {
  // Returns true when the event belonged to this list. The after argument is set for buttons
  // alone; events of the list, the sheet and a locator entry leave it unchanged.
  const int ctl = ui::CurrentEventControl();
  const ui::Event e = ui::CurrentEvent();
  // Zero also stands for a control the list does not have, so an event without one would match an
  // order with no locator entry below.
  if (ctl == 0) return false;
  if (ctl == list_) {
    switch (e) {
      case ui::Event::NewSelection:
        HandleListClick();
        break;
      case ui::Event::ScrollUp:
      case ui::Event::ScrollDown:
      case ui::Event::PageUp:
      case ui::Event::PageDown:
      case ui::Event::ScrollTop:
      case ui::Event::ScrollBottom:
        HandleScrollEvent();
        break;
      case ui::Event::AlertKey:
        HandleListKey();
        break;
      case ui::Event::ScrollDrag:
        HandleThumbDrag();
        break;
      default:
        return false;
    }
    return true;
  }
  if (sheet_ && ctl == sheet_) {
    if (e == ui::Event::Accepted || e == ui::Event::NewSelection || e == ui::Event::TabChanging ||
        e == ui::Event::Selected) {
      // The tab decides the order, and CheckSortOrder reads the selected tab itself, so nothing
      // about it is passed on.
      refreshHost();
      return true;
    }
    return false;
  }
  if (e != ui::Event::Accepted) return false;
  // A locator entry (several orders may share one) acts for the current order.
  for (BrowseOrder& o : orders_)
    if (o.locatorEntry == ctl) {
      // An entry belonging just to other orders is taken as handled, but starts no search.
      if (BrowseOrder* c = current(); c && c->locatorEntry == ctl) EntryLocator();
      return true;
    }
  const Buttons& b = buttons;
  auto is = [ctl](int button) { return button != 0 && button == ctl; };
  // Change, delete and copy act on the highlighted record as it is on disk:
  // when another station deleted it, the buffer holds no record of its own and
  // a write would land on whichever record was read last.
  auto onSelected = [this](void (BrowseList::*action)()) {
    // Must come first: it sets the flags by which selectedRecordGone decides.
    ReadSelectedRecord();
    if (!selectedRecordGone()) (this->*action)();
  };
  // Insert needs no test for a vanished record, as it starts from a blank one. Tag and untag make
  // that test themselves.
  if (is(b.insert))
    ReadSelectedRecord(), InsertViaForm();
  else if (is(b.change))
    onSelected(&BrowseList::ChangeViaForm);
  else if (is(b.remove))
    onSelected(&BrowseList::DeleteViaForm);
  else if (is(b.copy))
    onSelected(&BrowseList::CopyViaForm);
  else if (is(b.search))
    ReadSelectedRecord(), SearchViaForm();
  else if (is(b.tag))
    ReadSelectedRecord(), TagSelected(), forceRefresh = true;
  else if (is(b.untag))
    ReadSelectedRecord(), UntagSelected(), forceRefresh = true;
  else if (is(b.tagAll))
    ReadSelectedRecord(), TagAllRecords();
  else if (is(b.untagAll))
    ReadSelectedRecord(), UntagAllRecords();
  else if (is(b.nextTagged))
    ReadSelectedRecord(), GoToNextTagged();
  else if (is(b.previousTagged))
    ReadSelectedRecord(), GoToPreviousTagged();
  else if (is(b.showTagged))
    ReadSelectedRecord(), ToggleShowTagged();
  else if (is(b.select)) {
    // An empty list selects nothing.
    ReadSelectedRecord();
    // Returns before the response is set, so the window stays open and the caller gets no record.
    if (!hasEntries() || selectedRecordGone()) return true;
    // The record just read stays in the buffer as the chosen one; Completed tells the caller to
    // use it.
    host_.ownResponse = Response::Completed;
    ui::PostEvent(window(), ui::Event::CloseWindow);
  } else if (is(b.close)) {
    ReadSelectedRecord();
    host_.ownResponse = Response::Cancelled;
    ui::PostEvent(window(), ui::Event::CloseWindow);
  } else {
    return false;
  }
  after = ui::AfterEvent::CarryOutDefault;
  return true;
}

}  // namespace tolve

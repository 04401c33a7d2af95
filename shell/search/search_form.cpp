#include "shell/search/search_form.h"

#include <algorithm>
#include <stdexcept>

#include "platform/ui/keys.h"
#include "platform/ui/modal_window.h"
#include "platform/values/picture.h"
#include "platform/values/text.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/dictionary/run_state.h"
#include "shell/positions/window_position.h"
#include "shell/registry/procedure_registry.h"
#include "shell/tagging/tagging.h"

namespace tolve {

namespace {

constexpr int kRecordsPerPause = 100;

// Where the search window was when "&Edit This" ended a search that edits in
// place: the form called next with Request::Change opens there.
struct EditWindowPos {
  long x = 0, y = 0;
};
struct EditWindowPositions : std::map<std::string, EditWindowPos> {};
EditWindowPositions& editWindowPositions() { return runState<EditWindowPositions>(); }

bool isTextKind(SearchFieldKind k) { return k == SearchFieldKind::String || k == SearchFieldKind::Text; }

// A criterion's or a record's value as a number; a pictured text (a phone
// stored "555-123-4567" or "5551234567") is the number its digits make.
Decimal numberOf(SearchFieldKind kind, const Variable& v) {
  if (kind != SearchFieldKind::Picture || v.type() != ValueType::String) return v.number();
  std::string digits;
  for (char c : v.text())
    if (c >= '0' && c <= '9') digits += c;
  return Decimal::parse(digits.empty() ? "0" : digits).value_or(Decimal());
}

}  // namespace

SearchForm::SearchForm(std::string name, data::RecordFile& file, Variant variant)
    : Form(std::move(name), file), variant_(variant) {
  usesFile(TagFile_);
}

SearchForm::~SearchForm() = default;

void SearchForm::setButtons(int okButton, int cancelButton, int searchTypeButton, int beginSearchButton) {
  Form::setButtons(okButton, cancelButton);
  ok_ = okButton;
  cancel_ = cancelButton;
  searchType_ = searchTypeButton;
  beginSearch_ = beginSearchButton;
}

void SearchForm::criterion(int control, SearchFieldKind kind) {
  if (kind == SearchFieldKind::None)
    kinds_.erase(control);
  else
    kinds_[control] = kind;
}

void SearchForm::hideInSearch(int control) { hidden_.push_back(control); }

void SearchForm::searchPriority(int control, const data::Key& key) { priority_.emplace_back(control, &key); }

void SearchForm::setTagging(int table, Variable& value) {
  tagSet_ = table;
  tagValue_ = &value;
}

void SearchForm::setProgressWindow(std::string resource, std::string label) {
  progressResource_ = std::move(resource);
  progressLabel_ = std::move(label);
}

int SearchForm::matchType(int control) const {
  auto it = types_.find(control);
  return it == types_.end() ? 0 : it->second;
}

SearchFieldKind SearchForm::kindOf(int control) const {
  auto it = kinds_.find(control);
  return it == kinds_.end() ? SearchFieldKind::None : it->second;
}

Variable* SearchForm::variableOf(int control) const {
  const ui::Control* c = window() ? window()->control(control) : nullptr;
  return c ? c->variable : nullptr;
}

// ---- Opening ----------------------------------------------------------------------

void SearchForm::OpenProcedure() {
  if (workingRequest == Request::Search) {
    for (const auto& [control, kind] : kinds_)
      if (!variableOf(control))
        throw std::logic_error(name() + ": criterion " + std::to_string(control) + " is bound to no variable");
    OpenFiles();
    PrepareProcedure();
    RunCriteriaWindow();
    ownResponse = result_ == Outcome::Tagged ? TaggedResponse(found_) : Response::Cancelled;
    ExitProcedure();
  }
  if (variant_ == Variant::HandsOver) {
    // Every other request is the update form's; its answer is ours.
    globals().ProcedureRequest = workingRequest;
    ownResponse = CallProcedure(updateForm_);
    ExitProcedure();
  }
  Form::OpenProcedure();
}

void SearchForm::ProcedureSettings() {
  // The form mode of a search form that edits in place.
  ui::Window& w = *window();
  if (searchType_) ui::SetProperty(w, searchType_, ui::PropHide, 1L);
  if (beginSearch_) ui::SetProperty(w, beginSearch_, ui::PropHide, 1L);
  if (ok_) ui::SetProperty(w, ok_, ui::PropDefault, 1L);
  EditWindowPos& pos = editWindowPositions()[name()];
  if (workingRequest == Request::Change && (pos.x != 0 || pos.y != 0)) {
    ui::SetProperty(w, 0, ui::PropXPos, pos.x);
    ui::SetProperty(w, 0, ui::PropYPos, pos.y);
  }
  pos = {};
}

// ---- The criteria window -------------------------------------------------------------

void SearchForm::RunCriteriaWindow() {
  OpenProcedureWindow();
  ui::Window& w = *window();
  CreateMatchGlyphs();
  PrepareCriteriaControls();
  for (const auto& [control, kind] : kinds_) ui::AlertKey(w, control, ui::KeyMouseRightClick);
  if (ok_) {
    ui::SetProperty(w, ok_, ui::PropDefault, 0L);
    ui::SetProperty(w, ok_, ui::PropHide, 1L);
  }
  if (beginSearch_) ui::SetProperty(w, beginSearch_, ui::PropDefault, 1L);
  // Every control and its variable erased.
  for (const ui::Control& c : w.controls())
    if (!c.separator && c.variable) c.variable->clear();
  ui::DisplayControls(w, 0, 0);
  ui::SetProperty(w, 0, ui::PropText, "Enter Search Criteria");
  result_ = Outcome::BackToCriteria;

  ui::RunEventLoop(w, [this] {
    HandleCommonEvent();
    return foundMode_ ? foundEvent() : criteriaEvent();
  });
}

ui::AfterEvent SearchForm::criteriaEvent() {
  const int control = ui::CurrentEventControl();
  switch (ui::CurrentEvent()) {
    case ui::Event::Selected:
      TrackCriteriaFocus(control);
      return ui::AfterEvent::CarryOutDefault;
    case ui::Event::Accepted:
      DefaultMatchType(control);
      if (control == searchType_ && searchType_) {
        ChooseMatchType();
      } else if (control == beginSearch_ && beginSearch_) {
        result_ = Outcome::None;
        BeginSearch();
        if (result_ == Outcome::Tagged) return ui::AfterEvent::LeaveLoop;
        if (result_ == Outcome::BackToCriteria) backToCriteria();
      } else if (control == cancel_ && cancel_) {
        ui::PostEvent(*window(), ui::Event::CloseWindow);
      }
      return ui::AfterEvent::CarryOutDefault;
    case ui::Event::AlertKey:
      if (ui::CurrentKeyCode() == ui::KeyMouseRightClick && isCriterion(control)) {
        selected_ = control;  // the control clicked is the one meant
        ChooseMatchType();
      }
      return ui::AfterEvent::CarryOutDefault;
    case ui::Event::CloseWindow:
    case ui::Event::CloseDown:
      // The window is closed by ExitProcedure, which keeps its position.
      result_ = Outcome::BackToCriteria;
      return ui::AfterEvent::LeaveLoop;
    default:
      return ui::AfterEvent::CarryOutDefault;
  }
}

void SearchForm::backToCriteria() {
  RestoreCriteria();
  ui::SelectControl(*window(), 1);
}

void SearchForm::CreateMatchGlyphs() {
  ui::Window& w = *window();
  for (const auto& [control, kind] : kinds_) {
    auto it = glyphs_.find(control);
    if (it != glyphs_.end() && w.control(it->second)) continue;
    const int glyph = ui::CreateControl(w, 0, ui::ControlKind::String);
    const ui::ControlPosition at = ui::GetControlPosition(w, control);
    ui::SetControlPosition(w, glyph, {at.x - 11, at.y, 10, at.height > 0 ? at.height : 10});
    ui::SetProperty(w, glyph, ui::PropFontColor, 0xFF0000L);
    ui::SetProperty(w, glyph, ui::PropFontName, "Symbol");
    ui::SetProperty(w, glyph, ui::PropText, "");
    // Out of sight until its field has a match type: an empty sign would
    // still take room from the prompt before it and cover what it lies on.
    ui::SetProperty(w, glyph, ui::PropHide, 1L);
    glyphs_[control] = glyph;
  }
}

void SearchForm::PrepareCriteriaControls() {
  ui::Window& w = *window();
  for (int control : w.order()) {
    if (std::find(hidden_.begin(), hidden_.end(), control) != hidden_.end())
      ui::SetProperty(w, control, ui::PropHide, 1L);
    else
      ui::SetProperty(w, control, ui::PropRequired, 0L);
  }
}

void SearchForm::TrackCriteriaFocus(int control) {
  if (isCriterion(control))
    selected_ = control;
  else if (control != searchType_ || searchType_ == 0)
    selected_ = 0;
}

void SearchForm::DefaultMatchType(int control) {
  if (!isCriterion(control) || matchType(control) != 0) return;
  types_[control] = DefaultTypeOf(kindOf(control));
  if (types_[control] == 0) {
    // A value typed where no match type applies yet (a date) is erased.
    if (Variable* v = variableOf(control)) v->clear();
    ui::DisplayControls(*window(), control, control);
  }
  ShowMatchGlyph(control);
}

void SearchForm::ShowMatchGlyph(int control) {
  auto it = glyphs_.find(control);
  if (it == glyphs_.end()) return;
  const int type = matchType(control);
  ui::SetProperty(*window(), it->second, ui::PropFontName, MatchGlyphFont(type));
  const std::string sign = MatchTypeGlyph(type);
  ui::SetProperty(*window(), it->second, ui::PropText, sign);
  ui::SetProperty(*window(), it->second, ui::PropHide, text::isBlank(sign) ? 1L : 0L);
}

void SearchForm::ChooseMatchType() {
  if (selected_ == 0 || !isCriterion(selected_)) {
    ui::ShowMessage("You must select a data field first!", {}, ui::IconExclamation, ui::ButtonOk);
    return;
  }
  const int c = selected_;
  Variable* v = variableOf(c);
  const int t = AskMatchType(kindOf(c), matchType(c));
  if (t == -1) return;
  if (t == MatchIgnoreField) {
    types_[c] = 0;
    v->clear();
    ui::DisplayControls(*window(), c, c);
  } else if (t == MatchInsideRange || t == MatchOutsideRange) {
    std::unique_ptr<Variable> entry = VariableLike(*v);
    if (auto it = limits_.find(c); it != limits_.end()) entry->setText(it->second->text());
    if (!AskUpperLimit(ui::GetProperty(*window(), c, ui::PropPicture), *v, *entry)) {
      ui::SelectControl(*window(), c);
      return;
    }
    limits_[c] = std::move(entry);
    types_[c] = t;
  } else {
    // "Begins with" on a number takes its divisor from the value typed when
    // the search begins, not from the value shown now.
    types_[c] = t;
  }
  ShowMatchGlyph(c);
  ui::SelectControl(*window(), c);
}

// ---- The search ---------------------------------------------------------------------

void SearchForm::SaveCriteria() {
  criteriaList_.clear();
  for (const auto& [control, kind] : kinds_) {
    Variable* v = variableOf(control);
    if (isTextKind(kind)) v->setText(text::upper(v->text()));
    Saved s;
    s.shown = v->text();
    s.search = text::upper(s.shown);
    if (IsNumericKind(kind)) s.number = numberOf(kind, *v);
    const int type = matchType(control);
    if (auto it = limits_.find(control); it != limits_.end()) {
      s.upper = text::upper(it->second->text());
      if (IsNumericKind(kind)) s.third = it->second->number();
    }
    if (type == MatchBeginsWith && IsNumericKind(kind)) s.third = BeginsWithDivisor(s.number);
    saved_[control] = std::move(s);
    if (type > 0) criteriaList_.push_back(control);
  }
  savedRecord_.take(file());
}

void SearchForm::RestoreCriteria() {
  savedRecord_.restore(file());
  for (const auto& [control, s] : saved_)
    if (Variable* v = variableOf(control)) v->setText(s.shown);
  ui::DisplayControls(*window(), 0, 0);
}

void SearchForm::BeginSearch() {
  SaveCriteria();
  if (criteriaList_.empty()) {
    ui::ShowMessage("You must specify at least one search field!", {}, ui::IconExclamation, ui::ButtonOk);
    return;
  }
  const bool tagsExist = tagSet_ != 0 && CountTags(tagSet_) > 0;
  action_ = AskSearchAction(tagSet_, tagsExist);
  if (action_ == ActionCancel) return;
  if (action_ == ActionSelect && tagsExist &&
      ui::ShowMessage("Clear old selections first?", {}, ui::IconQuestion, ui::ButtonYes + ui::ButtonNo,
                      ui::ButtonYes) == ui::ButtonYes)
    NewTag_(tagSet_);

  PositionSearch();
  found_ = 0;
  counter_ = 0;
  read_ = 0;
  stopped_ = false;
  toRead_ = walkTags_ ? static_cast<int64_t>(tagPointers_.size()) : file().records();
  const bool tagging = action_ == ActionSelect || action_ == ActionUnselect;
  if (tagging) openSearchProgress();

  bool match = FindNextMatch();
  if (!match) {
    if (tagging) closeSearchProgress();
    ui::ShowMessage("There are no matching records!", {}, ui::IconExclamation, ui::ButtonOk);
    result_ = Outcome::BackToCriteria;
    return;
  }
  if (action_ == ActionEdit) {
    enterFoundMode();
    return;
  }
  while (match) {
    markRecord();
    match = FindNextMatch();
  }
  endTagBatch();
  result_ = Outcome::Tagged;
  closeSearchProgress();
}

// The tags written between two pauses of the scan go to the tag file in one
// transaction, committed before the progress window takes its events: other
// stations are never kept from the tag file for longer than a batch, and
// what was tagged before a Cancel is kept.
void SearchForm::markRecord() {
  if (!tagBatch_) tagBatch_ = std::make_unique<TagWalk>(action_ == ActionSelect ? "SetTag_/ADD" : "ClrTag_/DELETE");
  if (action_ == ActionSelect)
    SetTag_(tagSet_, file().recordPointer(), tagValue_ ? tagValue_->text() : std::string());
  else
    ClrTag_(tagSet_, file().recordPointer());
}

void SearchForm::PositionSearch() {
  keyControl_ = 0;
  walkTags_ = false;
  tagPointers_.clear();
  nextTag_ = 0;
  for (const auto& [control, key] : priority_) {
    const int type = matchType(control);
    Variable* v = variableOf(control);
    if (type > 0 && v && PositionForMatch(*key, keyControl_, *v, control, type)) return;
  }
  keyControl_ = 0;
  if (action_ == ActionUnselect) {
    // The tagged records alone; their pointers are taken first, so untagging
    // them does not disturb the listing.
    walkTags_ = true;
    for (int64_t p = FirstTagged(tagSet_); p != 0; p = NextTagged(tagSet_)) tagPointers_.push_back(p);
    return;
  }
  file().setRecordOrder();
}

bool SearchForm::FindNextMatch() {
  if (action_ == ActionEdit) openSearchProgress();
  showFoundCount();
  // The scan reads ahead in batches while it runs.
  if (!walkTags_) file().send("QUICKSCAN=on");
  bool match = false;
  while (!stopped_) {
    if (++counter_ >= kRecordsPerPause) {
      counter_ = 0;
      showSearchProgress();
      if (!progressPause()) {
        stopped_ = true;
        break;
      }
    }
    if (walkTags_) {
      if (nextTag_ >= tagPointers_.size()) break;
      lastError_ = file().getByPointer(tagPointers_[nextTag_++]);
      ++read_;
      // A tagged record that is gone is passed over: the buffer does not hold it.
      if (lastError_ != 0) continue;
    } else {
      if (file().next() != 0) break;
      ++read_;
    }
    if (keyControl_ != 0 && !TestCriterion(keyControl_)) break;  // past the key's range
    if ((action_ == ActionSelect || action_ == ActionUnselect) && !Taggable()) continue;
    bool passed = true;
    for (int control : criteriaList_) {
      if (control == keyControl_) continue;
      if (!TestCriterion(control)) {
        passed = false;
        break;
      }
    }
    if (passed) {
      ++found_;
      match = true;
      break;
    }
  }
  if (!walkTags_) file().send("QUICKSCAN=off");
  if (action_ == ActionEdit) closeSearchProgress();
  return match;
}

bool SearchForm::TestCriterion(int control) {
  const int type = matchType(control);
  const SearchFieldKind kind = kindOf(control);
  if (type <= 0 || kind == SearchFieldKind::None) return true;
  Variable* v = variableOf(control);
  auto it = saved_.find(control);
  if (!v || it == saved_.end()) return true;
  const Saved& s = it->second;
  switch (kind) {
    case SearchFieldKind::String:
    case SearchFieldKind::Option:
      return MatchText(type, v->text(), s.search, s.upper);
    case SearchFieldKind::Text:
      return MatchValue(type, v->text(), s.search);
    default:
      return MatchNumber(type, numberOf(kind, *v), s.number, s.third);
  }
}

// ---- A found record (Edit) -------------------------------------------------------------

void SearchForm::enterFoundMode() {
  ui::Window& w = *window();
  foundMode_ = true;
  madeReadOnly_.clear();
  for (const ui::Control& c : w.controls()) {
    if (c.separator || !c.variable) continue;
    if (std::find(hidden_.begin(), hidden_.end(), c.number) != hidden_.end()) continue;
    if (w.propertyInt(c.number, ui::PropReadOnly) != 0) continue;
    madeReadOnly_.push_back(c.number);
  }
  for (int c : madeReadOnly_) ui::SetProperty(w, c, ui::PropReadOnly, 1L);
  searchTypeText_ = ui::GetProperty(w, searchType_, ui::PropText);
  beginSearchText_ = ui::GetProperty(w, beginSearch_, ui::PropText);
  ui::SetProperty(w, searchType_, ui::PropText, "&Edit This");
  ui::SetProperty(w, beginSearch_, ui::PropText, "&Find Next");
  ui::DisplayControls(w, 0, 0);
}

void SearchForm::leaveFoundMode() {
  ui::Window& w = *window();
  foundMode_ = false;
  ui::SetProperty(w, searchType_, ui::PropText, searchTypeText_);
  ui::SetProperty(w, beginSearch_, ui::PropText, beginSearchText_);
  for (int c : madeReadOnly_) ui::SetProperty(w, c, ui::PropReadOnly, 0L);
  madeReadOnly_.clear();
}

ui::AfterEvent SearchForm::foundEvent() {
  const int control = ui::CurrentEventControl();
  switch (ui::CurrentEvent()) {
    case ui::Event::Accepted:
      if (control == searchType_) {
        EditFoundRecord();
      } else if (control == beginSearch_) {
        if (FindNextMatch()) {
          ui::DisplayControls(*window(), 0, 0);
        } else {
          leaveFoundMode();
          ui::ShowMessage("There are no more matching records!", {}, ui::IconExclamation, ui::ButtonOk);
          result_ = Outcome::BackToCriteria;
          backToCriteria();
        }
      } else if (control == cancel_) {
        ui::PostEvent(*window(), ui::Event::CloseWindow);
      }
      return ui::AfterEvent::CarryOutDefault;
    case ui::Event::CloseWindow:
    case ui::Event::CloseDown:
      // Back to the criteria; the window stays open.
      leaveFoundMode();
      result_ = Outcome::BackToCriteria;
      backToCriteria();
      return ui::AfterEvent::SkipDefault;
    default:
      return ui::AfterEvent::CarryOutDefault;
  }
}

void SearchForm::EditFoundRecord() {
  // Read again, watched: what is edited is the record as it is now, and a
  // change another station makes meanwhile is caught when it is written.
  const int64_t pointer = file().recordPointer();
  file().watch();
  const int rc = file().getByPointer(pointer);
  if (rc != 0) {
    leaveFoundMode();
    ui::ShowMessage("This record is no longer in the file.|" + data::errorTextFor(rc), {}, ui::IconExclamation,
                    ui::ButtonOk);
    result_ = Outcome::BackToCriteria;
    backToCriteria();
    return;
  }
  leaveFoundMode();
  result_ = Outcome::EditFound;
  ui::Window& w = *window();
  if (variant_ == Variant::EditsInPlace) {
    editWindowPositions()[name()] = {ui::GetPropertyInt(w, 0, ui::PropXPos), ui::GetPropertyInt(w, 0, ui::PropYPos)};
    ownResponse = Response::EditFound;
    ExitProcedure();
  }
  SaveWindowPosition("tolve.INI", name(), w);
  ui::CloseWindowStructure(w);
  windowOpened = false;
  globals().ProcedureRequest = Request::Change;
  CallProcedure(updateForm_);
  ownResponse = Response::Cancelled;
  ExitProcedure();
}

// ---- Progress ------------------------------------------------------------------------

void SearchForm::openSearchProgress() {
  if (!progress_) {
    progress_ = ui::LoadWindow(progressResource_.empty() ? name() : progressResource_, {}, progressLabel_);
    // Every search's progress window has these four under these labels.
    progressBar_ = progress_->require("?ProgressThermometer");
    progressFound_ = progress_->require("?ProgressUserString");
    progressPercent_ = progress_->require("?ProgressPctText");
    progressCancel_ = progress_->require("?ProgressCancel");
  }
  ui::OpenWindowStructure(*progress_);
  ui::SetProperty(*progress_, 0, ui::PropText, "Searching for Matching Records");
  ui::SetProperty(*progress_, progressBar_, ui::PropRangeLow, 0L);
  ui::SetProperty(*progress_, progressBar_, ui::PropRangeHigh, 100L);
  ui::SetProperty(*progress_, 0, ui::PropTimer, 1L);
  shownPercent_ = -1;
  showSearchProgress();
  showFoundCount();
}

void SearchForm::closeSearchProgress() {
  if (progress_) ui::DisposeWindow(progress_);
}

void SearchForm::showSearchProgress() {
  if (!progress_ || !progress_->isOpen()) return;
  int percent = 0;
  if (toRead_ > 0) percent = static_cast<int>(std::min<int64_t>(100, read_ * 100 / toRead_));
  if (percent == shownPercent_) return;
  shownPercent_ = percent;
  ui::SetProperty(*progress_, progressBar_, ui::PropProgress, static_cast<long>(percent));
  const std::string shown(text::trim(picture::format(Decimal(percent), "N3")));
  ui::SetProperty(*progress_, progressPercent_, ui::PropText, shown + "% Completed");
}

void SearchForm::showFoundCount() {
  if (!progress_ || !progress_->isOpen()) return;
  ui::SetProperty(*progress_, progressFound_, ui::PropText, std::to_string(found_) + " Found");
}

void SearchForm::endTagBatch() {
  if (!tagBatch_) return;
  tagBatch_->finish();
  tagBatch_.reset();
}

bool SearchForm::progressPause() {
  endTagBatch();
  if (!progress_ || !progress_->isOpen()) return true;
  bool cancelled = false;
  ui::RunEventLoop(*progress_, [&] {
    ui::AfterEvent after = ui::AfterEvent::CarryOutDefault;
    switch (ui::CurrentEvent()) {
      case ui::Event::Timer:
        after = ui::AfterEvent::LeaveLoop;
        break;
      case ui::Event::Accepted:
        if (ui::CurrentEventControl() == progressCancel_) {
          cancelled = true;
          after = ui::AfterEvent::LeaveLoop;
        }
        break;
      case ui::Event::CloseWindow:
      case ui::Event::CloseDown:
        // Closing the progress window stops the scan like its Cancel.
        cancelled = true;
        after = ui::AfterEvent::LeaveLoop;
        break;
      default:
        break;
    }
    return after;
  });
  return !cancelled;
}

}  // namespace tolve

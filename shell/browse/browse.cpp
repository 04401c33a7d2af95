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

constexpr size_t kLocatorWidth = 30;
// Walks through the whole view let timers run every so many records (a
// fraction of a millisecond apart).
constexpr long kTimerEvery = 32;

// The browse's two file warnings: a failed read, and a view that would not open.
void RecordRetrievalError(std::string_view file) { StandardWarningWithText(Warning::RecordRetrievalError, file); }
void ViewOpenError() { StandardWarningNoText(Warning::ViewOpenError); }

bool isBlankValue(const Variable& v) {
  switch (v.type()) {
    case ValueType::String:
    case ValueType::Memo:
      return text::isBlank(v.text());
    default:
      return v.number().isZero();
  }
}

bool readOk(int code) { return code == data::kNoError || code == data::kProtectedUnreadable; }

}  // namespace

Variable* BrowseOrder::keyField() const {
  if (!key || key->components().empty()) return nullptr;
  return key->components().front().variable;
}

// ---- BrowseList ------------------------------------------------------------------

BrowseList::BrowseList(Procedure& host, data::RecordFile& file, int list)
    : host_(host), file_(file), list_(list), view_(file) {}

BrowseList::~BrowseList() {
  if (host_.window()) host_.window()->setListSource(list_, nullptr);
}

BrowseOrder& BrowseList::addOrder(data::Key* key, int tab) {
  BrowseOrder o;
  o.key = key;
  o.tab = tab;
  orders_.push_back(std::move(o));
  return orders_.back();
}

void BrowseList::addColumn(Variable& field, std::string picture, std::function<int()> icon) {
  picture::Picture parsed = picture::parse(picture);
  columns_.push_back({&field, std::move(picture), std::move(icon), std::move(parsed)});
}

void BrowseList::addTagColumn() {
  columns_.push_back({nullptr, {}, {}, {}});
  showsTags_ = true;
}

void BrowseList::addHotField(Variable& field) {
  if (std::find(kept_.begin(), kept_.end(), &field) == kept_.end()) kept_.push_back(&field);
}

void BrowseList::setTagging(int table, Variable& valueField) {
  tagTable_ = table;
  tagValue_ = &valueField;
}

void BrowseList::readsFields(std::initializer_list<Variable*> fields) {
  testsDeclared_ = true;
  for (Variable* v : fields)
    if (std::find(tested_.begin(), tested_.end(), v) == tested_.end()) tested_.push_back(v);
}

BrowseList::PageFields BrowseList::pageFields() const {
  bool tests = static_cast<bool>(judge);
  for (const BrowseColumn& c : columns_) tests = tests || static_cast<bool>(c.icon);
  for (const BrowseOrder& o : orders_) tests = tests || static_cast<bool>(o.filter.predicate);
  if (tests && !testsDeclared_) return {};
  PageFields out;
  // A shown or kept value that is no field of the file comes from the
  // procedure's own code, which may read any field: whole records.
  auto add = [&](Variable* v) {
    if (!v) return true;
    if (!file_.fieldOf(*v)) return false;
    out.read.push_back(v);
    return true;
  };
  for (const BrowseColumn& c : columns_)
    if (!add(c.field)) return {};
  for (Variable* v : tested_)
    if (!add(v)) return {};
  if (!add(tagValue_)) return {};
  // A kept field that a row's reading never looks at (no column, test or
  // tag shows it) waits unopened when it is a secret.
  for (Variable* v : kept_) {
    const data::Field* f = file_.fieldOf(*v);
    if (f && f->isProtected && std::find(out.read.begin(), out.read.end(), v) == out.read.end())
      out.unopened.push_back(v);
    else if (!add(v))
      return {};
  }
  return out;
}

ui::Window& BrowseList::window() const {
  ui::Window* w = host_.window();
  if (!w) throw std::logic_error("browse list without a window");
  return *w;
}

BrowseOrder* BrowseList::current() {
  if (currentOrder_ < 1 || currentOrder_ > static_cast<int>(orders_.size())) return nullptr;
  return &orders_[static_cast<size_t>(currentOrder_) - 1];
}

bool BrowseList::selectMode() const { return host_.requestAtEntry == Request::Select; }

int BrowseList::visibleRows() const {
  return std::max(1, static_cast<int>(ui::GetPropertyInt(window(), list_, ui::PropVisibleRows)));
}

bool BrowseList::isTagged(int row) const {
  if (row < 1 || row > entries()) return false;
  const Entry& e = queue_[static_cast<size_t>(row) - 1];
  return showsTags_ ? e.mark == "X" : IsTagged(tagTable_, e.pointer);
}

const std::string& BrowseList::position(int row) const {
  static const std::string none;
  return row >= 1 && row <= entries() ? queue_[static_cast<size_t>(row) - 1].position : none;
}

std::string BrowseList::cell(int row, int column) const {
  if (row < 1 || row > entries() || column < 1) return {};
  const Entry& e = queue_[static_cast<size_t>(row) - 1];
  return column <= static_cast<int>(e.cells.size()) ? e.cells[static_cast<size_t>(column) - 1] : std::string();
}

bool BrowseList::showsIcons(int column) const {
  if (column < 1 || column > columns()) return false;
  const BrowseColumn& c = columns_[static_cast<size_t>(column) - 1];
  return !c.field || static_cast<bool>(c.icon);
}

int BrowseList::icon(int row, int column) const {
  if (row < 1 || row > entries() || column < 1) return 0;
  const Entry& e = queue_[static_cast<size_t>(row) - 1];
  return column <= static_cast<int>(e.icons.size()) ? e.icons[static_cast<size_t>(column) - 1] : 0;
}

void BrowseList::refreshHost() {
  if (auto* b = dynamic_cast<Browse*>(&host_))
    b->RefreshWindow();
  else
    Refresh();
}

void BrowseList::send(bool on) {
  if (!quickScanHints) return;
  file_.send(on ? "QUICKSCAN=on" : "QUICKSCAN=off");
}

bool BrowseList::retrievalFailed(int code) {
  if (readOk(code) || code == data::kRecordNotAvailable) return false;
  // The file as its warnings name it ("Checks", "VEKForm"), else its label.
  const FileRoutines* routines = RoutinesFor(file_);
  RecordRetrievalError(routines ? routines->displayName : file_.label());
  ui::PostEvent(window(), ui::Event::CloseWindow);
  closing_ = true;
  return true;
}

void BrowseList::Open() {
  ui::Window& w = window();
  w.setListSource(list_, this);
  if (!iconFiles.empty()) {
    ui::SetMouseCursor("Wait");
    for (size_t i = 0; i < iconFiles.size(); ++i)
      ui::SetProperty(w, list_, ui::PropIconList, iconFiles[i], static_cast<int>(i) + 1);
    ui::SetMouseCursor("");
  }
  addToList_ = true;
  clearEntries();
  highlighted_ = 0;
  currentOrder_ = previousOrder_ = 0;
  showTaggedOnly_ = false;
  selectionPosted_ = false;
  closing_ = false;
  for (int key : {ui::KeyInsert, ui::KeyDelete, ui::KeyCtrlEnter, ui::KeyMouseLeftDouble}) ui::AlertKey(w, list_, key);
  bool incremental = false;
  for (const BrowseOrder& o : orders_) incremental = incremental || o.locator == LocatorKind::Incremental;
  if (incremental) ui::AlertKey(w, list_, ui::KeySpace);
  // The fields each entry keeps: the columns', the orders' keys' and the hot fields.
  std::vector<Variable*> fields;
  for (const BrowseColumn& c : columns_)
    if (c.field) fields.push_back(c.field);
  for (const BrowseOrder& o : orders_)
    if (o.key)
      for (const data::KeyComponent& k : o.key->components()) fields.push_back(k.variable);
  for (Variable* v : fields) addHotField(*v);
  const PageFields page = pageFields();
  view_.setColumns(page.read, page.unopened);
  keptUnopened_.assign(kept_.size(), false);
  for (size_t i = 0; i < kept_.size(); ++i)
    keptUnopened_[i] = std::find(page.unopened.begin(), page.unopened.end(), kept_[i]) != page.unopened.end();
  if (buttons.showTagged) ui::SetProperty(w, buttons.showTagged, ui::PropText, "Sho&w Tagged");
  if (buttons.select && !selectMode()) ui::SetProperty(w, buttons.select, ui::PropDisabled, 1L);
}

// ---- Reading -------------------------------------------------------------------------

data::RecordFile* BrowseList::tagsRead() const {
  return tagTable_ != 0 && (showsTags_ || showTaggedOnly_ || judge) ? &TagFile_ : nullptr;
}

data::Filter BrowseList::viewFilter() {
  BrowseOrder* o = current();
  data::Filter f = o ? o->filter : data::Filter();
  if (showTaggedOnly_ && tagTable_ != 0) NarrowToTagged(f, tagTable_);
  return f;
}

void BrowseList::OpenViewInOrder() {
  view_.close();
  BrowseOrder* o = current();
  view_.setOrder(o ? o->key : nullptr);
  view_.setFilter(viewFilter());
  if (view_.open() != data::kNoError) ViewOpenError();
}

int BrowseList::FilterRecord() {
  if (showTaggedOnly_ && !IsTagged(tagTable_, file_.recordPointer())) return RecordSkip;
  return judge ? judge() : RecordTake;
}

void BrowseList::FillListEntry() {
  // A row that left the list lends its entry: its texts keep their room.
  Entry e;
  if (!spares_.empty()) {
    e = std::move(spares_.back());
    spares_.pop_back();
  }
  e.pointer = file_.recordPointer();
  const bool tags = tagTable_ != 0 && showsTags_;
  e.tagPending = tags && deferTags_;
  const bool tagged = tags && !deferTags_ && IsTagged(tagTable_, e.pointer);
  e.mark = tagged ? "X" : "";
  e.cells.resize(columns_.size());
  e.icons.resize(columns_.size());
  for (size_t i = 0; i < columns_.size(); ++i) {
    const BrowseColumn& c = columns_[i];
    if (!c.field) {
      e.cells[i] = e.mark;
      e.icons[i] = tagged ? taggedIcon : untaggedIcon;
      continue;
    }
    if (!c.picture.empty()) {
      picture::showInto(e.cells[i], *c.field, c.parsed);
    } else if (c.field->type() == ValueType::String) {
      e.cells[i].assign(static_cast<const StringVariable*>(c.field)->trimmed());
    } else {
      e.cells[i].assign(text::trimRight(c.field->text()));
    }
    e.icons[i] = c.icon ? c.icon() : 0;
  }
  e.values.resize(kept_.size());
  size_t secrets = 0;
  for (size_t i = 0; i < kept_.size(); ++i) {
    const Variable& v = *kept_[i];
    if (i < keptUnopened_.size() && keptUnopened_[i]) {
      if (e.secrets.size() <= secrets) e.secrets.resize(secrets + 1);
      file_.keepSecret(v, e.secrets[secrets++]);
    } else if (v.type() == ValueType::String)
      e.values[i].assign(static_cast<const StringVariable&>(v).value());
    else
      e.values[i] = v.text();
  }
  view_.positionInto(e.position);
  e.version = placesReused ? file_.recordVersion() : 0;
  if (forward_)
    queue_.push_back(std::move(e));
  else
    queue_.push_front(std::move(e));
}

void BrowseList::clearEntries() {
  spares_.reserve(spares_.size() + queue_.size());
  for (Entry& e : queue_) spares_.push_back(std::move(e));
  queue_.clear();
}

void BrowseList::CopyEntryToRecord() {
  if (highlighted_ < 1 || highlighted_ > entries()) return;
  Entry& e = queue_[static_cast<size_t>(highlighted_) - 1];
  os::OneKeyCheck once;  // the row's secrets open under one look at the key file
  size_t secrets = 0;
  for (size_t i = 0; i < kept_.size() && i < e.values.size(); ++i) {
    if (i < keptUnopened_.size() && keptUnopened_[i]) {
      // Opened now that the row is the record: a value that does not open
      // leaves the field blank, as its read would have.
      if (secrets < e.secrets.size()) file_.restoreSecret(*kept_[i], e.secrets[secrets++]);
    } else {
      kept_[i]->setText(e.values[i]);
    }
  }
}

void BrowseList::setMark(Entry& e, bool tagged) {
  e.mark = tagged ? "X" : "";
  for (size_t i = 0; i < columns_.size() && i < e.cells.size(); ++i)
    if (!columns_[i].field) {
      e.cells[i] = e.mark;
      e.icons[i] = tagged ? taggedIcon : untaggedIcon;
    }
}

// The tag marks of the entries just read, in one query.
void BrowseList::markTags() {
  deferTags_ = false;
  std::vector<int64_t> pointers;
  for (const Entry& e : queue_)
    if (e.tagPending) pointers.push_back(e.pointer);
  if (pointers.empty()) return;
  std::sort(pointers.begin(), pointers.end());
  const std::vector<int64_t> tagged = TaggedAmong(tagTable_, pointers);
  for (Entry& e : queue_)
    if (e.tagPending) {
      e.tagPending = false;
      setMark(e, std::binary_search(tagged.begin(), tagged.end(), e.pointer));
    }
}

void BrowseList::FillPage() {
  if (closing_) return;
  // One snapshot for the page: the rows and their tags.
  data::ReadTransaction reading({&file_, tagsRead()});
  deferTags_ = tagTable_ != 0 && showsTags_;
  if (rowsToRead_ > 1) {
    send(true);
    quickScan_ = true;
  }
  // On from the entry at the end it grows from (that entry not read again;
  // its neighbour when it has gone).
  if (!queue_.empty()) view_.resetPast(forward_ ? queue_.back().position : queue_.front().position);
  // The page in one read.
  view_.setReadAhead(rowsToRead_);
  const int rows = visibleRows();
  while (rowsToRead_ > 0) {
    const int rc = forward_ ? view_.next() : view_.previous();
    if (rc == data::kRecordNotAvailable) break;
    if (retrievalFailed(rc)) break;
    const int verdict = FilterRecord();
    if (verdict == RecordStop) {
      markTags();
      if (!queue_.empty()) {
        const int keep = highlighted_;
        highlighted_ = forward_ ? entries() : 1;
        CopyEntryToRecord();
        highlighted_ = keep;
      }
      break;
    }
    if (verdict == RecordSkip) continue;
    if (addToList_) {
      if (entries() >= rows) {
        spares_.push_back(std::move(forward_ ? queue_.front() : queue_.back()));
        if (forward_)
          queue_.pop_front();
        else
          queue_.pop_back();
      }
      FillListEntry();
    }
    --rowsToRead_;
  }
  markTags();
  if (quickScan_) {
    send(false);
    quickScan_ = false;
  }
  addToList_ = true;
}

void BrowseList::RefillList() {
  ui::SetMouseCursor("Wait");
  if (refillMode == Refill::FromView) {
    savedPosition_ = view_.position();
    view_.reset(savedPosition_);
  } else if (!queue_.empty()) {
    const int row = highlighted_ >= 1 && highlighted_ <= entries() ? highlighted_ : entries();
    savedPosition_ = queue_[static_cast<size_t>(row) - 1].position;
    view_.reset(queue_.front().position);
  } else {
    savedPosition_.clear();
    OpenViewInOrder();
  }
  clearEntries();
  rowsToRead_ = visibleRows();
  forward_ = refillMode != Refill::Backward;
  FillPage();
  if (!savedPosition_.empty() && rowsToRead_ > 0 && !closing_) {
    if (queue_.empty()) OpenViewInOrder();
    forward_ = !forward_;
    FillPage();
  }
  showRefilled();
}

void BrowseList::showRefilled() {
  BrowseOrder* o = current();
  ui::Window& w = window();
  if (!queue_.empty()) {
    if (o && o->locatorEntry) ui::SetProperty(w, o->locatorEntry, ui::PropDisabled, 0L);
    if (!savedPosition_.empty()) {
      highlighted_ = entries();
      for (int i = 0; i < entries(); ++i)
        if (queue_[static_cast<size_t>(i)].position == savedPosition_) {
          highlighted_ = i + 1;
          break;
        }
    } else {
      highlighted_ = refillMode == Refill::Backward ? entries() : 1;
    }
    ui::SetProperty(w, list_, ui::PropSelected, static_cast<long>(highlighted_));
    CopyEntryToRecord();
    enableRecordButtons(true);
  } else {
    clearRecord();
    if (o && o->locatorEntry) ui::SetProperty(w, o->locatorEntry, ui::PropDisabled, 1L);
    highlighted_ = 0;
    ui::SetProperty(w, list_, ui::PropSelected, 0L);
    enableRecordButtons(false);
  }
  ui::SetMouseCursor("");
  refillMode = Refill::Page;
}

void BrowseList::clearRecord() {
  file_.clear();  // fields, memos and blobs
}

void BrowseList::enableRecordButtons(bool enable) {
  ui::Window& w = window();
  // Every page fill comes here: a button already so is left alone.
  auto set = [&](int b) {
    if (b && (ui::GetPropertyInt(w, b, ui::PropDisabled) == 0) != enable)
      ui::SetProperty(w, b, ui::PropDisabled, enable ? 0L : 1L);
  };
  for (int b : {buttons.change, buttons.remove, buttons.copy, buttons.tag, buttons.untag, buttons.tagAll,
                buttons.untagAll, buttons.nextTagged, buttons.previousTagged})
    set(b);
  // Choosing from nothing would hand the caller a blank record.
  if (buttons.select && selectMode() && !selectOnEmptyHandled) set(buttons.select);
}

void BrowseList::LocateRecord() {
  BrowseOrder* o = current();
  // One snapshot for the whole locate.
  data::ReadTransaction reading({&file_, tagsRead()});
  view_.close();
  view_.setOrder(o ? o->key : nullptr);
  view_.setFilter(viewFilter());
  if (view_.open() != data::kNoError) ViewOpenError();
  int rc = data::kNoError;
  if (locateMode == Locate::Record && !locatePosition_.empty()) {
    savedPosition_ = std::move(locatePosition_);
    rc = view_.reset(savedPosition_);
  } else if (locateMode == Locate::Record || !o || !o->key) {
    savedPosition_ = o && o->key ? file_.position(*o->key) : file_.recordPosition();
    rc = view_.reset(savedPosition_);
  } else {
    rc = view_.setAt();
  }
  locatePosition_.clear();
  if (rc != data::kNoError) ViewOpenError();
  clearEntries();
  highlighted_ = 0;
  // The page from the located record on, in one read; a page that runs out
  // is completed from before it.
  rowsToRead_ = visibleRows();
  forward_ = true;
  FillPage();
  if (!queue_.empty()) {
    ui::SetMouseCursor("Wait");
    savedPosition_ = queue_.front().position;
    if (rowsToRead_ > 0 && !closing_) {
      forward_ = false;
      FillPage();
    }
    showRefilled();
  } else {
    // Nothing from there on: the last page.
    refillMode = Refill::Backward;
    RefillList();
  }
  PostNewSelectionOnce();
  locateMode = Locate::KeyValue;
}

void BrowseList::ReadSelectedRecord() {
  selectedRead_ = selectedMoved_ = false;
  if (queue_.empty()) return;
  const int choice = ui::ControlChoice(window(), list_);
  if (choice >= 1 && choice <= entries()) highlighted_ = choice;
  highlighted_ = std::clamp(highlighted_, 1, entries());
  view_.watch();
  Entry& e = queue_[static_cast<size_t>(highlighted_) - 1];
  selectedRead_ = readOk(view_.reget(e.position));
  if (!placesReused || (selectedRead_ && file_.recordVersion() == e.version)) return;
  // Its place holds another record now (or none): it is found again by its
  // version, wherever the file has it.
  selectedRead_ = selectedMoved_ = findSelectedAgain(e);
}

bool BrowseList::findSelectedAgain(Entry& e) {
  BrowseOrder* o = current();
  data::View walk(file_);
  walk.setOrder(o ? o->key : nullptr);
  walk.setFilter(viewFilter());
  if (walk.open() != data::kNoError) return false;
  std::string found;
  while (readOk(walk.next())) {
    if (FilterRecord() != RecordTake || file_.recordVersion() != e.version) continue;
    found = walk.position();
    break;
  }
  walk.close();
  if (found.empty()) return false;
  view_.watch();
  if (!readOk(view_.reget(found)) || file_.recordVersion() != e.version) return false;
  e.position = found;
  e.pointer = file_.recordPointer();
  return true;
}

bool BrowseList::selectedRecordGone() {
  if (!hasEntries()) return false;
  if (selectedRead_) {
    if (!selectedMoved_) return false;
    // The list follows the record to its new place, and the record is read
    // again whole from there.
    forceRefresh = true;
    refreshHost();
    ReadSelectedRecord();
    if (selectedRead_ || !hasEntries()) return !selectedRead_;
  }
  // Another station or program removed or changed it: said, the list shows
  // the file as it is now, and nothing is acted on.
  ui::ShowMessage(
      "The highlighted record is no longer in the file as it was shown: another station or program has changed "
      "or removed it.|The list now shows the file as it is.",
      "", ui::IconExclamation, ui::ButtonOk);
  forceRefresh = true;
  refreshHost();
  return true;
}

void BrowseList::PostNewSelectionOnce() {
  if (selectionPosted_ || closing_) return;
  selectionPosted_ = true;
  ui::PostEvent(window(), ui::Event::NewSelection, list_);
}

// ---- Sort orders and refresh -----------------------------------------------------------

void BrowseList::CheckSortOrder() {
  previousOrder_ = currentOrder_;
  currentOrder_ = orders_.empty() ? 0 : 1;
  if (sheet_) {
    const long tab = ui::GetPropertyInt(window(), sheet_, ui::PropSelected);
    for (size_t i = 0; i < orders_.size(); ++i)
      if (orders_[i].tab == tab) currentOrder_ = static_cast<int>(i) + 1;
  }
  BrowseOrder* o = current();
  const bool changed = currentOrder_ != previousOrder_;
  // The first check keeps the buffer: a select browse opens on the record it holds.
  if (changed && previousOrder_ != 0 && o) {
    o->locatorText.clear();
    if (Variable* k = o->keyField()) k->clear();
  }
  if (changed || forceRefresh) {
    // The page and the thumb stops from one snapshot.
    std::optional<data::ReadTransaction> reading(std::in_place,
                                                 std::initializer_list<data::RecordFile*>{&file_, tagsRead()});
    ReadSelectedRecord();
    OpenViewInOrder();
    if (previousOrder_ == 0) {
      if (selectMode()) {
        // The caller's very record when the buffer holds one, else its key value.
        locateMode = file_.recordPointer() != 0 ? Locate::Record : Locate::KeyValue;
        LocateRecord();
      } else {
        clearEntries();
        RefillList();
        PostNewSelectionOnce();
      }
    } else {
      // A new order finds the key value; a refresh finds the very record
      // again where it now stands (read again above: another station may have
      // moved it), or its neighbour when it has gone.
      if (!changed && hasEntries() && !selectedRead_)
        locatePosition_ = queue_[static_cast<size_t>(highlighted_) - 1].position;
      locateMode = changed ? Locate::KeyValue : Locate::Record;
      LocateRecord();
    }
    if (hasEntries()) CopyEntryToRecord();
    BuildThumbStops();
    reading.reset();
    if (rebuilt) rebuilt();
  } else if (hasEntries()) {
    CopyEntryToRecord();
  }
}

void BrowseList::Refresh() {
  ui::Window& w = window();
  if (ui::GetPropertyInt(w, 0, ui::PropAcceptAll) != 0) return;
  if (closing_) return;
  CheckSortOrder();
  ui::SetProperty(w, list_, ui::PropVScrollPos, static_cast<long>(thumb_));
  BrowseOrder* o = current();
  if (o && o->locatorEntry)
    if (Variable* k = o->keyField()) k->setText(o->locatorText);
  forceRefresh = false;
}

void BrowseList::BuildThumbStops() {
  BrowseOrder* o = current();
  if (!o) return;
  Variable* k = o->keyField();
  if (o->stops == ThumbStops::Kind::None || !k) {
    o->thumbStops.clear();
    o->stopsChange = 0;
    return;
  }
  // The stops depend on the order's first and last records alone: they are
  // kept while the file and the list's filter stay as they were (a judge of
  // the procedure's own may change its mind: its lists build them each time).
  std::string filter;
  if (!judge) {
    const data::Filter f = viewFilter();
    filter = f.sql + (showTaggedOnly_ ? "|tagged" : "");
    for (const data::SqlValue& v : f.params) {
      if (const auto* i = std::get_if<int64_t>(&v))
        filter += "|" + std::to_string(*i);
      else if (const auto* t = std::get_if<std::string>(&v))
        filter += "|'" + *t;
    }
  }
  const uint64_t change = file_.changeCount();
  if (!judge && change != 0 && o->stopsChange == change && o->stopsFilter == filter) return;
  o->stopsChange = 0;
  data::ReadTransaction reading({&file_, tagsRead()});
  std::string high, low;
  bool found = false;
  view_.close();
  view_.setOrder(o->key);
  view_.setFilter(viewFilter());
  if (view_.open() != data::kNoError) ViewOpenError();
  if (!judge && !showTaggedOnly_ && !view_.filter().predicate) {
    // No test of the procedure's own: the first and last key values straight
    // from the key, the buffer untouched.
    auto edge = [&](bool last, std::string& value) {
      data::SqlValue v;
      const int rc = view_.edgeKey(last, v);
      if (rc != data::kNoError) {
        if (rc != data::kRecordNotAvailable) retrievalFailed(rc);
        return false;
      }
      if (const auto* t = std::get_if<std::string>(&v))
        value = *t;
      else if (k->type() == ValueType::Decimal)
        value = Decimal::fromUnits(std::get<int64_t>(v), k->places()).toString();
      else
        value = std::to_string(std::get<int64_t>(v));
      return true;
    };
    found = edge(true, high) && edge(false, low);
  } else {
    send(true);
    auto edge = [&](bool fromEnd, std::string& value) {
      OpenViewInOrder();
      for (;;) {
        const int rc = fromEnd ? view_.previous() : view_.next();
        if (rc == data::kRecordNotAvailable) return false;
        if (retrievalFailed(rc)) return false;
        const int verdict = FilterRecord();
        if (verdict == RecordSkip) continue;
        if (verdict == RecordStop) return false;
        value = k->text();
        return true;
      }
    };
    found = edge(true, high) && edge(false, low);
    send(false);
  }
  if (!found) {
    o->thumbStops.clear();
    return;
  }
  if (o->stops == ThumbStops::Kind::Text) {
    o->thumbStops.buildText(low, high, k->size());
  } else {
    const double lo = std::strtod(low.c_str(), nullptr), hi = std::strtod(high.c_str(), nullptr);
    o->thumbStops.buildNumbers(lo, hi, k->places());
  }
  o->stopsChange = change;
  o->stopsFilter = std::move(filter);
}

// ---- Clicks, scrolling and keys --------------------------------------------------------

void BrowseList::pressButton(int control) {
  if (control) ui::PostEvent(window(), ui::Event::Accepted, control);
}

void BrowseList::HandleListClick() {
  selectionPosted_ = false;
  ui::Window& w = window();
  if (ui::CurrentKeyCode() == ui::KeyMouseRightClick) {
    if (!rightClickMenu) {
      ui::SetCurrentKeyCode(0);
      return;
    }
    std::string menu;
    std::vector<int> targets;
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
    if (chosen >= 1 && chosen <= static_cast<int>(targets.size()))
      pressButton(targets[static_cast<size_t>(chosen) - 1]);
    return;
  }
  if (!hasEntries()) return;
  const int choice = ui::ControlChoice(w, list_);
  if (choice >= 1 && choice <= entries()) highlighted_ = choice;
  CopyEntryToRecord();
  const long full = entries() >= visibleRows() ? 1 : 0;
  if (ui::GetPropertyInt(w, list_, ui::PropVScroll) != full) ui::SetProperty(w, list_, ui::PropVScroll, full);
  BrowseOrder* o = current();
  if (o && !o->thumbStops.empty())
    if (Variable* k = o->keyField()) thumb_ = o->thumbStops.thumbFor(k->text());
  refreshHost();
}

void BrowseList::ScrollOneRecord(bool up) {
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

void BrowseList::ScrollOnePage(bool up) {
  rowsToRead_ = visibleRows();
  forward_ = !up;
  FillPage();
  if (rowsToRead_ > 0 && hasEntries())
    highlighted_ = std::clamp(up ? highlighted_ - rowsToRead_ : highlighted_ + rowsToRead_, 1, entries());
}

void BrowseList::ScrollToEnd(bool top) {
  clearEntries();
  OpenViewInOrder();
  rowsToRead_ = visibleRows();
  forward_ = top;
  FillPage();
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
  if (closing_) return;
  ui::SetProperty(window(), list_, ui::PropSelected, static_cast<long>(highlighted_));
  PostNewSelectionOnce();
  clearLocator();
  BrowseOrder* o = current();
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
  if (p <= 1) {
    ui::PostEvent(window(), ui::Event::ScrollTop, list_);
  } else if (p >= 100) {
    ui::PostEvent(window(), ui::Event::ScrollBottom, list_);
  } else {
    BrowseOrder* o = current();
    if (!o || o->thumbStops.empty() || !o->key) return;
    for (const data::KeyComponent& k : o->key->components()) k.variable->clear();
    o->keyField()->setText(o->thumbStops.stop(static_cast<int>(p)));
    locateMode = Locate::KeyValue;
    LocateRecord();
  }
}

void BrowseList::HandleListKey() {
  const int code = ui::CurrentKeyCode();
  if (hasEntries()) {
    BrowseOrder* o = current();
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

void BrowseList::IncrementalLocator() {
  BrowseOrder* o = current();
  Variable* k = o ? o->keyField() : nullptr;
  if (!k) return;
  const int code = ui::CurrentKeyCode();
  const char ch = ui::CurrentKeyChar();
  std::string& t = o->locatorText;
  if (code == ui::KeyBackspace) {
    if (t.empty()) return;
    t.pop_back();
  } else if (code == ui::KeySpace) {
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
    t.pop_back();
    k->setText(t);
    return;
  }
  locateMode = Locate::KeyValue;
  LocateRecord();
}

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

void BrowseList::EntryLocator() {
  BrowseOrder* o = current();
  Variable* k = o ? o->keyField() : nullptr;
  if (!k || !o->locatorEntry) return;
  ui::UpdateFromControls(o->locatorEntry, o->locatorEntry);
  if (isBlankValue(*k)) return;
  const std::string typed = k->text();
  for (const data::KeyComponent& c : o->key->components()) c.variable->clear();
  k->setText(typed);
  locateMode = Locate::KeyValue;
  LocateRecord();
  o->locatorText = std::string(text::trimRight(typed)).substr(0, kLocatorWidth);
  ui::SelectControl(window(), list_);
  PostNewSelectionOnce();
}

// ---- The update and search forms -----------------------------------------------------

void BrowseList::CallUpdateForm(Request request) {
  view_.close();
  host_.workingRequest = request;
  globals().ProcedureRequest = request;
  host_.ownResponse = CallProcedure(updateForm);
  OpenViewInOrder();
}

// After insert, copy or change: the written record when the form completed,
// else the page around the highlighted entry.
void BrowseList::afterForm(bool locate) {
  if (locate) {
    locateMode = Locate::Record;
    LocateRecord();
  } else {
    RefillList();
  }
  BuildThumbStops();
  PostNewSelectionOnce();
  ui::SelectControl(window(), list_);
  host_.workingRequest = host_.requestAtEntry;
  host_.ownResponse = Response::Cancelled;
  if (rebuilt) rebuilt();
  refreshHost();
}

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
    queue_.erase(queue_.begin() + (highlighted_ - 1));
    if (highlighted_ > entries()) highlighted_ = entries();
  }
  afterForm(false);
}

void BrowseList::SearchViaForm() {
  globals().ProcedureRequest = Request::Search;
  CallProcedure(searchForm);
  for (;;) {
    host_.ownResponse = globals().ProcedureResponse.value();
    globals().ProcedureResponse = Response::None;
    const Response r = host_.ownResponse;
    if (r == Response::Completed) {
      locateMode = Locate::Record;
      LocateRecord();
      BuildThumbStops();
      PostNewSelectionOnce();
      ui::SelectControl(window(), list_);
    } else if (TaggedCount(r) > 0) {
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
  if (!hasEntries() || tagTable_ == 0 || selectedRecordGone()) return;
  SetTag_(tagTable_, file_.recordPointer(), tagValue_ ? tagValue_->text() : std::string());
  Entry& e = queue_[static_cast<size_t>(highlighted_) - 1];
  setMark(e, true);
  ui::SetProperty(window(), list_, ui::PropSelected, static_cast<long>(highlighted_));
  ui::SelectControl(window(), list_);
  ui::PostEvent(window(), ui::Event::ScrollDown, list_);
}

void BrowseList::UntagSelected() {
  if (!hasEntries() || tagTable_ == 0 || selectedRecordGone()) return;
  ClrTag_(tagTable_, file_.recordPointer());
  Entry& e = queue_[static_cast<size_t>(highlighted_) - 1];
  setMark(e, false);
  ui::SetProperty(window(), list_, ui::PropSelected, static_cast<long>(highlighted_));
  ui::SelectControl(window(), list_);
  ui::PostEvent(window(), ui::Event::ScrollDown, list_);
}

void BrowseList::tagAll(bool tag) {
  if (tagTable_ == 0) return;
  ui::SetMouseCursor("Wait");
  // Every record, with no test of the list's own: the tags straight from the file.
  BrowseOrder* o = current();
  if (tag && tagValue_ && !judge && !showTaggedOnly_ && !(o && o->filter) &&
      TagEveryRecord(tagTable_, file_, *tagValue_, [] { ui::DispatchPendingTimers(); })) {
    RefillList();
    ui::SetProperty(window(), list_, ui::PropSelected, static_cast<long>(highlighted_));
    ui::SelectControl(window(), list_);
    ui::SetMouseCursor("");
    return;
  }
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
  showTaggedOnly_ = !showTaggedOnly_;
  if (buttons.showTagged)
    ui::SetProperty(w, buttons.showTagged, ui::PropText, showTaggedOnly_ ? "Sho&w All" : "Sho&w Tagged");
  locateMode = Locate::Record;
  LocateRecord();
  ui::SelectControl(w, list_);
}

// ---- Events -----------------------------------------------------------------------------

bool BrowseList::HandleEvent(ui::AfterEvent& after) {
  const int ctl = ui::CurrentEventControl();
  const ui::Event e = ui::CurrentEvent();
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
      refreshHost();
      return true;
    }
    return false;
  }
  if (e != ui::Event::Accepted) return false;
  // A locator entry (several orders may share one) acts for the current order.
  for (BrowseOrder& o : orders_)
    if (o.locatorEntry == ctl) {
      if (BrowseOrder* c = current(); c && c->locatorEntry == ctl) EntryLocator();
      return true;
    }
  const Buttons& b = buttons;
  auto is = [ctl](int button) { return button != 0 && button == ctl; };
  // Change, delete and copy act on the highlighted record as it is on disk:
  // when another station deleted it, the buffer holds no record of its own and
  // a write would land on whichever record was read last.
  auto onSelected = [this](void (BrowseList::*action)()) {
    ReadSelectedRecord();
    if (!selectedRecordGone()) (this->*action)();
  };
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
    if (!hasEntries() || selectedRecordGone()) return true;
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

// ---- Browse -----------------------------------------------------------------------------

Browse::Browse(std::string name, data::RecordFile& file, int list) : Procedure(std::move(name)) {
  own_ = std::make_unique<BrowseList>(*this, file, list);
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
    if (*button != 0) continue;
    const int control = w.find(label);
    if (control != 0 && !claimed(control)) *button = control;
  }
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
  for (BrowseList* l : lists_)
    if (l->tagTable_ != 0 && std::find(files().begin(), files().end(), &TagFile_) == files().end()) usesFile(TagFile_);
  OpenFiles();
  PrepareProcedure();
  OpenProcedureWindow();
  for (BrowseList* l : lists_) l->Open();
  ProcedureSettings();
  if (clearsTags_)
    for (BrowseList* l : lists_)
      if (l->tagTable_ != 0) NewTag_(l->tagTable_);
}

void Browse::RefreshWindow() {
  ui::Window* w = window();
  if (!w || !w->isOpen()) return;
  if (ui::GetPropertyInt(*w, 0, ui::PropAcceptAll) != 0) return;
  for (BrowseList* l : lists_) {
    if (forceRefresh) l->forceRefresh = true;
    l->Refresh();
  }
  ui::DisplayControls(*w, 0, 0);
  forceRefresh = false;
}

void Browse::PrepareCall() {
  for (BrowseList* l : lists_) l->ReadSelectedRecord();
}

ui::AfterEvent Browse::HandleEvent() {
  ui::AfterEvent after = ui::AfterEvent::CarryOutDefault;
  for (BrowseList* l : lists_)
    if (l->HandleEvent(after)) return after;
  if (ui::CurrentEvent() == ui::Event::Accepted) {
    const int ctl = ui::CurrentEventControl();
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
  Browse::OpenProcedure();
  const int select = list().buttons.select;
  if (select && requestAtEntry != Request::Select && hideOutsideSelect_)
    ui::SetProperty(*window(), select, ui::PropHide, 1L);
}

void SelectBrowse::insertsKeepingChoice(int insertButton) {
  keepingInsert_ = insertButton;
  list().buttons.insert = BrowseList::Buttons::kNone;
}

ui::AfterEvent SelectBrowse::HandleEvent() {
  if (keepingInsert_ != 0) {
    const ui::Event e = ui::CurrentEvent();
    const int control = ui::CurrentEventControl();
    if (control == list().listControl() && e == ui::Event::AlertKey && ui::CurrentKeyCode() == ui::KeyInsert) {
      ui::PostEvent(*window(), ui::Event::Accepted, keepingInsert_);
      return ui::AfterEvent::CarryOutDefault;
    }
    if (control == keepingInsert_ && e == ui::Event::Accepted) {
      list().ReadSelectedRecord();
      const RecordCopy before(list().file());
      list().InsertViaForm();
      if (globals().ProcedureResponse.value() != Response::Completed) before.restore(list().file());
      return ui::AfterEvent::CarryOutDefault;
    }
  }
  return Browse::HandleEvent();
}

}  // namespace tolve

// The browse list: its orders, columns and tags, the page it reads, finding
// the selected record again, sort orders, refreshes and thumb stops.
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

// The browse's file warnings: a failed read, and a view that would not open.
void RecordRetrievalError(std::string_view file) { StandardWarningWithText(Warning::RecordRetrievalError, file); }
void ViewOpenError() { StandardWarningNoText(Warning::ViewOpenError); }

}  // namespace

bool BrowseList::readOk(int code) { return code == data::kNoError || code == data::kProtectedUnreadable; }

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
  // A page's tags come with its rows where the view could read them so.
  const data::View::Mark read = deferTags_ ? view_.mark() : data::View::Mark::Unknown;
  e.tagPending = tags && deferTags_ && read == data::View::Mark::Unknown;
  const bool tagged = tags && (deferTags_ ? read == data::View::Mark::Yes : IsTagged(tagTable_, e.pointer));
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
  MarkTaggedIn(view_, deferTags_ ? tagTable_ : 0);
  if (rowsToRead_ > 1) {
    send(true);
    quickScan_ = true;
  }
  // On from the entry at the end it grows from (that entry not read again;
  // its neighbour when it has gone).
  if (!queue_.empty()) view_.resetPast(forward_ ? queue_.back().position : queue_.front().position);
  // The page in one read, its tags with it where the engine can: the
  // snapshot is wanted for no more.
  view_.setReadAhead(rowsToRead_);
  reading.endWithNextRead();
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
    // The page and the thumb stops together (on the server the page ends
    // the snapshot: stops read after it are as fresh, and a change between
    // the two shows at the next look for changes).
    std::optional<data::ReadTransaction> reading(std::in_place,
                                                 std::initializer_list<data::RecordFile*>{&file_, tagsRead()});
    ReadSelectedRecord();
    // A locate opens the view in the new order itself.
    if (previousOrder_ == 0) {
      if (selectMode()) {
        // The caller's very record when the buffer holds one, else its key value.
        locateMode = file_.recordPointer() != 0 ? Locate::Record : Locate::KeyValue;
        LocateRecord();
      } else {
        OpenViewInOrder();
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
    const auto shown = [&](const data::SqlValue& v) {
      if (const auto* t = std::get_if<std::string>(&v)) return *t;
      if (k->type() == ValueType::Decimal) return Decimal::fromUnits(std::get<int64_t>(v), k->places()).toString();
      return std::to_string(std::get<int64_t>(v));
    };
    data::SqlValue first, last;
    const int rc = view_.edgeKeys(first, last);
    if (rc != data::kNoError && rc != data::kRecordNotAvailable) retrievalFailed(rc);
    found = rc == data::kNoError;
    if (found) {
      low = shown(first);
      high = shown(last);
    }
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

}  // namespace tolve

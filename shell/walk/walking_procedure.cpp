#include "shell/walk/walking_procedure.h"

#include <algorithm>

#include "platform/data/error.h"
#include "platform/ui/runtime.h"
#include "platform/values/picture.h"
#include "platform/values/text.h"
#include "shell/dictionary/dictionary.h"
#include "shell/tagging/tagging.h"
#include "shell/warnings/standard_warning.h"

namespace tolve {

WalkingProcedure::WalkingProcedure(std::string name, data::RecordFile& file, ProgressWindow progress)
    : Procedure(std::move(name)), file_(file), progress_(progress) {
  keepNoPosition();
}

WalkingProcedure::~WalkingProcedure() { closeView(); }

std::unique_ptr<ui::Window> WalkingProcedure::LoadProcedureWindow() {
  auto text = ui::windowResource(progress_.resource);
  if (!text) throw ui::StructureError("windows/" + std::string(progress_.resource) + ".win", 0, "missing");
  return ui::LoadWindowFromText(*text, name(), Bindings());
}

ui::Bindings WalkingProcedure::Bindings() { return {.inOrder = {&shownPercentage}}; }

// A walk that reads each page once leaves the large cache alone. In a key's
// order the rows come from all over the file, and a walk that writes updates
// the keys here and there: the large cache keeps the pages they come back to
// (measured: labels in first-name order half as fast again, an import of
// 100,000 names twice as slow, through the small one).
void WalkingProcedure::readThroughSmallCache() {
  if (readsOnceThrough_ && !order_ && file_.isOpen()) file_.send("FULLSCAN=on");
}

namespace {

// How long the slices may share one read transaction: other stations' writes
// show no later than this, and their log is not held back for longer.
constexpr auto kReadingTime = std::chrono::milliseconds(100);

}  // namespace

void WalkingProcedure::startCounting() {
  readThroughSmallCache();  // the count reads the file as the walk will
  switch (total_) {
    case Total::Constant:
      recordTotal = constantTotal_;
      break;
    case Total::FileRecords:
      recordTotal = file_.records();
      break;
    case Total::FileBytes:
      recordTotal = file_.fileSizeBytes();
      break;
  }
  recordsRead = 0;
  recordsThisTick = 0;
  percentage = 0;
  shownPercentage = 0;
}

void WalkingProcedure::openProgressWindow(const std::string& title, const std::string& progressText,
                                          const std::string& userText) {
  OpenProcedureWindow();
  ui::SetProperty(*window(), 0, ui::PropText, title);
  ui::SetProperty(*window(), progress_.progressText, ui::PropText, progressText);
  ui::SetProperty(*window(), progress_.userText, ui::PropText, userText);
  file_.send("QUICKSCAN=on");
  readThroughSmallCache();
}

namespace {

// The records an optional key leaves out: every component blank (or zero).
data::Filter blankKeyFilter(const data::Key& key, const data::Filter& also) {
  data::Filter f = also;
  std::vector<const Variable*> parts;
  for (const data::KeyComponent& c : key.components()) {
    parts.push_back(c.variable);
    const bool isText = c.variable->type() == ValueType::String;
    const std::string test = key.file().column(*c.variable) + (isText ? "=''" : "=0");
    f.sql = f.sql.empty() ? test : "(" + f.sql + ") AND " + test;
  }
  f.predicate = [parts, own = also.predicate] {
    for (const Variable* v : parts)
      if (v->type() == ValueType::String ? !text::isBlank(v->text()) : !(v->number() == Decimal())) return false;
    return !own || own();
  };
  return f;
}

}  // namespace

void WalkingProcedure::openView(bool blankKeys) {
  readingBlankKeys_ = blankKeys;
  if (view_) view_->close();
  view_ = std::make_unique<data::View>(file_);
  view_->setOrder(blankKeys ? nullptr : order_);
  // A run over tagged records reads those records alone while they are few.
  data::Filter filter = blankKeys ? blankKeyFilter(*order_, filter_) : filter_;
  const data::Filter unnarrowed = filter;
  size_t tags = 0;
  // Taken before the tags are read: a change while they are read shows.
  const uint64_t tagsAt = test_ != RecordTest::All ? TagFile_.changeCount() : 0;
  narrowedAt_ = 0;
  if (test_ != RecordTest::All && NarrowToTagged(filter, tagTable_, &tags)) {
    anyTags_ = tags != 0 || test_ != RecordTest::TaggedWhenAny;
    if (!anyTags_) filter = unnarrowed;
    if (anyTags_) narrowedAt_ = tagsAt;
  } else {
    anyTags_ = test_ != RecordTest::TaggedWhenAny || FirstTagged(tagTable_) != 0;
  }
  view_->setFilter(filter);
  if (!columns_.empty()) view_->setColumns(columns_);
  if (view_->open() != 0) StandardWarningNoText(Warning::ViewOpenError);
}

void WalkingProcedure::OpenWalk() { openView(blankKeysFirst_ && order_ && order_->isOptional()); }

void WalkingProcedure::start() {
  started_ = true;
  OpenWalk();
  if (!readNextToPrint()) {
    NothingToWalk();
    return;
  }
  walking_ = true;
  FirstRecordTaken();
}

int WalkingProcedure::ReadNextItem(int64_t& amount) {
  int rc = view_ && view_->isOpen() ? view_->next() : data::kFileNotOpen;
  if (rc == data::kRecordNotAvailable && readingBlankKeys_) {
    // The blank keys are done: on to the key's order.
    openView(false);
    rc = view_->isOpen() ? view_->next() : data::kFileNotOpen;
  }
  if (rc == 0) amount = measure_ == Measure::Bytes ? file_.lastRecordBytes() : 1;
  return rc;
}

void WalkingProcedure::countRead(int64_t records) {
  const int64_t amount = measure_ == Measure::Bytes ? records * file_.recordSize() : records;
  recordsRead += amount;
  recordsThisTick += amount;
  ShowProgress();
}

bool WalkingProcedure::readNext() {
  int64_t amount = 0;
  const int rc = ReadNextItem(amount);
  if (rc != 0) {
    if (rc != data::kRecordNotAvailable) {
      endReads();
      StandardWarningWithText(Warning::RecordRetrievalError, file_.label());
      readFailed_ = true;
    }
    endMark_ = true;
    return false;
  }
  endMark_ = false;
  recordsRead += amount;
  recordsThisTick += amount;
  ShowProgress();
  return true;
}

int WalkingProcedure::FilterRecord() {
  if (endMark_) return StopReading;
  switch (test_) {
    case RecordTest::All:
      return TakeRecord;
    case RecordTest::TaggedWhenAny:
      if (!anyTags_) return TakeRecord;
      [[fallthrough]];
    case RecordTest::Tagged:
      // The view reads only the records tagged when it opened: while the tag
      // file stays as it was then, each is tagged still.
      if (narrowedAt_ != 0 && TagFile_.changeCount() == narrowedAt_) return TakeRecord;
      return IsTagged(tagTable_, file_.recordPointer()) ? TakeRecord : SkipRecord;
  }
  return TakeRecord;
}

bool WalkingProcedure::AnyRecordToWalk() {
  bool any = false;
  const int rc = EachRecordToWalk([&any] {
    any = true;
    return false;
  });
  return any || rc != data::kRecordNotAvailable;
}

int WalkingProcedure::EachRecordToWalk(const std::function<bool()>& visit) {
  OpenWalk();
  int rc = 0;
  for (;;) {
    int64_t amount = 0;
    rc = ReadNextItem(amount);
    if (rc != 0) break;
    endMark_ = false;
    if (WalkingProcedure::FilterRecord() == TakeRecord && !visit()) break;
  }
  closeView();
  endMark_ = false;
  readingBlankKeys_ = false;
  return rc;
}

bool WalkingProcedure::readNextToPrint() {
  for (;;) {
    readNext();
    const int status = FilterRecord();
    if (status == TakeRecord) return true;
    if (status == StopReading) return false;
  }
}

bool WalkingProcedure::advancePercentage(bool noTotalMeansDone) {
  if (percentage >= 100) return false;
  if (recordTotal > 0)
    percentage = static_cast<int>(std::min<int64_t>(recordsRead * 100 / recordTotal, 100));
  else if (noTotalMeansDone)
    percentage = 100;
  else
    return false;
  if (percentage == shownPercentage.value()) return false;
  shownPercentage = percentage;
  return true;
}

void WalkingProcedure::showPercentText() {
  ui::SetProperty(*window(), progress_.progressText, ui::PropText,
                  picture::format(static_cast<int64_t>(percentage), "@N3") + "% Completed");
  ui::DisplayControls(*window(), 0, 0);
}

void WalkingProcedure::ShowProgress() {
  if (advancePercentage()) showPercentText();
}

void WalkingProcedure::slice() {
  if (ended_ || !walking_) return;
  recordsThisTick = 0;
  if (!reading_) {
    reading_.emplace(std::initializer_list<data::RecordFile*>{&file_, usesTags() ? &TagFile_ : nullptr});
    readingSince_ = os::CoarseClock::now();
  }
  if (!BeginSlice()) return;
  for (int64_t taken = 0; (tickLimit_ == TickLimit::RecordsTaken ? taken : recordsThisTick) < recordsPerTick; ++taken) {
    if (!WalkRecord()) return;
    if (!readNextToPrint()) {
      endReads();
      EndSlice(true);
      return;
    }
  }
  if (reading_ && os::CoarseClock::now() - readingSince_ >= kReadingTime) endReads();
  EndSlice(false);
}

void WalkingProcedure::endWalk() {
  ended_ = true;
  endReads();
  if (!window()) return;  // ended before its window opened: closed as it opens
  ui::SetProperty(*window(), 0, ui::PropTimer, 0L);
  ui::PostEvent(*window(), ui::Event::CloseWindow);
}

void WalkingProcedure::closeView() {
  endReads();
  if (file_.isOpen()) file_.send("FULLSCAN=off");
  if (!view_) return;
  if (file_.isOpen()) file_.send("QUICKSCAN=off");
  view_->close();
  view_.reset();
}

ui::AfterEvent WalkingProcedure::HandleEvent() {
  switch (ui::CurrentEvent()) {
    case ui::Event::OpenWindow:
      if (ended_)
        endWalk();
      else if (!started_)
        start();
      break;
    case ui::Event::Timer:
      slice();
      break;
    case ui::Event::Accepted:
      if (ui::CurrentEventControl() == progress_.cancelButton && !ended_) CancelPressed();
      break;
    case ui::Event::CloseWindow:
    case ui::Event::CloseDown:
      // Closed between slices (or cancelled): the run goes no further.
      ended_ = true;
      closeView();
      break;
    default:
      break;
  }
  return ui::AfterEvent::CarryOutDefault;
}

}  // namespace tolve

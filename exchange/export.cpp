/*
 * Lets the user build a list of columns from a catalogue of fields, then writes the records as
 * comma-separated lines with those columns. Clicks and keys reach the two lists through
 * HandleEvent, and listKey or move turns them into marks; Add and Remove work on the marks, the
 * shift and picture buttons on the highlighted row. OK hands the chosen entries to a run on the
 * process skeleton, which opens the file, writes the lines and at close-down keeps or discards
 * them. The run refers to the chosen entries without copying them, so they must stay unchanged
 * until it is gone.
 */
#include "exchange/export.h"

#include <algorithm>

#include "platform/ui/keys.h"
#include "platform/ui/runtime.h"
#include "platform/values/text.h"
#include "shell/csv/csv_engine.h"
#include "shell/dictionary/dictionary.h"
#include "shell/process/process.h"
#include "shell/tagging/tagging.h"
#include "windows/Export.h"

namespace tolve {

namespace ctl = win::Export;

// The window keeps a reference to its settings, so they must outlive it; these two last as long as
// the program.
const ExportSettings kNamesExport{"Export", &MAIL, NamesTagTable, kNamesExportFields, "Names.csv"};
const ExportSettings kChecksExport{"ExportCheck", &CHECKS, PrintedChecksTagTable, kChecksExportFields, "Checks.csv"};

namespace {

// The keys that mark: a click alone, a toggle, and a range from the anchor.
constexpr int kCtrlKey = 0x11, kShiftKey = 0x10;
// Codes are compared whole, so each combination needs its own entry. ProcedureSettings alerts the
// same two tables, so a key added here is also delivered to the lists.
constexpr int kToggleKeys[] = {ui::KeySpace, ui::KeyCtrl | ui::KeyMouseLeftClick, ui::KeyCtrl | kCtrlKey};
constexpr int kRangeKeys[] = {ui::KeyShift | ui::KeyMouseLeftClick,
                              ui::KeyShift | kShiftKey,
                              ui::KeyShift | ui::KeyPgUp,
                              ui::KeyShift | ui::KeyPgDn,
                              ui::KeyShift | ui::KeyEnd,
                              ui::KeyShift | ui::KeyHome,
                              ui::KeyShift | ui::KeyUp,
                              ui::KeyShift | ui::KeyDown,
                              ui::KeyCtrl | ui::KeyShift | ui::KeyEnd,
                              ui::KeyCtrl | ui::KeyShift | ui::KeyHome};
// A page of a list for Shift with Page Up or Down.
constexpr int kPageRows = 10;

bool isIn(int key, std::span<const int> keys) { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

// Where a key that moves the highlight (Up, Down, Page Up or Down, Home,
// End) takes it from `current` in a list of `rows`; other keys leave it.
int movedRow(int current, int rows, int key) {
  // Rows count from 1 and the result stays within the list: of 25 rows, Page Up from 7 gives 1 and
  // Page Down from 20 gives 25. With no row highlighted (0), Up and Down both give 1. An empty
  // list has no valid result, so callers turn it away first.
  switch (key) {
    case ui::KeyUp:
      return std::max(1, current - 1);
    case ui::KeyDown:
      return std::min(rows, current + 1);
    case ui::KeyPgUp:
      return std::max(1, current - kPageRows);
    case ui::KeyPgDn:
      return std::min(rows, current + kPageRows);
    case ui::KeyHome:
      return 1;
    case ui::KeyEnd:
      return rows;
    default:
      return current;
  }
}

// The letter after the picture's first character: "@s50" gives 's'. A picture shorter than two
// characters gives a blank, which PictureKindText treats as no known kind.
char pictureKind(std::string_view picture) {
  picture = text::trimRight(picture);
  return picture.size() > 1 ? picture[1] : ' ';
}

// The run: one line per record, on the process skeleton's timer.
class ExportRun : public Process {
 public:
  // The process gets a name of its own, such as "Export/Progress", apart from the window's
  // "Export".
  ExportRun(const ExportSettings& s, const std::vector<Export::Entry>& columns, bool heading)
      : Process(std::string(s.name) + "/Progress", *s.file), columns_(columns), heading_(heading),
        offeredFile_(s.offeredFile) {
    setTitle("Exporting Records");
    setRecordTest(RecordTest::TaggedWhenAny, s.tagTable);
    setMeasure(Measure::Bytes, Total::FileBytes, kBytesPerCycle);
    setAction(Action::Put, /*sliceTransaction=*/false);  // nothing is written to the file
    setReadsOnceThrough();
    // Fields are looked up once by label, giving one slot per column in the same order. A label
    // the file doesn't have leaves a null slot, so later columns keep their places.
    for (const Export::Entry& c : columns_) {
      data::Field* f = s.file->findField(c.label);
      fields_.push_back(f ? f->variable : nullptr);
    }
    // Only the fields written are read.
    std::vector<const Variable*> read;
    for (const Variable* v : fields_)
      if (v) read.push_back(v);
    setColumns(read);
  }
  // Left without finishing (an error unwinding): the lines go, the named file stays.
  ~ExportRun() override {
    // CloseDownProcedure sets closed_ before it settles the file, so this discards only lines that
    // it never got to deal with.
    if (started_ && !closed_) CsvDiscardExport();
  }

 protected:
  void PrepareProcedure() override {
    // Set before anything can fail, so leaving early counts as cancelled.
    ownResponse = Response::Cancelled;
    if (!CsvCreateExportFile("", offeredFile_)) ExitProcedure();
    if (heading_) {
      StringVariable label(50);
      CsvClearLine();
      for (const Export::Entry& c : columns_) {
        label = c.label;
        CsvAppendField(label, "@s50", true);
      }
      // started_ is still false here, so neither the destructor nor CloseDownProcedure would clean
      // up; the file has to be discarded on the spot.
      if (!CsvAddLine()) {
        CsvDiscardExport();
        ExitProcedure();
      }
    }
    started_ = true;
  }
  // The writing is done in WalkRecord, which can also stop the run.
  int ProcessRecord() override { return 0; }
  bool WalkRecord() override {
    CsvClearLine();
    for (size_t i = 0; i < columns_.size(); ++i) {
      // Stands in for a field that was not found: the column is written from an empty value
      // instead of being skipped, which would shift the columns after it.
      static const StringVariable kNone(1);
      CsvAppendField(fields_[i] ? *fields_[i] : kNone, columns_[i].picture);
    }
    if (CsvAddLine()) {
      ++written_;
      return true;
    }
    // CloseDownProcedure reads this flag to choose between discarding and keeping the lines, so it
    // is set before the run is finished.
    gaveUp_ = true;
    finish(Response::Cancelled, nullptr);
    return false;
  }
  // No record to write: the file holds the heading line, or nothing.
  void NothingToWalk() override { finish(Response::Completed, nullptr); }
  // Cancel keeps the lines written so far.
  void CancelPressed() override {
    // Finishing as completed sends the lines down the normal closing path; the flag changes only
    // the wording of the last message.
    cancelled_ = true;
    finish(Response::Completed, nullptr);
  }
  void CloseDownProcedure() override {
    // Nothing was opened, or PrepareProcedure has already discarded it, so there is nothing to
    // close or report.
    if (!started_) return;
    closed_ = true;
    if (gaveUp_ || readFailed()) {
      CsvDiscardExport();
      ui::ShowMessage(std::string(gaveUp_ ? "The lines could not be written" : "The records could not all be read") +
                          ", so nothing was exported.|An earlier file " + std::string(globals().CsvFileName.trimmed()) +
                          " is as it was.",
                      "Export Not Finished", ui::IconStop);
      ownResponse = Response::Cancelled;
      return;
    }
    // The run counts as completed only once the file has been closed successfully; otherwise no
    // count is shown.
    ownResponse = CsvCloseExport() ? Response::Completed : Response::Cancelled;
    if (ownResponse != Response::Completed) return;
    // How many, and where.
    const std::string told = RecordsCounted(written_, "exported to " + CsvFilePath()) + ".";
    if (cancelled_)
      ui::ShowMessage("The export was cancelled: " + told, "Export Cancelled", ui::IconInformation);
    else
      ui::ShowMessage(told, "Export Finished", ui::IconInformation);
  }

 private:
  static constexpr int64_t kBytesPerCycle = 1000;
  const std::vector<Export::Entry>& columns_;
  std::vector<const Variable*> fields_;
  bool heading_;
  const char* offeredFile_;
  bool started_ = false;
  bool closed_ = false;
  bool gaveUp_ = false;
  bool cancelled_ = false;
  int64_t written_ = 0;  // records, the heading line not counted
};

}  // namespace

std::string PictureKindText(std::string_view picture, std::string_view textWord) {
  // Either letter case counts. Other kinds show the picture itself, so "@d2" reads "@d2", and an
  // empty picture shows nothing.
  switch (pictureKind(picture)) {
    case 'S':
    case 's':
      return std::string(textWord);
    case 'N':
    case 'n':
      return "Numeric";
    default:
      return std::string(text::trimRight(picture));
  }
}

std::string RecordsCounted(int64_t count, std::string_view what) {
  const std::string counted = count == 0   ? "No records were "
                              : count == 1 ? "1 record was "
                                           : std::to_string(count) + " records were ";
  return counted + std::string(what);
}

std::string Export::FieldList::cell(int row, int column) const {
  // A row outside the list gives empty text instead of reading past the entries.
  if (row < 1 || row > rows()) return {};
  const Entry& e = entries[static_cast<size_t>(row) - 1];
  return column == 1 ? (e.marked ? "*" : "") : e.label;
}

void Export::FieldList::mark(int current, int keyCode) {
  if (current < 1 || current > rows()) return;
  // Marks one entry alone and makes it the anchor for later ranges.
  auto only = [&] {
    for (Entry& e : entries) e.marked = false;
    entries[static_cast<size_t>(current) - 1].marked = true;
    anchor = current;
  };
  if (keyCode == ui::KeyMouseLeftClick) {
    only();
  } else if (isIn(keyCode, kToggleKeys)) {
    Entry& e = entries[static_cast<size_t>(current) - 1];
    e.marked = !e.marked;
    anchor = current;
  } else if (isIn(keyCode, kRangeKeys)) {
    // Without a usable anchor a range key acts like a plain click. Otherwise the anchor stays put,
    // so the range can grow, shrink or turn round: from anchor 3, going to 5 marks 3 to 5, and
    // then going to 2 marks 2 to 3.
    if (anchor < 1 || anchor > rows()) return only();
    const int lo = std::min(anchor, current), hi = std::max(anchor, current);
    for (int r = 1; r <= rows(); ++r) entries[static_cast<size_t>(r) - 1].marked = r >= lo && r <= hi;
  }
}

Export::Export(const ExportSettings& settings) : PlainWindow(settings.name), settings_(settings) {
  setWindowResource("Export");
  usesFile(*settings.file);
  onAccepted(ctl::AddButton, [this] { add(); });
  onAccepted(ctl::RemoveButton, [this] { remove(); });
  onAccepted(ctl::ShiftUp, [this] { shift(-1); });
  onAccepted(ctl::ShiftDown, [this] { shift(1); });
  onAccepted(ctl::PictureButton, [this] { askPicture(); });
  onAccepted(ctl::OkButton, [this] { ok(); });
  closesOnAccepted(ctl::CancelButton, Response::Cancelled);
  callsOnAccepted(ctl::HelpButton, "HelpBrowse");
}

ui::Bindings Export::Bindings() {
  return {.byLabel = {{"LOC:PictureKind", &pictureKind_}, {"LOC:Heading", &heading_}}};
}

void Export::PrepareProcedure() {
  ownResponse = Response::Cancelled;
  all_.entries.clear();
  for (const ExportField& f : settings_.catalogue)
    all_.entries.push_back({std::string(f.label), std::string(f.picture)});
  // The first field is highlighted and marked: what the user sees chosen is
  // what Add takes.
  if (!all_.entries.empty()) all_.entries.front().marked = true;
  // Matches the field marked above, so a Shift range works before any click. The chosen list
  // starts at 0, meaning no anchor.
  all_.anchor = 1;
  chosen_.entries.clear();
  chosen_.anchor = 0;
}

void Export::ProcedureSettings() {
  ui::Window& w = *window();
  allList_ = ctl::AllFields;
  chosenList_ = ctl::ExportFields;
  w.setListSource(allList_, &all_);
  w.setListSource(chosenList_, &chosen_);
  for (int list : {allList_, chosenList_}) {
    for (int key : kToggleKeys) ui::AlertKey(w, list, key);
    for (int key : kRangeKeys) ui::AlertKey(w, list, key);
  }
  highlight(allList_, 1);
  ui::SelectControl(w, allList_);
}

void Export::RefreshWindow() {
  const int row = highlighted(chosenList_);
  // Worked out before the base class refreshes the window, so the window shows the kind for the
  // row highlighted now.
  pictureKind_ = row ? PictureKindText(chosen_.entries[static_cast<size_t>(row) - 1].picture, "Alpha-numeric") : "";
  PlainWindow::RefreshWindow();
}

int Export::highlighted(int list) const {
  const FieldList& l = list == allList_ ? all_ : chosen_;
  const int row = static_cast<int>(window()->propertyInt(list, ui::PropSelected));
  // Rows count from 1; 0 means no usable highlight, and callers test for it before they index the
  // entries.
  return row >= 1 && row <= l.rows() ? row : 0;
}

void Export::highlight(int list, int row) {
  ui::SetProperty(*window(), list, ui::PropSelected, static_cast<long>(row));
}

// A click or a marking key: the highlighted entry (moved first by a
// Shift-arrow key, as the list would) marks as the key says.
void Export::listKey(int list, int keyCode) {
  FieldList& l = list == allList_ ? all_ : chosen_;
  int current = highlighted(list);
  if (l.rows() == 0) return;
  // Shift and Ctrl are stripped to find the movement: Ctrl+Shift+End becomes End and goes to the
  // last row. Shift with a click strips to the click, which leaves the row as it is.
  if ((keyCode & ui::KeyShift) != 0) current = movedRow(current, l.rows(), keyCode & ~(ui::KeyShift | ui::KeyCtrl));
  if (current == 0) return;
  // Other keys, such as a plain letter, change no marks.
  if (keyCode != ui::KeyMouseLeftClick && !isIn(keyCode, kToggleKeys) && !isIn(keyCode, kRangeKeys)) return;
  l.mark(current, keyCode);
  highlight(list, current);
  ui::SelectControl(*window(), list);
  RefreshWindow();
}

// The keys that move a list's highlight move it, and the marks follow it,
// as a click's do: the field the user moves to is the one chosen.
void Export::move(int list, ui::Event e) {
  const FieldList& l = list == allList_ ? all_ : chosen_;
  if (l.rows() == 0) return;
  // The key each move stands for.
  const int key = e == ui::Event::ScrollUp     ? ui::KeyUp
                  : e == ui::Event::ScrollDown ? ui::KeyDown
                  : e == ui::Event::PageUp     ? ui::KeyPgUp
                  : e == ui::Event::PageDown   ? ui::KeyPgDn
                  : e == ui::Event::ScrollTop  ? ui::KeyHome
                                               : ui::KeyEnd;
  const int row = movedRow(highlighted(list), l.rows(), key);
  highlight(list, row);
  // Passing the click key marks the new row alone and moves the anchor there, so a later Shift
  // range starts from it.
  listKey(list, ui::KeyMouseLeftClick);
}

void Export::add() {
  // The marked fields; none marked, the highlighted one.
  const int row = highlighted(allList_);
  const bool anyMarked = std::any_of(all_.entries.begin(), all_.entries.end(), [](const Entry& e) { return e.marked; });
  if (!anyMarked && row > 0) all_.mark(row, ui::KeyMouseLeftClick);
  for (const Entry& e : all_.entries) {
    if (!e.marked) continue;
    // A field is chosen at most once, matched by label. Adding it again only marks it, so a
    // picture the user gave it is kept; after a removal it comes back with the catalogue's
    // picture.
    auto same = std::find_if(chosen_.entries.begin(), chosen_.entries.end(),
                             [&](const Entry& c) { return c.label == e.label; });
    if (same != chosen_.entries.end()) {
      same->marked = true;
      continue;
    }
    chosen_.entries.push_back({e.label, e.picture, true});
    // The first field to arrive is highlighted, so the picture and shift buttons have a row to act
    // on at once.
    if (chosen_.rows() == 1) highlight(chosenList_, 1);
  }
  ui::SelectControl(*window(), chosen_.rows() ? chosenList_ : allList_);
  RefreshWindow();
}

void Export::remove() {
  int row = highlighted(chosenList_);
  int at = 1;
  std::vector<Entry> kept;
  for (Entry& e : chosen_.entries) {
    if (e.marked) {
      // A removed entry at or above the highlight pulls it up by one, but not past row 1. With row
      // 3 highlighted and only entry 2 marked, the highlight goes to row 2, where the old third
      // entry now stands.
      if (at <= row && row > 1) --row;
    } else {
      kept.push_back(std::move(e));
    }
    ++at;
  }
  chosen_.entries = std::move(kept);
  // An anchor past the shortened list is dropped, so the next range key acts as a click.
  if (chosen_.anchor > chosen_.rows()) chosen_.anchor = 0;
  highlight(chosenList_, std::min(row, chosen_.rows()));
  ui::SelectControl(*window(), chosen_.rows() ? chosenList_ : allList_);
  RefreshWindow();
}

void Export::shift(int by) {
  const int row = highlighted(chosenList_);
  const int to = row + by;
  // Moving the first entry up or the last one down does nothing; the list does not wrap round.
  if (row == 0 || to < 1 || to > chosen_.rows()) return;
  // The whole entry is swapped, so its picture and mark travel with it, and the order here is the
  // order of the columns written.
  std::swap(chosen_.entries[static_cast<size_t>(row) - 1], chosen_.entries[static_cast<size_t>(to) - 1]);
  highlight(chosenList_, to);
  RefreshWindow();
}

void Export::askPicture() {
  const int row = highlighted(chosenList_);
  if (row == 0) {
    // With no row highlighted no picture is asked for. The first chosen field is highlighted so
    // that the next press has one, or the user is sent to the full list when nothing is chosen
    // yet.
    if (chosen_.rows() == 0) {
      ui::SelectControl(*window(), allList_);
    } else {
      highlight(chosenList_, 1);
      ui::SelectControl(*window(), chosenList_);
    }
    RefreshWindow();
    return;
  }
  Entry& e = chosen_.entries[static_cast<size_t>(row) - 1];
  const std::string answer = AskPicture(e.picture);
  // An empty answer keeps the picture as it was.
  if (!answer.empty()) e.picture = answer;
  ui::SelectControl(*window(), chosenList_);
  RefreshWindow();
}

void Export::ok() {
  if (chosen_.entries.empty()) {
    ui::ShowMessage("You must select one or more fields to export.", "No Fields Selected for Export!",
                    ui::IconInformation);
    ui::SelectControl(*window(), allList_);
    return;
  }
  {
    // The block ends the run, with any discarding in its destructor, before the window closes. Its
    // response is copied out first, and the window closes whether the export completed or was
    // cancelled.
    ExportRun run(settings_, chosen_.entries, window()->isChecked(ctl::LOC_Heading));
    run.run();
    ownResponse = run.ownResponse;
  }
  closeWithResponse(ownResponse);
}

ui::AfterEvent Export::HandleEvent() {
  // The base class handles the event first, and its answer is returned unchanged whatever the
  // lists do with the event.
  const ui::AfterEvent after = PlainWindow::HandleEvent();
  const int control = ui::CurrentEventControl();
  if (control != allList_ && control != chosenList_) return after;
  switch (ui::CurrentEvent()) {
    case ui::Event::ScrollUp:
    case ui::Event::ScrollDown:
    case ui::Event::PageUp:
    case ui::Event::PageDown:
    case ui::Event::ScrollTop:
    case ui::Event::ScrollBottom:
      move(control, ui::CurrentEvent());
      break;
    case ui::Event::NewSelection:
      // A click arrives as the new highlight with its key.
      if (ui::CurrentKeyCode() == ui::KeyMouseLeftClick)
        listKey(control, ui::KeyMouseLeftClick);
      else if (control == chosenList_)
        RefreshWindow();
      break;
    case ui::Event::Accepted:
    case ui::Event::AlertKey:
      listKey(control, ui::CurrentKeyCode());
      break;
    default:
      break;
  }
  return after;
}

}  // namespace tolve

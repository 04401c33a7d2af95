/*
 * Drives an import in two stages: the window lets the user match the columns of a comma-separated
 * file to record fields, then a run turns the lines into records. PrepareProcedure builds the
 * columns from the first line, the button handlers change columns_ and targets_, and ok() hands
 * both to ImportRun. Window and run read through the same Csv functions, which keep one current
 * line and one position, so a pass that starts over must rewind first. ImportRun fills the file's
 * one record buffer line by line; a rejection stops the adding but not the reading, and the end of
 * the run then discards what was added.
 */
#include "exchange/import.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "exchange/catalogues.h"
#include "exchange/export.h"
#include "exchange/field_values.h"
#include "platform/data/error.h"
#include "platform/data/linetext/csv_line.h"
#include "platform/ui/runtime.h"
#include "platform/values/text.h"
#include "shell/csv/csv_engine.h"
#include "shell/dictionary/dictionary.h"
#include "shell/process/process.h"
#include "windows/Import.h"

namespace tolve {

namespace ctl = win::Import;

constexpr const char* kNamesShown = "the names list";
constexpr const char* kChecksShown = "the checks";
// The settings are const yet usable from import_window.cpp because import.h declares them extern;
// without that declaration each would be local to this source file. The two flags are
// showsLineNumber and helpOpensHelp, in that order.
const ImportSettings kNamesImport{"Import", &MAIL, kNamesShown,  kNamesImportTargets, "Cannot ADD to MAIL!",
                                  true,     true,  &kNameDoubles};
const ImportSettings kChecksImport{"ImportCheck",           &CHECKS, kChecksShown, kChecksImportTargets,
                                   "Cannot ADD to Checks!", false,   true,         &kCheckNumberDoubles};
const ImportSettings kWebNamesImport{"CorvaneName",         &MAIL, kNamesShown, kWebNamesTargets,
                                     "Cannot ADD to MAIL!", true,  false,       &kNameDoubles};
// With no DoublesQuestion given, doubles stays null and the run adds without asking about records
// already in the file. The same holds for kWebOrdersImport.
const ImportSettings kWebChecksImport{"CorvaneCheck",          &CHECKS, kChecksShown, kWebChecksTargets,
                                      "Cannot ADD to Checks!", true,    false};
const ImportSettings kWebOrdersImport{"CorvaneInvoice",        &ORDERS, "the invoices", kWebOrdersTargets,
                                      "Cannot ADD to ORDERS!", true,    false};

namespace {

constexpr const char* kTextPicture = "@S1000";
constexpr const char* kNumberPicture = "@N30.9";
// Limits only the text kept for the window's list and for matching labels. The run reads the file
// again, so a value of 150 characters is not cut to 100 on its way to the field.
constexpr size_t kShownValue = 100;

// Only trailing blanks go; leading ones stay, and so count when a value is compared with a field's
// label.
std::string fieldText() { return std::string(text::trimRight(CsvFieldValue())); }

// The run: one record per line, all of them in one transaction.
class ImportRun : public Process {
 public:
  // The run keeps references to the settings and columns and pointers to the targets, so the
  // caller must keep these alive and must not resize the targets while the run exists. ok() does
  // so by making the run a local object.
  ImportRun(const ImportSettings& s, const std::vector<Import::Column>& columns,
            const std::vector<Import::Target>& targets, bool strip, int64_t fileSize)
      : Process(std::string(s.name) + "/Progress", *s.file), settings_(s), columns_(columns), strip_(strip) {
    setTitle("Importing Records");
    // Progress is counted in bytes against the file's size, but the tick limit set next is in
    // records, so kLinesPerCycle is a number of lines and not of bytes.
    setMeasure(Measure::Bytes, Total::Constant, kLinesPerCycle, fileSize);
    setTickLimit(TickLimit::RecordsTaken);
    setWholeRunTransaction();
    // Each column's targets, in target order.
    byColumn_.resize(columns.size());
    // Target columns are 1-based and byColumn_ is 0-based: a target with column 3 goes into
    // byColumn_[2]. Column 0 (unassigned) and a target whose label was not found in the file are
    // passed over. Several targets may share one column.
    for (const Import::Target& t : targets)
      if (t.column >= 1 && t.column <= static_cast<int>(columns.size()) && t.field)
        byColumn_[static_cast<size_t>(t.column) - 1].push_back(&t);
  }

 protected:
  void PrepareProcedure() override {
    // Cancelled is the answer unless the run gets to its end and sets another.
    ownResponse = Response::Cancelled;
    if (settings_.doubles) askAboutDoubles();
  }
  void OpenWalk() override {
    CsvRewind(true);
    line_ = 0;
    if (strip_) {
      const int64_t bytes = CsvReadLine(false);
      recordsRead += bytes;
      ++line_;
      if (bytes == 0) noteReadError();
    }
  }
  int ReadNextItem(int64_t& amount) override {
    amount = CsvReadLine(false);
    ++line_;
    if (amount > 0) return 0;
    noteReadError();
    return data::kRecordNotAvailable;
  }
  // Returning 0 lets the run go on to the next line, also for blank, left-out and rejected lines.
  // Only a failed add returns another value, which ends the run.
  int ProcessRecord() override {
    data::RecordFile& file = *settings_.file;
    if (text::isBlank(CsvCurrentLine())) return 0;
    if (doubles_.count(line_)) {
      doublesLeftOut_.push_back(doubles_[line_]);
      return 0;
    }
    // Still done after an earlier rejection, so that the closing message can list the faults of
    // all lines and not just the first.
    const std::string why = readRecord();
    if (!why.empty()) {
      reject(why);
      return 0;
    }
    if (!rejected_.empty()) return 0;  // nothing will be kept: no add is needed
    const int rc = file.add();
    if (rc != 0) {
      failedLine_ = line_;
    } else {
      ++added_;
      if (CsvLineAltered()) altered_.push_back("Line " + std::to_string(line_));
    }
    return rc;
  }
  // The current line's values stored in the cleared record; why not ("" when they were).
  std::string readRecord() {
    data::RecordFile& file = *settings_.file;
    file.clear();
    std::string why;
    // Stops at the first fault, so a line is rejected with one reason. Fields beyond the number of
    // columns in the file's first line are not read.
    for (size_t c = 0; c < columns_.size() && why.empty(); ++c) {
      if (CsvNextField() == 0) break;  // a short line: the later columns give nothing
      // Copied before CsvDeformatField runs, so that a refusal quotes the text as the file gives
      // it.
      const std::string given = byColumn_[c].empty() ? std::string() : fieldText();
      for (const Import::Target* t : byColumn_[c]) {
        if (!CsvDeformatField(columns_[c].picture)) {
          why = "\"" + given.substr(0, 40) + "\" is not a value of the picture " + columns_[c].picture + " (" +
                t->label + ")";
          break;
        }
        // Must come before StoreColumnText, which cuts a text to the field's width: afterwards a
        // bank number that was too long could no longer be told from one that fits.
        why = BankNumberTooLong(file, *t->field, CsvFieldValue(), t->label);
        if (why.empty()) why = StoreColumnText(*t->field, text::trimRight(CsvFieldValue()), t->label);
        if (!why.empty()) break;
      }
    }
    // Waits until all columns are stored, because it judges the record as a whole, such as a
    // transit number without an account number.
    if (why.empty()) why = RoutingNumberRefusal(file);
    return why;
  }
  // The lines whose record is in the file already: how many, and whether to
  // add them all the same, only the others or none.
  void askAboutDoubles() {
    const DoublesQuestion& q = *settings_.doubles;
    const ExistingRecords known(*settings_.file, q);
    // With nothing in the file to match and no comparison among the lines themselves, no line can
    // be a double, so the extra pass is saved.
    if (known.empty() && !q.withinSource) return;
    std::set<std::string> earlier;  // the identities of the lines before
    CsvRewind(true);
    line_ = 0;
    // The numbering here must agree with OpenWalk and ReadNextItem, heading included, because
    // ProcessRecord looks up doubles_ by line number. A difference of one would leave out the
    // wrong records.
    if (strip_ && CsvReadLine(false) > 0) ++line_;
    while (CsvReadLine(false) > 0) {
      ++line_;
      // Lines that cannot be stored are passed over without a word here; the run itself rejects
      // them with their reason.
      if (text::isBlank(CsvCurrentLine()) || !readRecord().empty()) continue;
      const std::string id = q.withinSource ? q.identity() : std::string();
      const bool repeated = !id.empty() && !earlier.insert(id).second;
      if (!known.holds() && !repeated) continue;
      doubles_[line_] = "Line " + std::to_string(line_) + " (" + settings_.doubles->shown() + ")";
    }
    // The buffer still holds the last line tried, which is no part of any record to be added.
    settings_.file->clear();
    if (doubles_.empty()) return;
    // Whatever is still in doubles_ after the question is what ProcessRecord leaves out. A false
    // answer means cancel.
    if (!SettleDoubles(*settings_.doubles, doubles_, "the file " + CsvFilePath())) {
      cancelled_ = true;
      ExitProcedure();
    }
  }
  void TellFailure() override {
    // Line numbers start at 1, so 0 means that no add has failed.
    if (failedLine_ == 0) return Process::TellFailure();  // the file could not be taken for the run
    ui::ShowMessage("Error #" + std::to_string(data::errorCode()) + " - " +
                        std::string(text::trimRight(data::errorText())) + "|Line " + std::to_string(failedLine_) +
                        " could not be added, so nothing was imported.",
                    settings_.failedAddCaption, ui::IconStop);
  }
  void EndSlice(bool atEnd) override {
    if (atEnd && !rejected_.empty()) discardWork();
    Process::EndSlice(atEnd);
  }
  // A file with no lines to import ends as a completed run of 0 records, but one whose first read
  // failed has a rejection and counts as cancelled.
  void NothingToWalk() override { finish(rejected_.empty() ? Response::Completed : Response::Cancelled, nullptr); }
  void CancelPressed() override {
    cancelled_ = true;
    Process::CancelPressed();
  }
  void CloseDownProcedure() override {
    // How many, from where and into which file; or why none.
    if (cancelled_) {
      ui::ShowMessage("The import was cancelled: nothing was imported from " + CsvFilePath() + ".", "Import Cancelled",
                      ui::IconInformation);
      return;
    }
    if (rejected_.empty()) {
      // Without rejections and without Completed the run was stopped by a failure, which
      // TellFailure reports, so no second message is shown.
      if (ownResponse == Response::Completed)
        ui::ShowMessage(
            RecordsCounted(added_, "imported from " + CsvFilePath() + " into " + settings_.fileShown) + "." +
                (doublesLeftOut_.empty()
                     ? std::string()
                     : ListedLines("|" + DoublesLeftOut(*settings_.doubles, doublesLeftOut_.size()), doublesLeftOut_)) +
                (altered_.empty() ? std::string()
                                  : ListedLines("|Letters this program cannot hold were kept as the nearest letters it "
                                                "has (a Polish \"L\" with a stroke as \"L\") on these lines:",
                                                altered_)),
            "Import Finished", ui::IconInformation);
      return;
    }
    ui::ShowMessage(ListedLines(rejected_.size() == 1 ? "Nothing was imported: one line was rejected."
                                                      : "Nothing was imported: " + std::to_string(rejected_.size()) +
                                                            " lines were rejected.",
                                rejected_),
                    "Lines Rejected", ui::IconStop);
    ownResponse = Response::Cancelled;
  }

 private:
  static constexpr int64_t kLinesPerCycle = 25;
  void reject(const std::string& why) { rejected_.push_back("Line " + std::to_string(line_) + ": " + why); }
  void noteReadError() {
    if (!CsvReadError().empty()) {
      std::string why = CsvReadError();
      // A '|' begins a new line in a message, so one inside the error text would break up the list
      // of rejected lines.
      std::replace(why.begin(), why.end(), '|', ' ');
      reject(why);
    }
  }

  const ImportSettings& settings_;
  const std::vector<Import::Column>& columns_;
  std::vector<std::vector<const Import::Target*>> byColumn_;
  bool strip_;
  int line_ = 0;
  int failedLine_ = 0;
  std::vector<std::string> rejected_;
  std::map<int, std::string> doubles_;  // the lines whose record is in the file already, not to be added
  std::vector<std::string> doublesLeftOut_;
  std::vector<std::string> altered_;  // lines whose letters were kept as their nearest
  int64_t added_ = 0;
  bool cancelled_ = false;
};

}  // namespace

std::string ListedLines(std::string head, const std::vector<std::string>& lines) {
  // With 23 lines the first 20 are listed, followed by "... and 3 more."
  constexpr size_t kListed = 20;
  for (size_t i = 0; i < lines.size() && i < kListed; ++i) head += "|" + lines[i];
  if (lines.size() > kListed) head += "|... and " + std::to_string(lines.size() - kListed) + " more.";
  return head;
}

// Reads the window's own vector through a reference, so a changed picture or value shows at the
// next refresh without copying. Rows and columns are 1-based, and a row out of range gives an
// empty cell.
class Import::Columns : public ui::ListSource {
 public:
  explicit Columns(const std::vector<Column>& c) : c_(c) {}
  int rows() const override { return static_cast<int>(c_.size()); }
  int columns() const override { return 3; }  // name, picture kind, the first line's value
  std::string cell(int row, int column) const override {
    if (row < 1 || row > rows()) return {};
    const Column& c = c_[static_cast<size_t>(row) - 1];
    return column == 1 ? c.name : column == 2 ? PictureKindText(c.picture, "Alpha-num") : c.value;
  }

 private:
  const std::vector<Column>& c_;
};

// Shows each field beside the column it takes. An unassigned field leaves both the "=" and the
// name blank; the lookup in c_ relies on assign() and autoAssign() storing only numbers of
// existing columns.
class Import::Targets : public ui::ListSource {
 public:
  Targets(const std::vector<Target>& t, const std::vector<Column>& c) : t_(t), c_(c) {}
  int rows() const override { return static_cast<int>(t_.size()); }
  int columns() const override { return 3; }  // field, "=", the column assigned
  std::string cell(int row, int column) const override {
    if (row < 1 || row > rows()) return {};
    const Target& t = t_[static_cast<size_t>(row) - 1];
    if (column == 1) return t.label;
    if (t.column == 0) return {};
    return column == 2 ? "=" : c_[static_cast<size_t>(t.column) - 1].name;
  }

 private:
  const std::vector<Target>& t_;
  const std::vector<Column>& c_;
};

Import::Import(const ImportSettings& settings)
    : PlainWindow(settings.name), settings_(settings), columnList_(std::make_unique<Columns>(columns_)),
      targetList_(std::make_unique<Targets>(targets_, columns_)) {
  setWindowResource("Import");
  usesFile(*settings.file);
  setStartControl(ctl::ColumnList);
  onAccepted(ctl::NextButton, [this] { next(); });
  onAccepted(ctl::PictureButton, [this] { askPicture(); });
  onAccepted(ctl::AssignButton, [this] { assign(true); });
  onAccepted(ctl::UnassignButton, [this] { assign(false); });
  onAccepted(ctl::AutoButton, [this] { autoAssign(); });
  onAccepted(ctl::MoreInformation, [this] { moreInformation(); });
  onAccepted(ctl::OkButton, [this] { ok(); });
  closesOnAccepted(ctl::CancelButton, Response::Cancelled);
  if (settings.helpOpensHelp)
    callsOnAccepted(ctl::HelpButton, "HelpBrowse");
  else
    onAccepted(ctl::HelpButton, [] {});
}

Import::~Import() {
  // Covers a window that goes away without CloseDownProcedure having closed the file; fileOpen_
  // keeps it from being closed twice.
  if (fileOpen_) CsvCloseImport();
}

ui::Bindings Import::Bindings() { return {.byLabel = {{"LOC:LineShown", &lineShown_}, {"LOC:Strip", &strip_}}}; }

void Import::PrepareProcedure() {
  ownResponse = Response::Cancelled;
  targets_.clear();
  for (std::string_view label : settings_.targets) {
    data::Field* f = settings_.file->findField(label);
    targets_.push_back({std::string(label), f ? f->variable : nullptr, 0});
  }
  if (CsvOpenImportFile("") == 0) ExitProcedure();
  fileOpen_ = true;
  if (CsvReadLine() == 0) ExitProcedure();
  columns_.clear();
  // The first line alone fixes how many columns there are. Fields that a later, longer line has
  // beyond them are ignored.
  while (CsvNextField() != data::csv::kNoField) {
    const std::string value = fieldText();
    columns_.push_back({"Field_" + std::to_string(columns_.size() + 1), kTextPicture, value.substr(0, kShownValue)});
  }
  // A column written bare in the second line is a number. (A line that
  // cannot be read is told when the run comes to it.)
  if (CsvReadLine(false) > 0) {
    for (Column& c : columns_) {
      const int kind = CsvNextField();
      if (kind == data::csv::kNoField) break;
      // For a second line of "Smith",12.50 the first column keeps the text picture and the second
      // gets the number picture. The user can change either with the picture button.
      if (kind == data::csv::kPlainField) c.picture = kNumberPicture;
    }
    CsvRewind(true);
    CsvReadLine();
  }
  line_ = 1;
  lineShown_ = "1";
  // A file whose first line is the program's own heading (every value one of
  // the fields' labels, as an export writes them) has its heading struck off.
  const bool heading = !columns_.empty() && std::all_of(columns_.begin(), columns_.end(), [&](const Column& c) {
    // One value that is no label is enough to make the line an ordinary record. The reverse is not
    // required: a file with only some of the fields still has a heading.
    const std::string_view value = text::trimRight(c.value);
    return std::any_of(targets_.begin(), targets_.end(), [&](const Target& t) { return t.label == value; });
  });
  if (heading) strip_ = "1";
}

void Import::ProcedureSettings() {
  ui::Window& w = *window();
  w.setListSource(ctl::ColumnList, columnList_.get());
  w.setListSource(ctl::TargetList, targetList_.get());
  if (!settings_.showsLineNumber) {
    ui::SetProperty(w, ctl::RecLabel, ui::PropHide, 1L);
    ui::SetProperty(w, ctl::LOC_LineShown, ui::PropHide, 1L);
  }
  highlight(ctl::ColumnList, columns_.empty() ? 0 : 1);
  highlight(ctl::TargetList, 1);
}

void Import::CloseDownProcedure() {
  if (fileOpen_) CsvCloseImport();
  fileOpen_ = false;
}

int Import::highlighted(int list) const {
  const int rows = list == ctl::ColumnList ? static_cast<int>(columns_.size()) : static_cast<int>(targets_.size());
  const int row = static_cast<int>(window()->propertyInt(list, ui::PropSelected));
  // Gives 0 when no valid row is selected, which the callers take as "nothing highlighted".
  return row >= 1 && row <= rows ? row : 0;
}

void Import::highlight(int list, int row) {
  ui::SetProperty(*window(), list, ui::PropSelected, static_cast<long>(row));
}

void Import::next() {
  if (CsvReadLine() == 0) {
    ui::SetProperty(*window(), ctl::NextButton, ui::PropDisabled, 1L);
    return;
  }
  lineShown_ = std::to_string(++line_);
  for (Column& c : columns_) {
    if (CsvNextField() == data::csv::kNoField) break;  // a short line keeps the later values
    c.value = fieldText().substr(0, kShownValue);
  }
  // autoAssign() compares labels with the values shown, which no longer come from the first line
  // once Next has moved on.
  ui::SetProperty(*window(), ctl::AutoButton, ui::PropDisabled, 1L);
  ui::SelectControl(*window(), ctl::ColumnList);
  RefreshWindow();
}

void Import::askPicture() {
  if (const int row = highlighted(ctl::ColumnList)) {
    Column& c = columns_[static_cast<size_t>(row) - 1];
    const std::string answer = AskPicture(c.picture);
    // An empty answer leaves the picture as it was. The picture belongs to the column, so it
    // applies to all fields that take that column.
    if (!answer.empty()) c.picture = answer;
  }
  ui::SelectControl(*window(), ctl::ColumnList);
  RefreshWindow();
}

void Import::assign(bool on) {
  const int target = highlighted(ctl::TargetList);
  const int column = highlighted(ctl::ColumnList);
  // Unassigning needs only a highlighted field; assigning needs a highlighted column too. A new
  // assignment replaces the field's earlier one.
  if (target == 0 || (on && column == 0)) return;
  targets_[static_cast<size_t>(target) - 1].column = on ? column : 0;
  ui::SelectControl(*window(), ctl::TargetList);
  RefreshWindow();
}

// Each target without a column takes the first column whose value in the
// first line is its label (exactly: case and leading blanks count).
void Import::autoAssign() {
  for (Target& t : targets_) {
    // Assignments made by hand are kept.
    if (t.column != 0) continue;
    for (size_t c = 0; c < columns_.size(); ++c) {
      if (text::trimRight(columns_[c].value) == t.label) {
        t.column = static_cast<int>(c) + 1;
        break;
      }
    }
  }
  // Auto takes the first line for a heading, so that line must not be added as a record.
  strip_ = "1";
  RefreshWindow();
}

void Import::moreInformation() {
  ui::SoundBeep();
  ui::ShowMessage(
      " The import/export program is intended for experienced computer users only! And is not supported without a "
      "service fee!!!||The basic concept is simple. Highlight the field in the left window, then highlight the field "
      "in the right window you want to|assign it to. Now press the assign button. Do this to all the fields you want "
      "to import.||[Assign] Button - This assigns the currently highlighted|Import Field to the currently highlighted "
      "Target Field.||[Unassign] Button - This button clears the assignment for| the currently highlighted Target "
      "Field.||[Auto] Button - If you have named your fields the same as this software, you can auto-assign all the "
      "fields at once.|| \"Strip header record (field names)\" Check Box - This controls whether the first record of "
      "the import file is ignored. ",
      "");
}

void Import::ok() {
  if (std::none_of(targets_.begin(), targets_.end(), [](const Target& t) { return t.column != 0; })) {
    ui::ShowMessage("You must select one or more fields to import.", "No Fields Selected for Import!",
                    ui::IconInformation);
    ui::SelectControl(*window(), ctl::ColumnList);
    return;
  }
  {
    // The inner block ends the run's life before the file it reads is closed.
    ImportRun run(settings_, columns_, targets_, text::trimRight(strip_.value()) == "1", CsvImportFileSize());
    run.run();
    ownResponse = run.ownResponse;
  }
  // Cleared so that neither CloseDownProcedure nor the destructor closes the file again.
  fileOpen_ = false;
  CsvCloseImport();
  closeWithResponse(ownResponse);
}

// Keeps the two lists in step: highlighting a column moves the other highlight to the first field
// that takes it, and highlighting a field moves it to that field's column. Where there is no
// assignment the other list stays as it is.
ui::AfterEvent Import::HandleEvent() {
  const ui::AfterEvent after = PlainWindow::HandleEvent();
  if (ui::CurrentEvent() != ui::Event::NewSelection) return after;
  if (ui::CurrentEventControl() == ctl::ColumnList) {
    const int column = highlighted(ctl::ColumnList);
    for (size_t t = 0; column && t < targets_.size(); ++t) {
      if (targets_[t].column == column) {
        highlight(ctl::TargetList, static_cast<int>(t) + 1);
        break;
      }
    }
  } else if (ui::CurrentEventControl() == ctl::TargetList) {
    if (const int target = highlighted(ctl::TargetList); target && targets_[static_cast<size_t>(target) - 1].column)
      highlight(ctl::ColumnList, targets_[static_cast<size_t>(target) - 1].column);
  }
  return after;
}

}  // namespace tolve

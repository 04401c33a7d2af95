#include "shell/stock/stock_report.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>
#include <vector>

#include "platform/data/error.h"
#include "platform/data/lost_connection.h"
#include "platform/report/printer.h"
#include "platform/ui/runtime.h"
#include "platform/values/ini.h"
#include "platform/values/text.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/files/open_data_file.h"
#include "shell/labels/label_definition.h"
#include "shell/registry/procedure_registry.h"
#include "shell/reports/choose_printer.h"
#include "shell/reports/print_status.h"
#include "shell/reports/report_texts.h"
#include "shell/stock/preview_kit.h"
#include "shell/tagging/tagging.h"
#include "shell/warnings/standard_warning.h"
#include "windows/StockProgress.h"

namespace tolve {

namespace {

namespace ctl = win::StockProgress;
constexpr WalkingProcedure::ProgressWindow kProgress{.resource = "StockProgress",
                                                     .userText = ctl::Progress_UserString,
                                                     .progressText = ctl::Progress_RecordsText,
                                                     .cancelButton = ctl::Progress_Cancel};

// The write-backs' transactions: how long one waits for another station and
// how much work one holds.
constexpr int kWriteBackWaitSeconds = 2;
constexpr auto kWriteBackFrame = std::chrono::milliseconds(250);
// A posting lost with the server's connection is tried again on a new one,
// every half second, for as long as a server restart takes.
constexpr auto kRepostFor = std::chrono::seconds(20);
constexpr auto kRepostPause = std::chrono::milliseconds(500);
// What the notes add of a printed record left unposted.
constexpr const char* kAskedAgain = "; the next print asks before printing it again";
// Why a record that may have printed elsewhere was not printed.
constexpr const char* kMaybePrinted =
    "it may have printed at a station that lost its connection to the data or ended before marking it printed; not "
    "printed here";

// The text output the reports that record every page offer.
constexpr const char* kTextOutputFile = "~REPORT.TXT";

// The settings key (in the report's own section of tolve.INI) naming the
// label definition the report used last.
constexpr const char* kLastDefinitionKey = "LabelDefinition";

// The title of the messages that say a report was not made or printed.
constexpr const char* kNotPrintedTitle = "Report Not Printed";

// The papers of the definition form that a printer takes, as a message
// says them: "Office Laser takes 8.5x11 and A4 paper."
std::string PapersTaken(const std::string& printer) {
  std::vector<std::string> taken;
  for (std::string_view rest = kPaperList; !rest.empty();) {
    const size_t bar = rest.find('|');
    const std::string_view line = rest.substr(0, bar);
    rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    const int code = PaperCodeOf(line);
    if (code != report::PaperCustom && !PrinterPaperNames(code).empty())
      taken.emplace_back(text::trim(line.substr(std::min<size_t>(3, line.size()))));
  }
  if (report::PrinterTarget::instance().customPaperRange()) taken.emplace_back("custom");
  if (taken.empty()) return printer + " takes none of the papers a label definition names.";
  std::string list;
  for (size_t i = 0; i < taken.size(); ++i) list += (i == 0 ? "" : i + 1 == taken.size() ? " and " : ", ") + taken[i];
  return printer + " takes " + list + " paper.";
}

std::string currentDirectory() {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::current_path(ec);
  return ec ? std::string() : p.string();
}

}  // namespace

SpecialStockReport::SpecialStockReport(std::string name, data::RecordFile& file, Variant variant)
    : WalkingProcedure(std::move(name), file, kProgress), variant_(variant) {
  setStartControl(0);
}

void SpecialStockReport::OpenProcedure() {
  report_ = report::LoadReport(reportResource_.empty() ? name() : reportResource_, ReportBindings());
  ShapeFace(report_->layout());
  face_ = measureFace();
  if (readsOnlyFields_) {
    std::vector<const Variable*> read = ownFields_;
    for (const Variable* v : report_->variables())
      if (file().fieldOf(*v)) read.push_back(v);
    setColumns(std::move(read));
  }
  pages_.clear();
  printed_.clear();
  notPrinted_.clear();
  notPosted_.clear();
  unlockedReads_ = false;
  printAgain_.reset();
  preview = reportOpened = cancelRequested = partialPreview = false;
  copiesWanted = 1;
  recordsPerTick = 25;
  PrepareReportTexts();
  const ReportDisplayStrings& texts = reportDisplayStrings();
  report::PrinterTarget& target = report::PrinterTarget::instance();

  // A run with nothing to print says so before it asks anything.
  if (!anythingToPrint()) {
    note(false);
    ExitProcedure();
  }
  if (!ReadyToPrint() || !ReviewRecords()) ExitProcedure();

  savedDirectory_ = currentDirectory();
  target.setCopies(1);

  // The definition first, one that holds the face highlighted: the user may
  // also make or change one on the way; one too small is refused there.
  Globals& g = globals();
  const Request request = g.ProcedureRequest.value();
  g.ProcedureRequest = Request::Select;
  loadStartingDefinition();
  FaceBeingPrinted() = face_;
  const Response definition = CallProcedure("BrowseDynaLbls");
  FaceBeingPrinted() = {};
  g.ProcedureRequest = request;
  if (definition != Response::Completed) ExitProcedure();
  // Whatever chose it, a definition too small prints nothing.
  if (RefuseLabelTooSmall(DYNALBLS, face_)) ExitProcedure();
  if (const std::string why = StockRefusal(DYNALBLS, face_); !why.empty()) {
    ui::ShowMessage(why, "Definition Refused", ui::IconExclamation, ui::ButtonOk);
    ExitProcedure();
  }
  ini::put("tolve.INI", name(), kLastDefinitionKey, text::trimRight(DYNALBLS.LabelName.value()));

  // A definition that names a printer not installed here prints on the
  // current printer: say so now, while the printer dialog can still stop it.
  const std::string named(text::trim(DYNALBLS.PrinterName.value()));
  if (!named.empty() && !target.hasPrinter(named)) {
    const std::string current = target.printerName();
    ui::ShowMessage(
        "The printer " + named + " that the label definition names is not installed.|" +
            (current.empty() ? std::string("No printer is installed.")
                             : "The report will print on " + current + " unless you choose another printer next."),
        "Printer Not Found", ui::IconExclamation, ui::ButtonOk);
  }

  const int copies = target.copies();
  target.setCopies(1);

  // The copies are asked here alone: a printer that cannot make them gets
  // the pages repeated (RepeatPagesForCopies).
  std::optional<ui::PrinterChoice> chosen =
      ChoosePrinter(texts.PrinterDlgTitle, ui::PrinterRequest::Print, {name(), report_->layout().title});
  if (!chosen) ExitProcedure();
  UsePrinterChoice(*chosen);
  // The printer or file chosen stays the current one for every later run, of
  // any report: only what this run sets on its own (a definition's printer,
  // the copies) is put back when it ends.
  savedPrinter_ = {target.printerName(), target.printToFile(), target.printFileName(), copies};
  printerSaved_ = true;
  // The paper is checked on the printer the run prints on (the definition's,
  // when it names one) before anything else is asked.
  if (!named.empty()) target.setPrinterName(named);
  if (refusePaper()) ExitProcedure();

  ui::SetMouseCursor(ui::CursorArrow);
  switch (ui::ShowMessage(texts.AskPrvwDialogText, texts.AskPrvwDialogTitle, ui::IconQuestion,
                          ui::ButtonYes | ui::ButtonNo | ui::ButtonCancel, ui::ButtonYes)) {
    case ui::ButtonYes:
      preview = true;
      break;
    case ui::ButtonNo:
      preview = false;
      break;
    default:
      ExitProcedure();
  }

  g.ProcedureRequest = Request::None;
  g.ProcedureResponse = Response::None;
  response_ = Response::Cancelled;
  std::vector<data::RecordFile*> files;
  if (usesTags()) files.push_back(&TagFile_);
  files.push_back(&file());
  files.insert(files.end(), extraFiles_.begin(), extraFiles_.end());
  try {
    for (data::RecordFile* f : files) {
      AcquireFile(*f);
      acquired_.push_back(f);
    }
  } catch (const FileNotOpened&) {
    releaseReportFiles();  // the run ends before it began: what it took is given back
    throw;
  }
  PrepareProcedure();
  startCounting();

  ui::SetCurrentKeyCode(0);
  openProgressWindow(preview ? texts.ProgWinTitlePrvw : texts.ProgWinTitlePrnt, texts.ProgWinPctText,
                     texts.ProgWinUsrText);
  ui::SetProperty(*window(), ctl::Progress_Thermometer, ui::PropHide, 0L);
  ProcedureSettings();
}

bool SpecialStockReport::anythingToPrint() {
  bool any = false;
  const int rc = ReviewEachRecord([&any] {
    any = true;
    return false;
  });
  return any || rc != data::kRecordNotAvailable;  // a read error: the run reports it
}

int SpecialStockReport::ReviewEachRecord(const std::function<bool()>& visit) {
  std::vector<data::RecordFile*> files;
  if (usesTags()) files.push_back(&TagFile_);
  files.push_back(&file());
  for (data::RecordFile* f : files) AcquireFile(*f);
  const int rc = EachRecordToWalk(visit);
  for (auto it = files.rbegin(); it != files.rend(); ++it) ReleaseFile(**it);
  return rc;
}

bool SpecialStockReport::ReviewRecords() {
  refusedBefore_.clear();
  return ReviewRefusals();
}

bool SpecialStockReport::ReviewRefusals() {
  if (!refusesRecords_) return true;
  std::vector<std::string> refused;
  int toPrint = 0;
  const int rc = ReviewEachRecord([&] {
    if (!StillToPrint()) return true;
    const std::string why = RefusalOfRecord();
    if (why.empty()) {
      ++toPrint;
      Reviewed();
    } else if (std::string& said = refusedBefore_[file().recordPointer()]; said != why) {
      said = why;
      refused.push_back(RecordName() + ": " + why);
    }
    return true;
  });
  if (rc != data::kRecordNotAvailable) return true;  // a read failed: the run reports it
  if (!refused.empty()) {
    std::string text = notes_.notPrinted;
    for (const std::string& r : refused) text += "|" + r;
    ui::ShowMessage(text, notes_.notPrintedTitle, ui::IconExclamation, ui::ButtonOk);
  } else if (toPrint == 0) {
    note(false);
  }
  return toPrint > 0;
}

void SpecialStockReport::NoteRefused(const std::string& why) {
  const auto said = refusedBefore_.find(file().recordPointer());
  if (said == refusedBefore_.end() || said->second != why) NoteNotPrinted(RecordName() + ": " + why);
}

StockFace SpecialStockReport::measureFace() const {
  StockFace face;
  // What one face is, from the report's title ("Checks": "a check").
  std::string what(text::trim(report_->layout().title));
  for (char& c : what)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (!what.empty() && what.back() == 's') what.pop_back();
  face.what = what.empty()
                  ? std::string("one face")
                  : (std::string_view("aeiou").find(what.front()) != std::string_view::npos ? "an " : "a ") + what;
  const report::Band* band = report_->detail(detailBand_);
  if (!band) return face;
  face.width = Distance::thousandths(band->width);
  face.height = Distance::thousandths(std::min(band->height, std::max(0, band->y) + report_->contentBottom(*band)));
  return face;
}

void SpecialStockReport::loadStartingDefinition() {
  DynalblsFile& def = DYNALBLS;
  AcquireFile(def);
  def.clear();
  const std::string last = ini::get("tolve.INI", name(), kLastDefinitionKey);
  if (!text::isBlank(last)) {
    def.LabelName = last;
    if (def.get(def.LabelNameKey) == 0 && LabelHolds(def, face_)) {
      ReleaseFile(def);
      return;
    }
  }
  // The closest fit: the smallest label that holds the face as designed (its
  // whole band: an envelope's, not just its address block), else the
  // smallest that holds what the face prints; the first by name among equals.
  StockFace designed = face_;
  if (const report::Band* band = report_->detail(detailBand_)) designed.height = Distance::thousandths(band->height);
  std::string best;
  bool bestDesigned = false;
  int64_t bestArea = 0;
  def.setKeyOrder(def.LabelNameKey);
  while (def.next() == 0) {
    if (!LabelHolds(def, face_)) continue;
    const bool holdsDesign = LabelHolds(def, designed);
    const int64_t area =
        int64_t{Inches(def.LabelWidth.value()).inThousandths()} * Inches(def.LabelHeight.value()).inThousandths();
    if (best.empty() || (holdsDesign && !bestDesigned) || (holdsDesign == bestDesigned && area < bestArea)) {
      best = def.LabelName.value();
      bestDesigned = holdsDesign;
      bestArea = area;
    }
  }
  def.clear();
  if (!best.empty()) {
    def.LabelName = best;
    if (def.get(def.LabelNameKey) != 0) def.clear();
  }
  ReleaseFile(def);  // none holds the face: the browse opens on the first
}

// A paper the printer lacks, or a custom size outside those it takes, ends
// the run: said with the stock and what the printer takes. No printer at all
// is said as such.
bool SpecialStockReport::refusePaper() {
  const ReportDisplayStrings& texts = reportDisplayStrings();
  report::PrinterTarget& target = report::PrinterTarget::instance();
  DynalblsFile& def = DYNALBLS;
  const int code = PaperCodeOf(def.PaperName.value());
  if (!target.printToFile() && text::isBlank(target.printerName())) {
    // No printer to ask for the paper: say why, not that it lacks the paper.
    const std::string why = target.backend().whyNoPrinter();
    ui::ShowMessage((why.empty() ? std::string("No printer is chosen.") : why) +
                        "|Choose a printer, or the PDF file, in the printer dialog.",
                    "No Printer", ui::IconExclamation, ui::ButtonOk);
    aborted_ = true;
    response_ = Response::Cancelled;
    return true;
  }
  // The stock named by its name and size, not by the paper's code.
  std::string refused;
  const std::string printer(text::trimRight(target.printerName()));
  if (PrinterPaperNames(code).empty()) {
    refused = texts.DynLblErrText1 + printer + texts.DynLblErrText2 + " " + StockText(def) + "||" +
              PapersTaken(printer) + "||Choose another printer, or a definition of paper it takes.";
  } else if (const auto range = target.customPaperRange(); code == report::PaperCustom && range) {
    const Distance width = Inches(def.PaperWidth.value()), height = Inches(def.PaperHeight.value());
    if (!range->holds(width, height))
      refused = texts.DynLblErrText1 + printer + " takes custom paper from " + InchesText(range->smallest.width) +
                " x " + InchesText(range->smallest.height) + " in to " + InchesText(range->largest.width) + " x " +
                InchesText(range->largest.height) + " in;|" + StockText(def) +
                " is outside that.||Choose another printer, or a definition of paper it takes.";
  }
  if (!refused.empty()) {
    ui::ShowMessage(refused, texts.DynLblErrTitle, ui::IconExclamation, ui::ButtonOk);
    aborted_ = true;
    response_ = Response::Cancelled;
    return true;
  }
  return false;
}

void SpecialStockReport::ApplyLabelDefinition() {
  report::PrinterTarget& target = report::PrinterTarget::instance();
  DynalblsFile& def = DYNALBLS;
  // A definition that names a printer prints there, whatever the dialog chose.
  if (!text::trim(def.PrinterName.value()).empty()) target.setPrinterName(text::trimRight(def.PrinterName.value()));
  reportOpened = true;

  if (std::to_string(target.copies()) != report_->property(report::PropCopies))
    report_->setProperty(report::PropCopies, std::to_string(target.copies()));
  copiesWanted = std::atoi(report_->property(report::PropCopies).c_str());
  const bool collate = report_->property(report::PropCollate) == "1";
  if (collate) report_->setProperty(report::PropCopies, "1");

  if (refusePaper()) ExitProcedure();  // said before the questions; the printer may have changed since
  // The label holds the face (refused before otherwise): faces follow one
  // another a label apart.
  tolve::ApplyLabelDefinition(*report_, def, detailBand_);

  const int copies = std::atoi(report_->property(report::PropCopies).c_str());
  queueBound_ =
      variant_ == Variant::A || preview || (copies > 1 && PrinterSupports(report::PropCopies) != 1) || collate;
  // Without a queue the report prints page by page, as the pages are made;
  // a queue not previewed holds its pages without page files.
  report_->setPreviewQueue(queueBound_ ? &pages_ : nullptr, preview);
}

void SpecialStockReport::ShowProgress() {
  advancePercentage();
  ui::SetProperty(*window(), kProgress.progressText, ui::PropText,
                  std::to_string(recordsRead) + " " + reportDisplayStrings().ProgWinRecText);
  ui::DisplayControls(*window(), 0, 0);
}

bool SpecialStockReport::WalkRecord() {
  BeforePrintBand();
  if (!report_->printBand(detailBand_)) {
    failRun("The report could not be made.|" + report_->error());
    return false;
  }
  if (writesBack_) printed_.push_back({file().recordPointer(), report_->pageNumber(), file().recordVersion()});
  AfterPrintBand();
  return true;
}

void SpecialStockReport::failRun(const std::string& message) {
  failed_ = true;
  ui::ShowMessage(message, kNotPrintedTitle, ui::IconHand, ui::ButtonOk);
  response_ = Response::Cancelled;
  endWalk();
}

void SpecialStockReport::EndSlice(bool atEnd) {
  if (!atEnd) return;
  completed_ = true;
  response_ = Response::Completed;
  endWalk();
}

// Cancel asks first; while previewing with pages made, whether to preview
// them, go on a record at a time, or stop.
void SpecialStockReport::CancelPressed() {
  const ReportDisplayStrings& texts = reportDisplayStrings();
  if (ui::ShowMessage(texts.CancelAreYouSureText, texts.CancelAreYouSureTitle, ui::IconQuestion,
                      ui::ButtonYes | ui::ButtonNo, ui::ButtonNo) != ui::ButtonYes)
    return;  // the run goes on
  cancelRequested = true;
  recordsPerTick = 1;
  if (preview && !pages_.empty()) {
    switch (ui::ShowMessage(texts.CancelPrvwPartialText, texts.CancelPrvwPartialTitle, ui::IconQuestion,
                            ui::ButtonYes | ui::ButtonNo | ui::ButtonIgnore, ui::ButtonNo)) {
      case ui::ButtonYes:
        response_ = Response::Completed;
        partialPreview = true;
        break;
      case ui::ButtonIgnore:
        cancelRequested = false;  // goes on, a record at a time
        return;
      default:
        response_ = Response::Cancelled;
        break;
    }
  } else {
    response_ = Response::Cancelled;
  }
  endWalk();
}

ui::AfterEvent SpecialStockReport::HandleEvent() {
  if (ui::CurrentKeyCode() == ui::KeyEsc) {
    ui::SetCurrentKeyCode(0);
    ui::PostEvent(*window(), ui::Event::Accepted, kProgress.cancelButton);
    return ui::AfterEvent::SkipDefault;
  }
  return WalkingProcedure::HandleEvent();
}

void SpecialStockReport::note(bool previewing) {
  const ReportDisplayStrings& t = reportDisplayStrings();
  ui::ShowMessage(previewing ? t.NothingToPrvwText : t.NothingToPrntText,
                  previewing ? t.NothingToPrvwTitle : t.NothingToPrntTitle, ui::IconExclamation, ui::ButtonOk);
}

void SpecialStockReport::tellRunNotes() {
  if (notPrinted_.empty() && notPosted_.empty()) return;
  std::string text;
  auto list = [&text](const char* head, const std::vector<std::string>& records) {
    if (records.empty()) return;
    if (!text.empty()) text += "||";
    text += head;
    for (const std::string& r : records) text += "|" + r;
  };
  list(notes_.notPrinted, notPrinted_);
  list(notes_.notPosted, notPosted_);
  ui::ShowMessage(text, notPrinted_.empty() ? notes_.notPostedTitle : notes_.notPrintedTitle, ui::IconExclamation,
                  ui::ButtonOk);
  notPrinted_.clear();
  notPosted_.clear();
}

void SpecialStockReport::reportFailure(const std::string& what) {
  ui::ShowMessage(what + "|" + report_->error(), kNotPrintedTitle, ui::IconHand, ui::ButtonOk);
}

bool SpecialStockReport::flushPages() {
  report::PrinterTarget& target = report::PrinterTarget::instance();
  // Which page each page file is: what is left in the queue is what prints.
  std::map<std::string, int> pageOf;
  for (size_t i = 0; i < recordedPages_.size(); ++i) pageOf[recordedPages_[i]] = static_cast<int>(i) + 1;
  std::set<int> printing;
  for (const std::string& p : pages_)
    if (auto it = pageOf.find(p); it != pageOf.end()) printing.insert(it->second);
  markPrinting(printing);
  if (pages_.empty()) return false;

  const int copies = std::max(1, std::atoi(report_->property(report::PropCopies).c_str()));
  const bool collate = report_->property(report::PropCollate) == "1" || target.collate();
  const int printerCopies = target.copies();
  target.setCopies(copies);
  RepeatPagesForCopies(pages_, copies, collate);
  const bool ok = report_->setProperty(report::PropFlushPreview, "1");
  target.setCopies(printerCopies);
  if (!ok) {
    reportFailure("The report could not be printed.");
    return false;
  }
  ShowPrintedJob();
  writeBack(printing);
  return true;
}

RecordClaims& SpecialStockReport::claims() {
  if (!claims_) claims_ = std::make_unique<RecordClaims>(file());
  return *claims_;
}

// Asked once a run, at the first such record; the answer holds for the others.
bool SpecialStockReport::AskToPrintAgain(int64_t pointer) {
  const std::string name = RecordName();
  if (!printAgain_)
    printAgain_ = ui::ShowMessage(
                      (name.empty() ? std::string("A record") : name) +
                          " may have printed already: a station printing it lost its connection to the data, or "
                          "its run ended before marking it printed; others may be so too.|Print them again in "
                          "this run? Answer Yes only once you know that their pages did not print.",
                      "Printed Before?", ui::IconQuestion, ui::ButtonYes | ui::ButtonNo, ui::ButtonNo) == ui::ButtonYes;
  if (*printAgain_ && claims().takeOver(pointer)) return true;
  NoteNotPrinted(name + ": " + kMaybePrinted);
  return false;
}

// Read under the file's write lock, when it can be had here: a station that
// found the record free before this run claimed it, and is writing it now,
// has written it first (the write routines look for the claim under that
// lock). A file another station keeps locked (an import) is read without it
// for the rest of the run: the posting still finds a change made meanwhile.
int SpecialStockReport::ReadAsStoredNow(int64_t pointer) {
  endReads();
  const bool locked = !unlockedReads_ && !data::inTransaction() && data::logout(kWriteBackWaitSeconds, {&file()}) == 0;
  if (!locked && !data::inTransaction()) unlockedReads_ = true;
  const int rc = file().getByPointer(pointer);
  if (locked) data::commit();
  return rc;
}

// The claims of the records on the pages about to print are marked printing
// (a reprint, never claimed, has none); a page holding a record the run no
// longer holds (another station took it over while this station's connection
// was lost) leaves the queue, and its records are named as not printed here.
void SpecialStockReport::markPrinting(std::set<int>& printing) {
  if (!claims_) return;
  std::vector<int64_t> going;
  for (const Printed& p : printed_)
    if (printing.count(p.page) && claims_->holds(p.pointer)) going.push_back(p.pointer);
  const std::vector<int64_t> lost = claims_->markPrinting(going);
  if (lost.empty()) return;
  auto isLost = [&lost](int64_t pointer) { return std::find(lost.begin(), lost.end(), pointer) != lost.end(); };
  std::set<int> dropped;
  for (const Printed& p : printed_)
    if (printing.count(p.page) && isLost(p.pointer)) dropped.insert(p.page);
  const std::string why =
      claims_->error().empty()
          ? std::string(
                "another station took it over while this station's connection to the data was lost; it was "
                "not printed here")
          : "it could not be reserved for printing (" + claims_->error() + "); it was not printed";
  for (const Printed& p : printed_) {
    if (!dropped.count(p.page)) continue;
    const std::string name = file().getByPointer(p.pointer) == 0 ? RecordName() : std::string();
    NoteNotPrinted((name.empty() ? "record " + std::to_string(p.pointer) : name) + ": " +
                   (isLost(p.pointer) ? why : "it shares a page with one that was not printed"));
  }
  for (int page : dropped) {
    printing.erase(page);
    std::erase(pages_, recordedPages_[static_cast<size_t>(page) - 1]);
  }
}

// The write-backs share one transaction for at most a quarter second of work
// at a time, as the processes' writes do: a failed write undoes that record
// alone. Each record is read again, watched, and posted only when no station
// wrote it since the read its page was made from. What the server's lost
// connection kept from being posted is posted again on a new one; what still
// is not is named, and its claim stays marked printing so that no run prints
// it again without asking.
void SpecialStockReport::writeBack(const std::set<int>& pagesPrinted) {
  if (!writesBack_) return;
  std::vector<Printed> pending;
  std::set<int64_t> seen;
  for (const Printed& p : printed_)
    if (pagesPrinted.count(p.page) && seen.insert(p.pointer).second) pending.push_back(p);
  const auto until = std::chrono::steady_clock::now() + kRepostFor;
  std::string why;
  for (;;) {
    const size_t noted = notPosted_.size();
    bool lostConnection = false;
    pending = postPrinted(pending, why, lostConnection);
    if (pending.empty() || !lostConnection || std::chrono::steady_clock::now() >= until) break;
    notPosted_.resize(noted);  // said again by the next try, or by its end
    std::this_thread::sleep_for(kRepostPause);
  }
  for (const Printed& p : pending) {
    if (claims_) claims_->keep(p.pointer);
    const size_t noted = notPosted_.size();
    if (file().getByPointer(p.pointer) == 0 && PostsPrinted()) {
      const std::string name = RecordName();
      if (std::none_of(notPosted_.begin(), notPosted_.begin() + static_cast<std::ptrdiff_t>(noted),
                       [&name](const std::string& n) { return n.starts_with(name + ":"); }))
        NoteNotPosted(name + ": " + why + kAskedAgain);
    } else {
      NoteNotPosted("record " + std::to_string(p.pointer) + ": " + why + kAskedAgain);
    }
  }
}

// One try at posting: returns the records whose posting did not stand (their
// read, write or commit failed), `why` the last reason and `lostConnection`
// whether the server's connection was lost on the way.
std::vector<SpecialStockReport::Printed> SpecialStockReport::postPrinted(const std::vector<Printed>& records,
                                                                         std::string& why, bool& lostConnection) {
  using Clock = std::chrono::steady_clock;
  std::vector<Printed> failed, frame;
  bool framed = false;
  Clock::time_point framedAt;
  auto failure = [&] {
    why = data::errorText();
    if (!data::fileErrorText().empty()) why = data::fileErrorText();
    if (data::errorIsConnectionLost()) lostConnection = true;
  };
  auto commitFrame = [&] {
    if (!framed) return;
    framed = false;
    if (data::commit() != 0) {
      failure();
      failed.insert(failed.end(), frame.begin(), frame.end());
    }
    frame.clear();
  };
  for (const Printed& p : records) {
    RecordPrinted(p.pointer);
    if (!framed && data::logout(kWriteBackWaitSeconds, {&file()}) == 0) {
      framed = true;
      framedAt = Clock::now();
    }
    if (framed) data::markTransaction();
    file().watch();
    if (file().getByPointer(p.pointer) != 0) {
      failure();
      commitFrame();
      if (data::errorCode() == data::kRecordNotFound || data::errorCode() == data::kRecordNotAvailable)
        StandardWarningWithText(Warning::RecordRetrievalError, file().label());
      else
        failed.push_back(p);
      continue;
    }
    if (!PostsPrinted()) continue;
    if (file().recordVersion() != p.version) {
      NoteNotPosted(RecordName() + ": " + notes_.changedElsewhere);
      continue;
    }
    if (WriteBackPrinted()) {
      if (framed) frame.push_back(p);
    } else {
      failure();
      if (framed) data::rollbackToMark();
      failed.push_back(p);
    }
    if (framed && Clock::now() - framedAt >= kWriteBackFrame) commitFrame();
  }
  commitFrame();
  return failed;
}

// Ends the last of the recorded pages and readies them for output: false
// (the run cancelled) when the page cannot be made or nothing was recorded.
bool SpecialStockReport::finishRecordedPages(bool previewing) {
  if (!report_->endPage()) {
    reportFailure("The report could not be made.");
    response_ = Response::Cancelled;
    return false;
  }
  if (pages_.empty()) {
    note(previewing);
    response_ = Response::Cancelled;
    return false;
  }
  report_->setProperty(report::PropCopies, std::to_string(copiesWanted));
  recordedPages_ = pages_;
  return true;
}

void SpecialStockReport::endPreviewing() {
  if ((response_ == Response::Completed && completed_) || partialPreview) {
    if (!finishRecordedPages(true)) return;
    ReportPreviewOptions options;
    if (variant_ == Variant::A) options.textOutputFile = kTextOutputFile;
    const int result = ShowReportPreview(pages_, options);
    globals().ProcedureResponse = result == ReportPreviewPrint ? Response::Completed : Response::Cancelled;
    response_ = result == ReportPreviewPrint && flushPages() ? Response::Completed : Response::Cancelled;
  } else if (!reportOpened) {
    note(true);
    response_ = Response::Cancelled;
  }
}

void SpecialStockReport::endPrinting() {
  if (!reportOpened) {
    if (!failed_) note(false);
    response_ = Response::Cancelled;
    return;
  }
  if (queueBound_) {
    if (!completed_) {  // cancelled or failed: the recorded pages go unprinted
      response_ = Response::Cancelled;
      return;
    }
    if (!finishRecordedPages(false)) return;
    response_ = flushPages() ? Response::Completed : Response::Cancelled;
    return;
  }
  // Printed page by page: closing the report ends the print job.
  if (failed_) {
    report_->close();
    response_ = Response::Cancelled;
    return;
  }
  const bool ok = report_->endPage() && report_->close();
  if (!ok) {
    reportFailure("The report could not be printed.");
    response_ = Response::Cancelled;
    return;
  }
  ShowPrintedJob();
  std::set<int> printing;
  for (int p = 1; p <= report_->pagesFinished(); ++p) printing.insert(p);
  writeBack(printing);
  if (!completed_) response_ = Response::Cancelled;
}

void SpecialStockReport::restorePrinter() {
  if (!printerSaved_) return;
  printerSaved_ = false;
  report::PrinterTarget& target = report::PrinterTarget::instance();
  target.setPrinterName(savedPrinter_.name);
  target.setPrintToFile(savedPrinter_.toFile);
  target.setPrintFileName(savedPrinter_.fileName);
  target.setCopies(savedPrinter_.copies);
}

void SpecialStockReport::releaseReportFiles() {
  for (auto it = acquired_.rbegin(); it != acquired_.rend(); ++it) ReleaseFile(**it);
  acquired_.clear();
}

void SpecialStockReport::CloseDownProcedure() {
  closeView();
  if (!aborted_ && !acquired_.empty()) {
    if (preview)
      endPreviewing();
    else
      endPrinting();
  }
  if (report_) {
    report_->close();
    report_.reset();
  }
  restorePrinter();
  pages_.clear();
  releaseReportFiles();
  // Posted: the records are let go before the user reads what was left.
  if (claims_) claims_->releaseAll();
  tellRunNotes();
  if (!savedDirectory_.empty() && currentDirectory() != savedDirectory_) {
    std::error_code ec;
    std::filesystem::current_path(savedDirectory_, ec);
  }
  ui::SetMouseCursor(ui::CursorArrow);
  ownResponse = response_ == Response::Completed ? Response::Completed : Response::Cancelled;
}

}  // namespace tolve

#pragma once
// The skeleton of the reports on special stock: one record per label, card,
// check, draft, envelope or invoice on pre-cut or pre-printed paper.
//
// A run with nothing to print says "Nothing to Print." before it asks
// anything. Otherwise the user chooses a label and paper definition
// (BrowseDynaLbls in select mode) whose label holds the report's face: the
// face is as wide as its detail band is declared (a check's MICR line is
// placed from that edge) and as tall as what it prints reaches, within the
// band's declared height. The browse opens on the definition the report used
// last (key "LabelDefinition" of the report's section in tolve.INI) while it
// holds the face, else on the smallest label that holds the whole declared
// band, else on the smallest that holds the face; it refuses one too small,
// naming both sizes, before anything prints. The label's size is the pitch:
// faces follow one another a label apart; a face may refuse the stock
// (StockRefusal: a check's MICR line off its band). Then the user chooses the
// printer (the printer dialog, which offers a PDF file; what is chosen stays
// the current printer for later runs of any report) and whether to preview. A
// paper the printer (the definition's, when it names one) lacks, or a custom
// size outside the sizes it takes, ends the run as soon as the printer is
// chosen, before the preview question, naming the stock by its name and size
// and the papers the printer takes. The definition is applied to the printer and
// the report on the first record to print; the records are then printed a slice per timer tick under a progress window
// that counts the records read, and the recorded pages are shown in the preview kit or printed. Variant A records every
// page (and offers text output); variant B records pages only when previewing, when collating or when the printer
// cannot make the copies itself, and otherwise prints page by page as the pages are made.
//
// Posting reports write back only what reached the printer or the file: a
// report that overrides WriteBackPrinted() gets one call per record whose
// page was printed and that PostsPrinted(), with the record in its file's
// buffer as stored now, after the output succeeded; the calls share a
// transaction a quarter second at a time. A preview left without printing
// writes nothing back. A record is posted only as its page showed it: one
// written by another station between its page and its posting is not
// posted, and is named after the run. Such a report claims each record
// (claims()) before making its page; the claims end once the run has posted.
//
// The records a run leaves unprinted (NoteNotPrinted) or printed but not
// posted (NoteNotPosted) are named in one message when it ends, under the
// report's RunNotes.
//
//   class PrintLabelsByZip : public SpecialStockReport {
//    public:
//     PrintLabelsByZip() : SpecialStockReport("PrintLabelsByZip", MAIL, Variant::B) {
//       setOrder(&MAIL.KeyZip);
//       setRecordTest(RecordTest::TaggedWhenAny, NamesTagTable);
//     }
//    protected:
//     report::ReportBindings ReportBindings() override { return {.inOrder = {&MAIL.FirstName, ...}}; }
//   };
//
// The report is resources/reports/<name>.rpt; its detail band is printed by
// number (report::kDetailBand unless setDetailBand says otherwise). ProcedureResponse on
// return: 1 when printed (directly or from the preview), 2 otherwise.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/data/record_file.h"
#include "platform/report/report.h"
#include "platform/report/report_loader.h"
#include "shell/labels/label_definition.h"
#include "shell/claims/claims.h"
#include "shell/walk/walking_procedure.h"

namespace tolve {

class SpecialStockReport : public WalkingProcedure {
 public:
  enum class Variant { A, B };

  SpecialStockReport(std::string name, data::RecordFile& file, Variant variant);

  // What the message after the run says of the records it left: its titles
  // (when some were not printed, when all were but some not posted), the
  // texts the records follow, and why one changed at another station was not
  // posted.
  struct RunNotes {
    const char* notPrintedTitle = "Records Not Printed";
    const char* notPrinted = "These records were not printed:";
    const char* notPostedTitle = "Records Not Posted";
    const char* notPosted = "These records were printed but not posted:";
    const char* changedElsewhere =
        "changed at another station while printing: its page shows the old values; void it and print it again";
  };

  // Run state.
  bool preview = false;
  bool reportOpened = false;
  int copiesWanted = 1;
  bool cancelRequested = false;
  bool partialPreview = false;

 protected:
  // ---- Declarations ----
  void setDetailBand(int number) { detailBand_ = number; }
  int detailBand() const { return detailBand_; }
  // Prints the structure of another procedure's report (a face it changes).
  void setReportResource(std::string procedure) { reportResource_ = std::move(procedure); }
  // A further file the report reads (opened after the main file).
  void readsFile(data::RecordFile& file) { extraFiles_.push_back(&file); }
  // The fields of the file the report's own code reads (BeforePrintBand and
  // every other override): with this, the walk reads those and the ones the
  // report prints or breaks on, not whole records.
  //   readsOnlyFields({&MAIL.FirstName, &MAIL.Zip});
  void readsOnlyFields(std::vector<const Variable*> fields) {
    ownFields_ = std::move(fields);
    readsOnlyFields_ = true;
  }

  // ---- What a report fills in ----
  virtual report::ReportBindings ReportBindings() { return {}; }
  // The face's own places, as soon as the report is loaded: what the report
  // prints differently from its structure (another style's face, a sheet's
  // stub). The face's size is measured after.
  virtual void ShapeFace(report::ReportLayout& /*layout*/) {}
  // The report's own work for the record before its band prints, and the
  // record work beside the printed band.
  virtual void BeforePrintBand() {}
  virtual void AfterPrintBand() {}
  // Whether the printed record, as stored now (in its file's buffer), is
  // posted: WriteBackPrinted is called, when its page showed it as it is.
  virtual bool PostsPrinted() const { return true; }
  // Writes back one printed record (in its file's buffer, read watched: a
  // put fails when another station writes it meanwhile). False when the
  // write failed: the report has noted it, and the other printed records
  // are still written back.
  virtual bool WriteBackPrinted() { return true; }
  // Told of each record whose page was printed, before its write-back, also
  // when the record can no longer be read.
  virtual void RecordPrinted(int64_t /*pointer*/) {}
  // Whether the report writes back (then the records printed are remembered).
  void setWritesBack(bool on) { writesBack_ = on; }
  // The run's hold on the records of its file it posts (made at first use).
  RecordClaims& claims();
  // A record in the buffer that claims() refused as maybePrinted(): the user
  // is asked, once a run, whether to print such records again (No by
  // default); true when the run now holds it, else it is named as not printed.
  bool AskToPrintAgain(int64_t pointer);
  // Reads the record as stored now into the buffer, past the snapshot the
  // walk's slices read in: once the run holds it, what its page is made
  // from. The error when it could not be read (33/35: it is gone).
  int ReadAsStoredNow(int64_t pointer);

  void setRunNotes(const RunNotes& notes) { notes_ = notes; }
  // A record the run did not print, or printed and did not post: "its name:
  // why", named after the run.
  void NoteNotPrinted(std::string what) { notPrinted_.push_back(std::move(what)); }
  void NoteNotPosted(std::string what) { notPosted_.push_back(std::move(what)); }
  // The record in the buffer as the run's notes name it.
  virtual std::string RecordName() const { return {}; }
  // Ends the run as failed: the message shown, nothing output or written
  // back. Before the walk starts (PrepareProcedure), no record is read.
  void failRun(const std::string& message);
  // Whether the report can print at all, asked once it is known that there
  // are records to print and before any other question; false ends the run
  // (the report has said why).
  virtual bool ReadyToPrint() { return true; }
  // Why the face cannot print as it must on the stock of the definition
  // chosen (in `def`'s buffer; `face` as measured), said as soon as it is
  // chosen; empty when it can.
  virtual std::string StockRefusal(const DynalblsFile& /*def*/, const StockFace& /*face*/) const { return {}; }
  // Looks over the records the run would print, after ReadyToPrint and
  // before any question (the definition, the printer, the preview); false
  // ends the run (the report has said why). A report that refuses records
  // (setRefusesRecords) has its refusals said here, "its name: why" under
  // its RunNotes, and a run left with nothing to print ends.
  virtual bool ReviewRecords();
  // The review's look again, once an answer changed what the run prints:
  // the refusals the review had not said yet are said (none is said twice).
  bool ReviewRefusals();
  // Declares that the report refuses records: RefusalOfRecord says why.
  void setRefusesRecords() { refusesRecords_ = true; }
  // Whether the record in the buffer, one the walk takes, is one the run
  // prints at all (else it is passed over without a word).
  virtual bool StillToPrint() const { return true; }
  // Why the record in the buffer cannot be printed; "" when it can (then
  // ready to print).
  virtual std::string RefusalOfRecord() { return {}; }
  // Told of each record the review found to print.
  virtual void Reviewed() {}
  // For FilterRecord: the record in the buffer refused now, said after the
  // run unless the review said so already.
  void NoteRefused(const std::string& why);
  // For ReviewRecords: each record the walk would take by its filter and
  // record test, in its file's buffer, until `visit` returns false (the
  // files opened for the look and closed again). 0, or the read's error
  // (33 at the end).
  int ReviewEachRecord(const std::function<bool()>& visit);

  report::Report* report() const { return report_.get(); }
  const std::vector<std::string>& pageQueue() const { return pages_; }
  Variant variant() const { return variant_; }

  // The frame.
  void OpenProcedure() override;
  ui::AfterEvent HandleEvent() override;
  void CloseDownProcedure() override;

  // The walk.
  void FirstRecordTaken() override { ApplyLabelDefinition(); }
  bool WalkRecord() override;
  void EndSlice(bool atEnd) override;
  void CancelPressed() override;
  // The records read ("n Records Read") beside the percentage.
  void ShowProgress() override;

  // Applies the chosen definition (the DYNALBLS buffer) to the printer and the
  // report: printer, copies, the paper check, paper, area, label and shifts,
  // and the page queue. Ends the procedure when the printer lacks the paper.
  virtual void ApplyLabelDefinition();

 private:
  struct SavedPrinter {
    std::string name;
    bool toFile = false;
    std::string fileName;
    int copies = 1;
  };

  // Says why the printer cannot take the definition's paper (or that no
  // printer is chosen), and marks the run ended; false when it can.
  bool refusePaper();
  // Whether any record passes the filter and the record test (the files
  // opened for the look and closed again).
  bool anythingToPrint();
  // What one face needs of a label, measured on the shaped report.
  StockFace measureFace() const;
  // Puts the definition for the browse to open on in the DYNALBLS buffer:
  // the one this report used last while it holds the face, else the smallest
  // that holds it; the buffer cleared when none does.
  void loadStartingDefinition();
  bool finishRecordedPages(bool previewing);
  void endPreviewing();
  void endPrinting();
  bool flushPages();
  void markPrinting(std::set<int>& printing);
  void writeBack(const std::set<int>& pagesPrinted);
  void releaseReportFiles();
  void restorePrinter();
  void tellRunNotes();
  void note(bool previewing);
  void reportFailure(const std::string& what);

  Variant variant_;
  int detailBand_ = report::kDetailBand;
  StockFace face_;
  bool writesBack_ = false;
  std::vector<data::RecordFile*> extraFiles_;
  bool readsOnlyFields_ = false;
  std::vector<const Variable*> ownFields_;
  std::string reportResource_;

  std::unique_ptr<report::Report> report_;
  std::vector<std::string> pages_;
  std::vector<data::RecordFile*> acquired_;
  // Each printed record: its pointer, the page it went on, and its version
  // as read for that page.
  struct Printed {
    int64_t pointer;
    int page;
    int64_t version;
  };
  std::vector<Printed> printed_;
  std::vector<Printed> postPrinted(const std::vector<Printed>& records, std::string& why, bool& lostConnection);
  std::unique_ptr<RecordClaims> claims_;
  RunNotes notes_;
  bool refusesRecords_ = false;
  std::map<int64_t, std::string> refusedBefore_;  // what the review said, by record pointer
  std::vector<std::string> notPrinted_, notPosted_;
  bool unlockedReads_ = false;      // ReadAsStoredNow no longer waits for the file's lock
  std::optional<bool> printAgain_;  // the answer to AskToPrintAgain, once asked
  SavedPrinter savedPrinter_;
  bool printerSaved_ = false;
  std::string savedDirectory_;
  bool completed_ = false;
  bool aborted_ = false;                    // ended before anything could print (paper check)
  bool queueBound_ = false;                 // pages recorded (else printed page by page)
  std::vector<std::string> recordedPages_;  // the queue as recorded, page 1 first
  bool failed_ = false;                     // a page could not be made
  Response response_ = Response::None;
};

}  // namespace tolve

#pragma once
// The skeleton of the reports on special stock: one record per label, card,
// check, draft, envelope or invoice on pre-cut or pre-printed paper.
//
// Before anything is read the user chooses a label and paper definition
// (BrowseDynaLbls in select mode), the printer (the printer dialog) and
// whether to preview. The definition is applied to the printer and the report
// on the first record to print; the records are then printed a slice per timer
// tick under a progress window that counts the records read, and the recorded
// pages are shown in the preview kit or printed. Variant A records every page
// (and offers text output); variant B records pages only when previewing, when
// collating or when the printer cannot make the copies itself, and otherwise
// prints page by page as the pages are made.
//
// Posting reports write back only what reached the printer or the file: a
// report that overrides WriteBackPrinted() gets one call per record whose
// page was printed, with the record in its file's buffer, after the output
// succeeded. A preview left without printing writes nothing back.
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
// number (-2 unless setDetailBand says otherwise). ProcedureResponse on
// return: 1 when printed (directly or from the preview), 2 otherwise.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/data/record_file.h"
#include "platform/report/report.h"
#include "platform/report/report_loader.h"
#include "shell/frame/procedure.h"

namespace tolve {

class SpecialStockReport : public Procedure {
 public:
  enum class Variant { A, B };
  enum class RecordTest { All, Tagged, TaggedWhenAny };
  enum RecordStatus : int { TakeRecord = 0, StopReading = 1, SkipRecord = 2 };

  SpecialStockReport(std::string name, data::RecordFile& file, Variant variant);
  ~SpecialStockReport() override;

  // Progress state.
  int64_t recordsRead = 0;
  int64_t recordTotal = 0;
  int64_t recordsPerTick = 25;
  ByteVariable shownPercentage;  // bound to the progress bar

  // Run state.
  bool preview = false;
  bool reportOpened = false;
  int copiesWanted = 1;
  bool cancelRequested = false;
  bool partialPreview = false;

 protected:
  // ---- Declarations ----
  void setOrder(const data::Key* key) { order_ = key; }  // nullptr: record order
  void setFilter(data::Filter filter) { filter_ = std::move(filter); }
  void setRecordTest(RecordTest test, int tagTable = 0) {
    test_ = test;
    tagTable_ = tagTable;
  }
  void setDetailBand(int number) { detailBand_ = number; }
  void setPreviewZoom(int percent) { zoom_ = percent; }
  // A further file the report reads (opened after the main file).
  void readsFile(data::RecordFile& file) { extraFiles_.push_back(&file); }

  // ---- What a report fills in ----
  virtual report::ReportBindings ReportBindings() { return {}; }
  // Judges the record just read (the end mark set: StopReading).
  virtual int FilterRecord();
  // The report's own work for the record before its band prints, and the
  // record work beside the printed band.
  virtual void BeforePrintBand() {}
  virtual void AfterPrintBand() {}
  // Writes back one printed record (in its file's buffer). False when the
  // write failed: the report has shown its warning; the failure is counted.
  virtual bool WriteBackPrinted() { return true; }
  // Whether the report writes back (then the records printed are remembered).
  void setWritesBack(bool on) { writesBack_ = on; }

  data::RecordFile& file() const { return file_; }
  report::Report* report() const { return report_.get(); }
  const std::vector<std::string>& pageQueue() const { return pages_; }
  Variant variant() const { return variant_; }

  // The frame.
  std::unique_ptr<ui::Window> LoadProcedureWindow() override;
  ui::Bindings Bindings() override;
  void OpenProcedure() override;
  void HandleCommonEvent() override {}
  int HandleEvent() override;
  void CloseDownProcedure() override;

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

  void start();
  void slice();
  bool readNext();
  bool readNextToPrint();
  void showProgress();
  void askCancel();
  void stopRun();
  void endPreviewing();
  void endPrinting();
  bool flushPages();
  void writeBack(const std::set<int>& pagesPrinted);
  void releaseReportFiles();
  void restorePrinter();
  void note(bool previewing);
  void reportFailure(const std::string& what);

  data::RecordFile& file_;
  Variant variant_;
  const data::Key* order_ = nullptr;
  data::Filter filter_;
  RecordTest test_ = RecordTest::All;
  int tagTable_ = 0;
  int detailBand_ = -2;
  int zoom_ = 100;
  bool writesBack_ = false;
  std::vector<data::RecordFile*> extraFiles_;

  std::unique_ptr<report::Report> report_;
  std::vector<std::string> pages_;
  std::unique_ptr<data::View> view_;
  std::vector<data::RecordFile*> acquired_;
  // Each printed record's pointer and the page it went on.
  std::vector<std::pair<int64_t, int>> printed_;
  SavedPrinter savedPrinter_;
  bool printerSaved_ = false;
  std::string savedDirectory_;
  bool endMark_ = false;
  bool anyTags_ = true;
  bool ended_ = false;
  bool completed_ = false;
  bool aborted_ = false;   // ended before anything could print (paper check)
  bool queueBound_ = false;  // pages recorded (else printed page by page)
  std::vector<std::string> recordedPages_;  // the queue as recorded, page 1 first
  bool failed_ = false;    // a page could not be made
  int response_ = 0;
  int percentage_ = 0;
};

}  // namespace tolve

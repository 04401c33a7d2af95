#pragma once
// The list-report skeleton: the records of one data file in one order,
// restricted by a filter and a record test, printed as a paginated report on
// plain paper. The user first chooses view, print or cancel
// (ReportDestination); the pages are then made under the progress window, a
// slice of records on each timer tick, recorded as page files, and finally
// shown in PrintPreview or printed at once. Cancel in the progress window
// stops without a question and prints nothing.
//
//   class PrintTaggedNames : public ListReport {
//    public:
//     PrintTaggedNames() : ListReport("PrintTaggedNames", MAIL) {
//       setOrder(&MAIL.KeyLastName);
//       setRecordTest(RecordTest::Tagged, NamesTagTable);
//       setPreviewCaption("E-Mail Or Fax Any Report With HotSend & eFax");
//     }
//    protected:
//     report::ReportBindings ReportBindings() override { return {.inOrder = {&MAIL.FirstName, ...}}; }
//   };
//
// The report is resources/reports/<name>.rpt. On return ProcedureResponse is
// ResponseCompleted when the report was made to the end (printed or not),
// ResponseCancelled otherwise.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/record_file.h"
#include "platform/report/report.h"
#include "platform/report/report_loader.h"
#include "shell/frame/procedure.h"

namespace tolve {

class ListReport : public Procedure {
 public:
  enum class RecordTest { All, Tagged, TaggedWhenAny };
  enum class Total { FileRecords, Constant, FileBytes };
  // What FilterRecord decides.
  enum RecordStatus : int { TakeRecord = 0, StopReading = 1, SkipRecord = 2 };

  ListReport(std::string name, data::RecordFile& file);
  ~ListReport() override;

  // Progress state.
  int64_t recordsRead = 0;      // records read, or bytes with Total::FileBytes
  int64_t recordTotal = 0;      // the denominator of the percentage
  int64_t recordsPerTick = 25;
  int percentage = 0;
  ByteVariable shownPercentage;  // bound to the progress bar
  int destination = 0;           // ReportDestination's answer

 protected:
  // ---- Declarations ----
  void setOrder(const data::Key* key) { order_ = key; }   // nullptr: record order
  void setFilter(data::Filter filter) { filter_ = std::move(filter); }
  void setRecordTest(RecordTest test, int tagTable = 0) {
    test_ = test;
    tagTable_ = tagTable;
  }
  // The percentage's denominator: the file's records, a fixed estimate or the
  // file's bytes (each record read then counts its bytes); records per tick.
  void setTotal(Total total, int64_t constant = 0) {
    total_ = total;
    constantTotal_ = constant;
  }
  void setRecordsPerTick(int64_t n) { recordsPerTick = n; }
  void setPreviewCaption(std::string caption) { caption_ = std::move(caption); }
  void setDetailBand(int number) { detailBand_ = number; }

  // The record fields the report's controls show.
  virtual report::ReportBindings ReportBindings() { return {}; }
  // Judges the record just read (the end mark set: StopReading).
  virtual int FilterRecord();

  data::RecordFile& file() const { return file_; }
  report::Report* report() const { return report_.get(); }
  const std::vector<std::string>& pageQueue() const { return pages_; }

  // The frame.
  std::unique_ptr<ui::Window> LoadProcedureWindow() override;
  ui::Bindings Bindings() override;
  void OpenProcedure() override;
  void HandleCommonEvent() override {}
  int HandleEvent() override;
  void CloseDownProcedure() override;

 private:
  void start();
  void slice();
  bool readNext();          // false at the end mark
  bool readNextToPrint();   // false when nothing more is to be printed
  void finish(bool completed);
  void closeView();

  data::RecordFile& file_;
  const data::Key* order_ = nullptr;
  data::Filter filter_;
  RecordTest test_ = RecordTest::All;
  int tagTable_ = 0;
  Total total_ = Total::FileRecords;
  int64_t constantTotal_ = 0;
  std::string caption_;
  int detailBand_ = -2;

  std::unique_ptr<report::Report> report_;
  std::vector<std::string> pages_;
  std::unique_ptr<data::View> view_;
  bool endMark_ = false;
  bool anyTags_ = true;
  bool reportOpened_ = false;
  bool completed_ = false;
  bool ended_ = false;
  bool failed_ = false;
};

}  // namespace tolve

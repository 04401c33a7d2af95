#pragma once
// The list-report skeleton: the records of one data file in one order,
// restricted by a filter and a record test, printed as a paginated report on
// plain paper. The user first chooses view, print or cancel
// (ReportDestination); the pages are then made under the progress window, a
// slice of records on each timer tick, recorded as page files, and finally
// shown in PrintPreview or printed at once. The print dialog (the printer,
// copies or a PDF file: choose_printer.h) is asked once, when the report is
// to print and its Options did not ask it: before the pages are made when it
// prints at once, after the preview's Print when viewed; cancelled, nothing
// prints. Cancel in the progress window
// stops without a question and prints nothing; so does a read that fails half
// way (after its warning).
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
// Response::Completed when the report was made to the end (printed or not),
// Response::Cancelled otherwise.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/record_file.h"
#include "platform/report/report.h"
#include "platform/report/report_loader.h"
#include "shell/reports/choose_printer.h"
#include "shell/walk/walking_procedure.h"

namespace tolve {

class ListReport : public WalkingProcedure {
 public:
  ListReport(std::string name, data::RecordFile& file);

  int destination = 0;  // ReportDestination's answer

 protected:
  // ---- Declarations ----
  // The percentage's denominator: the file's records, a fixed estimate or the
  // file's bytes (each record read then counts its bytes).
  void setTotal(Total total, int64_t constant = 0) {
    setCounting(total == Total::FileBytes ? Measure::Bytes : Measure::Records, total, constant);
  }
  void setPreviewCaption(std::string caption) { caption_ = std::move(caption); }
  void setDetailBand(int number) { detailBand_ = number; }

  // The record fields the report's controls show.
  virtual report::ReportBindings ReportBindings() { return {}; }

  report::Report* report() const { return report_.get(); }
  const std::vector<std::string>& pageQueue() const { return pages_; }

  // The frame.
  void OpenProcedure() override;
  void CloseDownProcedure() override;

  // The walk.
  void FirstRecordTaken() override;
  bool WalkRecord() override;
  void EndSlice(bool atEnd) override;
  void CancelPressed() override { finish(false); }  // no question

 private:
  void finish(bool completed);
  // The report as the print dialog names it: its title, else its name.
  PrintedReport printedReport() const;
  // Asks the print dialog unless the report's Options did; false when cancelled.
  bool choosePrinter();

  std::string caption_;
  int detailBand_ = report::kDetailBand;

  std::unique_ptr<report::Report> report_;
  std::vector<std::string> pages_;
  bool reportOpened_ = false;
  bool completed_ = false;
  bool printerChosen_ = false;
};

}  // namespace tolve

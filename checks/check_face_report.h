#pragma once
// The reports printed on the check face (resources/reports/PrintTaggedChecks.rpt):
// one page-sized face per CHECKS record with the check, the client's mailing
// copy and the payee copy.
//
// The face shows the record, the business name, the address of the check's
// own payee, and the MICR and city lines composed for each record
// (ComposeCheckLines), the MICR fields placed by PlaceMicrLines before the
// label definition shifts the face. A tagged record is taken only once this
// run holds its claim and, re-read, it is still one to print (so two stations
// never print one record twice); one whose MICR line cannot be made is left
// out. After the run the records left out, and the printed ones whose
// write-back failed, are named in one message each.
//
//   class PrintTaggedChecks : public CheckFaceReport {
//    public:
//     PrintTaggedChecks() : CheckFaceReport("PrintTaggedChecks", ChecksToPrintTagTable, kMessages) {
//       setFilter(notPrintedFilter());
//     }
//    protected:
//     bool StillToPrint() override { return text::isBlank(CHECKS.Done.value()); }
//   };
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/values/variable.h"
#include "shell/claims/claims.h"
#include "shell/stock/stock_report.h"

namespace tolve {

class CheckFaceReport : public SpecialStockReport {
 public:
  // What the user is told after the run: each a title and the text the
  // records' names follow.
  struct Messages {
    const char* notPrintedTitle;
    const char* notPrinted;
    const char* notWrittenTitle;
    const char* notWritten;
  };

 protected:
  CheckFaceReport(std::string name, int tagTable, const Messages& messages);

  // ---- What a report on the face fills in ----
  // Whether the record, re-read now that this run holds it, is still to print.
  virtual bool StillToPrint() = 0;
  // Puts the values the record prints with into the buffer, where they stay
  // until its band prints; the reason when the record cannot be printed.
  virtual std::string PrepareFace() { return {}; }
  // The report's own changes to the face, before the MICR lines take their
  // places and the label definition shifts it.
  virtual void ShapeFace(report::ReportLayout& /*face*/) {}
  // Whether this run holds the record now (claims it when it can).
  virtual bool Claim(int64_t pointer) { return claims().claim(pointer); }
  // The record in the buffer as the messages name it ("Al Ames").
  virtual std::string RecordName() const;

  RecordClaims& claims();
  // A printed record whose write-back failed: named after the run.
  void notWritten(std::string what) { notWritten_.push_back(std::move(what)); }

  report::ReportBindings ReportBindings() override;
  int FilterRecord() override;
  void BeforePrintBand() override;
  void ApplyLabelDefinition() override;
  void CloseDownProcedure() override;

 private:
  Messages messages_;
  StringVariable micrLine_{70};
  StringVariable cityLine_{40};
  std::unique_ptr<RecordClaims> claims_;
  std::vector<std::string> notPrinted_;
  std::vector<std::string> notWritten_;
};

}  // namespace tolve

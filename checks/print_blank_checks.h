#pragma once
// PrintBlankChecks3Up, PrintBlankChecks1Up and PrintBlankChecks1UpNoRegister:
// every blank check printed complete on blank check paper, in first-name
// order, one face per label of the definition chosen: the payer beside the
// check's own picture (half an inch square whatever its proportions), the
// bank, the number, the funds line and the MICR line placed as on check stock
// but 0.042 inch lower, and printed lines to write the date, payee, amount,
// amount in words, memo and signature on. The one-up report with a register
// adds a stub below the check; both one-up faces keep the stub's room, so that
// they open on a definition of one check to a sheet. A stock that puts the
// MICR line off its band is refused. Nothing is written back: printing again
// prints the same numbers. A check the bank could not take (no number, a
// number of zeros, a transit failing its check digit...), without the
// account holder's name, or whose number another check of its account holds
// (a printed check, a drawn draft, another blank check) is not printed, and is named after the run with the
// reason.
//
//   CallProcedure("PrintBlankChecks3Up");
#include <cstdint>
#include <map>
#include <string>

#include "checks/check_numbers.h"
#include "platform/values/variable.h"
#include "shell/stock/stock_report.h"

namespace tolve {

class PrintBlankChecks : public SpecialStockReport {
 public:
  enum class Sheet { ThreeUp, OneUp, OneUpNoRegister };
  PrintBlankChecks(std::string name, Sheet sheet);

 protected:
  report::ReportBindings ReportBindings() override;
  int FilterRecord() override;
  std::string RefusalOfRecord() override;
  bool ReviewRecords() override;
  void BeforePrintBand() override;
  void ShapeFace(report::ReportLayout& layout) override;
  void ApplyLabelDefinition() override;
  // A stock that puts the MICR line off its band is refused.
  std::string StockRefusal(const DynalblsFile& def, const StockFace& face) const override;
  std::string RecordName() const override;

 private:
  Sheet sheet_;
  StringVariable micrLine_{70};
  StringVariable cityLine_{40};
  AccountChecks accountChecks_;
  std::map<int64_t, std::string> numberRefused_;  // what its number refused of each check, by record pointer
};

}  // namespace tolve

#pragma once
// PrintTaggedChecks: prints on check stock every check tagged in the list of
// checks to print (tag set 25) that is not yet printed (not marked "Y", as
// that list shows them: a check an import marked "N" too), in the order of the
// payers' last names, one face per check: the check, the client's mailing
// copy and the payee copy, with the MICR line on the check and the payee copy.
//
// A monthly draft (a record with a draft day) is no check to print: it prints
// from the drafts list alone.
//
// A check counts as printed only once its page reached the printer or the
// file: then, as stored unchanged since its page was made, it is marked "Y",
// its drafts left lowered by one (when not zero), given the MICR symbols and
// the day it printed when it has no date, and written. A preview closed unprinted, a
// cancelled dialog or a failed job change nothing. Two stations printing at
// once: each check is claimed before its page is made, and one that another
// run holds, or that is printed by now, is skipped. Checks the bank could not
// take (see ComposeCheckLines: no number, a number of zeros or with letters,
// a transit failing its check digit, no account number...), checks without
// the account holder's name and checks whose number another check of the
// same account holds (AccountChecks) are not printed or posted; they, checks changed at
// another station while printing and checks whose write-back failed are
// named after the run. Nothing prints while the business name (the payee) is
// not set.
//
//   CallProcedure("PrintTaggedChecks");
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "checks/check_lines.h"
#include "checks/check_numbers.h"
#include "platform/values/variable.h"
#include "shell/stock/stock_report.h"

namespace tolve {

class PrintTaggedChecks : public SpecialStockReport {
 public:
  PrintTaggedChecks();

 protected:
  // A report printing on this check face under its own name (last-name order,
  // posting what it printed); it chooses its records.
  explicit PrintTaggedChecks(std::string name);
  // Checks printed as stored: no MICR symbols put in.
  void printsAsStored() { printDefaults_ = false; }
  // Where a check refused for what it holds is mended.
  void setRefusalHints(const RefusalHints& hints) { hints_ = hints; }
  // The checks of the accounts, as this run sees them.
  AccountChecks& accountChecks() { return accountChecks_; }
  // Whether the check in the buffer is marked printed ("Y" in either case).
  static bool MarkedPrinted();
  // The check as stored now: whether it is still to print.
  bool StillToPrint() const override;
  // The face's own places, before the MICR lines take theirs.
  void ShapeFace(report::ReportLayout& /*layout*/) override {}
  // Whether this run holds the record now (claims it when it can).
  virtual bool Claim(int64_t pointer);
  // After StillToPrint: puts the values the record prints with into the
  // buffer, where they stay until its band prints; the reason when the record
  // cannot be printed.
  virtual std::string PrepareFace() { return {}; }

  report::ReportBindings ReportBindings() override;
  int FilterRecord() override;
  // The record's refusal, once its face is prepared (PrepareFace).
  std::string RefusalOfRecord() override;
  bool ReviewRecords() override;
  // The checks and drafts are payable to the business: none prints without its name.
  bool ReadyToPrint() override;
  void BeforePrintBand() override;
  bool WriteBackPrinted() override;
  std::string RecordName() const override;
  void ApplyLabelDefinition() override;
  // A stock that puts the MICR line off its band is refused.
  std::string StockRefusal(const DynalblsFile& def, const StockFace& face) const override;

 private:
  // The check's defaults for printing (in the buffer).
  void setPrintDefaults();
  // Why the check cannot go out with its number; "" when it can.
  std::string numberRefusal();

  StringVariable micrLine_{70};
  StringVariable cityLine_{40};
  bool printDefaults_ = true;
  std::map<int64_t, int32_t> datedOn_;  // the day each undated check printed, by record pointer
  AccountChecks accountChecks_;
  std::map<int64_t, std::string> numberRefused_;  // what numberRefusal said of each check, by record pointer
  RefusalHints hints_{.form = "the check form (Post Checks To Print, Open)"};
};

}  // namespace tolve

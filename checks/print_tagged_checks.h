#pragma once
// PrintTaggedChecks: prints on check stock every check tagged in the list of
// checks to print (tag set 25) that is not yet printed (not marked "Y", as
// that list shows them: a check an import marked "N" too), in the order of the
// payers' last names, one face per check: the check, the client's mailing
// copy and the payee copy, with the MICR line on the check and the payee copy.
//
// A check counts as printed only once its page reached the printer or the
// file: then it is re-read, marked "Y", its drafts left lowered by one (when
// not zero), given the MICR symbols and today's date when it has none, and
// written. A preview closed unprinted, a cancelled dialog or a failed job
// change nothing. Two stations printing at once: each check is claimed before
// its page is made, and one that another run holds, or that is printed by
// now, is skipped. Checks the bank could not read (see ComposeCheckLines) are
// not printed; they, and checks whose write-back failed, are named after the run.
// Nothing prints while the business name (the payee) is not set.
//
//   CallProcedure("PrintTaggedChecks");
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/values/variable.h"
#include "shell/claims/claims.h"
#include "shell/stock/stock_report.h"

namespace tolve {

class PrintTaggedChecks : public SpecialStockReport {
 public:
  PrintTaggedChecks();

  // What the user is told after the run: each a title and the text the
  // records' names follow.
  struct Messages {
    const char* notPrintedTitle;
    const char* notPrinted;
    const char* notWrittenTitle;
    const char* notWritten;
  };

 protected:
  // A report printing on this check face under its own name (last-name order,
  // posting what it printed); it chooses its records.
  explicit PrintTaggedChecks(std::string name);
  // Checks printed as stored: no MICR symbols or date put in.
  void printsAsStored() { printDefaults_ = false; }
  // Whether the check in the buffer is marked printed ("Y" in either case).
  static bool MarkedPrinted();
  // The check as stored now: whether it is still to print, and (after its
  // page printed) whether printing it posts it.
  virtual bool StillToPrint() const;
  virtual bool PostsPrinted() const { return true; }
  // Whether this run holds the record now (claims it when it can).
  virtual bool Claim(int64_t pointer);
  // After StillToPrint: puts the values the record prints with into the
  // buffer, where they stay until its band prints; the reason when the record
  // cannot be printed.
  virtual std::string PrepareFace() { return {}; }
  // The record in the buffer as the messages after the run name it.
  virtual std::string RecordName() const;

  void setMessages(const Messages& messages) { messages_ = messages; }
  RecordClaims& claims();
  // A printed record whose write-back failed: named after the run.
  void notWritten(std::string what) { notMarked_.push_back(std::move(what)); }

  report::ReportBindings ReportBindings() override;
  int FilterRecord() override;
  // The checks and drafts are payable to the business: none prints without its name.
  bool ReadyToPrint() override;
  void BeforePrintBand() override;
  bool WriteBackPrinted() override;
  void CloseDownProcedure() override;
  void ApplyLabelDefinition() override;

 private:
  // The check's defaults for printing (in the buffer).
  void setPrintDefaults();

  StringVariable micrLine_{70};
  StringVariable cityLine_{40};
  std::unique_ptr<RecordClaims> claims_;
  std::vector<std::string> refused_;    // checks the MICR line could not be made for
  std::vector<std::string> notMarked_;  // printed checks whose write-back failed
  bool printDefaults_ = true;
  Messages messages_;
};

}  // namespace tolve

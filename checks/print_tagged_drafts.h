#pragma once
// PrintTaggedDrafts: prints on check stock the monthly drafts tagged in the
// drafts list (tag set 8) whose drafts left read above 0, in the order of the
// payers' last names, on the check face of PrintTaggedChecks with the draft's
// own places of a few fields, its MICR symbols as stored.
//
// The drafts are numbered from globals().LastCheckNumber: the first takes it
// as typed ("0099", leading zeros kept), the next ones its number plus one in
// plain digits ("100", "101"), each dated today; the MICR line carries the
// new number. A number the draft's account already holds (a printed check,
// a draft drawn, a blank check: AccountChecks) is passed over, the draft
// taking the next one, and said once the run ends. A draft counts as printed only once its page reached the
// printer or the file: then, as stored unchanged since its page was made, it
// is written with its number, its date and its drafts left one lower, once
// whatever the copies, and
// LastCheckNumber becomes the number after the last draft printed (blank
// when that would pass the ten digits a check number holds: a draft past
// them is refused, and no number is ever cut to fit). A preview
// closed unprinted, a cancel or a failed job write nothing and keep the
// number typed. Two stations at once: a run claims the tagged drafts as it
// starts, all in one transaction, and prints only those it holds, so each
// draft goes out on one job; when they cannot be claimed so, nothing prints.
// Before anything is asked, the drafts that cannot be printed are named, each
// with its mend, and those drawn this month already (by their last draft
// date) are named and drawn again only when the user says so (default not);
// what drawing them again refuses is said as soon as the user says so.
// Drafts that could not be printed, changed at another station while
// printing, or whose write-back failed are named after the run.
//
//   globals().LastCheckNumber = "1001";
//   CallProcedure("PrintTaggedDrafts");   // 1001, 1002, ...; then "1004" after three
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "checks/print_tagged_checks.h"

namespace tolve {

class PrintTaggedDrafts : public PrintTaggedChecks {
 public:
  PrintTaggedDrafts();

 protected:
  void PrepareProcedure() override;
  bool Claim(int64_t pointer) override;
  bool StillToPrint() const override;
  bool ReviewRecords() override;
  void Reviewed() override;
  std::string PrepareFace() override;
  std::string RecordName() const override;
  void ShapeFace(report::ReportLayout& face) override;
  void BeforePrintBand() override;
  void RecordPrinted(int64_t pointer) override;
  bool WriteBackPrinted() override;
  void CloseDownProcedure() override;

 private:
  // Whether a check number holds the number.
  static bool numberFits(const std::string& number);

  struct Numbered {
    std::string number;
    int64_t date = 0;  // a day number
  };
  std::set<int64_t> held_;                         // the tagged drafts this run claimed as it started
  std::set<int64_t> maybePrinted_;                 // those a run that ended may have printed unposted
  std::string next_;                               // the number the next draft takes
  std::map<int64_t, Numbered> numbered_;           // each draft made, by record pointer
  int64_t lastPrinted_ = 0;                        // the highest number printed; 0 none
  int32_t lastDrawn_ = 0;                          // the date of the draft last prepared, as stored (a day number)
  int toDraw_ = 0;                                 // the drafts the review found to print
  std::map<int64_t, std::string> drawnThisMonth_;  // those of them drawn this month, named
  std::set<int64_t> leftForNextMonth_;             // those the user left for next month
  bool drawAgain_ = false;                         // the user said to draw those drawn this month again
  std::string taken_;                              // the number the draft being made takes
  std::map<int64_t, std::string> passedOver_;      // the numbers each draft passed over, and who holds them
  std::vector<std::string> printedPast_;           // those of the drafts printed, named
};

}  // namespace tolve

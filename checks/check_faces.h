#pragma once
// The check face printed again, or in another style, on check stock. Each is
// the face of PrintTaggedChecks with its own places, printing the checks as
// stored (no MICR symbols or date put in), in the payers' last-name order:
//  - ReprintTaggedChecks: every check tagged in the check register (tag set
//    2), printed or not. A check not yet printed is posted once its page
//    reached the printer or the file, as PrintTaggedChecks posts; a printed
//    one stays as it is. A monthly draft not printed as a check is named
//    and left to the drafts list.
//  - PrintChecksStyle1: every check not marked "Y" (no monthly draft), tags ignored, one whole
//    face (the check and its two stubs) to a page; each is posted.
//  - PrintChecksStyle2: the same checks, the check part alone, as many to a
//    page as the label definition's height allows (three on letter paper).
// Two stations printing at once never print one check twice (claims).
//
//   CallProcedure("ReprintTaggedChecks");
#include <initializer_list>

#include "checks/print_tagged_checks.h"
#include "shell/frame/procedure.h"

namespace tolve {

// The controls of the check face (resources/reports/PrintTaggedChecks.rpt)
// that the other faces place otherwise, and their placing.
namespace face {

enum Control : int {
  CheckName = 2,
  Address = 4,
  FedNumber1 = 5,
  CityLine = 6,
  FedNumber2 = 7,
  Phone = 8,
  Funds = 17,
  BankName = 18,
  BankAddress = 19,
  Signature = 20,
  BankCityStateZip = 21,
  MemoText = 23,
  Memo = 24,
  Authorized = 28,
  AuthorizedDate = 29,
  CutLine = 31,
  CutText = 32,
  MailBankName = 50,
  MailBankAddress = 51,
  MailBankCityStateZip = 53,
  MailAddress = 54,
  MailCityLine = 55,
  MailFootLine = 58,
  PayeeAddress = 63,
  PayeeCityLine = 64,
  PayeePhone = 66,
  NonNegotiable = 67,
  PayeeBusiness = 71,
  PayeeBankName = 75,
  PayeeBankAddress = 76,
  PayeeBankCityStateZip = 77,
};

// A control's new place in thousandths of an inch (kKeep leaves that
// value), and its font size in points and picture when they change.
constexpr int kKeep = -1;
struct Place {
  int control;
  int x, y, width = kKeep, height = kKeep;
  double fontSize = 0;
  const char* picture = nullptr;
};

void place(report::ReportLayout& layout, std::initializer_list<Place> places);

}  // namespace face

class ReprintTaggedChecks : public PrintTaggedChecks {
 public:
  ReprintTaggedChecks();

 protected:
  bool StillToPrint() const override { return true; }
  bool PostsPrinted() const override;
  std::string PrepareFace() override;
  void ShapeFace(report::ReportLayout& layout) override;
};

class PrintChecksStyle1 : public PrintTaggedChecks {
 public:
  PrintChecksStyle1();

 protected:
  PrintChecksStyle1(std::string name);
  void ShapeFace(report::ReportLayout& layout) override;
};

class PrintChecksStyle2 : public PrintChecksStyle1 {
 public:
  PrintChecksStyle2();

 protected:
  void ShapeFace(report::ReportLayout& layout) override;
};

// PrintChecksAllsForm: offers the two styles; a style button prints every
// unprinted check in it and then closes the window.
class PrintChecksAllsForm : public PlainWindow {
 public:
  PrintChecksAllsForm();
};

}  // namespace tolve

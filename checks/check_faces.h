#pragma once
// The check face printed again, or in another style, on check stock. Each is
// the face of PrintTaggedChecks with its own places, printing the checks as
// stored (no MICR symbols put in; a check to post without a date takes the
// day it prints), in the payers' last-name order:
//  - ReprintTaggedChecks: every check tagged in the check register (tag set
//    2), printed or not. A check not yet printed is posted once its page
//    reached the printer or the file, as PrintTaggedChecks posts; a printed
//    one stays as it is, but for the day it printed when it had no date. A monthly draft not printed as a check is
//    named and left to the drafts list.
//  - PrintChecksStyle1: every check not marked "Y" (no monthly draft), tags ignored, one whole
//    face (the check and its two stubs) to a page; each is posted.
//  - PrintChecksStyle2: the same checks, the check part alone, as many to a
//    page as the label definition's height allows (three on letter paper).
// Two stations printing at once never print one check twice (claims).
//
//   CallProcedure("ReprintTaggedChecks");
#include <cstdint>
#include <initializer_list>

#include "checks/print_tagged_checks.h"
#include "reports/PrintTaggedChecks.h"
#include "shell/frame/procedure.h"

namespace tolve {

// The controls of the check face (resources/reports/PrintTaggedChecks.rpt)
// that the other faces place otherwise, by their generated names: the check,
// the client's copy below the cut line, and the payee's copy.
namespace face {

namespace rc = rpt::PrintTaggedChecks;

enum Control : int {
  CheckName = rc::CHE_CheckName,
  Address = rc::CHE_Address,
  FedNumber1 = rc::CHE_FedNumber1,
  CityLine = rc::CheckCityLine,
  FedNumber2 = rc::CHE_FedNumber2,
  Phone = rc::CHE_Phone,
  Funds = rc::CHE_Funds,
  BankName = rc::CHE_BankName,
  BankAddress = rc::CHE_BankAddress,
  Signature = rc::Signature,
  BankCityStateZip = rc::CHE_BankCityStateZip,
  MemoText = rc::MemoText,
  Memo = rc::CHE_CheckMemo,
  Authorized = rc::Authorized,
  AuthorizedDate = rc::CHE_CheckDate_2,
  CutLine = rc::CutLine,
  CutText = rc::CutText,
  MailBankName = rc::CHE_BankName_2,
  MailBankAddress = rc::CHE_BankAddress_2,
  MailBankCityStateZip = rc::CHE_BankCityStateZip_2,
  MailAddress = rc::CHE_Address_2,
  MailCityLine = rc::CheckCityLine_2,
  MailFootLine = rc::MailFootLine,
  PayeeAddress = rc::CHE_Address_3,
  PayeeCityLine = rc::CheckCityLine_3,
  PayeePhone = rc::CHE_Phone_2,
  NonNegotiable = rc::NonNegotiable,
  PayeeBusiness = rc::Glo_CheckPayeeName_3,
  PayeeBankName = rc::CHE_BankName_3,
  PayeeBankAddress = rc::CHE_BankAddress_3,
  PayeeBankCityStateZip = rc::CHE_BankCityStateZip_3,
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

// A control of the face's detail band. One the layout lacks (a face that left
// it out) is an error: std::logic_error, naming its number.
report::Control& control(report::ReportLayout& layout, int number);

// Gives each control its place (an error for one the layout lacks, as above).
void place(report::ReportLayout& layout, std::initializer_list<Place> places);

// The faces that place the check face's controls otherwise: ReprintTaggedChecks,
// PrintChecksStyle1, PrintChecksStyle2 (its check part, once the rest is
// left out) and PrintTaggedDrafts. One table holds their places, a column
// a face (check_faces.cpp).
enum class Face : uint8_t { Reprint, Style1, Style2, Drafts, Count };

// Gives each control the place `which` puts it in.
void shape(report::ReportLayout& layout, Face which);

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

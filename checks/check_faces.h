#pragma once
// The check face printed again, or in another style, on check stock. Each is
// the face of PrintTaggedChecks with its own places, printing the checks as
// stored (no MICR symbols or date put in), in the payers' last-name order:
//  - ReprintTaggedChecks: every check tagged in the check register (tag set
//    2), printed or not. A check not yet printed is posted once its page
//    reached the printer or the file, as PrintTaggedChecks posts; a printed
//    one stays as it is.
//  - PrintChecksStyle1: every check not marked "Y", tags ignored, one whole
//    face (the check and its two stubs) to a page; each is posted.
//  - PrintChecksStyle2: the same checks, the check part alone, as many to a
//    page as the label definition's height allows (three on letter paper).
// Two stations printing at once never print one check twice (claims).
//
//   CallProcedure("ReprintTaggedChecks");
#include "checks/print_tagged_checks.h"
#include "shell/frame/procedure.h"

namespace tolve {

class ReprintTaggedChecks : public PrintTaggedChecks {
 public:
  ReprintTaggedChecks();

 protected:
  bool StillToPrint() const override { return true; }
  bool PostsPrinted() const override;
  void ShapeFace(report::ReportLayout& layout) override;
};

class PrintChecksStyle1 : public PrintTaggedChecks {
 public:
  PrintChecksStyle1();

 protected:
  PrintChecksStyle1(std::string name);
  bool StillToPrint() const override;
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

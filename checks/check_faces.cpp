#include "checks/check_faces.h"

#include <stdexcept>
#include <string>

#include "checks/post_checks.h"
#include "shell/dictionary/dictionary.h"
#include "shell/tagging/tagging.h"
#include "windows/PrintChecksAllsForm.h"

namespace tolve {

namespace {

using namespace face;

// The height a face of the check alone takes.
constexpr int kCheckPartHeight = 3458;

}  // namespace

report::Control& face::control(report::ReportLayout& layout, int number) {
  for (report::Band& band : layout.details)
    for (report::Control& c : band.controls)
      if (c.number == number) return c;
  throw std::logic_error("the check face has no control " + std::to_string(number));
}

void face::place(report::ReportLayout& layout, std::initializer_list<Place> places) {
  for (const Place& p : places) {
    report::Control& c = control(layout, p.control);
    if (p.x != kKeep) c.x = p.x;
    if (p.y != kKeep) c.y = p.y;
    if (p.width != kKeep) c.width = p.width;
    if (p.height != kKeep) c.height = p.height;
    if (p.fontSize != 0) {
      report::Font font = c.font.value_or(layout.font);
      font.size = p.fontSize;
      c.font = font;
    }
    if (p.picture) c.picture = p.picture;
  }
}

// ---- Reprints ----

ReprintTaggedChecks::ReprintTaggedChecks() : PrintTaggedChecks("ReprintTaggedChecks") {
  printsAsStored();
  setRecordTest(RecordTest::Tagged, PrintedChecksTagTable);
}

bool ReprintTaggedChecks::PostsPrinted() const { return !MarkedPrinted(); }

// A monthly draft never printed as a check is the drafts list's to print.
std::string ReprintTaggedChecks::PrepareFace() {
  if (!MarkedPrinted() && CHECKS.isDraft()) return "it is a monthly draft: print it from Monthly Drafts";
  return {};
}

void ReprintTaggedChecks::ShapeFace(report::ReportLayout& layout) {
  place(layout, {{CheckName, 1219, 302, 3906, 188},
                 {Address, 1219, 479, 3135, 146},
                 {CityLine, 1219, 625, 3021, 208},
                 {Phone, 1219, 813, 1208, 146},
                 {FedNumber1, 5260, 552, 1740, 146},
                 {FedNumber2, 5260, 708, 1740, 146},
                 {BankName, 1146, 1792, 2760, 156},
                 {BankAddress, 1146, 1948, 2760, 156},
                 {BankCityStateZip, 1146, 2083, 2760, 156},
                 {Signature, 5156, 2000, 2323, 188},
                 {MemoText, kKeep, 2313},
                 {Memo, kKeep, 2313},
                 {Authorized, kKeep, 2615},
                 {AuthorizedDate, kKeep, 2615},
                 {CutLine, 10, 3375, 7979},
                 {MailFootLine, 73, 6854, 7958},
                 {MailAddress, 813, 5833, 3073, 146},
                 {MailCityLine, 813, 5990, 3052, 146},
                 {MailBankName, 4490, 5521, 3094, 156},
                 {MailBankAddress, 4490, 5677, 2979, 156},
                 {MailBankCityStateZip, 4490, 5813, 2990, 156},
                 {NonNegotiable, 4427, 7917},
                 {PayeeAddress, 1500, 7573, 2969, 146},
                 {PayeeCityLine, 1500, 7760, 2906, 146},
                 {PayeePhone, 2229, 7927, 875, 146},
                 {PayeeBankName, 2500, 9063, 3094, 156},
                 {PayeeBankAddress, 2500, 9219, 3021, 156},
                 {PayeeBankCityStateZip, 2500, 9354, 2979, 156}});
}

// ---- The two styles ----

PrintChecksStyle1::PrintChecksStyle1() : PrintChecksStyle1("PrintChecksStyle1") {}

PrintChecksStyle1::PrintChecksStyle1(std::string name) : PrintTaggedChecks(std::move(name)) {
  printsAsStored();
  setFilter(PostChecks::UnprintedFilter());
}

void PrintChecksStyle1::ShapeFace(report::ReportLayout& layout) {
  place(layout, {{CheckName, 1219, 302, 3990, 188},
                 {Address, 1219, 479, 3031, 146},
                 {CityLine, 1219, 635, 3115, 208},
                 {Phone, 1219, 813, 1167, 146},
                 {FedNumber1, 4865, 479, 1740, 146},
                 {FedNumber2, 4865, 635, 1740, 146},
                 {Funds, 5344, 1708},
                 {BankName, 1125, 1792, 2760, 156},
                 {BankAddress, 1125, 1948, 2760, 156},
                 {BankCityStateZip, 1125, 2083, 2760, 156},
                 {Signature, 5156, 2000, 2323, 188},
                 {MemoText, 281, 2292},
                 {Memo, 771, 2292, 3917, 208},
                 {Authorized, 281, 2594},
                 {AuthorizedDate, 1917, 2594},
                 {CutLine, 10, 3385, 7958},
                 {MailFootLine, 42, 6854, 7958},
                 {MailAddress, 813, 5833, 2938, 146},
                 {MailCityLine, 813, 5990, 2990, 146},
                 {MailBankName, 5000, 5510, 2479, 156},
                 {MailBankAddress, 5000, 5667, 2479, 156},
                 {MailBankCityStateZip, 5000, 5802, 2479, 156},
                 {NonNegotiable, 4375, 7906},
                 {PayeeAddress, 1500, 7573, 2927, 146},
                 {PayeeCityLine, 1500, 7760, 3063, 146},
                 {PayeePhone, 2229, 7927, 1177, 146},
                 {PayeeBankName, 2500, 9063, 3010, 156},
                 {PayeeBankCityStateZip, 2500, 9354, 3010, 156}});
  control(layout, CutText).text = "Cut on  line above to mail copy below to your client in windowed envelope";
}

PrintChecksStyle2::PrintChecksStyle2() : PrintChecksStyle1("PrintChecksStyle2") {}

// The check part alone: what lies below the cut line is left out.
void PrintChecksStyle2::ShapeFace(report::ReportLayout& layout) {
  const int cutLine = control(layout, CutLine).y;
  for (report::Band& band : layout.details) {
    std::erase_if(band.controls, [cutLine](const report::Control& c) { return c.y > cutLine; });
    band.height = kCheckPartHeight;
  }
  place(layout, {{CheckName, 1219, 302, 3854, 188},
                 {Address, 1219, 479, 3031, 146},
                 {CityLine, 1219, 635, 2958, 208},
                 {Phone, 1219, 813, 1146, 146},
                 {FedNumber1, 4771, 479, 1740, 146},
                 {FedNumber2, 4771, 635, 1740, 146},
                 {Funds, 5396, 1719},
                 {BankName, 1135, 1802, 2760, 156},
                 {BankAddress, 1135, 1958, 2760, 156},
                 {BankCityStateZip, 1135, 2094, 2760, 156},
                 {Signature, 5156, 2000, 2323, 188},
                 {MemoText, 260, 2385},
                 {Memo, 750, 2385, 3917, 208},
                 {Authorized, 260, 2688},
                 {AuthorizedDate, 1896, 2688},
                 {CutLine, 21, 3385, 7979}});
}

// ---- The style window ----

PrintChecksAllsForm::PrintChecksAllsForm() : PlainWindow("PrintChecksAllsForm") {
  namespace ctl = win::PrintChecksAllsForm;
  onAccepted(ctl::Style1, [this] {
    callProcedure("PrintChecksStyle1");
    closeWithResponse(Response::Cancelled);
  });
  onAccepted(ctl::Style2, [this] {
    callProcedure("PrintChecksStyle2");
    closeWithResponse(Response::Cancelled);
  });
  closesOnAccepted(ctl::Close, Response::Cancelled);
}

}  // namespace tolve

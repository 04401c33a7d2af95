/*
 * Turns the one check face into its other forms by moving, resizing or removing controls of the
 * layout just before a report prints. Each ShapeFace override picks a column of kPlaces through
 * shape, which hands the filled spots to place, and place finds the controls through control. A
 * control the layout lacks throws, so the table and the layout must agree, above all where Style 2
 * removes controls first. The reports differ otherwise only in the records they take, and the
 * window at the end starts one of the two styles.
 */
#include "checks/check_faces.h"

#include <array>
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

// A control's place on one face: a Place without its control. A face that
// leaves the control where the check face has it (or has it no more) gives
// none ({}).
constexpr int kNone = -2;
// Only x tells an empty spot from a filled one. A spot that changes something else but not x must
// therefore begin with kKeep: {kKeep, 2313} moves a control down to 2313 and leaves its x, width
// and height.
struct Spot {
  int x = kNone, y = kKeep, width = kKeep, height = kKeep;
  double fontSize = 0;
  const char* picture = nullptr;
};

// Each face's places, in the order of Face: reprint, style 1, style 2, drafts.
struct Row {
  int control;
  // Indexed by the value of Face, so the columns must keep that enum's order. A column left out of
  // a row reads as {}, and that face then leaves the control alone without any error.
  std::array<Spot, static_cast<size_t>(Face::Count)> on;
};
// Values run x, y, width, height, font size, picture. Phone on the drafts face, {1219, 813, 875,
// 146, 8}, is 0.875 inch wide in 8 point type; PayeeBusiness there keeps its whole box and changes
// only its picture.
const Row kPlaces[] = {
    {CheckName, {{{1219, 302, 3906, 188}, {1219, 302, 3990, 188}, {1219, 302, 3854, 188}, {1219, 302, 3896, 188}}}},
    {Address, {{{1219, 479, 3135, 146}, {1219, 479, 3031, 146}, {1219, 479, 3031, 146}, {}}}},
    {CityLine, {{{1219, 625, 3021, 208}, {1219, 635, 3115, 208}, {1219, 635, 2958, 208}, {1219, 625, 2948, 208}}}},
    {Phone, {{{1219, 813, 1208, 146}, {1219, 813, 1167, 146}, {1219, 813, 1146, 146}, {1219, 813, 875, 146, 8}}}},
    {FedNumber1, {{{5260, 552, 1740, 146}, {4865, 479, 1740, 146}, {4771, 479, 1740, 146}, {4865, 479, 1740, 146}}}},
    {FedNumber2, {{{5260, 708, 1740, 146}, {4865, 635, 1740, 146}, {4771, 635, 1740, 146}, {4865, 635, 1740, 146}}}},
    {Funds, {{{}, {5344, 1708}, {5396, 1719}, {}}}},
    {BankName, {{{1146, 1792, 2760, 156}, {1125, 1792, 2760, 156}, {1135, 1802, 2760, 156}, {1135, 1781, 2760, 156}}}},
    {BankAddress,
     {{{1146, 1948, 2760, 156}, {1125, 1948, 2760, 156}, {1135, 1958, 2760, 156}, {1135, 1938, 2760, 156}}}},
    {BankCityStateZip,
     {{{1146, 2083, 2760, 156}, {1125, 2083, 2760, 156}, {1135, 2094, 2760, 156}, {1135, 2073, 2760, 156}}}},
    {Signature, {{{5156, 2000, 2323, 188}, {5156, 2000, 2323, 188}, {5156, 2000, 2323, 188}, {5156, 2000, 2323, 188}}}},
    {MemoText, {{{kKeep, 2313}, {281, 2292}, {260, 2385}, {260, 2302}}}},
    {Memo, {{{kKeep, 2313}, {771, 2292, 3917, 208}, {750, 2385, 3917, 208}, {750, 2302}}}},
    {Authorized, {{{kKeep, 2615}, {281, 2594}, {260, 2688}, {260, 2604}}}},
    {AuthorizedDate, {{{kKeep, 2615}, {1917, 2594}, {1896, 2688}, {1896, 2604}}}},
    {CutLine, {{{10, 3375, 7979}, {10, 3385, 7958}, {21, 3385, 7979}, {10, 3375, 7979}}}},
    {MailFootLine, {{{73, 6854, 7958}, {42, 6854, 7958}, {}, {73, kKeep}}}},
    {MailAddress, {{{813, 5833, 3073, 146}, {813, 5833, 2938, 146}, {}, {813, 5833, 2906, 146}}}},
    {MailCityLine, {{{813, 5990, 3052, 146}, {813, 5990, 2990, 146}, {}, {813, 5990, 2948, 146}}}},
    {MailBankName, {{{4490, 5521, 3094, 156}, {5000, 5510, 2479, 156}, {}, {5094, 5479, 2479, 156}}}},
    {MailBankAddress, {{{4490, 5677, 2979, 156}, {5000, 5667, 2479, 156}, {}, {5094, 5635, 2479, 156}}}},
    {MailBankCityStateZip, {{{4490, 5813, 2990, 156}, {5000, 5802, 2479, 156}, {}, {5083, 5792, 2479, 156}}}},
    {NonNegotiable, {{{4427, 7917}, {4375, 7906}, {}, {4260, 7948}}}},
    {PayeeAddress, {{{1500, 7573, 2969, 146}, {1500, 7573, 2927, 146}, {}, {1500, 7573, 3031, 146}}}},
    {PayeeCityLine, {{{1500, 7760, 2906, 146}, {1500, 7760, 3063, 146}, {}, {1500, 7760, 3031, 146}}}},
    {PayeePhone,
     {{{2229, 7927, 875, 146}, {2229, 7927, 1177, 146}, {}, {2229, 7927, 875, 146, 0, "@P###-###-####PB"}}}},
    {PayeeBusiness, {{{}, {}, {}, {kKeep, kKeep, kKeep, kKeep, 0, "@s30"}}}},
    {PayeeBankName, {{{2500, 9063, 3094, 156}, {2500, 9063, 3010, 156}, {}, {2500, 9063, 3063, 156}}}},
    {PayeeBankAddress, {{{2500, 9219, 3021, 156}, {}, {}, {2500, 9219, 3063, 156}}}},
    {PayeeBankCityStateZip, {{{2500, 9354, 2979, 156}, {2500, 9354, 3010, 156}, {}, {2500, 9354, 3063, 156}}}},
};

}  // namespace

report::Control& face::control(report::ReportLayout& layout, int number) {
  // Looks through the detail bands only and returns the first match. The reference points into the
  // band's own list, so it must not be kept across an erase from that list.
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
      // A control without a font of its own starts from the layout's, so only the size changes and
      // the layout's font stays as it is for the other controls.
      report::Font font = c.font.value_or(layout.font);
      font.size = p.fontSize;
      c.font = font;
    }
    if (p.picture) c.picture = p.picture;
  }
}

void face::shape(report::ReportLayout& layout, Face which) {
  for (const Row& row : kPlaces) {
    const Spot& s = row.on[static_cast<size_t>(which)];
    // An empty spot is skipped before the lookup, so a control this face no longer has does not
    // throw. Face::Count is the number of columns, not a face, and must not be passed as one.
    if (s.x != kNone) place(layout, {{row.control, s.x, s.y, s.width, s.height, s.fontSize, s.picture}});
  }
}

// ---- Reprints ----

ReprintTaggedChecks::ReprintTaggedChecks() : PrintTaggedChecks("ReprintTaggedChecks") {
  printsAsStored();
  setRecordTest(RecordTest::Tagged, PrintedChecksTagTable);
}

// A printed check is posted again only to keep the day it printed, when it had none.
bool ReprintTaggedChecks::PostsPrinted() const { return !MarkedPrinted() || CHECKS.CheckDate.value() == 0; }

// A monthly draft never printed as a check is the drafts list's to print.
std::string ReprintTaggedChecks::PrepareFace() {
  // A reason returned here makes FilterRecord skip the record and list it after the run, behind
  // its name and a colon, which is why the text begins in lower case.
  if (!MarkedPrinted() && CHECKS.isDraft()) return "it is a monthly draft: print it from Monthly Drafts";
  return {};
}

void ReprintTaggedChecks::ShapeFace(report::ReportLayout& layout) { shape(layout, Face::Reprint); }

// ---- The two styles ----

PrintChecksStyle1::PrintChecksStyle1() : PrintChecksStyle1("PrintChecksStyle1") {}

// Lets PrintChecksStyle2 share these settings and the filter under its own report name.
PrintChecksStyle1::PrintChecksStyle1(std::string name) : PrintTaggedChecks(std::move(name)) {
  printsAsStored();
  setFilter(PostChecks::UnprintedFilter());
}

void PrintChecksStyle1::ShapeFace(report::ReportLayout& layout) {
  shape(layout, Face::Style1);
  // Only the wording changes: CutText has no row in kPlaces, so it stays where the check face has
  // it.
  control(layout, CutText).text = "Cut on  line above to mail copy below to your client in windowed envelope";
}

PrintChecksStyle2::PrintChecksStyle2() : PrintChecksStyle1("PrintChecksStyle2") {}

// The check part alone: what lies below the cut line is left out.
void PrintChecksStyle2::ShapeFace(report::ReportLayout& layout) {
  // Copied as a number before anything is erased or moved, since the comparison below needs the
  // cut line where the check face first has it, not where shape puts it.
  const int cutLine = control(layout, CutLine).y;
  for (report::Band& band : layout.details) {
    // The comparison is strict, so the cut line itself stays and its row in kPlaces still finds
    // it.
    std::erase_if(band.controls, [cutLine](const report::Control& c) { return c.y > cutLine; });
    // Shortens the band to the check part, so the next check can follow on the same page: three
    // take 10374 thousandths, within the 11000 of a letter sheet.
    band.height = kCheckPartHeight;
  }
  // Comes after the erase, so each control removed above must have an empty Style 2 spot in
  // kPlaces; a filled one would throw std::logic_error.
  shape(layout, Face::Style2);
}

// ---- The style window ----

PrintChecksAllsForm::PrintChecksAllsForm() : PlainWindow("PrintChecksAllsForm") {
  namespace ctl = win::PrintChecksAllsForm;
  onAccepted(ctl::Style1, [this] {
    callProcedure("PrintChecksStyle1");
    // Closes once the report has returned, with the same response as the Close button, so the
    // response does not tell a caller whether anything was printed.
    closeWithResponse(Response::Cancelled);
  });
  onAccepted(ctl::Style2, [this] {
    callProcedure("PrintChecksStyle2");
    closeWithResponse(Response::Cancelled);
  });
  closesOnAccepted(ctl::Close, Response::Cancelled);
}

}  // namespace tolve

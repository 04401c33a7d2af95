#include "checks/print_tagged_drafts.h"

#include <algorithm>

#include "checks/monthly_drafts.h"
#include "platform/data/error.h"
#include "platform/values/date.h"
#include "platform/values/distance.h"
#include "platform/values/text.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/dictionary/stored_counts.h"
#include "shell/tagging/tagging.h"

namespace tolve {

namespace {

constexpr CheckFaceReport::Messages kMessages{
    .notPrintedTitle = "Drafts Not Printed",
    .notPrinted = "These drafts were not printed:",
    .notWrittenTitle = "Drafts Not Saved",
    .notWritten = "These drafts were printed, but their check number, date and drafts left could not be saved. "
                  "Correct them in the draft form, or they will be drafted again:",
};

// Where a field of the check face lies on the draft face.
struct Box {
  Distance x, y, width, height;  // a zero width and height: sized by the content
};
constexpr Box thousandths(int x, int y, int width, int height) {
  return {Distance::thousandths(x), Distance::thousandths(y), Distance::thousandths(width),
          Distance::thousandths(height)};
}
struct Moved {
  Distance x, y;  // the field's place on the check face
  Box to;
  double fontSize = 0;        // points; 0 keeps the face's
  const char* picture = nullptr;
};
constexpr Moved at(int x, int y, Box to, double fontSize = 0, const char* picture = nullptr) {
  return {Distance::thousandths(x), Distance::thousandths(y), to, fontSize, picture};
}

// The draft face: the check face with these fields moved, resized or shown
// otherwise; everything else as on the check.
constexpr Moved kDraftFace[] = {
    // The check.
    at(1219, 313, thousandths(1219, 302, 3896, 188)),   // the client's name
    at(5000, 542, thousandths(4865, 479, 1740, 146)),   // federal numbers
    at(5000, 698, thousandths(4865, 635, 1740, 146)),
    at(1219, 625, thousandths(1219, 625, 2948, 208)),   // city line
    at(1219, 781, thousandths(1219, 813, 875, 146), 8),  // phone
    at(1177, 1750, thousandths(1135, 1781, 2760, 156)),  // bank
    at(1177, 1906, thousandths(1135, 1938, 2760, 156)),
    at(1177, 2042, thousandths(1135, 2073, 2760, 156)),
    at(5156, 2000, thousandths(5156, 2000, 2323, 188)),  // "SIGNATURE NOT REQUIRED"
    at(250, 2292, thousandths(260, 2302, 406, 208)),     // memo
    at(740, 2292, thousandths(750, 2302, 3917, 208)),
    at(250, 2594, thousandths(260, 2604, 1646, 146)),    // authorization and its date
    at(1885, 2594, thousandths(1896, 2604, 490, 146)),
    at(52, 3385, thousandths(10, 3375, 7979, 0)),        // cut line
    // The client's copy.
    at(4667, 5490, thousandths(5094, 5479, 2479, 156)),  // bank
    at(4667, 5646, thousandths(5094, 5635, 2479, 156)),
    at(4667, 5781, thousandths(5083, 5792, 2479, 156)),
    at(813, 5833, thousandths(813, 5833, 2906, 146)),    // address and city line
    at(813, 5990, thousandths(813, 5990, 2948, 146)),
    at(83, 6865, thousandths(73, 6865, 7958, 0)),        // closing line
    // The payee copy.
    at(1500, 7573, thousandths(1500, 7573, 3031, 146)),  // address and city line
    at(1500, 7760, thousandths(1500, 7760, 3031, 146)),
    at(2229, 7927, thousandths(2229, 7927, 875, 146), 0, "@P###-###-####PB"),  // phone
    at(4292, 7938, thousandths(4260, 7948, 0, 0)),       // "NON-NEGOTIABLE"
    at(1021, 8302, thousandths(1021, 8302, 4698, 229), 0, "@s30"),  // the business
    at(2500, 9063, thousandths(2500, 9063, 3063, 156)),  // bank
    at(2500, 9219, thousandths(2500, 9219, 3063, 156)),
    at(2510, 9354, thousandths(2500, 9354, 3063, 156)),
};

}  // namespace

PrintTaggedDrafts::PrintTaggedDrafts() : CheckFaceReport("PrintTaggedDrafts", DraftsTagTable, kMessages) {
  setFilter(MonthlyDrafts::DraftsLeftFilter());
}

// The run holds the tagged drafts from its start: a draft another run held
// then is that run's, even once that run has ended and lowered its count.
void PrintTaggedDrafts::PrepareProcedure() {
  CheckFaceReport::PrepareProcedure();
  next_ = std::string(text::trim(globals().LastCheckNumber.text()));
  for (int64_t p = FirstTagged(DraftsTagTable); p != 0; p = NextTagged(DraftsTagTable))
    if (claims().claim(p)) held_.insert(p);
}

bool PrintTaggedDrafts::Claim(int64_t pointer) { return held_.count(pointer) != 0; }

bool PrintTaggedDrafts::StillToPrint() { return CountOfText(CHECKS.X2.value()) > 0; }

std::string PrintTaggedDrafts::PrepareFace() {
  if (next_.size() > static_cast<size_t>(CHECKS.CheckNumber.size()))
    return "its check number " + next_ + " would be longer than " + std::to_string(CHECKS.CheckNumber.size()) +
           " digits";
  CHECKS.CheckNumber = next_;
  CHECKS.CheckDate = date::today();
  return {};
}

void PrintTaggedDrafts::ShapeFace(report::ReportLayout& face) {
  face.title = "Drafts";
  for (report::Band& band : face.details)
    for (report::Control& c : band.controls) {
      const auto moved = std::find_if(std::begin(kDraftFace), std::end(kDraftFace), [&c](const Moved& m) {
        return m.x.inThousandths() == c.x && m.y.inThousandths() == c.y;
      });
      if (moved == std::end(kDraftFace)) continue;
      c.x = moved->to.x.inThousandths();
      c.y = moved->to.y.inThousandths();
      c.width = moved->to.width.inThousandths();
      c.height = moved->to.height.inThousandths();
      if (moved->fontSize != 0) {
        report::Font font = c.font.value_or(face.font);
        font.size = moved->fontSize;
        c.font = font;
      }
      if (moved->picture) c.picture = moved->picture;
    }
}

// The number is taken once the draft's band is made.
void PrintTaggedDrafts::BeforePrintBand() {
  CheckFaceReport::BeforePrintBand();
  numbered_[CHECKS.recordPointer()] = {next_, CHECKS.CheckDate.value()};
  next_ = TextOfCount(CountOfText(next_) + 1);
}

void PrintTaggedDrafts::RecordPrinted(int64_t pointer) {
  const auto it = numbered_.find(pointer);
  if (it != numbered_.end()) lastPrinted_ = std::max(lastPrinted_, CountOfText(it->second.number));
}

bool PrintTaggedDrafts::WriteBackPrinted() {
  const int64_t pointer = CHECKS.recordPointer();
  const auto it = numbered_.find(pointer);
  if (it == numbered_.end()) return true;
  const Numbered& printed = it->second;
  CHECKS.watch();
  int rc = CHECKS.getByPointer(pointer);
  if (rc == 0) {
    CHECKS.CheckNumber = printed.number;
    CHECKS.CheckDate = printed.date;
    const int64_t left = CountOfText(CHECKS.X2.value());
    if (left > 0) CHECKS.X2 = TextOfCount(left - 1);
    rc = CHECKS.put();
  }
  if (rc != 0) {
    notWritten(RecordName() + ", draft " + printed.number + ": " + data::errorText());
    return false;
  }
  return true;
}

void PrintTaggedDrafts::CloseDownProcedure() {
  CheckFaceReport::CloseDownProcedure();
  if (lastPrinted_ > 0) globals().LastCheckNumber = TextOfCount(lastPrinted_ + 1);
}

}  // namespace tolve

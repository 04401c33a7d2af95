#include "checks/print_tagged_drafts.h"

#include <algorithm>
#include <optional>

#include "checks/check_faces.h"
#include "checks/monthly_drafts.h"
#include "platform/data/error.h"
#include "platform/ui/runtime.h"
#include "platform/values/date.h"
#include "platform/values/picture.h"
#include "platform/values/text.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/dictionary/stored_counts.h"
#include "shell/tagging/tagging.h"

namespace tolve {

namespace {

constexpr SpecialStockReport::RunNotes kNotes{
    .notPrintedTitle = "Drafts Not Printed",
    .notPrinted = "These drafts were not printed:",
    .notPostedTitle = "Drafts Not Saved",
    .notPosted =
        "These drafts were printed, but their check number, date and drafts left were not saved; "
        "they will be drafted again:",
    .changedElsewhere =
        "changed at another station while printing: its page shows the old amount; void it and print it again",
};

}  // namespace

PrintTaggedDrafts::PrintTaggedDrafts() : PrintTaggedChecks("PrintTaggedDrafts") {
  printsAsStored();
  setRunNotes(kNotes);
  setRefusalHints({.form = "the draft form (Print Monthly Drafts, Open)",
                   .number = "the drafts take their numbers from the starting check number"});
  setFilter(MonthlyDrafts::DraftsLeftFilter());
  setRecordTest(RecordTest::Tagged, DraftsTagTable);
}

// The run holds the tagged drafts from its start: a draft another run held
// then is that run's, even once that run has ended and lowered its count.
// They are claimed in one transaction, so the other runs' claims are seen as
// they stood at one moment: a run ending meanwhile never leaves this one the
// rest of the drafts it has just printed. Without that transaction nothing
// is claimed and nothing prints.
void PrintTaggedDrafts::PrepareProcedure() {
  PrintTaggedChecks::PrepareProcedure();
  next_ = std::string(text::trim(globals().LastCheckNumber.text()));
  const bool framed = claims().begin();
  for (int64_t p = framed ? FirstTagged(DraftsTagTable) : 0; p != 0; p = NextTagged(DraftsTagTable)) {
    if (claims().claim(p))
      held_.insert(p);
    else if (claims().maybePrinted())
      maybePrinted_.insert(p);
  }
  if (!framed || !claims().commit()) {
    held_.clear();
    failRun("The drafts could not be reserved for printing.|" + claims().error() + "|Nothing was printed.");
  }
}

bool PrintTaggedDrafts::numberFits(const std::string& number) {
  return number.size() <= static_cast<size_t>(CHECKS.CheckNumber.size());
}

bool PrintTaggedDrafts::Claim(int64_t pointer) {
  return held_.count(pointer) != 0 || (maybePrinted_.count(pointer) != 0 && AskToPrintAgain(pointer));
}

bool PrintTaggedDrafts::StillToPrint() const {
  return CHECKS.isDraft() && CountOfText(CHECKS.DraftsLeft.value()) > 0 &&
         !leftForNextMonth_.count(CHECKS.recordPointer());
}

// The review numbers the drafts as the run would, from the starting number,
// and names those drawn this month already (by their last draft date): they
// are drawn again only when the user says so.
bool PrintTaggedDrafts::ReviewRecords() {
  next_ = std::string(text::trim(globals().LastCheckNumber.text()));
  drawnThisMonth_.clear();
  leftForNextMonth_.clear();
  passedOver_.clear();
  drawAgain_ = false;
  toDraw_ = 0;
  const bool any = PrintTaggedChecks::ReviewRecords();
  next_.clear();
  if (!any || drawnThisMonth_.empty()) return any;
  std::string text = "These drafts were drawn this month already:";
  for (const auto& [pointer, said] : drawnThisMonth_) text += "|" + said;
  text += "||Draw them again now? No leaves them for next month; the others are drawn.";
  if (ui::ShowMessage(text, "Drafts Drawn This Month", ui::IconQuestion, ui::ButtonYes | ui::ButtonNo, ui::ButtonNo) ==
      ui::ButtonYes) {
    // Drawn again, they take numbers too: what that refuses (a number past
    // ten digits, one the account holds) is said now, before anything else.
    drawAgain_ = true;
    next_ = std::string(text::trim(globals().LastCheckNumber.text()));
    toDraw_ = 0;
    const bool again = ReviewRefusals();
    next_.clear();
    return again;
  }
  for (const auto& [pointer, said] : drawnThisMonth_) leftForNextMonth_.insert(pointer);
  return toDraw_ > static_cast<int>(leftForNextMonth_.size());
}

// A draft drawn this month takes no number in the review: by default it is
// left for next month.
void PrintTaggedDrafts::Reviewed() {
  ++toDraw_;
  const int32_t today = date::today();
  if (!drawAgain_ && lastDrawn_ != 0 && date::month(lastDrawn_) == date::month(today) &&
      date::year(lastDrawn_) == date::year(today))
    drawnThisMonth_[CHECKS.recordPointer()] = RecordName() + ", last drawn " + picture::format(lastDrawn_, "@D2");
  else
    next_ = TextOfCount(CountOfText(taken_) + 1);
}

// A draft takes the run's next number that its account does not hold (a
// printed check, a draft drawn, its own last one included, a blank check):
// the numbers passed over are said once the run ends. One that would pass ten digits is refused.
std::string PrintTaggedDrafts::PrepareFace() {
  const int64_t self = CHECKS.recordPointer();
  taken_ = next_;
  std::string passed;
  while (!taken_.empty() && numberFits(taken_)) {
    const std::optional<std::string> holder = accountChecks().holder(
        {taken_, CHECKS.Transit.value(), CHECKS.AccountNumber.value()}, {}, AccountChecks::Holders::Drawn);
    if (!accountChecks().error().empty())
      return "its check number could not be compared with the other checks of its account: " + accountChecks().error();
    if (!holder) break;
    passed += (passed.empty() ? "" : "; ") + taken_ + " is on " + *holder;
    taken_ = TextOfCount(CountOfText(taken_) + 1);
  }
  if (!numberFits(taken_))
    return "its check number " + taken_ + " would be longer than the " + std::to_string(CHECKS.CheckNumber.size()) +
           " digits a check number holds: print it from a smaller starting check number";
  if (passed.empty())
    passedOver_.erase(self);
  else
    passedOver_[self] = passed;
  lastDrawn_ = static_cast<int32_t>(CHECKS.CheckDate.value());
  CHECKS.CheckNumber = taken_;
  CHECKS.CheckDate = date::today();
  return {};
}

// The check face with the draft's own places of these fields.
void PrintTaggedDrafts::ShapeFace(report::ReportLayout& layout) {
  using namespace face;
  layout.title = "Drafts";
  shape(layout, Face::Drafts);
}

// The draft, and once its page is made the number it printed with.
std::string PrintTaggedDrafts::RecordName() const {
  std::string name = std::string(text::trim(std::string(text::trimRight(CHECKS.FirstName.value())) + " " +
                                            std::string(text::trimRight(CHECKS.LastName.value()))));
  if (const auto it = numbered_.find(CHECKS.recordPointer()); it != numbered_.end())
    name += ", draft " + it->second.number;
  return name;
}

// The number is taken once the draft's band is made.
void PrintTaggedDrafts::BeforePrintBand() {
  PrintTaggedChecks::BeforePrintBand();
  numbered_[CHECKS.recordPointer()] = {taken_, CHECKS.CheckDate.value()};
  if (const auto passed = passedOver_.find(CHECKS.recordPointer()); passed != passedOver_.end())
    passed->second = RecordName() + ": " + passed->second;  // named as it printed
  next_ = TextOfCount(CountOfText(taken_) + 1);
}

void PrintTaggedDrafts::RecordPrinted(int64_t pointer) {
  const auto it = numbered_.find(pointer);
  if (it == numbered_.end()) return;
  lastPrinted_ = std::max(lastPrinted_, CountOfText(it->second.number));
  if (const auto passed = passedOver_.find(pointer); passed != passedOver_.end())
    printedPast_.push_back(passed->second);
}

// The draft as stored, unchanged since its page was made.
bool PrintTaggedDrafts::WriteBackPrinted() {
  const auto it = numbered_.find(CHECKS.recordPointer());
  if (it == numbered_.end()) return true;
  const Numbered& printed = it->second;
  CHECKS.CheckNumber = printed.number;
  CHECKS.CheckDate = printed.date;
  const int64_t left = CountOfText(CHECKS.DraftsLeft.value());
  if (left > 0) CHECKS.DraftsLeft = TextOfCount(left - 1);
  if (CHECKS.put() == 0) return true;
  NoteNotPosted(RecordName() + ": " + data::errorText() + "; correct it in the draft form");
  return false;
}

void PrintTaggedDrafts::CloseDownProcedure() {
  PrintTaggedChecks::CloseDownProcedure();
  if (!printedPast_.empty()) {
    std::string text = "These drafts passed over numbers their accounts hold:";
    for (const std::string& p : printedPast_) text += "|" + p;
    printedPast_.clear();
    ui::ShowMessage(text, "Check Numbers Passed Over", ui::IconInformation, ui::ButtonOk);
  }
  if (lastPrinted_ == 0) return;
  DraftStartUnused() = false;
  // A starting number the ten digits cannot hold is never cut to another
  // one: the next run asks for a starting number.
  const std::string next = TextOfCount(lastPrinted_ + 1);
  globals().LastCheckNumber = numberFits(next) ? next : std::string();
}

}  // namespace tolve

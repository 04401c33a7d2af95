// What is posted is what was printed: a check or draft changed by another
// station between its page and its posting is not posted and is named after
// the run; while another station's run holds a check, this station cannot
// save or delete it; and a station changing amounts while another prints to
// a PDF file never leaves a check posted with an amount its page does not show.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <string>

#include "print_fixture.h"
#include "shell/claims/claims.h"
#include "shell/writes/record_writes.h"
#include "tests/support/pdf_text.h"
#include "windows/PrintPreview.h"
#include "windows/ReportPreviewKit.h"
#include "windows/UpdateChecks.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

namespace update_checks = win::UpdateChecks;

// Each report printing checks or drafts from the tags, with what marks one posted.
struct PostedFace {
  const char* report;
  int tags;
  const char* postedColumn;  // the field posting changes, and its value once posted
  const char* posted;
};
const PostedFace kTagged{"PrintTaggedChecks", ChecksToPrintTagTable, "Done", "Y"};
const PostedFace kDrafts{"PrintTaggedDrafts", DraftsTagTable, "X2", "4"};

class PostedAsPrinted : public PrintOnStockTest, public ::testing::WithParamInterface<PostedFace> {
 protected:
  // Checks (or drafts with five left, the face's) numbered from 1001, all tagged.
  std::vector<int64_t> addTagged(const std::vector<std::string>& lasts, const std::string& amount) {
    const bool drafts = GetParam().tags == DraftsTagTable;
    int number = 1000;
    auto pointers = addRecords(CHECKS, lasts, [&](const std::string& last) {
      CHECKS.FirstName = "F";
      CHECKS.LastName = last;
      CHECKS.CheckName = "F " + last;
      CHECKS.Amount.setText(amount);
      CHECKS.CheckNumber = std::to_string(++number);
      CHECKS.Transit = "071000013";
      CHECKS.AccountNumber = "123456";
      if (drafts) {
        CHECKS.DraftDay = "5";
        CHECKS.DraftsLeft = "5";
      }
    });
    tag(GetParam().tags, pointers);
    globals().LastCheckNumber = "5001";
    return pointers;
  }
  bool posted(const std::string& row) const { return row.ends_with(std::string("|") + GetParam().posted); }
};

// Another station writes the record behind the write routines' back while
// the preview is open (as one that read it before the run claimed it may):
// the page shows the old amount, so the record is not posted, and the
// message after the run says so and what to do.
TEST_P(PostedAsPrinted, ARecordChangedAfterItsPageIsNotPostedAndIsNamed) {
  addTagged({"Ames", "Berg"}, "10.00");
  Script script;
  choose(script, true);
  script.on("PrintPreview")
      .check([](ui::Window&) {
        ChecksFile station;
        ASSERT_EQ(station.open(), 0);
        station.LastName = "Berg";
        ASSERT_EQ(station.get(station.KeyLastName), 0);
        station.Amount.setText("7.77");
        ASSERT_EQ(station.put(), 0);
        station.close();
      })
      .press(win::PrintPreview::PrintButton);
  script.on("PrintPreview/PrintWindow").press(win::PrintPreview::PrintWindow::PrintOk);
  script.on("ReportPreviewKit").press(win::ReportPreviewKit::KitOk);
  script.on("").answerMessage(ui::ButtonOk, "changed at another station while printing");
  call(script, GetParam().report);
  EXPECT_EQ(firstOnEachPage("\\$\\**[0-9.]+"), (Rows{"$****10.00", "$****10.00"}));
  const Rows stored = rows({"LastName", "Amount", GetParam().postedColumn});
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_TRUE(posted(stored[0])) << stored[0];
  EXPECT_EQ(stored[1].substr(0, 10), "Berg|7.77|");
  EXPECT_FALSE(posted(stored[1])) << stored[1];
  const std::string told = script.messages().back().request.text;
  EXPECT_NE(told.find("F Berg"), std::string::npos) << told;
  EXPECT_NE(told.find("its page shows the old amount; void it and print it again"), std::string::npos) << told;
  EXPECT_EQ(told.find("Ames"), std::string::npos) << told;
}

// Station B changes the amounts of the tagged records, again and again,
// through the write routine (as its check form does) while station A prints
// 120 of them to a PDF file. Read back from the file: every record A posted
// has the amount its page shows; each one A printed and did not post is
// named after A's run; B is refused while A holds a record.
TEST_P(PostedAsPrinted, AStationChangingAmountsWhileAnotherPrintsNeverGetsAPostedAmountThatDidNotPrint) {
  constexpr int kRecords = 120;
  if (!isSecondStation()) {
    std::vector<std::string> lasts;
    for (int i = 1; i <= kRecords; ++i) {
      char last[16];
      std::snprintf(last, sizeof last, "L%03d", i);
      lasts.push_back(last);
    }
    addTagged(lasts, "1.00");
  }
  const std::string pdf = path("printed.pdf");
  std::string told;
  onTwoStations(
      dir_,
      [&] {
        Script script;
        choose(script, false, 1, pdf);
        script.on("").answerMessageIfAsked(ui::ButtonOk, "changed at another station while printing");
        expectOk(ui::headless::run(
            script, [&] { CallProcedure(GetParam().report); }, false));
        for (const auto& m : script.messages()) told += m.request.text + "\n";
        tellOtherStation(dir_, "printed");
      },
      [](const std::filesystem::path& shared) {
        AcquireFile(CHECKS);
        std::vector<int64_t> pointers;
        for (CHECKS.setRecordOrder(); CHECKS.next() == 0;) pointers.push_back(CHECKS.recordPointer());
        std::map<WriteResult, int> results;
        for (int round = 0; round < 1000 && !heardFromOtherStation(shared, "printed", 0); ++round)
          for (int64_t p : pointers) {
            CHECKS.watch();
            if (CHECKS.getByPointer(p) != 0) continue;
            const std::string stored(text::trimRight(
                std::string(GetParam().postedColumn) == "Done" ? CHECKS.Done.value() : CHECKS.DraftsLeft.value()));
            if (stored == GetParam().posted) continue;
            CHECKS.Amount.setText(round % 2 ? "8.88" : "7.77");
            Script script;
            script.on("").answerMessageIfAsked(ui::ButtonOk);
            WriteResult result = WriteResult::Failed;
            expectOk(ui::headless::run(
                script, [&] { result = PutCHECKSRecord(); }, false));
            ++results[result];
          }
        ReleaseFile(CHECKS);
        std::printf("station B: %d saved, %d refused while held, %d changed meanwhile\n", results[WriteResult::Done],
                    results[WriteResult::HeldForPrinting], results[WriteResult::ChangedElsewhere]);
      });
  if (isSecondStation()) return;

  // Each page's record and the amount it shows.
  std::map<std::string, std::string> shown;
  const std::string all = PdfText(pdf);
  const std::regex name("L[0-9]{3}"), amount("\\$\\**([0-9]+\\.[0-9]{2})");
  int pages = 0;
  for (size_t at = 0; at < all.size();) {
    const size_t end = std::min(all.find('\f', at), all.size());
    const std::string page = all.substr(at, end - at);
    at = end + 1;
    std::smatch n, a;
    if (!std::regex_search(page, n, name)) continue;
    ++pages;
    ASSERT_TRUE(std::regex_search(page, a, amount)) << page;
    EXPECT_TRUE(shown.emplace(n.str(), a[1].str()).second) << n.str() << " printed twice";
  }
  EXPECT_EQ(pages, kRecords);
  int notPosted = 0;
  for (const std::string& row : rows({"LastName", "Amount", GetParam().postedColumn})) {
    const std::string last = row.substr(0, 4);
    const std::string stored = row.substr(5, row.find('|', 5) - 5);
    SCOPED_TRACE(row);
    if (posted(row)) {
      ASSERT_TRUE(shown.count(last));
      EXPECT_EQ(shown[last], stored) << "posted with an amount its page does not show";
    } else {
      ++notPosted;
      EXPECT_NE(told.find("F " + last), std::string::npos) << "printed, not posted, and not named";
    }
  }
  std::printf("station A: %d of %d not posted\n", notPosted, kRecords);
}

INSTANTIATE_TEST_SUITE_P(Faces, PostedAsPrinted, ::testing::Values(kTagged, kDrafts),
                         [](const auto& info) { return std::string(info.param.report); });

// While another station's run holds a check for printing, this station's
// check form cannot save or delete it: the user is told, the typing stays in
// the form, and the save goes through once the run has let the check go.
using HeldChecks = PrintOnStockTest;

TEST_F(HeldChecks, ACheckAnotherStationsRunHoldsCannotBeSavedOrDeletedUntilItIsLetGo) {
  if (!isSecondStation()) addChecks({{.first = "Al", .last = "Ames", .amount = "10.00", .number = "101", .id = 1}});
  onTwoStations(
      dir_,
      [&] {
        ASSERT_TRUE(heardFromOtherStation(dir_, "held"));
        Script script;
        script.on("PostChecks")
            .press(checksList::Delete)
            .answerMessage(ui::ButtonOk, "delete the highlighted record")
            .answerMessage(ui::ButtonOk, "cannot be deleted until that printing has ended")
            .press(checksList::Change)
            .press(checksList::Close);
        script.on("UpdateChecks")
            .type(update_checks::CHE_CheckMemo, "Rent for May")
            .press(checkForm::OK)
            .answerMessage(ui::ButtonOk, "cannot be changed until that printing has ended")
            .check([this](ui::Window& w) {
              EXPECT_EQ(shown(w, update_checks::CHE_CheckMemo), "Rent for May");
              EXPECT_EQ(rows({"LastName", "CheckMemo"}), Rows{"Ames|"});
              tellOtherStation(dir_, "tried");
              EXPECT_TRUE(heardFromOtherStation(dir_, "let go"));
            })
            .press(checkForm::OK);
        call(script, "PostChecks");
        EXPECT_EQ(rows({"LastName", "CheckMemo"}), Rows{"Ames|Rent for May"});
      },
      [](const std::filesystem::path& shared) {
        RecordClaims run(CHECKS);
        ASSERT_TRUE(run.claim(1));
        tellOtherStation(shared, "held");
        EXPECT_TRUE(heardFromOtherStation(shared, "tried"));
        run.releaseAll();
        tellOtherStation(shared, "let go");
      });
}

}  // namespace
}  // namespace tolve::testing

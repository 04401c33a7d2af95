// The MICR band on every face, over top margins from 0 to 1 inch by 0.05:
// each run either prints, and then every MICR line of its page stands 3/16
// inch above its check's bottom edge give or take 1/16 (the rule drawn under
// it, or the paper's edge where the paper ends first), or is refused before
// anything is asked, and then the page it would have printed (the page of an
// accepted margin moved by the difference) has a line off its band. The mend
// a refusal suggests prints when followed. What was measured is written to
// micr_band_<face>.txt beside the test program, a line a margin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "platform/report/micr/micr_glyphs.h"
#include "platform/report/page.h"
#include "print_fixture.h"
#include "shell/dictionary/globals.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

// The band, in thousandths of an inch.
constexpr int kLowest = 125, kHighest = 250;
constexpr int kPaper = 11000;

// One MICR line of a printed page: its characters' foot and the edge under
// it, in thousandths from the paper's top.
struct Measured {
  int foot, rule;  // rule: the nearest rule drawn under the line; kPaper + 1000 when none
  int above(int shift = 0) const { return std::min(rule + shift, kPaper) - (foot + shift); }
};

// Each MICR line of the page with the rule drawn nearest under it.
std::vector<Measured> measure(const report::Page& page) {
  std::vector<int> rules;
  std::vector<int> feet;
  for (const report::PageItem& item : page.items) {
    if (const auto* line = std::get_if<report::LineItem>(&item);
        line && line->y1 == line->y2 && std::abs(line->x2 - line->x1) > 7000)
      rules.push_back(line->y1);
    if (const auto* run = std::get_if<report::TextRun>(&item);
        run && std::find(report::micr::kFaces.begin(), report::micr::kFaces.end(), run->font.face) !=
                   report::micr::kFaces.end())
      feet.push_back(run->y + report::micr::kBaseline.inThousandths());
  }
  std::vector<Measured> out;
  for (int foot : feet) {
    int rule = kPaper + 1000;
    for (int r : rules)
      if (r > foot) rule = std::min(rule, r);
    out.push_back({foot, rule});
  }
  return out;
}

bool inBand(int above) { return above >= kLowest && above <= kHighest; }

struct FaceCase {
  const char* report;
  const char* labelHeight;
  const char* yAdjust = "0";
};

class MicrBand : public PrintOnStockTest, public ::testing::WithParamInterface<FaceCase> {
 protected:
  // Three checks to print afresh (three faces fill a sheet of three).
  void addRecordsToPrint() {
    const std::string r = GetParam().report;
    AcquireFile(CHECKS);
    for (CHECKS.setRecordOrder(); CHECKS.next() == 0;) ASSERT_EQ(CHECKS.erase(), 0);
    ReleaseFile(CHECKS);
    AcquireFile(BLANK);
    for (BLANK.setRecordOrder(); BLANK.next() == 0;) ASSERT_EQ(BLANK.erase(), 0);
    ReleaseFile(BLANK);
    const char* lasts[] = {"Adams", "Baker", "Clark"};
    if (r.starts_with("PrintBlankChecks")) {
      addRecords(BLANK, std::vector<int>{0, 1, 2}, [&](int i) {
        BLANK.FirstName = "Pat";
        BLANK.LastName = lasts[i];
        BLANK.CheckName = std::string("Pat ") + lasts[i];
        BLANK.CheckNumber = std::to_string(4417 + i);
        BLANK.Transit = "071000013";
        BLANK.AccountNumber = "12-345";
        BLANK.CkSign = "C";
        BLANK.ANSign = "A";
      });
      return;
    }
    const bool draft = r == "PrintTaggedDrafts";
    const auto pointers = addRecords(CHECKS, std::vector<int>{0, 1, 2}, [&](int i) {
      CHECKS.FirstName = "Pat";
      CHECKS.LastName = lasts[i];
      CHECKS.CheckName = std::string("Pat ") + lasts[i];
      CHECKS.Amount.setText("12.34");
      CHECKS.CheckNumber = std::to_string(1001 + i);
      CHECKS.Transit = "071000013";
      CHECKS.AccountNumber = std::to_string(12345 + i);
      CHECKS.CheckDate = draft ? date::fromMDY(2, 15, 2024) : date::fromMDY(3, 15, 2024);
      CHECKS.Done = r == "ReprintTaggedChecks" ? "Y" : "";
      if (draft) {
        CHECKS.DraftDay = "5";
        CHECKS.DraftsLeft = "5";
      }
    });
    tag(ChecksToPrintTagTable, pointers);
    tag(PrintedChecksTagTable, pointers);
    tag(DraftsTagTable, pointers);
    globals().LastCheckNumber = "5001";
  }

  // One run at a top margin and vertical adjustment: the refusal said, or
  // the pages printed.
  struct Run {
    std::string refusal;
    std::vector<report::Page> pages;
  };
  Run runAt(const std::string& top, const std::string& yAdjust) {
    addRecordsToPrint();
    definition.top = top;
    definition.yAdj = yAdjust;
    printer->jobs.clear();
    Script script;
    script.on("").answerMessageIfAsked(ui::ButtonOk, "MICR line");
    choose(script, false);
    // A refused run leaves the printer's answers unplayed.
    const char* report = GetParam().report;
    expectOk(ui::headless::run(
        script,
        [report] {
          globals().ProcedureRequest = Request::None;
          CallProcedure(report);
        },
        false));
    Run run;
    for (const ui::headless::Message& m : script.messages())
      if (m.request.text.find("MICR line") != std::string::npos) run.refusal = m.request.text;
    for (const auto& job : printer->jobs) run.pages.insert(run.pages.end(), job.pages.begin(), job.pages.end());
    return run;
  }
};

std::string marginText(int thousandths) {
  char t[16];
  std::snprintf(t, sizeof t, "%.3f", thousandths / 1000.0);
  return t;
}

TEST_P(MicrBand, AcceptedExactlyWhereTheMeasuredLineIsInBandAndEveryMendPrints) {
  const FaceCase face = GetParam();
  definition.labelHeight = face.labelHeight;
  std::ofstream table(std::string("micr_band_") + face.report + (std::string(face.yAdjust) == "0" ? "" : "_adjusted") +
                      ".txt");
  table << "top margin | printed | lines above their edges (in) | in band\n";
  // Each margin's page as measured, or as the nearest printed one moved to it.
  std::vector<std::optional<std::vector<Measured>>> printed;
  std::vector<std::string> refusals;
  std::vector<int> tops;
  for (int top = 0; top <= 1000; top += 50) {
    const Run run = runAt(marginText(top), face.yAdjust);
    tops.push_back(top);
    refusals.push_back(run.refusal);
    if (run.refusal.empty()) {
      ASSERT_FALSE(run.pages.empty()) << "top " << top;
      std::vector<Measured> lines;
      for (const report::Page& page : run.pages) {
        const std::vector<Measured> on = measure(page);
        lines.insert(lines.end(), on.begin(), on.end());
      }
      printed.emplace_back(lines);
    } else {
      EXPECT_TRUE(run.pages.empty()) << "top " << top;
      printed.emplace_back(std::nullopt);
    }
  }
  const auto accepted = std::find_if(printed.begin(), printed.end(), [](const auto& p) { return p.has_value(); });
  ASSERT_NE(accepted, printed.end()) << "no margin prints";
  const int acceptedTop = tops[static_cast<size_t>(accepted - printed.begin())];
  for (size_t i = 0; i < tops.size(); ++i) {
    SCOPED_TRACE("top margin " + marginText(tops[i]));
    // The page as printed; a refused margin's page is the printed one moved,
    // with the checks the labels' flow puts on a sheet at that margin.
    const int shift = printed[i] ? 0 : tops[i] - acceptedTop;
    std::vector<Measured> lines = printed[i] ? *printed[i] : **accepted;
    if (!printed[i]) {
      const int pitch = static_cast<int>(std::lround(std::stod(face.labelHeight) * 1000));
      int rows = 1;
      while (tops[i] + (rows + 1) * pitch <= kPaper) ++rows;
      const int adjust = static_cast<int>(std::lround(std::stod(face.yAdjust) * 1000));
      std::erase_if(lines, [&](const Measured& m) { return (m.foot - acceptedTop - adjust) / pitch >= rows; });
    }
    bool all = true;
    std::string aboves;
    for (const Measured& m : lines) {
      aboves += (aboves.empty() ? "" : " ") + marginText(m.above(shift));
      all = all && inBand(m.above(shift));
    }
    std::string mendSaid;
    if (const size_t bar = refusals[i].find('\n'); bar != std::string::npos) mendSaid = refusals[i].substr(bar + 1);
    table << marginText(tops[i]) << " | " << (printed[i] ? "yes" : "no") << " | " << aboves << " | "
          << (all ? "yes" : "no") << (mendSaid.empty() ? "" : " | " + mendSaid) << "\n";
    EXPECT_EQ(printed[i].has_value(), all) << aboves << "\n" << refusals[i];
    if (printed[i]) continue;
    // The mend it suggests prints.
    std::smatch m;
    const std::string& why = refusals[i];
    std::string top = marginText(tops[i]), adjust = face.yAdjust;
    if (std::regex_search(why, m, std::regex("top margin to ([0-9.]+) in")))
      top = m[1];
    else if (std::regex_search(why, m, std::regex("vertical print adjustment to (-?[0-9.]+) in")))
      adjust = m[1];
    else
      ADD_FAILURE() << "no mend: " << why;
    const Run mended = runAt(top, adjust);
    EXPECT_EQ(mended.refusal, "") << "followed: top " << top << ", adjustment " << adjust;
    EXPECT_FALSE(mended.pages.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faces, MicrBand,
    ::testing::Values(FaceCase{"PrintTaggedChecks", "10.427"}, FaceCase{"PrintChecksStyle1", "10.427"},
                      FaceCase{"ReprintTaggedChecks", "10.427"}, FaceCase{"PrintTaggedDrafts", "10.427"},
                      FaceCase{"PrintChecksStyle2", "3.458"}, FaceCase{"PrintBlankChecks3Up", "3.5"},
                      FaceCase{"PrintBlankChecks3Up", "3.5", "0.4"}, FaceCase{"PrintBlankChecks1Up", "10.875"},
                      FaceCase{"PrintBlankChecks1UpNoRegister", "10.875"}),
    [](const ::testing::TestParamInfo<FaceCase>& info) {
      return std::string(info.param.report) + (std::string(info.param.yAdjust) == "0" ? "" : "Adjusted");
    });

}  // namespace
}  // namespace tolve::testing

// Reprinting the tagged checks and printing every unprinted check in style 1
// or 2 on the fake printer: which checks, what is posted after the output,
// and where the MICR lines fall on a page of three checks.
#include <gtest/gtest.h>

#include "checks/check_faces.h"
#include "checks/check_lines.h"
#include "checks_fixture.h"
#include "platform/report/fake_printer.h"
#include "platform/report/micr/micr_glyphs.h"
#include "platform/report/page.h"
#include "platform/report/printer.h"
#include "platform/report/report_loader.h"
#include "platform/values/text.h"
#include "tests/support/gui_app.h"
#include "tests/support/shell/stock_fixture.h"
#include "reports/PrintTaggedChecks.h"
#include "windows/PrintChecksAllsForm.h"
#include "windows/PrintPreview.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

class CheckFaces : public ChecksTest {
 protected:
  void SetUp() override {
    ensureGuiApp();
    report::registerMicrFaces();
    ChecksTest::SetUp();
    registry.registerProcedure("BrowseDynaLbls", [this] {
      definition.load();
      globals().ProcedureResponse = cancelDefinition ? Response::Cancelled : Response::Completed;
    });
    printer = report::FakePrinter::install();
    definition.labelWidth = "8.25";
    definition.labelHeight = "10.427";
    definition.left = "0.25";
    definition.top = "0.125";
    globals().CheckPayeeName = "Prairie Goods Co";  // the payee: no check prints without it
  }
  void TearDown() override {
    ChecksTest::TearDown();
    report::PrinterTarget::instance().reset();
  }
  static void choose(Script& s, bool preview, const std::string& over = "") {
    ui::PrinterChoice c;
    c.printer = "Fake Laser";
    s.on(over).answerPrinter(c).answerMessage(preview ? ui::ButtonYes : ui::ButtonNo, "PREVIEW");
  }
  // Five checks: Cole and Ames unprinted, Dunn printed with 3 drafts left,
  // Berg marked "N", Eck printed.
  std::vector<int64_t> addFive() {
    auto p = addChecks({{.first = "Cy", .last = "Cole", .amount = "30.00", .number = "103", .id = 1},
                        {.first = "Al", .last = "Ames", .amount = "10.00", .number = "101", .id = 2},
                        {.first = "Dee", .last = "Dunn", .amount = "40.00", .done = "Y", .number = "104", .id = 3},
                        {.first = "Bo", .last = "Berg", .amount = "20.00", .done = "N", .number = "102", .id = 4},
                        {.first = "Ed", .last = "Eck", .amount = "50.00", .done = "Y", .number = "105", .id = 5}});
    AcquireFile(CHECKS);
    for (int64_t pointer : p) {
      EXPECT_EQ(CHECKS.getByPointer(pointer), 0);
      CHECKS.DraftsLeft = "3";
      EXPECT_EQ(CHECKS.put(), 0);
    }
    ReleaseFile(CHECKS);
    return p;
  }
  void tag(const std::vector<int64_t>& pointers) {
    AcquireFile(TagFile_);
    for (int64_t p : pointers) SetTag_(PrintedChecksTagTable, p, "x");
    ReleaseFile(TagFile_);
  }
  // Per page, the last names printed on it (each once).
  std::vector<Rows> pages() const {
    std::vector<Rows> out;
    for (const auto& job : printer->jobs)
      for (const auto& page : job.pages) {
        Rows names;
        const std::string text = report::pageText(page);
        for (const char* last : {"Ames", "Berg", "Cole", "Dunn", "Eck", "Fox"})
          if (text.find(last) != std::string::npos) names.push_back(last);
        out.push_back(names);
      }
    return out;
  }
  Definition definition;
  bool cancelDefinition = false;
  std::shared_ptr<report::FakePrinter> printer;
};

TEST_F(CheckFaces, ReprintPrintsEveryTaggedCheckAndPostsOnlyTheUnprinted) {
  const auto p = addFive();
  tag({p[4], p[2], p[0]});  // Eck and Dunn printed, Cole not
  Script script;
  choose(script, false);
  call(script, "ReprintTaggedChecks");
  EXPECT_EQ(pages(), (std::vector<Rows>{{"Cole"}, {"Dunn"}, {"Eck"}}));
  // Cole is posted, dated the day it printed; the printed ones stay as they
  // were, drafts left included, but for the day they printed, which they
  // had not; no MICR symbol is put in.
  const std::string today = std::to_string(date::today());
  EXPECT_EQ(rows({"LastName", "Done", "X2", "CkSign", "CheckDate"}),
            (Rows{"Cole|Y|2||" + today, "Ames||3||0", "Dunn|Y|3||" + today, "Berg|N|3||0", "Eck|Y|3||" + today}));

  // Again: the same pages, nothing changed.
  printer->jobs.clear();
  Script again;
  choose(again, false);
  call(again, "ReprintTaggedChecks");
  EXPECT_EQ(pages(), (std::vector<Rows>{{"Cole"}, {"Dunn"}, {"Eck"}}));
  EXPECT_EQ(rows({"LastName", "Done", "X2"}), (Rows{"Cole|Y|2", "Ames||3", "Dunn|Y|3", "Berg|N|3", "Eck|Y|3"}));
}

TEST_F(CheckFaces, AReprintPreviewClosedUnprintedChangesNothing) {
  const auto p = addFive();
  tag({p[0], p[2]});
  Script script;
  choose(script, true);
  script.on("PrintPreview").press(win::PrintPreview::ExitButton);
  call(script, "ReprintTaggedChecks");
  EXPECT_TRUE(printer->jobs.empty());
  EXPECT_EQ(rows({"LastName", "Done", "X2"}), (Rows{"Cole||3", "Ames||3", "Dunn|Y|3", "Berg|N|3", "Eck|Y|3"}));
}

TEST_F(CheckFaces, StyleOnePrintsEveryCheckNotMarkedYOneFaceToAPage) {
  const auto p = addFive();
  tag({p[2]});  // tags are ignored: Dunn is printed and stays unprinted again
  Script script;
  script.on("PrintChecksAllsForm").press(win::PrintChecksAllsForm::Style1);
  choose(script, false, "PrintChecksAllsForm");
  call(script, "PrintChecksAllsForm");
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_EQ(pages(), (std::vector<Rows>{{"Ames"}, {"Berg"}, {"Cole"}}));
  const std::string face = report::pageText(printer->jobs[0].pages[0]);
  EXPECT_NE(face.find("Cut on  line above"), std::string::npos);
  EXPECT_NE(face.find("Check Authorization Notice"), std::string::npos);
  EXPECT_EQ(rows({"LastName", "Done", "X2"}), (Rows{"Cole|Y|2", "Ames|Y|2", "Dunn|Y|3", "Berg|Y|2", "Eck|Y|3"}));
}

// Four checks on check parts 3.458 inches high: three on the first page, one on
// the second; each MICR line at its band's place.
TEST_F(CheckFaces, StyleTwoPutsAsManyCheckPartsOnAPageAsTheLabelHeightAllows) {
  addFive();
  definition.labelHeight = "3.458";
  Script script;
  choose(script, false);
  addChecks({{.first = "Fay", .last = "Fox", .amount = "60.00", .number = "106", .id = 6}});
  call(script, "PrintChecksStyle2");
  EXPECT_EQ(pages(), (std::vector<Rows>{{"Ames", "Berg", "Cole"}, {"Fox"}}));
  ASSERT_EQ(printer->jobs.size(), 1u);
  const auto& job = printer->jobs[0];
  ASSERT_EQ(job.pages.size(), 2u);
  // Each line in its field of the check face: the same width and size, so
  // the same eight characters to the inch.
  std::vector<std::pair<int, int>> micr;
  for (const report::PageItem& item : job.pages[0].items)
    if (const auto* run = std::get_if<report::TextRun>(&item); run && run->font.face == "MICR 012 BT") {
      micr.emplace_back(run->x, run->y);
      EXPECT_EQ(run->width, 125 * micr_position::kCount);
      EXPECT_EQ(run->font.size, 18);
    }
  // From position 56, 7.3125 inches (to the thousandth) from the check's right edge.
  const int x = 8500 - 7313, y = 125 + 2958;
  EXPECT_EQ(micr, (std::vector<std::pair<int, int>>{{x, y}, {x, y + 3458}, {x, y + 2 * 3458}}));
  const std::string first = report::pageText(job.pages[0]);
  EXPECT_EQ(first.find("Client Copy"), std::string::npos);
  EXPECT_EQ(first.find("Cut on"), std::string::npos);
  EXPECT_EQ(report::pageText(job.pages[1]).find("Ames"), std::string::npos);
  EXPECT_EQ(rows({"LastName", "Done"}), (Rows{"Cole|Y", "Ames|Y", "Dunn|Y", "Berg|Y", "Eck|Y", "Fox|Y"}));
}

TEST_F(CheckFaces, CancellingTheLabelDefinitionClosesTheStyleWindowWithoutPrinting) {
  addFive();
  cancelDefinition = true;
  Script script;
  script.on("PrintChecksAllsForm").press(win::PrintChecksAllsForm::Style2);
  call(script, "PrintChecksAllsForm");
  EXPECT_TRUE(printer->jobs.empty());
  EXPECT_EQ(rows({"Done"}), (Rows{"", "", "Y", "N", "Y"}));
}

// Each text of the style 1 and 2 faces prints near its own control's place in
// the check face's report: the faces move a field by at most 0.45 inch across
// and 0.1 inch down, and the fields stand 0.146 inch or more apart down, so a
// face that placed one field where another belongs fails here.
TEST_F(CheckFaces, EachTextOfStylesOneAndTwoPrintsNearItsPlaceInTheReport) {
  const int64_t pointer =
      addChecks({{.first = "Al", .last = "Ames", .amount = "10.00", .number = "101", .id = 1}}).front();
  AcquireFile(CHECKS);
  ASSERT_EQ(CHECKS.getByPointer(pointer), 0);
  CHECKS.CheckName = "Fa Checkname";
  CHECKS.Address = "Fb Address";
  CHECKS.City = "Fc City";
  CHECKS.Phone = "Fd Phone";
  CHECKS.FedNumber1 = "Fe Fed1";
  CHECKS.FedNumber2 = "Ff Fed2";
  CHECKS.Funds = "Fg Funds";
  CHECKS.BankName = "Fh Bankname";
  CHECKS.BankAddress = "Fi Bankaddress";
  CHECKS.BankCityStateZip = "Fj Bankcity";
  CHECKS.CheckMemo = "Fk Memo";
  CHECKS.PayTo = "Fl Payto";
  ASSERT_EQ(CHECKS.put(), 0);
  ReleaseFile(CHECKS);

  const report::ReportLayout layout = report::LoadReport("PrintTaggedChecks")->layout();
  ASSERT_EQ(layout.details.size(), 1u);
  const std::vector<report::Control>& controls = layout.details[0].controls;
  for (const int style : {win::PrintChecksAllsForm::Style1, win::PrintChecksAllsForm::Style2}) {
    SCOPED_TRACE(style == win::PrintChecksAllsForm::Style1 ? "style 1" : "style 2");
    printer->jobs.clear();
    AcquireFile(CHECKS);
    ASSERT_EQ(CHECKS.getByPointer(pointer), 0);
    CHECKS.Done = "";
    ASSERT_EQ(CHECKS.put(), 0);
    ReleaseFile(CHECKS);
    Script script;
    script.on("PrintChecksAllsForm").press(style);
    choose(script, false, "PrintChecksAllsForm");
    call(script, "PrintChecksAllsForm");
    ASSERT_EQ(printer->jobs.size(), 1u);
    std::vector<report::TextRun> runs;
    for (const report::PageItem& item : printer->jobs[0].pages.at(0).items)
      if (const auto* run = std::get_if<report::TextRun>(&item)) runs.push_back(*run);

    // What each control prints begins with: its text, or its field's value
    // (the texts given above; numbers, dates and the MICR line aside).
    auto expected = [&](const report::Control& c) -> std::string {
      if (c.kind != report::ControlKind::String) return {};
      if (c.use.empty() || c.use.front() == '?') return c.text.substr(0, 6);
      if (c.use == "Glo:CheckPayeeName") return "Prairie";
      for (const data::Field& f : CHECKS.fields())
        if ("CHE:" + text::upper(f.label) == text::upper(c.use) && text::upper(c.picture).starts_with("@S"))
          return std::string(text::trim(f.variable->text())).substr(0, 6);
      return c.use == "CheckCityLine" ? "Fc City" : std::string();
    };
    // The face's offset on the page, from the first "Pay To The", which no face moves.
    const auto anchor =
        std::find_if(controls.begin(), controls.end(), [](const report::Control& c) { return c.text == "Pay To The"; });
    const auto anchorRun = std::find_if(runs.begin(), runs.end(),
                                        [](const report::TextRun& r) { return r.text.starts_with("Pay To The"); });
    ASSERT_TRUE(anchor != controls.end() && anchorRun != runs.end());
    const int dx = anchorRun->x - anchor->x, dy = anchorRun->y - anchor->y;
    const auto cut = std::find_if(controls.begin(), controls.end(),
                                  [](const report::Control& c) { return c.number == rpt::PrintTaggedChecks::CutLine; });
    ASSERT_NE(cut, controls.end());
    size_t checked = 0;
    for (const report::Control& c : controls) {
      const std::string start = expected(c);
      if (start.empty() || text::isBlank(start)) continue;
      if (style == win::PrintChecksAllsForm::Style2 && c.y > cut->y) continue;  // left out
      ++checked;
      // What stands within an inch above a MICR line may rise out of its clear band.
      const bool mayRise = std::any_of(controls.begin(), controls.end(), [&](const report::Control& m) {
        return m.use == "MicrLine" && m.y > c.y && m.y - c.y < 1000;
      });
      const bool near = std::any_of(runs.begin(), runs.end(), [&](const report::TextRun& r) {
        const int down = r.y - (c.y + dy);
        return r.text.find(start) != std::string::npos && std::abs(r.x - (c.x + dx)) <= 450 && down <= 100 &&
               down >= (mayRise ? -250 : -100);
      });
      EXPECT_TRUE(near) << c.number << " " << (c.use.empty() ? c.text : c.use) << " \"" << start << "\" not near ("
                        << c.x << ", " << c.y << ")";
    }
    EXPECT_GT(checked, style == win::PrintChecksAllsForm::Style1 ? 30u : 15u);
  }
}

// Placing a control the face does not hold is an error, not a silent skip.
TEST_F(CheckFaces, PlacingAControlTheFaceLacksIsAnError) {
  report::ReportLayout layout = report::LoadReport("PrintTaggedChecks")->layout();
  ASSERT_NO_THROW(face::place(layout, {{face::CheckName, 1219, 302}}));
  std::erase_if(layout.details[0].controls, [](const report::Control& c) { return c.number == face::CheckName; });
  EXPECT_THROW(face::place(layout, {{face::CheckName, 1219, 302}}), std::logic_error);
  EXPECT_THROW(face::control(layout, 0), std::logic_error);
}

}  // namespace
}  // namespace tolve::testing

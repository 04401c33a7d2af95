// PrintPreview: page moves, zoom, jump, layout, delete and mark, the print
// window's choices, and the queue left for the caller to print.
#include <filesystem>

#include "fixture.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"
#include "platform/values/text.h"
#include "shell/reports/print_preview.h"
#include "windows/JumpToPage.h"
#include "windows/PrintPreview.h"
#include "windows/ReportDisplayLayout.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;
using ui::headless::WindowScript;

namespace jump_to_page = win::JumpToPage;
namespace print_preview = win::PrintPreview;
namespace printing = win::PrintPreview::PrintWindow;
namespace report_display_layout = win::ReportDisplayLayout;

// Plays a scripted session against PrintPreview and checks what it leaves behind. A test writes
// its presses, typed values and checks into a Script, preview() runs them over freshly made pages,
// and left() tells which of those pages are still queued. PrintPreview changes the queue it is
// given, so `all` is copied before the run and serves to turn the remaining file names back into
// page numbers. A second preview() call replaces both lists, so left() speaks of the latest run.
class PreviewTest : public ReportsTest {
 protected:
  // Runs the preview over `count` fresh pages; returns the result and leaves the queue in `queue`.
  int preview(Script& script, int count, std::string caption = {}, bool mustSucceed = true) {
    queue = makePages(count);
    all = queue;
    int result = 0;
    auto outcome = ui::headless::run(script, [&] { result = PrintPreview(queue, caption); });
    if (mustSucceed)
      expectOk(outcome);
    else
      EXPECT_FALSE(outcome.ok);
    return result;
  }
  // The numbers of the pages left in the queue.
  std::vector<int> left() const {
    // Numbers are places in `all` counted from 1: with page 2 of 3 deleted, the queue holds all[0]
    // and all[2], which gives {1, 3}. A name not found in `all` adds nothing.
    std::vector<int> out;
    for (const std::string& f : queue)
      for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == f) out.push_back(static_cast<int>(i) + 1);
    return out;
  }
  // Builds a check that runs later, while the window is up, so the expected text is captured by
  // value; a reference to the caller's temporary string would dangle by then. Control 0 is the
  // window itself.
  static std::function<void(ui::Window&)> zone(int n, const std::string& expected) {
    return [n, expected](ui::Window& w) { EXPECT_EQ(w.property(0, ui::PropStatusZoneText, n), expected); };
  }
  static std::function<void(ui::Window&)> usable(int control, bool expected) {
    return [control, expected](ui::Window& w) { EXPECT_EQ(w.isUsable(control), expected) << "control " << control; };
  }
  std::vector<std::string> queue, all;
};

TEST_F(PreviewTest, PrintAllKeepsEveryPageAndNumbersThem) {
  Script script;
  script.on("PrintPreview").press(print_preview::PrintButton);
  script.on("PrintPreview/PrintWindow").press(printing::PrintOk);
  EXPECT_EQ(preview(script, 3, "My Caption   "), PreviewPrint);
  EXPECT_EQ(globals().ProcedureResponse.value(), Response::Completed);  // printing completes the call
  EXPECT_EQ(left(), (std::vector<int>{1, 2, 3}));
  auto page2 = report::Page::load(queue[1]);
  ASSERT_TRUE(page2);
  // The placeholder "Page xxxxx of xxxxx" has 19 characters and "Page 2 of 3" has 11, so the 8
  // left over become 4 blanks on either side and the text keeps its length.
  EXPECT_EQ(std::get<report::TextRun>(page2->items[1]).text, "    Page 2 of 3    ");
  EXPECT_EQ(std::get<report::TextRun>(page2->items[1]).text.size(), 19u);
}

TEST_F(PreviewTest, ExitAndCancelledPrintWindowPrintNothingAndDropNothing) {
  Script script;
  script.on("PrintPreview")
      .check([](ui::Window& w) { EXPECT_EQ(w.property(0, ui::PropText), "Caller's Caption"); })
      .press(print_preview::PrintButton);
  // Pressing a disabled control makes the run fail, hence the false for mustSucceed below. The 0
  // expected there is the value preview() starts its result from.
  script.on("PrintPreview/PrintWindow").press(printing::MarkedPages);  // disabled: no page is marked
  EXPECT_EQ(preview(script, 2, "Caller's Caption", false), 0);

  Script again;
  again.on("PrintPreview").press(print_preview::PrintButton);
  again.on("PrintPreview/PrintWindow")
      .press(printing::RangePages)
      .type(printing::Print_From, "2")
      .type(printing::Print_To, "2")
      .press(printing::PrintCancel);
  // Cancel in the print window leads back to the preview, so the script needs this second visit to
  // leave it.
  again.on("PrintPreview").press(print_preview::ExitButton);
  EXPECT_EQ(preview(again, 2), PreviewNoPrint);
  EXPECT_EQ(left(), (std::vector<int>{1, 2}));
  for (const std::string& f : all) EXPECT_TRUE(std::filesystem::exists(f));
}

// Marks pages 2 and 4 of 5 (one page shown at a time), then prints with a choice.
TEST_F(PreviewTest, PrintChoicesDropTheOtherPagesAndTheirFiles) {
  struct Case {
    const char* radio;
    std::string from, to;
    std::vector<int> expected;
  };
  // Pages 2 and 4 are marked, so the unmarked choice leaves 1, 3 and 5. Both ends of a range
  // belong to it: 2 to 4 keeps three pages, 5 to 5 keeps one.
  const Case cases[] = {
      {"All Pages", "", "", {1, 2, 3, 4, 5}},     {"Marked Pages Only", "", "", {2, 4}},
      {"Unmarked Pages Only", "", "", {1, 3, 5}}, {"Range of Pages", "2", "4", {2, 3, 4}},
      {"Range of Pages", "5", "5", {5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.radio) + " " + c.from + "-" + c.to);
    Script script;
    // The preview starts on page 1: one step leads to page 2, which is marked, and two more lead
    // to page 4.
    script.on("PrintPreview")
        .press(print_preview::NextPage)
        .press(print_preview::MarkPage)
        .press(print_preview::NextPage)
        .press(print_preview::NextPage)
        .press(print_preview::MarkPage)
        .press(print_preview::PrintButton);
    WindowScript& pw = script.on("PrintPreview/PrintWindow");
    // Print_To is off until the range choice is pressed, so it is checked before the press here
    // and again after it below.
    pw.check(usable(printing::MarkedPages, true)).check(usable(printing::Print_To, false)).press(c.radio);
    if (!c.from.empty())
      pw.check(usable(printing::Print_To, true)).type(printing::Print_From, c.from).type(printing::Print_To, c.to);
    pw.press(printing::PrintOk);
    EXPECT_EQ(preview(script, 5), PreviewPrint);
    EXPECT_EQ(left(), c.expected);
    // A dropped page loses its file and a kept one must not: for "Marked Pages Only" the files of
    // 1, 3 and 5 are gone, those of 2 and 4 remain.
    for (size_t i = 0; i < all.size(); ++i)
      EXPECT_EQ(std::filesystem::exists(all[i]),
                std::find(c.expected.begin(), c.expected.end(), static_cast<int>(i) + 1) != c.expected.end());
  }
}

// A refusal must leave the print window open and the queue whole: after both notes the script goes
// on in the same window, and the last choice still finds its three marked pages.
TEST_F(PreviewTest, AChoiceThatLeavesNoPageIsRefusedWithANote) {
  // From after To; then every page marked and "Unmarked Pages Only".
  Script script;
  script.on("PrintPreview").press(print_preview::PrintButton);
  script.on("PrintPreview/PrintWindow")
      .press(printing::RangePages)
      .type(printing::Print_From, "3")
      .type(printing::Print_To, "1")
      .press(printing::PrintOk)
      .answerMessage(ui::ButtonOk, "Nothing to Print.")
      .press(printing::PrintCancel);
  script.on("PrintPreview")
      .press(print_preview::MarkPage)
      .press(print_preview::NextPage)
      .press(print_preview::MarkPage)
      .press(print_preview::NextPage)
      .press(print_preview::MarkPage)
      .press(print_preview::PrintButton);
  script.on("PrintPreview/PrintWindow")
      .press(printing::UnmarkedPages)
      .press(printing::PrintOk)
      .answerMessage(ui::ButtonOk, "Nothing to Print.")
      .press(printing::MarkedPages)
      .press(printing::PrintOk);
  EXPECT_EQ(preview(script, 3), PreviewPrint);
  EXPECT_EQ(left(), (std::vector<int>{1, 2, 3}));
}

TEST_F(PreviewTest, DeletingTheOnlyPageIsRefused) {
  Script script;
  script.on("PrintPreview").press(print_preview::DeletePage).press(print_preview::PrintButton);
  script.on("PrintPreview/PrintWindow").press(printing::PrintOk);
  EXPECT_EQ(preview(script, 1), PreviewPrint);
  EXPECT_EQ(left(), (std::vector<int>{1}));
  EXPECT_EQ(script.beeps(), 1);
}

// After page 2 of 3 is deleted the preview shows page 1, not the page that followed, and the count
// in the zone drops to 2.
TEST_F(PreviewTest, ADeletedPageTakesItsMarkAlong) {
  // Page 2 marked then deleted: no mark is left, so the marked choices are off again.
  Script script;
  script.on("PrintPreview")
      .press(print_preview::NextPage)
      .press(print_preview::MarkPage)
      .check(zone(4, "Marked"))
      .press(print_preview::DeletePage)
      .check(zone(5, "Page 1 of 2"))
      .check(zone(4, ""))
      .press(print_preview::PrintButton);
  script.on("PrintPreview/PrintWindow")
      .check(usable(printing::MarkedPages, false))
      .check(usable(printing::UnmarkedPages, false))
      .press(printing::PrintOk);
  EXPECT_EQ(preview(script, 3), PreviewPrint);
  EXPECT_EQ(left(), (std::vector<int>{1, 3}));
}

// With two pages on screen both buttons have no effect: the disabled marked choice shows that no
// mark was set, the full list at the end that no page went.
TEST_F(PreviewTest, DeleteAndMarkDoNothingInALargerGrid) {
  Script script;
  script.on("PrintPreview")
      .type(print_preview::Preview_Across, "2")
      .press(print_preview::MarkPage)
      .press(print_preview::DeletePage)
      .press(print_preview::PrintButton);
  script.on("PrintPreview/PrintWindow").check(usable(printing::MarkedPages, false)).press(printing::PrintOk);
  EXPECT_EQ(preview(script, 3), PreviewPrint);
  EXPECT_EQ(left(), (std::vector<int>{1, 2, 3}));
}

// Two across by two down puts four of the five pages on a screen, so moves go by four: screens
// start at page 1 and page 5, and the second has unused thumbnails, which are hidden. Offset 19,
// checked after the oversized row count, is the twentieth thumbnail: 2 across by 10 down.
TEST_F(PreviewTest, ThumbnailPagesMoveByScreens) {
  Script script;
  script.on("PrintPreview")
      .check(zone(2, "No Zoom"))
      .check(zone(5, "Page 1 of 5"))
      .type(print_preview::Preview_Across, "2")
      .type(print_preview::Preview_Down, "2")
      .check(zone(5, "Pages 1-4 of 5"))
      .check(usable(7, false))
      .check([](ui::Window& w) {
        EXPECT_TRUE(w.control(PreviewThumbImage + 3));
        EXPECT_FALSE(w.control(PreviewThumbImage + 4));
      })
      .press(print_preview::NextPage)
      .check(zone(5, "Page 5 of 5"))
      .check(usable(6, false))
      .check([](ui::Window& w) { EXPECT_FALSE(w.isVisible(PreviewThumbImage + 1)); })
      .press(print_preview::PreviousPage)
      .check(zone(5, "Pages 1-4 of 5"))
      .press(print_preview::LastPage)
      .check(zone(5, "Page 5 of 5"))
      .press(print_preview::FirstPage)
      .check(zone(5, "Pages 1-4 of 5"))
      .key(0, ui::KeyPgDn)
      .check(zone(5, "Page 5 of 5"))
      .type(print_preview::Preview_Down, "11")  // above the range: the highest
      .check([](ui::Window& w) { EXPECT_TRUE(w.control(PreviewThumbImage + 19)); })
      .press(print_preview::ExitButton);
  preview(script, 5);
}

// A zoom replaces the thumbnails by one PreviewPageImage; a click on it returns to the grid, and a
// click on a thumbnail opens that page in page width. FirstPage is pressed before the last click
// because the preview stands on page 2, and the second thumbnail is page 2 when the screen starts
// at page 1. The check of the image's file reads `all` through `this`, as preview() fills that
// list after the script is written.
TEST_F(PreviewTest, ZoomMenuShowsOnePageAndAClickGoesBack) {
  Script script;
  script.on("PrintPreview")
      .press(print_preview::ZoomButton)
      .answerPopup("50%")
      .check(zone(2, "Zoom (50%)"))
      .check([](ui::Window& w) {
        EXPECT_TRUE(w.control(PreviewPageImage));
        EXPECT_FALSE(w.control(PreviewThumbImage));
      })
      .press(print_preview::NextPage)
      .check(zone(5, "Page 2 of 3"))
      .check([this](ui::Window& w) { EXPECT_EQ(w.property(PreviewPageImage, ui::PropText), all[1]); })
      .press(print_preview::ZoomButton)
      .answerPopup("200%")
      .key(0, ui::KeyDown)
      .key(0, ui::KeyRight)
      .check([](ui::Window& w) {
        EXPECT_EQ(w.property(PreviewPageImage, ui::PropVScrollPos), "51");
        EXPECT_EQ(w.property(PreviewPageImage, ui::PropHScrollPos), "52");
      })
      .key(0, ui::KeyUp)
      .key(0, ui::KeyUp)  // no further than the top
      .check([](ui::Window& w) { EXPECT_EQ(w.property(PreviewPageImage, ui::PropVScrollPos), "0"); })
      .press(print_preview::ZoomButton)
      .answerPopup("Page Width")
      .check(zone(2, "Page Width"))
      .click(PreviewPageImage)
      .check(zone(2, "No Zoom"))
      .type(print_preview::Preview_Across, "3")
      .press(print_preview::FirstPage)
      .click(PreviewThumbImage + 1)  // the second thumbnail: page 2 in page width
      .check(zone(2, "Page Width"))
      .check(zone(5, "Page 2 of 3"))
      .press(print_preview::ExitButton);
  preview(script, 3);
  // The thumbnail click zooms without the menu, so three popups remain. A tick shows the zoom in
  // force when the menu opened, not the choice then made: "No Zoom" in the first, 50% (entry 3) in
  // the second, 200% (entry 6) in the third.
  ASSERT_EQ(script.popups().size(), 3u);
  const auto& items = script.popups()[0].items;
  ASSERT_EQ(items.size(), 8u);
  EXPECT_TRUE(items[0].checked);
  EXPECT_TRUE(items[1].separator);
  EXPECT_EQ(items[3].text, "50%");
  EXPECT_TRUE(script.popups()[1].items[3].checked);
  EXPECT_TRUE(script.popups()[2].items[6].checked);
}

// It opens on one whole page, the zoom menu marking "No Zoom".
TEST_F(PreviewTest, OpensOnAWholePage) {
  Script script;
  script.on("PrintPreview")
      .check(zone(2, "No Zoom"))
      .check([](ui::Window& w) {
        EXPECT_EQ(w.control(PreviewPageImage), nullptr);
        EXPECT_NE(w.control(PreviewThumbImage), nullptr);
        EXPECT_EQ(w.control(PreviewThumbImage + 1), nullptr);
      })
      .press(print_preview::ZoomButton)
      .answerPopup("")
      .press(print_preview::ExitButton);
  std::vector<std::string> pages = makePages(2);
  expectOk(ui::headless::run(script, [&] { PrintPreview(pages, ""); }));
  ASSERT_EQ(script.popups().size(), 1u);
  EXPECT_TRUE(script.popups()[0].items[0].checked);
}

// Windows are scripted in the order they come up, so the script switches between the preview and
// the window it opens. Page 4 with OK moves there, 2 with Cancel leaves page 4 standing, and 99 is
// cut to 6. Three across by two down then holds the whole report.
TEST_F(PreviewTest, JumpAndLayoutWindows) {
  Script script;
  script.on("PrintPreview").press(print_preview::JumpButton);
  script.on("JumpToPage").type(jump_to_page::Jump_Page, "4").press(jump_to_page::JumpOk);
  script.on("PrintPreview").check(zone(5, "Page 4 of 6")).press(print_preview::JumpButton);
  script.on("JumpToPage").type(jump_to_page::Jump_Page, "2").press(jump_to_page::JumpCancel);
  script.on("PrintPreview").check(zone(5, "Page 4 of 6")).press(print_preview::JumpButton);
  script.on("JumpToPage")
      .type(jump_to_page::Jump_Page, "99")
      .press(jump_to_page::JumpOk);  // above the range: the last page
  script.on("PrintPreview")
      .check(zone(5, "Page 6 of 6"))
      .press(print_preview::FirstPage)
      .press(print_preview::LayoutButton);
  script.on("ReportDisplayLayout")
      .type(report_display_layout::Layout_Across, "3")
      .type(report_display_layout::Layout_Down, "2")
      .press(report_display_layout::LayoutOk);
  script.on("PrintPreview").check(zone(5, "Pages 1-6 of 6")).press(print_preview::ExitButton);
  preview(script, 6);
}

// PrintPreview must return before it opens a window; the script has no step that could close one.
TEST_F(PreviewTest, AnEmptyQueueShowsNothing) {
  Script script;
  std::vector<std::string> none;
  int result = 0;
  expectOk(ui::headless::run(script, [&] { result = PrintPreview(none, ""); }));
  EXPECT_EQ(result, PreviewNoPrint);
  EXPECT_TRUE(script.opened().empty());
}

// NumberPages fills in the first placeholder on a page and leaves the rest, both further along in
// the same text and in a later one. A page without a placeholder stays as it was. The file that
// does not exist is passed over but still counts, hence "of 3".
TEST(NumberPagesTest, ReplacesThePlaceholderOncePerPage) {
  const TempDir folder("number");
  const std::filesystem::path& dir = folder.path;
  report::Page page;
  page.items.push_back(report::TextRun{0, 0, 100, 100, "Page xxxxx of xxxxx and Page xxxxx of xxxxx", {}, 0, {}});
  page.items.push_back(report::TextRun{0, 200, 100, 100, "Page xxxxx of xxxxx", {}, 0, {}});
  report::Page plain;
  plain.items.push_back(report::TextRun{0, 0, 100, 100, "Nothing here", {}, 0, {}});
  std::vector<std::string> files = {(dir / "a").string(), (dir / "b").string(), (dir / "missing").string()};
  ASSERT_TRUE(page.save(files[0]));
  ASSERT_TRUE(plain.save(files[1]));
  NumberPages(files);
  auto a = report::Page::load(files[0]);
  ASSERT_TRUE(a);
  // Of the five blanks before "and", four pad the number to the placeholder's 19 characters and
  // the fifth was in the text before.
  EXPECT_EQ(std::get<report::TextRun>(a->items[0]).text, "    Page 1 of 3     and Page xxxxx of xxxxx");
  EXPECT_EQ(std::get<report::TextRun>(a->items[1]).text, "Page xxxxx of xxxxx");
  EXPECT_EQ(report::Page::load(files[1])->serialize(), plain.serialize());
}

}  // namespace
}  // namespace tolve::testing

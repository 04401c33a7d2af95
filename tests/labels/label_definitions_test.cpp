// The label and paper definitions' form and browse: priming, the paper list and
// custom sizes kept on reopening, the printer chosen, and choosing a definition
// for a report.
#include "platform/report/printer.h"
#include "platform/ui/keys.h"
#include "platform/ui/runtime.h"
#include "platform/ui/window.h"
#include "platform/values/text.h"
#include "labels/dynalbls_procedures.h"
#include "shell/labels/label_definition.h"
#include "shell/registry/procedure_registry.h"
#include "tests/support/shell/stock_fixture.h"
#include "windows/BrowseDynaLbls.h"
#include "windows/UpdateDynaLbls.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;
using ui::headless::WindowScript;

namespace browse = win::BrowseDynaLbls;
namespace form = win::UpdateDynaLbls;

// The tests here share the global DYNALBLS record buffer with the procedures they call. What a
// test leaves in it is what a form or browse starts from, so the tests clear, find or close it on
// purpose before each call.
class LabelsTest : public StockTest {
 protected:
  void SetUp() override {
    StockTest::SetUp();
    RegisterLabelDefinitionProcedures(procedures);
    // The registry is installed by pointer, so it has to be a member that lives as long as the
    // test; a local one would be gone before the first call.
    ui::installRegistry(&procedures);
  }
  // Adds a definition straight to the file.
  void add(const std::string& name, int type, const std::string& width = "2.75", const std::string& height = "1") {
    // The file is created and opened only while it is closed, so a run of adds shares one open
    // file. A failed ASSERT in this helper leaves the helper only, and the test goes on.
    if (!DYNALBLS.isOpen()) {
      DYNALBLS.create();
      ASSERT_EQ(DYNALBLS.open(), 0);
    }
    Definition d;
    d.labelWidth = width;
    d.labelHeight = height;
    d.load();
    // Name and type are set after load, so they are what is stored whatever load puts in the
    // buffer.
    DYNALBLS.LabelName = name;
    DYNALBLS.LabelType = type;
    ASSERT_EQ(DYNALBLS.add(), 0);
  }
  // The stored definition of that name (the buffer holds it).
  bool find(const std::string& name) {
    // Opens the file if need be, so it also works after a close. On success the record stays in
    // the buffer, which the Change calls, put and erase below rely on.
    if (!DYNALBLS.isOpen() && DYNALBLS.open() != 0) return false;
    DYNALBLS.clear();
    DYNALBLS.LabelName = name;
    return DYNALBLS.get(DYNALBLS.LabelNameKey) == 0;
  }
  // The request travels in the globals, not as an argument, so it must be set before the procedure
  // is called.
  void call(const char* name, Request request) {
    globals().ProcedureRequest = request;
    CallProcedure(name);
  }
  static bool hidden(ui::Window& w, int control) { return ui::GetPropertyInt(w, control, ui::PropHide) != 0; }

  ui::Registry procedures;
};

// Sizes are compared as text, which pins the three decimals as well as the amount: 4 typed into
// the form reads back as "4.000".
std::string inches(const Decimal& d) { return d.toString(); }

// Three runs of the form on one record: an insert with a custom size, a change that only presses
// OK, and a change to another paper. Each is followed by a fresh find, so the checks read the
// stored record and not what the form left in the buffer.
TEST_F(LabelsTest, FormPrimesANewDefinitionAndKeepsACustomPaperSizeWhenReopened) {
  DYNALBLS.clear();
  Script script;
  script.on("UpdateDynaLbls")
      .check([](ui::Window& w) {
        EXPECT_EQ(ui::GetProperty(w, 0, ui::PropText), "Adding a DynaLbls Record");
        EXPECT_TRUE(hidden(w, form::CustomGroup));
        // The primed paper is letter: its size replaces the primed width.
        EXPECT_EQ(inches(DYNALBLS.PaperWidth.value()), "8.500");
        EXPECT_EQ(inches(DYNALBLS.PaperHeight.value()), "11.000");
      })
      .selectRow(form::DYN_PaperName, 4)
      .check([](ui::Window& w) { EXPECT_FALSE(hidden(w, form::CustomGroup)); })
      .type(form::DYN_PaperWidth, "4")
      .type(form::DYN_PaperHeight, "6.5")
      .type(form::DYN_XPrintAdj, "-0.125")
      .press(form::OK);
  expectOk(ui::headless::run(script, [&] { call("UpdateDynaLbls", Request::Insert); }));
  EXPECT_EQ(response(), Response::Completed);
  // The script types no name, so the record is found under the name the form primed. The type and
  // the 3.5 by 1 label size checked below are primed values too.
  ASSERT_TRUE(find("New Label Definition"));
  EXPECT_EQ(DYNALBLS.LabelType.value(), 1);
  EXPECT_EQ(std::string(DYNALBLS.PaperName.trimmed()), "256  Custom");
  EXPECT_EQ(inches(DYNALBLS.PaperWidth.value()), "4.000");
  EXPECT_EQ(inches(DYNALBLS.PaperHeight.value()), "6.500");
  EXPECT_EQ(inches(DYNALBLS.LabelWidth.value()), "3.500");
  EXPECT_EQ(inches(DYNALBLS.LabelHeight.value()), "1.000");
  EXPECT_EQ(inches(DYNALBLS.XPrintAdj.value()), "-0.125");
  // Closing makes the next find open the file again, so the custom size is read from the file.
  DYNALBLS.close();

  // Reopened: the custom size stays; another paper replaces it and hides it.
  ASSERT_TRUE(find("New Label Definition"));
  // Nothing is edited in this run. It shows that opening the form and pressing OK does not put a
  // standard size over the 4 by 6.5 one.
  Script change;
  change.on("UpdateDynaLbls")
      .check([](ui::Window& w) {
        EXPECT_EQ(ui::GetProperty(w, 0, ui::PropText), "Changing a DynaLbls Record");
        EXPECT_FALSE(hidden(w, form::CustomGroup));
        EXPECT_EQ(inches(DYNALBLS.PaperWidth.value()), "4.000");
        EXPECT_EQ(inches(DYNALBLS.PaperHeight.value()), "6.500");
      })
      .press(form::OK);
  expectOk(ui::headless::run(change, [&] { call("UpdateDynaLbls", Request::Change); }));
  ASSERT_TRUE(find("New Label Definition"));
  EXPECT_EQ(inches(DYNALBLS.PaperWidth.value()), "4.000");

  // Row 2 is the 8.5x14 paper. Picking it hides the custom fields and overwrites both stored
  // sizes, 4.000 to 8.500 and 6.500 to 14.000.
  Script legal;
  legal.on("UpdateDynaLbls")
      .selectRow(form::DYN_PaperName, 2)
      .check([](ui::Window& w) { EXPECT_TRUE(hidden(w, form::CustomGroup)); })
      .press(form::OK);
  expectOk(ui::headless::run(legal, [&] { call("UpdateDynaLbls", Request::Change); }));
  ASSERT_TRUE(find("New Label Definition"));
  EXPECT_EQ(std::string(DYNALBLS.PaperName.trimmed()), "5    8.5x14");
  EXPECT_EQ(inches(DYNALBLS.PaperWidth.value()), "8.500");
  EXPECT_EQ(inches(DYNALBLS.PaperHeight.value()), "14.000");
}

// Both sizes typed are out of range and are stored at the nearest limit: a width of 0 is raised to
// 0.250, and a left margin of 2.9 is lowered to 2.500.
TEST_F(LabelsTest, FormTakesThePrinterChosenOnTheButtonAndKeepsSizesInRange) {
  DYNALBLS.clear();
  ui::PrinterChoice writer;
  writer.printer = "Fake Label Writer";
  Script script;
  // Moving the focus to the printer button is enough to bring up the printer dialog; no press of
  // it is scripted.
  script.on("UpdateDynaLbls")
      .type(form::DYN_LabelWidth, "0")
      .type(form::DYN_LeftMargin, "2.9")
      .focus(form::ChoosePrinter)
      .answerPrinter(writer)
      .check([](ui::Window&) { EXPECT_EQ(std::string(DYNALBLS.PrinterName.trimmed()), "Fake Label Writer"); })
      .press(form::Help)
      .press(form::OK);
  expectOk(ui::headless::run(script, [&] { call("UpdateDynaLbls", Request::Insert); }));
  ASSERT_TRUE(find("New Label Definition"));
  EXPECT_EQ(std::string(DYNALBLS.PrinterName.trimmed()), "Fake Label Writer");
  EXPECT_EQ(inches(DYNALBLS.LabelWidth.value()), "0.250");
  EXPECT_EQ(inches(DYNALBLS.LeftMargin.value()), "2.500");
  // The printer chosen is the program's current printer too.
  EXPECT_EQ(report::PrinterTarget::instance().printerName(), "Fake Label Writer");
}

// Two definitions are of type 2 and one of type 1, so the row counts show which type a tab lists:
// tab 3 has the two laser ones, tab 2 the single dot matrix one.
TEST_F(LabelsTest, BrowseChoosesADefinitionOnlyInSelectMode) {
  add("Avery 5160", 2);
  add("Continuous 1 Across", 1);
  add("Envelopes", 2);
  DYNALBLS.close();
  {
    SCOPED_TRACE("select: the laser tab, the second row");
    Script script;
    script.on("BrowseDynaLbls")
        .selectTab(browse::CurrentTab, 3)
        .check([](ui::Window& w) {
          ui::ListSource* list = w.listSource(browse::List);
          ASSERT_NE(list, nullptr);
          ASSERT_EQ(list->rows(), 2);
          EXPECT_EQ(text::trimRight(list->cell(1, 1)), "Avery 5160");
          EXPECT_EQ(text::trimRight(list->cell(1, 2)), "Laser");
        })
        .selectRow(browse::List, 2)
        .press(browse::Print);
    expectOk(ui::headless::run(script, [&] { call("BrowseDynaLbls", Request::Select); }));
    EXPECT_EQ(response(), Response::Completed);
    // The choice comes back in the record buffer. Row 2 is Envelopes only because the laser tab
    // leaves out Continuous 1 Across, which would come second by name in the full list.
    EXPECT_EQ(std::string(DYNALBLS.LabelName.trimmed()), "Envelopes");
  }
  {
    SCOPED_TRACE("browsing: Print greyed, the menu says so, Close cancels");
    Script script;
    script.on("BrowseDynaLbls")
        .selectTab(browse::CurrentTab, 2)
        .check([](ui::Window& w) {
          EXPECT_EQ(w.listSource(browse::List)->rows(), 1);
          EXPECT_EQ(text::trimRight(w.listSource(browse::List)->cell(1, 2)), "DotMtx");
          EXPECT_NE(ui::GetPropertyInt(w, browse::Print, ui::PropDisabled), 0);
        })
        .rightClickRow(browse::List, 1)
        .answerPopup(0)
        .press(browse::Close);
    expectOk(ui::headless::run(script, [&] { call("BrowseDynaLbls", Request::None); }));
    EXPECT_EQ(response(), Response::Cancelled);
    // Asserted first because the loop below indexes the first popup.
    ASSERT_EQ(script.popups().size(), 1u);
    std::string menu;
    // A greyed item gets a "~" in front and each item ends with "|". An item with no text
    // therefore shows as the double bar between Delete and Print.
    for (const ui::PopupItem& item : script.popups()[0].items) menu += (item.enabled ? "" : "~") + item.text + "|";
    EXPECT_EQ(menu, "&Insert|&Change|&Delete||~&Print|");
  }
}

// With no definition in the list, Print says so and the window stays: a
// report called from it prints nothing and asks nothing further.
TEST_F(LabelsTest, PrintWithNoDefinitionSaysSoAndChoosesNothing) {
  ASSERT_EQ(DYNALBLS.create(), 0);  // an existing file, empty
  addNames(2);
  Script script;
  // The order matters: the message is answered first, then the check and the Close need the window
  // still open behind it.
  script.on("BrowseDynaLbls")
      .press(browse::Print)
      .answerMessage(ui::ButtonOk, "No label definition is chosen")
      .check([](ui::Window& w) { EXPECT_EQ(w.listSource(browse::List)->rows(), 0); })
      .press(browse::Close);
  TestStockLabels r;
  expectOk(run(script, r));
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_TRUE(script.printerDialogs().empty());
  EXPECT_TRUE(printer->jobs.empty());
}

// The definitions window opens on the definition the report used last (kept
// in the settings between runs) while its label holds the report's face, else
// on the smallest that holds it (the first by name among equals); either is
// highlighted and in view. Print on one too small says so with both sizes,
// and the window stays.
TEST_F(LabelsTest, TheDefinitionsWindowOpensOnOneThatHoldsTheFaceAndRefusesOneTooSmall) {
  // The face needs 2.75 x 0.655. A Small Tag comes first by name but is too small, Big Sheet fits
  // but is larger, and the others share the default 2.75 x 1, so Avery 5160 wins by name.
  add("A Small Tag", 2, "2", "0.5");
  add("Avery 5160", 2);
  add("Big Sheet", 2, "8.5", "11");
  add("Continuous 1 Across", 1);
  for (int i = 0; i < 40; ++i) add("Sheet " + std::to_string(100 + i), 2);  // more than a page of rows
  add("Zebra Roll", 1);
  DYNALBLS.close();
  addNames(1);
  // Gives the name in the highlighted row, or an empty string when no row of the list is selected,
  // so a missing highlight fails the comparison instead of reading a row that is not there.
  auto highlighted = [](ui::Window& w) {
    const int row = static_cast<int>(ui::GetPropertyInt(w, browse::List, ui::PropSelected));
    ui::ListSource* list = w.listSource(browse::List);
    return row >= 1 && row <= list->rows() ? std::string(text::trimRight(list->cell(row, 1))) : std::string();
  };
  // One whole print run. The highlight is checked before the caller's steps are added to the same
  // window script, so it is seen as the window opened. The run must end Completed, so those steps
  // have to choose a definition that fits.
  auto printWith = [&](const std::function<void(WindowScript&)>& choose, const std::string& opensOn) {
    SCOPED_TRACE("opens on " + opensOn);
    DYNALBLS.clear();  // a new run of the program: nothing left in the buffer
    Script script;
    WindowScript& opened =
        script.on("BrowseDynaLbls").check([&](ui::Window& w) { EXPECT_EQ(highlighted(w), opensOn); });
    choose(opened);
    ui::PrinterChoice laser;
    laser.printer = "Fake Laser";
    script.on("").answerPrinter(laser).answerMessage(ui::ButtonNo, "PREVIEW");
    TestStockLabels r;
    expectOk(run(script, r));
    EXPECT_EQ(response(), Response::Completed);
  };
  printWith([](WindowScript& w) { w.doubleClickRow(browse::List, 1); }, "Avery 5160");
  printWith(
      [](WindowScript& w) {
        w.scroll(browse::List, ui::Event::ScrollTop)
            .press(browse::Print)
            .answerMessage(ui::ButtonOk,
                           "A Small Tag holds labels of 2 x 0.5 in; a test stock label needs 2.75 x "
                           "0.655 in.")
            .check([](ui::Window& w) { EXPECT_TRUE(w.isOpen()) << "the window stays for another choice"; })
            .scroll(browse::List, ui::Event::ScrollBottom)
            .press(browse::Print);
      },
      "Avery 5160");
  // The choice is kept under the report's own name. The next run opens on Zebra Roll although
  // Avery 5160 fits equally well and comes first, so the last one used goes before the best fit.
  EXPECT_EQ(ini("TestStockLabels", "LabelDefinition"), "Zebra Roll");
  printWith([](WindowScript& w) { w.press(browse::Print); }, "Zebra Roll");
  EXPECT_EQ(std::string(DYNALBLS.LabelName.trimmed()), "Zebra Roll");

  // The one used last, made too small since, or deleted: the best fit again.
  ASSERT_TRUE(find("Zebra Roll"));
  // Only the height now falls short, 0.5 against 0.655, while the width still fits; that is enough
  // to pass over the remembered definition.
  DYNALBLS.LabelHeight.setText("0.5");
  ASSERT_EQ(DYNALBLS.put(), 0);
  DYNALBLS.close();
  printWith([](WindowScript& w) { w.press(browse::Print); }, "Avery 5160");
  EXPECT_EQ(ini("TestStockLabels", "LabelDefinition"), "Avery 5160");
  ASSERT_TRUE(find("Avery 5160"));
  // Erases the record find has just loaded. The setting still names it, so the search starts
  // afresh: Big Sheet comes earlier by name but is larger, which leaves Continuous 1 Across as the
  // first of the 2.75 x 1 ones.
  ASSERT_EQ(DYNALBLS.erase(), 0);
  DYNALBLS.close();
  printWith([](WindowScript& w) { w.press(browse::Print); }, "Continuous 1 Across");
}

}  // namespace
}  // namespace tolve::testing

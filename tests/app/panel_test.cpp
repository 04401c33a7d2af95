// The control panel: three lists of the browse skeleton in one window that
// scroll, locate and tag on their own, their tabs and locators, every button
// reaching its procedure with its request, and the links it opens.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "panel_fixture.h"
#include "platform/os/links.h"
#include "platform/ui/keys.h"
#include "platform/values/picture.h"

namespace tolve::testing {
namespace {

using ui::Event;
using ui::headless::Script;
using Names = std::vector<std::string>;

TEST_F(PanelTest, ThreeListsScrollLocateAndTagEachOnItsOwn) {
  addFixture();
  Script script;
  auto& s = script.on("AllInOne");
  s.check([](ui::Window& w) {
    EXPECT_EQ(shown(w, kNamesList, 2), (Names{"Anna", "Ben", "Cara", "Dirk", "Eva"}));
    // Only the checks not yet printed, only the orders not yet printed.
    EXPECT_EQ(shown(w, kChecksList, 1), (Names{"Bert", "Carl", "Dora", "Fay", "Gus"}));
    EXPECT_EQ(shown(w, kInvoicesList, 1), (Names{"Jon", "Lou", "Max"}));
    EXPECT_EQ(w.property(kToday, ui::PropScreenText).empty(), false);
  });
  s.scroll(kNamesList, Event::ScrollDown).scroll(kNamesList, Event::ScrollDown);
  s.typeKeys(kChecksList, "g");
  s.scroll(kInvoicesList, Event::ScrollBottom);
  s.check([](ui::Window& w) {
    EXPECT_EQ(highlighted(w, kNamesList, 2), "Cara");
    EXPECT_EQ(highlighted(w, kChecksList, 1), "Gus");
    EXPECT_EQ(highlighted(w, kInvoicesList, 1), "Max");
    // The details show the highlighted records.
    EXPECT_EQ(w.property(81, ui::PropScreenText).substr(0, 11), "Cara Street");
    EXPECT_EQ(w.property(107, ui::PropScreenText).substr(0, 7), "Pay Gus");
    EXPECT_EQ(w.property(122, ui::PropScreenText).find("20") != std::string::npos, true);
  });
  // Paging the names past the first page leaves the others where they are.
  s.scroll(kNamesList, Event::PageDown);
  s.check([](ui::Window& w) {
    EXPECT_EQ(shown(w, kNamesList, 2), (Names{"Dirk", "Eva", "Finn", "Gina", "Hugo"}));
    EXPECT_EQ(highlighted(w, kChecksList, 1), "Gus");
  });
  // A locator typed on the names list moves only the names list.
  s.typeKeys(kNamesList, "be");
  s.check([](ui::Window& w) { EXPECT_EQ(highlighted(w, kNamesList, 2), "Ben"); });
  // Tagging marks the name and moves on to the next one.
  s.press("T");
  s.check([](ui::Window& w) {
    EXPECT_EQ(highlighted(w, kNamesList, 2), "Cara");
    EXPECT_EQ(highlighted(w, kNamesList, 1), "");
    EXPECT_EQ(highlighted(w, kChecksList, 1), "Gus");
    EXPECT_EQ(highlighted(w, kInvoicesList, 1), "Max");
  });
  s.scroll(kNamesList, Event::ScrollUp);
  s.check([](ui::Window& w) {
    EXPECT_EQ(highlighted(w, kNamesList, 2), "Ben");
    EXPECT_EQ(highlighted(w, kNamesList, 1), "X");
  });
  s.press("?ShowTagged");
  s.check([](ui::Window& w) {
    EXPECT_EQ(shown(w, kNamesList, 2), (Names{"Ben"}));
    EXPECT_EQ(w.property(kShowTagged, ui::PropText), "Sho&w All");
    EXPECT_EQ(shown(w, kChecksList, 1).size(), 5u);
    EXPECT_EQ(shown(w, kInvoicesList, 1).size(), 3u);
  });
  s.press("?ShowTagged").check([](ui::Window& w) { EXPECT_EQ(highlighted(w, kNamesList, 2), "Ben"); });
  s.press("?NextTagged").answerMessage(ui::ButtonOk, "There are no more tagged records!");
  s.check([](ui::Window& w) { EXPECT_EQ(highlighted(w, kNamesList, 2), "Ben"); });
  run(script);
  EXPECT_EQ(CountTags(NamesTagTable), 1);
}

TEST_F(PanelTest, TabsChangeEachListsOrderAndLocators) {
  addFixture();
  Script script;
  auto& s = script.on("AllInOne");
  // Checks by last name; invoices: every order on the First Name tab.
  s.selectTab(kChecksSheet, 2).selectTab(kInvoicesSheet, kFirstNameTab);
  s.check([](ui::Window& w) {
    // The highlighted check stays highlighted in the new order; printed ones stay out.
    EXPECT_EQ(shown(w, kChecksList, 2), (Names{"Todd", "Upton", "Wick", "Xu", "Zane"}));
    EXPECT_EQ(highlighted(w, kChecksList, 2), "Xu");
    EXPECT_EQ(shown(w, kInvoicesList, 1), (Names{"Ida", "Jon", "Kim", "Lou", "Max"}));
    EXPECT_EQ(shown(w, kNamesList, 2).front(), "Anna");
  });
  // The locator entry of the checks' tab.
  s.type(kChecksLastNameEntry, "W");
  s.check([](ui::Window& w) { EXPECT_EQ(highlighted(w, kChecksList, 2), "Wick"); });
  // Invoice #: the typed digits read as a number, shown in the entry.
  s.selectTab(kInvoicesSheet, kNumberTab).typeKeys(kInvoicesList, "12");
  s.check([](ui::Window& w) {
    EXPECT_EQ(highlighted(w, kInvoicesList, 1), "Kim");
    EXPECT_EQ(std::string(text::trim(w.property(kInvoicesNumberEntry, ui::PropScreenText))), "12");
  });
  s.typeKeys(kInvoicesList, "1");  // 121: past the last invoice
  s.check([](ui::Window& w) { EXPECT_EQ(highlighted(w, kInvoicesList, 1), "Max"); });
  // Date: a typed character goes into the Date entry; its date locates.
  s.selectTab(kInvoicesSheet, kDateTab);
  s.check([](ui::Window& w) { EXPECT_TRUE(text::isBlank(w.property(123, ui::PropScreenText))); });
  s.typeKeys(kInvoicesList, "1");
  s.check([](ui::Window& w) {
    EXPECT_EQ(w.focus(), kInvoicesDateEntry);
    EXPECT_EQ(std::string(text::trim(w.property(kInvoicesDateEntry, ui::PropScreenText))), "1");
  });
  const std::string date = picture::format(kTodayDay + 15, "@d2");
  s.type(kInvoicesDateEntry, date);
  s.check([](ui::Window& w) {
    EXPECT_EQ(highlighted(w, kInvoicesList, 1), "Kim");  // day 20, the first on or after day 15
    EXPECT_EQ(w.focus(), kInvoicesList);
  });
  // A date that is no date is refused and located nowhere.
  s.type(kInvoicesDateEntry, "13/45/2020");
  s.check([](ui::Window& w) {
    EXPECT_EQ(highlighted(w, kInvoicesList, 1), "Kim");
    EXPECT_EQ(w.focus(), kInvoicesDateEntry);
  });
  run(script);
  EXPECT_GE(script.beeps(), 1);
}

TEST_F(PanelTest, AppointmentsTabListsOnlyNamesWithAnAppointmentWithTheirIcons) {
  addFixture();
  Script script;
  auto& s = script.on("AllInOne");
  s.check([](ui::Window& w) {
    // First-name icons on the first page: Anna none, Ben today, Cara later, Dirk earlier.
    ui::ListSource* l = w.listSource(kNamesList);
    EXPECT_EQ(l->icon(1, 2), 0);
    EXPECT_EQ(l->icon(2, 2), kIconToday);
    EXPECT_EQ(l->icon(3, 2), kIconLater);
    EXPECT_EQ(l->icon(4, 2), kIconEarlier);
    EXPECT_EQ(l->icon(1, 1), kIconUntagged);
    EXPECT_EQ(w.property(kNamesList, ui::PropIconList, kIconTagged), "~check.ico");
  });
  s.selectTab(kNamesSheet, 4);
  s.check([](ui::Window& w) {
    EXPECT_EQ(shown(w, kNamesList, 2), (Names{"Dirk", "Ben", "Cara"}));
    EXPECT_FALSE(w.isVisible(kNamesCopy));  // the First Name tab's buttons
    EXPECT_TRUE(w.isVisible(kCheckAppointments));
  });
  run(script);
  EXPECT_EQ(appointmentIcon(0, kTodayDay), 0);
  EXPECT_EQ(appointmentIcon(-5, kTodayDay), 0);
}

TEST_F(PanelTest, EveryButtonCallsItsProcedureWithItsRequest) {
  addFixture();
  // What the callee finds in the three record buffers.
  std::vector<std::string> seen;
  recording.registerProcedure("Phones", [&] {
    seen.push_back(std::string(text::trimRight(MAIL.FirstName.value())) + "/" +
                   std::string(text::trimRight(CHECKS.FirstName.value())) + "/" +
                   std::string(text::trimRight(ORDERS.FirstName.value())));
  });
  struct Case { int control; int tab; const char* name; long request; };
  const Case cases[] = {
      {kBrowseNames, 1, "BrowseMAIL", 0},
      {kPrintTaggedReport, 1, "PrintTaggedNames", 0},
      {kPrintTaggedLabels, 1, "LabelSortWindow", 0},
      {kMLMPanel, 1, "MLMPanel", 0},
      {kNamesInvoice, 1, "SelectCompany", RequestSelect},
      {kNamesCopy, 1, "UpdateMAIL", RequestInsert},
      {kCheckAppointments, 4, "CheckAppointments", 0},
      {kNamesInsert, 1, "UpdateMAIL", RequestInsert},
      {kNamesChange, 1, "UpdateMAIL", RequestChange},
      {kNamesDelete, 1, "UpdateMAIL", RequestDelete},
      {kNamesSearch, 1, "UpdateMAILSearch", RequestSearch},
      {kDialPhone, 1, "Phones", 0},
      {kImportExport, 1, "ImportWindow", 0},
      {kCorvane, 1, "Corvane", 0},
      {kChecksInsert, 0, "UpdateChecks", RequestInsert},
      {kChecksChange, 0, "UpdateChecks", RequestChange},
      {kChecksDelete, 0, "UpdateChecks", RequestDelete},
      {kPostChecks, 0, "PostChecks", 0},
      {kPrintedChecks, 0, "PrintedChecks", 0},
      {kMonthlyDrafts, 0, "MonthlyDrafts", 0},
      {kPrintChecks, 0, "PrintChecksAllsForm", 0},
      {kInvoicesInsert, 0, "UpdateOrders", RequestInsert},
      {kInvoicesChange, 0, "UpdateOrders", RequestChange},
      {kInvoicesDelete, 0, "UpdateOrders", RequestDelete},
      {kInvoiceBrowse, 0, "SelectCompany", RequestSelect},
      {kPrintUnprintedInvoices, 0, "SelectInvComp", RequestSelect},
  };
  Script script;
  auto& s = script.on("AllInOne");
  s.scroll(kNamesList, Event::ScrollDown).scroll(kChecksList, Event::ScrollBottom);
  for (const Case& c : cases) {
    if (c.tab) s.selectTab(kNamesSheet, c.tab);
    s.press(c.control);
  }
  run(script);
  const auto made = calls();
  ASSERT_EQ(made.size(), std::size(cases));
  for (size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ(made[i].name, cases[i].name) << i;
    EXPECT_EQ(made[i].request, cases[i].request) << cases[i].name;
  }
  // The dialler was called on the highlighted name, with the other two lists'
  // highlighted records re-read as well.
  EXPECT_EQ(seen, (std::vector<std::string>{"Ben/Hal/Jon"}));
}

TEST_F(PanelTest, PopupMenuOfTheNamesListPressesItsButtons) {
  addFixture();
  Script script;
  auto& s = script.on("AllInOne");
  s.rightClickRow(kNamesList, 2).answerPopup("Cop&y");
  s.rightClickRow(kChecksList, 1).answerPopup("&Change");
  run(script);
  ASSERT_EQ(script.popups().size(), 2u);
  const auto made = calls();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0].name, "UpdateMAIL");
  EXPECT_EQ(made[0].request, RequestInsert);
  EXPECT_EQ(made[1].name, "UpdateChecks");
  EXPECT_EQ(made[1].request, RequestChange);
}

TEST_F(PanelTest, EmptyListsDisableTheirRecordButtons) {
  addChecks({{"Alma", "Yost", "Y"}});  // printed: the check list is empty too
  Script script;
  auto& s = script.on("AllInOne");
  s.check([](ui::Window& w) {
    EXPECT_EQ(shown(w, kNamesList, 2).size(), 0u);
    EXPECT_EQ(shown(w, kChecksList, 1).size(), 0u);
    for (int c : {kNamesCopy, kNamesChange, kNamesDelete, kTag, kUntag, kTagAll, kUntagAll, kPreviousTagged,
                  kNextTagged, kNamesFirstNameEntry, kChecksChange, kChecksDelete, kInvoicesChange, kInvoicesDelete})
      EXPECT_FALSE(w.isUsable(c)) << c;
    for (int c : {kNamesInsert, kChecksInsert, kInvoicesInsert}) EXPECT_TRUE(w.isUsable(c)) << c;
  });
  // Only Insert acts on an empty list.
  s.key(kNamesList, ui::KeyDelete).key(kNamesList, ui::KeyInsert);
  run(script);
  const auto made = calls();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].name, "UpdateMAIL");
  EXPECT_EQ(made[0].request, RequestInsert);
}

TEST_F(PanelTest, MailAndWebButtonsOpenOnlyMailAndWebLinks) {
  addNames({{"Anna", "Ames"}});
  AcquireFile(MAIL);
  MAIL.clear();
  MAIL.FirstName = "Zed";
  MAIL.WebSite = "file:///etc/passwd";
  EXPECT_EQ(MAIL.add(), 0);
  MAIL.clear();
  MAIL.FirstName = "Abe";
  MAIL.WebSite = "www.example.com";
  MAIL.EMail = "abe@example.com?bcc=x@y";
  EXPECT_EQ(MAIL.add(), 0);
  ReleaseFile(MAIL);
  MAIL.clear();
  std::vector<std::string> opened;
  os::setLinkOpenerForTesting([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  Script script;
  auto& s = script.on("AllInOne");
  s.press("EM").press("WP");                                          // Abe
  s.scroll(kNamesList, Event::ScrollBottom).press("WP").press("EM");  // Zed: no address, a file link
  run(script);
  os::setLinkOpenerForTesting({});
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0].rfind("mailto:abe@example.com", 0), 0u);
  EXPECT_EQ(opened[0].find("?bcc"), std::string::npos);  // the address cannot add headers
  EXPECT_EQ(opened[1], "http://www.example.com");
  EXPECT_EQ(opened[2], "mailto:");  // a blank address: a message with no recipient
  EXPECT_TRUE(calls().empty());
}

TEST_F(PanelTest, CloseButtonsCloseThePanelCancelledAndItReopensOnItsFirstTabs) {
  addFixture();
  for (int close : {kChecksClose, kInvoicesClose}) {
    Script script;
    script.on("AllInOne")
        .check([](ui::Window& w) {
          EXPECT_EQ(w.propertyInt(kNamesSheet, ui::PropSelected) <= 1, true);
          EXPECT_EQ(w.property(kShowTagged, ui::PropText), "Sho&w Tagged");
        })
        .selectTab(kNamesSheet, 2)
        .press("?ShowTagged")
        .press(close);
    auto outcome = ui::headless::run(script, [] { CallProcedure("AllInOne"); });
    EXPECT_TRUE(outcome.ok) << outcome.failure;
    EXPECT_EQ(globals().ProcedureResponse.value(), ResponseCancelled);
  }
  EXPECT_FALSE(ini("AllInOne", "Width").empty());  // its position is kept under its name
}

}  // namespace
}  // namespace tolve::testing

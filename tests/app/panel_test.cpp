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
    EXPECT_EQ(shown(w, panel::NamesList, 2), (Names{"Anna", "Ben", "Cara", "Dirk", "Eva"}));
    // Only the checks not yet printed, only the orders not yet printed.
    EXPECT_EQ(shown(w, panel::ChecksList, 1), (Names{"Bert", "Carl", "Dora", "Fay", "Gus"}));
    EXPECT_EQ(shown(w, panel::InvoicesList, 1), (Names{"Jon", "Lou", "Max"}));
    EXPECT_EQ(w.property(panel::Loc_Today, ui::PropScreenText).empty(), false);
  });
  s.scroll(panel::NamesList, Event::ScrollDown).scroll(panel::NamesList, Event::ScrollDown);
  s.typeKeys(panel::ChecksList, "g");
  s.scroll(panel::InvoicesList, Event::ScrollBottom);
  s.check([](ui::Window& w) {
    EXPECT_EQ(highlighted(w, panel::NamesList, 2), "Cara");
    EXPECT_EQ(highlighted(w, panel::ChecksList, 1), "Gus");
    EXPECT_EQ(highlighted(w, panel::InvoicesList, 1), "Max");
    // The details show the highlighted records.
    EXPECT_EQ(w.property(panel::MAI_Address, ui::PropScreenText).substr(0, 11), "Cara Street");
    EXPECT_EQ(w.property(panel::CHE_PayTo, ui::PropScreenText).substr(0, 7), "Pay Gus");
    EXPECT_EQ(w.property(panel::ORD_InvoiceNumber_2, ui::PropScreenText).find("20") != std::string::npos, true);
  });
  // Paging the names past the first page leaves the others where they are.
  s.scroll(panel::NamesList, Event::PageDown);
  s.check([](ui::Window& w) {
    EXPECT_EQ(shown(w, panel::NamesList, 2), (Names{"Dirk", "Eva", "Finn", "Gina", "Hugo"}));
    EXPECT_EQ(highlighted(w, panel::ChecksList, 1), "Gus");
  });
  // A locator typed on the names list moves only the names list.
  s.typeKeys(panel::NamesList, "be");
  s.check([](ui::Window& w) { EXPECT_EQ(highlighted(w, panel::NamesList, 2), "Ben"); });
  // Tagging marks the name and moves on to the next one.
  s.press(panel::Tag);
  s.check([](ui::Window& w) {
    EXPECT_EQ(highlighted(w, panel::NamesList, 2), "Cara");
    EXPECT_EQ(highlighted(w, panel::NamesList, 1), "");
    EXPECT_EQ(highlighted(w, panel::ChecksList, 1), "Gus");
    EXPECT_EQ(highlighted(w, panel::InvoicesList, 1), "Max");
  });
  s.scroll(panel::NamesList, Event::ScrollUp);
  s.check([](ui::Window& w) {
    EXPECT_EQ(highlighted(w, panel::NamesList, 2), "Ben");
    EXPECT_EQ(highlighted(w, panel::NamesList, 1), "X");
  });
  s.press(panel::ShowTagged);
  s.check([](ui::Window& w) {
    EXPECT_EQ(shown(w, panel::NamesList, 2), (Names{"Ben"}));
    EXPECT_EQ(w.property(panel::ShowTagged, ui::PropText), "Sho&w All");
    EXPECT_EQ(shown(w, panel::ChecksList, 1).size(), 5u);
    EXPECT_EQ(shown(w, panel::InvoicesList, 1).size(), 3u);
  });
  s.press(panel::ShowTagged).check([](ui::Window& w) { EXPECT_EQ(highlighted(w, panel::NamesList, 2), "Ben"); });
  s.press(panel::NextTagged).answerMessage(ui::ButtonOk, "There are no more tagged records!");
  s.check([](ui::Window& w) { EXPECT_EQ(highlighted(w, panel::NamesList, 2), "Ben"); });
  run(script);
  EXPECT_EQ(CountTags(NamesTagTable), 1);
}

TEST_F(PanelTest, TabsChangeEachListsOrderAndLocators) {
  addFixture();
  Script script;
  auto& s = script.on("AllInOne");
  // Checks by last name; invoices: every order on the First Name tab.
  s.selectTab(panel::ChecksSheet, 2).selectTab(panel::InvoicesSheet, kFirstNameTab);
  s.check([](ui::Window& w) {
    // The highlighted check stays highlighted in the new order; printed ones stay out.
    EXPECT_EQ(shown(w, panel::ChecksList, 2), (Names{"Todd", "Upton", "Wick", "Xu", "Zane"}));
    EXPECT_EQ(highlighted(w, panel::ChecksList, 2), "Xu");
    EXPECT_EQ(shown(w, panel::InvoicesList, 1), (Names{"Ida", "Jon", "Kim", "Lou", "Max"}));
    EXPECT_EQ(shown(w, panel::NamesList, 2).front(), "Anna");
  });
  // The locator entry of the checks' tab.
  s.type(panel::CHE_LastName, "W");
  s.check([](ui::Window& w) { EXPECT_EQ(highlighted(w, panel::ChecksList, 2), "Wick"); });
  // Invoice #: the typed digits read as a number, shown in the entry.
  s.selectTab(panel::InvoicesSheet, kNumberTab).typeKeys(panel::InvoicesList, "12");
  s.check([](ui::Window& w) {
    EXPECT_EQ(highlighted(w, panel::InvoicesList, 1), "Kim");
    EXPECT_EQ(std::string(text::trim(w.property(panel::ORD_InvoiceNumber, ui::PropScreenText))), "12");
  });
  s.typeKeys(panel::InvoicesList, "1");  // 121: past the last invoice
  s.check([](ui::Window& w) { EXPECT_EQ(highlighted(w, panel::InvoicesList, 1), "Max"); });
  // Date: a typed character goes into the Date entry; its date locates.
  s.selectTab(panel::InvoicesSheet, kDateTab);
  s.check([](ui::Window& w) { EXPECT_TRUE(text::isBlank(w.property(panel::ORD_OrderDate, ui::PropScreenText))); });
  s.typeKeys(panel::InvoicesList, "1");
  s.check([](ui::Window& w) {
    EXPECT_EQ(w.focus(), panel::Loc_DateTyped);
    EXPECT_EQ(std::string(text::trim(w.property(panel::Loc_DateTyped, ui::PropScreenText))), "1");
  });
  const std::string date = picture::format(kTodayDay + 15, "@d2");
  s.type(panel::Loc_DateTyped, date);
  s.check([](ui::Window& w) {
    EXPECT_EQ(highlighted(w, panel::InvoicesList, 1), "Kim");  // day 20, the first on or after day 15
    EXPECT_EQ(w.focus(), panel::InvoicesList);
  });
  // A date that is no date is refused and located nowhere.
  s.type(panel::Loc_DateTyped, "13/45/2020");
  s.check([](ui::Window& w) {
    EXPECT_EQ(highlighted(w, panel::InvoicesList, 1), "Kim");
    EXPECT_EQ(w.focus(), panel::Loc_DateTyped);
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
    ui::ListSource* l = w.listSource(panel::NamesList);
    EXPECT_EQ(l->icon(1, 2), 0);
    EXPECT_EQ(l->icon(2, 2), kIconToday);
    EXPECT_EQ(l->icon(3, 2), kIconLater);
    EXPECT_EQ(l->icon(4, 2), kIconEarlier);
    EXPECT_EQ(l->icon(1, 1), kIconUntagged);
    EXPECT_EQ(w.property(panel::NamesList, ui::PropIconList, kIconTagged), "~check.ico");
  });
  s.selectTab(panel::NamesSheet, 4);
  s.check([](ui::Window& w) {
    EXPECT_EQ(shown(w, panel::NamesList, 2), (Names{"Dirk", "Ben", "Cara"}));
    EXPECT_FALSE(w.isVisible(panel::NamesCopy));  // the First Name tab's buttons
    EXPECT_TRUE(w.isVisible(panel::CheckAppointments));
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
  struct Case {
    int control;
    int tab;
    const char* name;
    Request request;
  };
  const Case cases[] = {
      {panel::BrowseNames, 1, "BrowseMAIL", Request::None},
      {panel::PrintTaggedReport, 1, "PrintTaggedNames", Request::None},
      {panel::PrintTaggedLabels, 1, "LabelSortWindow", Request::None},
      {panel::MLMPanel, 1, "MLMPanel", Request::None},
      {panel::NamesInvoice, 1, "SelectCompany", Request::Select},
      {panel::NamesCopy, 1, "UpdateMAIL", Request::Insert},
      {panel::CheckAppointments, 4, "CheckAppointments", Request::None},
      {panel::NamesInsert, 1, "UpdateMAIL", Request::Insert},
      {panel::NamesChange, 1, "UpdateMAIL", Request::Change},
      {panel::NamesDelete, 1, "UpdateMAIL", Request::Delete},
      {panel::NamesSearch, 1, "UpdateMAILSearch", Request::Search},
      {panel::DialPhone, 1, "Phones", Request::None},
      {panel::ImportExport, 1, "ImportWindow", Request::None},
      {panel::Corvane, 1, "Corvane", Request::None},
      {panel::ChecksInsert, 0, "UpdateChecks", Request::Insert},
      {panel::ChecksChange, 0, "UpdateChecks", Request::Change},
      {panel::ChecksDelete, 0, "UpdateChecks", Request::Delete},
      {panel::PostChecks, 0, "PostChecks", Request::None},
      {panel::PrintedChecks, 0, "PrintedChecks", Request::None},
      {panel::MonthlyDrafts, 0, "MonthlyDrafts", Request::None},
      {panel::PrintChecks, 0, "PrintChecksAllsForm", Request::None},
      {panel::InvoicesInsert, 0, "UpdateOrders", Request::Insert},
      {panel::InvoicesChange, 0, "UpdateOrders", Request::Change},
      {panel::InvoicesDelete, 0, "UpdateOrders", Request::Delete},
      {panel::InvoiceBrowse, 0, "SelectCompany", Request::Select},
      {panel::PrintUnprintedInvoices, 0, "SelectInvComp", Request::Select},
  };
  Script script;
  auto& s = script.on("AllInOne");
  s.scroll(panel::NamesList, Event::ScrollDown).scroll(panel::ChecksList, Event::ScrollBottom);
  for (const Case& c : cases) {
    if (c.tab) s.selectTab(panel::NamesSheet, c.tab);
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
  s.rightClickRow(panel::NamesList, 2).answerPopup("Cop&y");
  s.rightClickRow(panel::ChecksList, 1).answerPopup("&Change");
  run(script);
  ASSERT_EQ(script.popups().size(), 2u);
  const auto made = calls();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0].name, "UpdateMAIL");
  EXPECT_EQ(made[0].request, Request::Insert);
  EXPECT_EQ(made[1].name, "UpdateChecks");
  EXPECT_EQ(made[1].request, Request::Change);
}

TEST_F(PanelTest, EmptyListsDisableTheirRecordButtons) {
  addChecks({{"Alma", "Yost", "Y"}});  // printed: the check list is empty too
  Script script;
  auto& s = script.on("AllInOne");
  s.check([](ui::Window& w) {
    EXPECT_EQ(shown(w, panel::NamesList, 2).size(), 0u);
    EXPECT_EQ(shown(w, panel::ChecksList, 1).size(), 0u);
    for (int c : {panel::NamesCopy, panel::NamesChange, panel::NamesDelete, panel::Tag, panel::Untag, panel::TagAll,
                  panel::UntagAll, panel::PreviousTagged, panel::NextTagged, panel::MAI_FirstName, panel::ChecksChange,
                  panel::ChecksDelete, panel::InvoicesChange, panel::InvoicesDelete})
      EXPECT_FALSE(w.isUsable(c)) << c;
    for (int c : {panel::NamesInsert, panel::ChecksInsert, panel::InvoicesInsert}) EXPECT_TRUE(w.isUsable(c)) << c;
  });
  // Only Insert acts on an empty list.
  s.key(panel::NamesList, ui::KeyDelete).key(panel::NamesList, ui::KeyInsert);
  run(script);
  const auto made = calls();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].name, "UpdateMAIL");
  EXPECT_EQ(made[0].request, Request::Insert);
}

// What cannot be opened is said, never passed over in silence.
TEST_F(PanelTest, MailAndWebButtonsOpenOnlyMailAndWebLinksAndSayWhatTheyCannotOpen) {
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
  bool launcher = true;  // the desktop has a program for mail and web links
  os::setLinkOpenerForTesting([&](const std::string& url) {
    opened.push_back(url);
    return launcher;
  });
  Script script;
  auto& s = script.on("AllInOne");
  s.press(panel::SendEMail).press(panel::WebPage);  // Abe
  // Zed: a file link refused, no e-mail address said.
  s.scroll(panel::NamesList, Event::ScrollBottom)
      .press(panel::WebPage)
      .answerMessage(ui::ButtonOk, "This is not a web address that can be opened.")
      .press(panel::SendEMail)
      .answerMessage(ui::ButtonOk, "There is no e-mail address to write to.");
  // No program to open them: said.
  s.scroll(panel::NamesList, Event::ScrollTop)
      .check([&](ui::Window&) { launcher = false; })
      .press(panel::SendEMail)
      .answerMessage(ui::ButtonOk, "The link could not be opened.")
      .press(panel::WebPage)
      .answerMessage(ui::ButtonOk, "The link could not be opened.");
  run(script);
  os::setLinkOpenerForTesting({});
  ASSERT_EQ(opened.size(), 4u);
  EXPECT_EQ(opened[0].rfind("mailto:abe@example.com", 0), 0u);
  EXPECT_EQ(opened[0].find("?bcc"), std::string::npos);  // the address cannot add headers
  EXPECT_EQ(opened[1], "http://www.example.com");
  EXPECT_TRUE(calls().empty());
}

TEST_F(PanelTest, CloseButtonsCloseThePanelCancelledAndItReopensOnItsFirstTabs) {
  addFixture();
  for (int close : {panel::ChecksClose, panel::InvoicesClose}) {
    Script script;
    script.on("AllInOne")
        .check([](ui::Window& w) {
          EXPECT_EQ(w.propertyInt(panel::NamesSheet, ui::PropSelected) <= 1, true);
          EXPECT_EQ(w.property(panel::ShowTagged, ui::PropText), "Sho&w Tagged");
        })
        .selectTab(panel::NamesSheet, 2)
        .press(panel::ShowTagged)
        .press(close);
    auto outcome = ui::headless::run(script, [] { CallProcedure("AllInOne"); });
    EXPECT_TRUE(outcome.ok) << outcome.failure;
    EXPECT_EQ(globals().ProcedureResponse.value(), Response::Cancelled);
  }
  EXPECT_FALSE(ini("AllInOne", "Width").empty());  // its position is kept under its name
}

}  // namespace
}  // namespace tolve::testing

// The names list end to end through its windows: a name added with phones,
// notes and bank data, found in each order, changed, copied and deleted; tags
// that outlive the program; the first-name icons; the popup.
#include <gtest/gtest.h>

#include <climits>

#include "names_fixture.h"
#include "windows/AddlNotes.h"
#include "windows/Phones.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

namespace addl_notes = win::AddlNotes;
namespace phones = win::Phones;

// Each test starts from the same three names, added in the order Carl, Zoe, Mia. In first-name
// order they read Carl, Mia, Zoe, so stored order and listed order can be told apart. The record
// counts expected below start from these three.
class NamesList : public NamesTest {
 protected:
  void SetUp() override {
    NamesTest::SetUp();
    addNames({{"Carl", "Ames", "Ames Tools", "Boston", "MA", "02101"},
              {"Zoe", "Young", "Young Farms", "Austin", "TX", "73301"},
              {"Mia", "Lopez", "Lopez & Co", "Denver", "CO", "80201"}});
  }
};

TEST_F(NamesList, ANameAddedChangedCopiedAndDeletedThroughTheWindows) {
  const int32_t day = date::today();
  Script script;
  // The steps are only queued here and run inside call(). The reference is kept so that later
  // steps for the list can be added between those of the forms it opens.
  auto& list = script.on("BrowseMAIL");
  list.press(browse::Insert);
  script.on("UpdateMAIL")
      .check([](ui::Window& w) {
        // A new record: the phone types preset, the date today.
        EXPECT_EQ(shown(w, form::MAI_Phone1), "Home Phone");
        // Checked before anything is typed, so the value can only be a preset. It is never edited
        // afterwards and turns up in the stored row as Phone5.
        EXPECT_EQ(shown(w, form::MAI_Phone5), "Voice Mail");
        EXPECT_EQ(w.property(0, ui::PropStatusZoneText, 1), "Adding a MAIL Record");
      })
      .type(form::MAI_FirstName, "Nina")
      .type(form::MAI_LastName, "Smith")
      .type(form::MAI_CompanyName, "Smith Bakery")
      .type(form::MAI_City, "Peoria")
      .type(form::MAI_State, "IL")
      .type(form::MAI_Zip, "61602")
      .type(form::MAI_HomePhone, "(309) 555-0101")
      .type(form::MAI_CellPhone, "309 555 0199")
      .type(form::MAI_X10, "4111111111111111")
      .press(form::AddlNotes)
      .check([](ui::Window& w) { EXPECT_TRUE(w.isChecked(form::MAI_Check1)); })
      .press(form::BankInformation)
      .press(form::OK);
  // These steps answer the AddlNotes press queued above. The form resumes once Ok closes the
  // notes, and its next check finds Check1 ticked, which is stored as X.
  script.on("AddlNotes").type(addl_notes::MAI_Notes3, "Prefers calls after six").press(addl_notes::Ok);
  // Found in each of the six orders through its locator.
  const std::pair<int, std::pair<int, const char*>> orders[] = {{1, {browse::MAI_FirstName, "Nina"}},
                                                                {2, {browse::MAI_LastName, "Smith"}},
                                                                {3, {browse::MAI_CompanyName, "Smith B"}},
                                                                {4, {browse::MAI_City, "Peoria"}},
                                                                {5, {browse::MAI_State, "IL"}},
                                                                {6, {browse::MAI_Zip, "616"}}};
  // Saving must leave the new name highlighted, before any locator has been used.
  list.check([](ui::Window& w) { EXPECT_EQ(highlightedName(w), "Nina Smith"); });
  for (const auto& [tab, locate] : orders) {
    // The check runs after this loop has ended, so it copies the tab number instead of referring
    // to it. A locator needs only the start of a value: 616 finds 61602, as no other zip here
    // begins that way.
    list.selectTab(browse::Sheet, tab).type(locate.first, locate.second).check([tab = tab](ui::Window& w) {
      EXPECT_EQ(highlightedName(w), "Nina Smith") << "tab " << tab;
    });
  }
  // Back to the first-name order, which the listing checked after the delete relies on.
  list.selectTab(browse::Sheet, 1).type(browse::MAI_FirstName, "Nina").press(browse::Change);
  script.on("UpdateMAIL")
      .check([](ui::Window& w) {
        EXPECT_EQ(shown(w, form::MAI_X10), "4111111111111111");  // shown in clear in the form
        EXPECT_EQ(w.property(0, ui::PropStatusZoneText, 1), "Changing a MAIL Record");
      })
      .type(form::MAI_CompanyName, "Smith Bakery & Cafe")
      .press(form::OK);
  // Copy starts from the highlighted Nina, so changing the first name alone gives Nora Smith.
  list.press(browse::Copy);
  script.on("UpdateMAIL").type(form::MAI_FirstName, "Nora").press(form::OK);
  // The copy has to be the highlighted row at this point, because Delete acts on the highlight and
  // would otherwise remove Nina.
  list.check([](ui::Window& w) { EXPECT_EQ(highlightedName(w), "Nora Smith"); })
      .press(browse::Delete)
      .answerMessage(ui::ButtonOk)
      .check([](ui::Window& w) {
        EXPECT_EQ(listed(w), (Rows{"Carl Ames", "Mia Lopez", "Nina Smith", "Zoe Young"}));
      })
      .press(browse::Close);
  call(script, "BrowseMAIL");

  // The last row is Nina's: she was added after the three starting names, and Nora, added after
  // her, is gone. In first-name order the last would be Zoe. No step typed the bank name or
  // transit number.
  EXPECT_EQ(rows({"FirstName", "CompanyName", "HomePhone", "CellPhone", "Phone5", "Notes3", "Check1", "BankName",
                  "Transit", "X10"})
                .back(),
            "Nina|Smith Bakery & Cafe|(309) 555-0101|309 555 0199|Voice Mail|Prefers calls after six|X|"
            "First Prairie Bank|071000013|4111111111111111");
  EXPECT_EQ(rows({"Date"}).back(), std::to_string(day));
  EXPECT_EQ(rows({"AccessDate"}).back(), std::to_string(day));
  // Three names to start with, plus Nina and Nora, less the deleted Nora.
  EXPECT_EQ(rows({"FirstName"}).size(), 4u);
  EXPECT_TRUE(links.empty());  // saving opened no e-mail
  // The card number is sealed at rest.
  EXPECT_EQ(storedBytes("MAIL.TPS").find("4111111111111111"), std::string::npos);
  // The notes are readable in the same bytes, which shows that the search above looked at real
  // record data and not at an empty result.
  EXPECT_NE(storedBytes("MAIL.TPS").find("Prefers calls after six"), std::string::npos);
}

TEST_F(NamesList, TagsOutliveTheProgram) {
  Script first;
  first.on("BrowseMAIL").type(browse::MAI_FirstName, "Mia").press(browse::Tag).press(browse::Close);
  call(first, "BrowseMAIL");

  // A new run: files closed, the tagging cache gone.
  for (data::RecordFile* f : dictionary().recordFiles())
    if (f->isOpen()) f->close();
  // With the cached tags and the record buffers cleared, the second run can know of Mia's tag only
  // from what was stored.
  ClearTaggingData();
  ClearAllRecordBuffers();

  Script second;
  second.on("BrowseMAIL")
      .check([](ui::Window& w) {
        ui::ListSource* s = w.listSource(browse::List);
        ASSERT_EQ(s->rows(), 3);
        // Column 1 carries the tag mark: icon 2 for a tagged row, 6 for an untagged one.
        for (int r = 1; r <= 3; ++r) EXPECT_EQ(s->icon(r, 1), rowName(w, r) == "Mia Lopez" ? 2 : 6) << rowName(w, r);
      })
      .press(browse::ShowTagged)
      .check([](ui::Window& w) { EXPECT_EQ(listed(w), Rows{"Mia Lopez"}); })
      .press(browse::Close);
  call(second, "BrowseMAIL");
}

TEST_F(NamesList, FirstNameIconsFollowContactAndAppointmentDays) {
  const int32_t today = date::today();
  date::setClock(today, 100);
  // Zero and negative offsets are real cases, today and overdue, so the mark for no day has to lie
  // far outside them.
  constexpr int32_t kNone = INT32_MIN;  // no contact day / no appointment
  struct Case {
    const char* first;
    int32_t contact;      // days from today
    int32_t appointment;  // days from today
    int icon;
  };
  // A day to come decides first (4 for a contact, 3 for an appointment), then a day that is today
  // (1), then one gone by (5), and 0 when neither is set. Ad shows it: the contact is a day late,
  // yet the appointment in three days gives 3.
  const Case cases[] = {
      {"Aa", 1, kNone, 4},   // contact to come
      {"Ab", 1, 0, 4},       // a contact tomorrow beats an appointment today
      {"Ac", kNone, 2, 3},   // appointment to come
      {"Ad", -1, 3, 3},      // an appointment to come before an overdue contact
      {"Ae", 0, kNone, 1},   // contact due today
      {"Af", kNone, 0, 1},   // appointment today
      {"Ag", 0, -4, 1},      // due today before an overdue appointment
      {"Ah", kNone, -1, 5},  // no contact day, appointment yesterday: overdue
      {"Ai", -2, kNone, 5},  // contact overdue
      {"Aj", kNone, kNone, 0},
  };
  AcquireFile(MAIL);
  for (const Case& c : cases) {
    // Without the clear, a case with no day would keep the one set for the case before it.
    MAIL.clear();
    MAIL.FirstName = c.first;
    if (c.contact != kNone) MAIL.ContDay = today + c.contact;
    // The appointment is stored as the day number written out in text, while the contact day is a
    // plain number.
    if (c.appointment != kNone) MAIL.AppointmentDate = std::to_string(today + c.appointment);
    ASSERT_EQ(MAIL.add(), 0);
  }
  ReleaseFile(MAIL);

  Script script;
  script.on("BrowseMAIL")
      .check([&](ui::Window& w) {
        ui::ListSource* s = w.listSource(browse::List);
        std::map<std::string, int> icons;
        // Rows are looked up by first name, so their position does not matter. The three starting
        // names land in the map too and are not checked.
        for (int r = 1; r <= s->rows(); ++r) icons[cellText(w, browse::List, r, 2)] = s->icon(r, 2);
        for (const Case& c : cases) EXPECT_EQ(icons[c.first], c.icon) << c.first;
      })
      .press(browse::Close);
  call(script, "BrowseMAIL");
}

TEST_F(NamesList, WebEmailAndPhonesUseTheHighlightedName) {
  AcquireFile(MAIL);
  MAIL.clear();
  MAIL.FirstName = "Mia";
  // The get fills the buffer with Mia's whole record, so the put changes three fields and keeps
  // the rest.
  ASSERT_EQ(MAIL.get(MAIL.KeyFirstName), 0);
  MAIL.WebSite = " lopez.example.com ";
  MAIL.EMail = "mia@lopez.example.com";
  MAIL.HomePhone = "555-0142";
  ASSERT_EQ(MAIL.put(), 0);
  ReleaseFile(MAIL);
  std::string phonesShown;
  Script script;
  script.on("BrowseMAIL")
      .type(browse::MAI_FirstName, "Mia")
      .press(browse::WebIcon)
      .press(browse::EmailIcon)
      .press(browse::PhonesIcon)
      .type(browse::MAI_FirstName, "Carl")
      .press(browse::WebIcon)
      .answerMessage(ui::ButtonOk)  // no web site to open
      .press(browse::Close);
  script.on("Phones").check([&](ui::Window& w) { phonesShown = shown(w, phones::MAI_HomePhone); }).press(phones::Close);
  call(script, "BrowseMAIL");
  EXPECT_EQ(links, (Rows{"http://lopez.example.com", "mailto:mia@lopez.example.com"}));
  EXPECT_EQ(phonesShown, "555-0142");
}

TEST_F(NamesList, PopupOffersCopyOnlyWithARecord) {
  Script script;
  script.on("BrowseMAIL").rightClickRow(browse::List, 1).answerPopup("Cop&y");
  script.on("UpdateMAIL")
      .check([](ui::Window& w) { EXPECT_EQ(shown(w, form::MAI_FirstName), "Carl"); })
      .press(form::Cancel);
  script.on("UpdateMAIL").answerMessage(ui::ButtonYes);  // leaving the copy unsaved
  script.on("BrowseMAIL").press(browse::Close);
  call(script, "BrowseMAIL");
  ASSERT_FALSE(script.popups().empty());
  EXPECT_EQ(popupText(script.popups().front()), "&Add|&Open|&Delete|-|Cop&y");
  // The abandoned copy left no record behind.
  EXPECT_EQ(rows({"FirstName"}).size(), 3u);
}

TEST_F(NamesList, ThePopupOfAnEmptyListOffersOnlyAddAndAddOpensTheForm) {
  AcquireFile(MAIL);
  // This call removes every record; it is not a question about whether the file is empty.
  ASSERT_EQ(MAIL.empty(), 0);
  ReleaseFile(MAIL);
  Script script;
  script.on("BrowseMAIL").rightClickList(browse::List).answerPopup("&Add");
  script.on("UpdateMAIL").type(form::MAI_FirstName, "Nora").press(form::OK);
  script.on("BrowseMAIL").press(browse::Close);
  call(script, "BrowseMAIL");
  ASSERT_EQ(script.popups().size(), 1u);
  // The tilde marks an entry that is shown but cannot be chosen. With no row to act on, only Add
  // is free of it.
  EXPECT_EQ(popupText(script.popups().front()), "&Add|~&Open|~&Delete|-|~Cop&y");
  EXPECT_EQ(rows({"FirstName"}), Rows{"Nora"});
}

}  // namespace
}  // namespace tolve::testing

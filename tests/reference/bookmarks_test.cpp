// The web bookmarks end to end: the tabs' categories in site-name order, the
// form's defaults and recall, the locators of each tab, an empty tab's
// controls, going to a site (web pages only), another station's change; and
// the outside services' window.
#include <gtest/gtest.h>

#include "reference_fixture.h"
#include "platform/ui/keys.h"
#include "windows/HotFax.h"
#include "windows/WebBookMarks.h"
#include "windows/UpdateWeb.h"

namespace tolve::testing {
namespace {

namespace browse = win::WebBookMarks;

namespace update_web = win::UpdateWeb;

// The address has a default so that a list entry can leave it out; add then makes one up.
struct Bookmark {
  std::string site, category, url{};
};

// The tabs by name: "All" is 1, then the categories.
int tab(std::string_view name) {
  // The position in this array is the tab number less one, so the order has to match the tabs of
  // the window's sheet: "News" is at index 3 and gives tab 4. The loop bound 16 has to follow the
  // length of the array.
  const char* tabs[] = {"All",      "General", "Search", "News",    "Software", "Computers", "Home",     "Local",
                        "Business", "Finance", "Sports", "Hobbies", "Shopping", "Travel",    "Politics", "Games"};
  for (int i = 0; i < 16; ++i)
    if (name == tabs[i]) return i + 1;
  // An unknown name marks the test as failed without stopping it, and the first tab is returned so
  // that the script can still be built.
  ADD_FAILURE() << name;
  return 1;
}

class Bookmarks : public ReferenceTest {
 protected:
  std::vector<int64_t> add(const std::vector<Bookmark>& marks) {
    return addRecords(WEB, marks, [](const Bookmark& b) {
      WEB.SiteName = b.site;
      WEB.General = b.category;
      WEB.URL = b.url.empty() ? "www." + b.site + ".example" : b.url;
    });
  }
  static Rows rows() { return stationRows<WebFile>({"SiteName", "General", "URL"}); }
};

// Beta has no category and Eta has one that is not a tab, so both can appear under All alone. The
// two Alphas differ in category, which shows that equal site names are both kept and still go to
// their own tabs.
TEST_F(Bookmarks, EachTabListsItsCategoryInSiteNameOrder) {
  add({{"Zeta", "General"},
       {"Alpha", "News"},
       {"Beta", ""},
       {"Gamma", "Politics"},
       {"Delta", "news"},
       {"Eta", "My Own"},
       {"Alpha", "General"},
       {"Iota", "Games"}});
  std::map<std::string, Rows> listed;
  bool gamesEmptyDisabled = false;
  Script script;
  auto& w = script.on("WebBookMarks");
  // The callbacks run later, inside call(), when the loop is over: t is captured by value so that
  // each one files its rows under its own tab, while listed is shared by reference.
  for (const char* t : {"All", "General", "News", "Politics", "Games", "Travel"})
    w.selectTab(browse::Sheet, tab(t)).check([&listed, t](ui::Window& win) {
      listed[t] = column(win, browse::List, 1);
    });
  // Travel was the last tab selected and has no bookmark, so the controls are sampled on an empty
  // tab. Insert has to stay enabled there, as it is the way to a first record.
  w.check([&](ui::Window& win) {
     gamesEmptyDisabled = disabled(win, browse::Change) && disabled(win, browse::Delete) &&
                          disabled(win, browse::WEB_SiteName) && !disabled(win, browse::Insert);
   }).press(browse::Close);
  call(script, "WebBookMarks");
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_EQ(listed["All"], (Rows{"Alpha", "Alpha", "Beta", "Delta", "Eta", "Gamma", "Iota", "Zeta"}));
  EXPECT_EQ(listed["General"], (Rows{"Alpha", "Zeta"}));
  EXPECT_EQ(listed["News"], Rows{"Alpha"});  // "news" is another text
  EXPECT_EQ(listed["Politics"], Rows{"Gamma"});
  EXPECT_EQ(listed["Games"], Rows{"Iota"});
  EXPECT_EQ(listed["Travel"], Rows{});
  EXPECT_TRUE(gamesEmptyDisabled);
}

// Insert is reached twice, first by the button and then by the key, and the two UpdateWeb scripts
// answer in that order. The tab is read between them, when the first form has saved and the second
// has not opened yet.
TEST_F(Bookmarks, ANewBookmarkHasItsDefaultsIsStoredFromAnyTabAndRecallsTheLastSaved) {
  add({{"Alpha", "News"}});
  std::string url, type, recalled;
  Rows onNews;
  Script script;
  script.on("WebBookMarks")
      .selectTab(browse::Sheet, tab("News"))
      .press(browse::Insert)
      .check([&](ui::Window& w) { onNews = column(w, browse::List, 1); })
      .key(browse::List, ui::KeyInsert)
      .press(browse::Close);
  script.on("UpdateWeb")
      .check([&](ui::Window& w) {
        url = shown(w, update_web::WEB_URL);
        type = shown(w, update_web::WEB_General);
        EXPECT_EQ(w.property(0, ui::PropText), "Adding a Web Record");
      })
      .type(update_web::WEB_SiteName, "Kappa")
      .press(update_web::OK);
  // The second form: Ctrl+' brings back the site name saved by the first.
  script.on("UpdateWeb")
      .focus(update_web::WEB_SiteName)
      .key(update_web::WEB_SiteName, ui::KeyCtrlQuote)
      .check([&](ui::Window& w) { recalled = shown(w, update_web::WEB_SiteName); })
      .press(update_web::Cancel);
  call(script, "WebBookMarks");
  EXPECT_EQ(url, "http://www.");
  EXPECT_EQ(type, "General");
  EXPECT_EQ(recalled, "Kappa");
  // Stored, but not a News bookmark: the News tab does not list it.
  EXPECT_EQ(onNews, Rows{"Alpha"});
  // Type and address were not touched in the first form, so the stored Kappa shows that the
  // defaults are written and not just displayed. The second form was cancelled and adds no row.
  EXPECT_EQ(rows(), (Rows{"Alpha|News|www.Alpha.example", "Kappa|General|http://www."}));
}

TEST_F(Bookmarks, EachTabLocatesByItsOwnTextAndTheEntry) {
  add({{"Apple", "News"},
       {"Mango", "News"},
       {"Melon", "General"},
       {"Peach", "News"},
       {"Zebra", "General"},
       {"Kiwi", "Travel"}});
  struct Case {
    const char* tab;
    const char* keys;   // typed on the list, one by one
    const char* entry;  // accepted in the site-name entry
    const char* highlight;
  };
  // The result depends on the tab as well as on the text. "m" gives Mango under News but Melon
  // under General, where Mango is not listed. A text with no match goes to the next name, so "n"
  // under General gives Zebra, and one past the end stays on the last row, so "zz" under News
  // gives Peach.
  const Case cases[] = {
      {"All", "me", "", "Melon"},    {"All", "p", "", "Peach"},   {"News", "m", "", "Mango"},
      {"General", "m", "", "Melon"}, {"News", "", "M", "Mango"},  {"General", "", "n", "Zebra"},
      {"All", "", "Ki", "Kiwi"},     {"News", "zz", "", "Peach"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tab) + " " + c.keys + "|" + c.entry);
    std::string at;
    Script script;
    auto& w = script.on("WebBookMarks");
    w.selectTab(browse::Sheet, tab(c.tab));
    if (*c.keys) w.typeKeys(browse::List, c.keys);
    if (*c.entry) w.type(browse::WEB_SiteName, c.entry);
    w.check([&](ui::Window& win) { at = highlightedCell(win, browse::List, 1); }).press(browse::Close);
    call(script, "WebBookMarks");
    EXPECT_EQ(at, c.highlight);
  }
}

TEST_F(Bookmarks, GoingToASiteOpensWebPagesOnlyAndABlankAddressDoesNothing) {
  add({{"A", "", "http://a.example/x"},
       {"B", "", "https://b.example"},
       {"C", "", "c.example"},
       {"D", "", "mailto:someone@example.com"},
       {"E", "", "file:///etc/passwd"},
       {"F", "", "/usr/bin/xterm"}});
  Script script;
  auto& w = script.on("WebBookMarks");
  for (int row = 1; row <= 6; ++row) {
    w.selectRow(browse::List, row).press(browse::GoToSite);
    // The message is answered in the loop because it has to be closed before the next row can be
    // selected.
    if (row >= 4) w.answerMessage(ui::ButtonOk, "not a web address");
  }
  w.press(browse::Close);
  call(script, "WebBookMarks");
  EXPECT_EQ(links, (std::vector<std::string>{"http://a.example/x", "https://b.example", "http://c.example"}));

  // An empty file: a blank address, nothing opened, nothing said.
  links.clear();
  // The records are removed between acquiring and releasing the file, so the window opened next
  // starts on an empty list.
  AcquireFile(WEB);
  ASSERT_EQ(WEB.empty(), 0);
  ReleaseFile(WEB);
  Script empty;
  empty.on("WebBookMarks").press(browse::GoToSite).press(browse::Close);
  call(empty, "WebBookMarks");
  EXPECT_TRUE(links.empty());
  EXPECT_TRUE(empty.messages().empty());
}

// The form goes through four states: the user's address is typed, the other station writes its
// own, OK warns and shows the stored record, and Ctrl+' brings the user's address back for a
// second OK.
TEST_F(Bookmarks, AnotherStationsChangeIsWarnedAndTheUsersEntriesRecalled) {
  add({{"Alpha", "News", "www.alpha.example"}});
  Script script;
  script.on("WebBookMarks").press(browse::Change).press(browse::Close);
  script.on("UpdateWeb")
      .type(update_web::WEB_URL, "www.mine.example")
      .check([](ui::Window&) {
        // The other station changes two fields, one that the user also typed in and one that he
        // did not, so that the final row can tell a recall of one entry from a return of the whole
        // old record.
        WebFile station;
        ASSERT_EQ(station.open(), 0);
        ASSERT_EQ(station.setRecordOrder(), 0);
        ASSERT_EQ(station.next(), 0);
        station.General = "Travel";
        station.URL = "www.theirs.example";
        ASSERT_EQ(station.put(), 0);
      })
      .press(update_web::OK)
      .answerMessage(ui::ButtonOk, "Ctrl+'")
      .check([](ui::Window& w) { EXPECT_EQ(shown(w, update_web::WEB_URL), "www.theirs.example"); })
      .focus(update_web::WEB_URL)
      .key(update_web::WEB_URL, ui::KeyCtrlQuote)
      .press(update_web::OK);
  call(script, "WebBookMarks");
  // Travel comes from the other station and the address from the recall: the second OK saves the
  // reloaded record with just the recalled entry put back.
  EXPECT_EQ(rows(), Rows{"Alpha|Travel|www.mine.example"});
}

// ---- The outside services ----

TEST_F(Bookmarks, EachServiceOpensItsPageTheBandNothingAndAMissingPageIsTold) {
  namespace ctl = win::HotFax;
  // This run has to come before the settings are written below, since it depends on HotSendPage
  // being absent. The message is expected to name that setting, so the user can tell which one to
  // fill in.
  Script unset;
  unset.on("HotFax").click(ctl::HotSend).answerMessage(ui::ButtonOk, "HotSendPage").click(ctl::Band).press(ctl::Close);
  call(unset, "HotFax");
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_TRUE(links.empty());

  ini::put("tolve.INI", "Settings", "HotSendPage", "https://send.example/get");
  ini::put("tolve.INI", "Settings", "EFaxPage", "fax.example");
  Script set;
  set.on("HotFax").click(ctl::HotSend).click(ctl::Band).click(ctl::EFax).press(ctl::Close);
  call(set, "HotFax");
  EXPECT_EQ(links, (std::vector<std::string>{"https://send.example/get", "http://fax.example"}));
  EXPECT_TRUE(set.messages().empty());
}

}  // namespace
}  // namespace tolve::testing

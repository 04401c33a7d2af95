// The keyboard as the runtime carries it out for every backend: Alt with a
// letter acts on the control that owns it, goes round the controls that share
// it, and otherwise does nothing, never typing; letters typed on a drop list
// choose the item they begin. And the table of the access keys that controls
// shown together share, over every window structure: only the ones the
// structures mean.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/access_keys.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/input.h"
#include "platform/ui/runtime.h"
#include "platform/values/variable.h"
#include "resources/resources.h"

namespace tolve::ui {
namespace {

using headless::Script;

constexpr const char* kForm = R"(
WINDOW "Keys" AT(,,240,140)
  SHEET AT(2,2,236,100) USE(?Sheet)
    TAB "&Name" USE(?NameTab)
      PROMPT "&Company:" AT(8,20) USE(?CompanyPrompt)
      ENTRY AT(60,20,60,10) USE(COMPANY) PICTURE(@s20)
      PROMPT "&City:" AT(8,34) USE(?CityPrompt)
      ENTRY AT(60,34,60,10) USE(CITY) PICTURE(@s20)
      PROMPT "Not&e:" AT(8,48) USE(?NotePrompt)
      ENTRY AT(60,48,60,10) USE(NOTE) PICTURE(@s20)
      CHECK "&Paid" AT(8,62) USE(PAID) VALUE("Y","")
      GROUP "&Bank" AT(130,16,100,40) USE(?BankGroup)
        ENTRY AT(136,30,60,10) USE(BANK) PICTURE(@s20)
      END
    END
    TAB "&Other" USE(?OtherTab)
      PROMPT "&Memo:" AT(8,20) USE(?MemoPrompt)
      ENTRY AT(60,20,60,10) USE(MEMO) PICTURE(@s20)
    END
  END
  BUTTON "&Save" AT(10,110,40,14) USE(?Save)
  BUTTON "Cancel" AT(60,110,40,14) USE(?Cancel)
  BUTTON "&Help" AT(110,110,40,14) USE(?Help) DISABLE
END
)";

// Alt with each letter in turn, from the company's field: what has the focus
// after it, which tab shows, what the program heard; the fields never change.
TEST(AccessKeys, AltWithALetterActsOnItsOwnerGoesRoundSharersAndNeverTypes) {
  StringVariable company(20), city(20), note(20), paid(1), bank(20), memo(20);
  company = "Acme";
  city = "Joliet";
  note = "Call Monday";
  struct Step {
    char letter;
    const char* focus;  // the control with the focus after it
    long tab;           // the sheet's chosen tab after it
    const char* heard;  // the program's events for it, beyond EVENT:Selected
  };
  const Step steps[] = {
      {'c', "CITY", 1, ""},                // the next after the focus: City, then round to Company
      {'c', "COMPANY", 1, ""},             //
      {'e', "NOTE", 1, ""},                // a prompt's field
      {'b', "BANK", 1, ""},                // a group box's first field
      {'p', "PAID", 1, "Accepted PAID"},   // a check box alone: toggled
      {'s', "PAID", 1, "Accepted ?Save"},  // a button alone: pressed, the focus stays
      {'h', "PAID", 1, ""},                // a disabled button: nothing
      {'q', "PAID", 1, ""},                // nobody's: nothing
      {'x', "PAID", 1, ""},                //
      {'o', "PAID", 2, "TabChanging ?Sheet|NewSelection ?Sheet"},  // a tab: chosen
      {'m', "MEMO", 2, ""},                                        // a field of the tab now shown
      {'c', "MEMO", 2, ""},                                        // City and Company hide with their tab
      {'n', "MEMO", 1, "TabChanging ?Sheet|NewSelection ?Sheet"},
  };
  std::vector<std::string> heard;
  Script script;
  auto& on = script.on("Keys");
  on.focus("COMPANY");
  for (const Step& s : steps) {
    on.accessKey(s.letter).check([&, s](Window& w) {
      SCOPED_TRACE(std::string("Alt+") + s.letter);
      EXPECT_EQ(w.control(w.focus())->use, s.focus);
      EXPECT_EQ(w.propertyInt(w.find("?Sheet"), PropSelected), s.tab);
      std::string events;
      for (const std::string& h : heard) events += (events.empty() ? "" : "|") + h;
      EXPECT_EQ(events, s.heard);
      heard.clear();
      EXPECT_EQ(company.text(), std::string("Acme").append(16, ' '));
      EXPECT_EQ(city.text(), std::string("Joliet").append(14, ' '));
      EXPECT_EQ(note.text(), std::string("Call Monday").append(9, ' '));
      EXPECT_EQ(w.control(w.find("COMPANY"))->shown, company.text());
    });
  }
  on.close();
  bool typed = false;
  const headless::Outcome outcome = headless::run(script, [&] {
    auto w = LoadWindowFromText(kForm, "Keys", {.inOrder = {&company, &city, &note, &paid, &bank, &memo}});
    OpenWindowStructure(*w);
    DisplayControls(*w, 0, 0);
    BeginEventLoop(*w);
    do {
      const Event e = CurrentEvent();
      if (e != Event::Selected && e != Event::OpenWindow && e != Event::CloseWindow)
        heard.push_back(eventName(e).substr(6) + " " + w->control(CurrentEventControl())->use);
    } while (!AwaitNextEvent(*w, AfterEvent::CarryOutDefault));
    // The runtime takes the key itself: a backend then types nothing.
    OpenWindowStructure(*w);
    SelectControl(*w, w->find("COMPANY"));
    typed = !input::key(*w, w->find("COMPANY"), KeyAlt | (KeyA + 'z' - 'a'), 'z');
    CloseWindowStructure(*w);
  });
  EXPECT_TRUE(outcome.ok) << outcome.failure;
  EXPECT_FALSE(typed);
  EXPECT_EQ(paid.text(), "Y");
  EXPECT_GE(script.beeps(), 2) << "a key nobody owns beeps";
}

TEST(AccessKeys, TheKeyOfAText) {
  const std::pair<const char*, char> cases[] = {
      {"&City:", 'C'}, {"C&ity:", 'I'},  {"Names && Notes", 0}, {"&&Co &go", 'G'},
      {"Last&", 0},    {"&1 Page", '1'}, {"No key", 0},         {"& Space", 0},
  };
  for (const auto& [text, key] : cases) EXPECT_EQ(accessKeyOf(text), key) << text;
}

// Letters typed on a closed drop list choose the item they begin: a letter
// again goes on to the next item it begins, letters typed in a row choose by
// their start, a pause begins afresh, a letter no item begins changes nothing.
TEST(DropLists, TypedLettersChooseTheItemTheyBegin) {
  StringVariable speed(12);
  speed = "Ground";
  struct Step {
    const char* typed;
    long pause;  // hundredths waited before it
    const char* chosen;
  };
  const Step steps[] = {
      {"s", 0, "Second Day"},  {"s", 0, "Same Day"}, {"s", 0, "Second Day"},  // S again: round the S items
      {"t", 200, "Third Day"},                                                // after a pause: anew
      {"sa", 200, "Same Day"},                                                // letters in a row: their start
      {"x", 200, "Same Day"},                                                 // nobody's
      {"N", 200, "Next Day"},                                                 // any case
  };
  std::vector<std::string> events;
  Script script;
  auto& on = script.on("Speed");
  for (const Step& s : steps) {
    if (s.pause) on.wait(s.pause);
    on.typeKeys("SPEED", s.typed).check([&, s](Window&) {
      EXPECT_EQ(std::string(speed.trimmed()), s.chosen) << "after \"" << s.typed << "\"";
    });
  }
  on.close();
  const headless::Outcome outcome = headless::run(script, [&] {
    auto w = LoadWindowFromText(
        "WINDOW \"Speed\"\n  LIST USE(SPEED) DROP(5) FROM(\"Ground|Next Day|Second Day|Same Day|Third Day\")\nEND\n",
        "Speed", {.inOrder = {&speed}});
    OpenWindowStructure(*w);
    DisplayControls(*w, 0, 0);
    BeginEventLoop(*w);
    do {
      if (CurrentEvent() == Event::NewSelection || CurrentEvent() == Event::Accepted)
        events.push_back(eventName(CurrentEvent()).substr(6));
    } while (!AwaitNextEvent(*w, AfterEvent::CarryOutDefault));
  });
  EXPECT_TRUE(outcome.ok) << outcome.failure;
  // Each change of the choice is a new selection, accepted, as a click on the item is.
  EXPECT_EQ(events.size(), 2u * 7u);
}

// The access keys that controls shown together share, in every window
// structure: only those the structures mean, each with its reason.
TEST(AccessKeys, TheClashTableHoldsOnlyTheClashesTheStructuresMean) {
  const std::map<std::string, std::string> meant = {
      // The control panel's three lists have each their own Insert, Change
      // and Delete: the key goes round them, and Enter presses the one reached.
      {"AllInOne I", "&Insert, &Insert, &Insert"},
      {"AllInOne C", "&Change, &Change, &Change"},
      {"AllInOne D", "&Delete, &Delete, &Delete"},
      // The order form's numbered rows: one key a column, going down its rows.
      {"UpdateVEKForm/P1$QUICKWINDOW P",
       "&prodchosen 1:, &prodchosen 2:, &prodchosen 3:, &prodchosen 4:, &prodchosen 5:"},
      {"UpdateVEKForm/P1$QUICKWINDOW Q", "&qty 1:, &qty 2:, &qty 3:, &qty 4:, &qty 5:"},
      {"UpdateVEKForm/P1$QUICKWINDOW U", "&unitprice 1:, &unitprice 2:, &unitprice 3:, &unitprice 4:, &unitprice 5:"},
      {"UpdateVEKForm/P1$QUICKWINDOW E", "&extprice 1:, &extprice 2:, &extprice 3:, &extprice 4:, &extprice 5:"},
      // Match types of a text field and of a date field: the window shows one
      // kind's alone.
      {"S_QBE_RSC/P1$WINDOW N", "E&nds with this, I&n this year + month"},
      {"S_QBE_RSC/P1$WINDOW S", "Doe&s not contain this, On thi&s month + day"},
  };
  std::map<std::string, std::string> found;
  for (const std::string& path : resources::list("windows/")) {
    // The program's own structures, not the tests'.
    if (path.size() < 4 || path.substr(path.size() - 4) != ".win" ||
        !std::filesystem::exists(std::string(TOLVE_SOURCE_DIR) + "/resources/" + path))
      continue;
    const std::string procedure = path.substr(8, path.size() - 12);
    for (const Record& r : parseWindows(*resources::read(path), path)) {
      const Attribute* label = r.attribute("LABEL");
      auto w = LoadWindow(procedure, {}, label ? label->arg(0) : std::string());
      for (const AccessKeyClash& clash : accessKeyClashes(*w)) {
        std::string texts;
        for (int n : clash.controls) texts += (texts.empty() ? "" : ", ") + w->property(n, PropText);
        found[w->name() + " " + clash.key] = texts;
      }
    }
  }
  // Both ways, so that a clash mended leaves the table too.
  for (const auto& [where, texts] : found)
    EXPECT_TRUE(meant.count(where) && meant.at(where) == texts) << "an access key shared: " << where << ": " << texts;
  for (const auto& [where, texts] : meant) EXPECT_TRUE(found.count(where)) << "no longer shared: " << where;
}

}  // namespace
}  // namespace tolve::ui

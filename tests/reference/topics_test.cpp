// The help and information topics end to end: a missing file created with the
// empty list's controls, add, view, change and delete, a repeated name, a
// blank name refused; the help list's locators; the manual handed to the word
// processor; help leading to the information topics.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/ui/keys.h"
#include "reference_fixture.h"

namespace tolve::testing {
namespace {

// The two files by their windows.
struct Topics {
  const char* browse;
  const char* form;
  const char* nameEntry;
  const char* textEntry;
  const char* key;
};
const Topics kHelp{"HelpBrowse", "UpdateHelp", "HEL:Help", "HEL:HelpInfo", "HEL:KeyHelp"};
const Topics kInformation{"Information", "UpdateInformation", "INF:InformationFile", "INF:Info",
                          "INF:KeyInformationFile"};

class TopicFiles : public ReferenceTest {
 protected:
  void SetUp() override {
    ReferenceTest::SetUp();
    ini::put("tolve.INI", "Settings", "WordProcessor", "sh");
  }
  static Rows rows(const Topics& t) {
    return std::string(t.browse) == kHelp.browse ? stationRows<HelpFile>({"Help", "HelpInfo"})
                                                 : stationRows<InformatFile>({"InformationFile", "Info"});
  }
  std::string manual() const { return dataPath("MANUAL.DOC").string(); }
};

TEST_F(TopicFiles, TopicsAreAddedViewedChangedAndDeletedAndABlankOrRepeatedNameIsRefused) {
  for (const Topics& t : {kHelp, kInformation}) {
    SCOPED_TRACE(t.browse);
    bool emptyControls = false;
    std::string viewed;
    Rows listed;
    Script script;
    script.on(t.browse)
        .check([&](ui::Window& w) {
          emptyControls = disabled(w, "?Change") && disabled(w, "?Delete");
          if (t.browse == kHelp.browse) emptyControls = emptyControls && disabled(w, "HEL:Help");
        })
        .key("?List", ui::KeyInsert)
        .key("?List", ui::KeyInsert)
        .check([&](ui::Window& w) { listed = column(w, 1); })
        .selectRow("?List", 2)
        .press("?Change")
        .selectRow("?List", 1)
        .key("?List", ui::KeyDelete)
        .answerMessage(ui::ButtonOk, "Press OK to confirm")
        .press("Close");
    // A blank name is refused and the form stays open with what was typed.
    script.on(t.form)
        .type(t.textEntry, "Call us")
        .press("?OK")
        .answerMessage(ui::ButtonOk, "name")
        .type(t.nameEntry, "Ordering")
        .press("?OK");
    // A name already there, in any case, is a duplicate.
    script.on(t.form)
        .type(t.nameEntry, "ORDERING")
        .press("?OK")
        .answerMessage(ui::ButtonOk, t.key)
        .type(t.nameEntry, "Billing")
        .press("?OK");
    script.on(t.form)
        .check([&](ui::Window& w) { viewed = shown(w, t.textEntry); })
        .type(t.textEntry, "Call us today")
        .press("?OK");
    call(script, t.browse);
    EXPECT_EQ(response(), Response::Cancelled);
    EXPECT_TRUE(emptyControls);
    EXPECT_EQ(listed, (Rows{"Billing", "Ordering"}));
    EXPECT_EQ(viewed, "Call us");
    EXPECT_EQ(rows(t), Rows{"Ordering|Call us today"});
  }
}

TEST_F(TopicFiles, TheHelpListLocatesByWhatIsTypedAndTheInformationListDoesNot) {
  for (const char* name : {"Billing", "Mailing", "Manual", "Orders", "Zip"}) {
    addRecords(HELP, std::vector<std::string>{name}, [](const std::string& n) { HELP.Help = n; });
    addRecords(INFORMAT, std::vector<std::string>{name}, [](const std::string& n) { INFORMAT.InformationFile = n; });
  }
  struct Case {
    const char* browse;
    const char* keys;   // typed on the list
    const char* entry;  // accepted in the locator entry ("" none; " " a blank)
    const char* highlight;
  };
  const Case cases[] = {
      {"HelpBrowse", "ma", "", "Mailing"}, {"HelpBrowse", "man", "", "Manual"},  {"HelpBrowse", "", "Or", "Orders"},
      {"HelpBrowse", "", " ", "Billing"},  {"Information", "or", "", "Billing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.browse) + " " + c.keys + "|" + c.entry);
    std::string at;
    Script script;
    auto& w = script.on(c.browse);
    if (*c.keys) w.typeKeys("?List", c.keys);
    if (*c.entry) w.type("HEL:Help", c.entry);
    w.check([&](ui::Window& win) { at = highlightedCell(win, 1); }).press("Close");
    call(script, c.browse);
    EXPECT_EQ(at, c.highlight);
  }
}

TEST_F(TopicFiles, TheManualGoesToTheWordProcessorHelpClosesAndInformationStaysOpen) {
  // No manual yet: said, nothing started; help closes all the same.
  Script missing;
  missing.on("HelpBrowse").press("?PrintManual").answerMessage(ui::ButtonOk, "\"Manual\"");
  call(missing, "HelpBrowse");
  EXPECT_TRUE(started.empty());

  std::ofstream(dataPath("MANUAL.DOC")) << "the manual";
  Script script;
  script.on("HelpBrowse").press("?PrintManual");
  call(script, "HelpBrowse");
  Script info;
  info.on("Information").press("?PrintManual").press("Close");
  call(info, "Information");
  ASSERT_EQ(started.size(), 2u);
  for (const auto& run : started) {
    ASSERT_EQ(run.size(), 2u);
    EXPECT_EQ(std::filesystem::path(run[0]).filename(), "sh");
    EXPECT_EQ(run[1], manual());
  }

  // A word processor that does not start is told, naming its setting.
  ini::put("tolve.INI", "Settings", "WordProcessor", "no-such-word-processor");
  Script failing;
  failing.on("Information").press("?PrintManual").answerMessage(ui::ButtonOk, "\"WordProcessor\"").press("Close");
  call(failing, "Information");
  EXPECT_EQ(started.size(), 2u);
}

TEST_F(TopicFiles, HelpLeadsToTheInformationTopicsAndClosesAfterThem) {
  Script script;
  script.on("HelpBrowse").press("?Information");
  script.on("Information").press("Close");
  call(script, "HelpBrowse");
  EXPECT_EQ(script.opened(), (Rows{"HelpBrowse", "Information"}));
  EXPECT_EQ(response(), Response::Cancelled);
}

}  // namespace
}  // namespace tolve::testing

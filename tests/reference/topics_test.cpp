// The help and information topics end to end: a missing file created with the
// empty list's controls, add, view, change and delete, a repeated name, a
// blank name refused; the help list's locators; the manual handed to the word
// processor; help leading to the information topics.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/ui/keys.h"
#include "reference_fixture.h"
#include "windows/HelpBrowse.h"
#include "windows/Information.h"
#include "windows/UpdateHelp.h"
#include "windows/UpdateInformation.h"

namespace tolve::testing {
namespace {

// The two files by their windows and the controls of each.
struct Topics {
  const char* browse;
  const char* form;
  int list, change, del, close;  // the list's
  int nameEntry, textEntry, ok;  // the form's
  const char* key;
};
const Topics kHelp{.browse = "HelpBrowse",
                   .form = "UpdateHelp",
                   .list = win::HelpBrowse::List,
                   .change = win::HelpBrowse::Change,
                   .del = win::HelpBrowse::Delete,
                   .close = win::HelpBrowse::Close,
                   .nameEntry = win::UpdateHelp::HEL_Help,
                   .textEntry = win::UpdateHelp::HEL_HelpInfo,
                   .ok = win::UpdateHelp::OK,
                   .key = "HEL:KeyHelp"};
const Topics kInformation{.browse = "Information",
                          .form = "UpdateInformation",
                          .list = win::Information::List,
                          .change = win::Information::Change,
                          .del = win::Information::Delete,
                          .close = win::Information::Close,
                          .nameEntry = win::UpdateInformation::INF_InformationFile,
                          .textEntry = win::UpdateInformation::INF_Info,
                          .ok = win::UpdateInformation::OK,
                          .key = "INF:KeyInformationFile"};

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
          emptyControls = disabled(w, t.change) && disabled(w, t.del);
          if (t.browse == kHelp.browse) emptyControls = emptyControls && disabled(w, win::HelpBrowse::HEL_Help);
        })
        .key(t.list, ui::KeyInsert)
        .key(t.list, ui::KeyInsert)
        .check([&](ui::Window& w) { listed = column(w, t.list, 1); })
        .selectRow(t.list, 2)
        .press(t.change)
        .selectRow(t.list, 1)
        .key(t.list, ui::KeyDelete)
        .answerMessage(ui::ButtonOk, "Press OK to confirm")
        .press(t.close);
    // A blank name is refused and the form stays open with what was typed.
    script.on(t.form)
        .type(t.textEntry, "Call us")
        .press(t.ok)
        .answerMessage(ui::ButtonOk, "name")
        .type(t.nameEntry, "Ordering")
        .press(t.ok);
    // A name already there, in any case, is a duplicate.
    script.on(t.form)
        .type(t.nameEntry, "ORDERING")
        .press(t.ok)
        .answerMessage(ui::ButtonOk, t.key)
        .type(t.nameEntry, "Billing")
        .press(t.ok);
    script.on(t.form)
        .check([&](ui::Window& w) { viewed = shown(w, t.textEntry); })
        .type(t.textEntry, "Call us today")
        .press(t.ok);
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
    const Topics& topics;
    const char* keys;   // typed on the list
    const char* entry;  // accepted in the help list's locator entry ("" none; " " a blank)
    const char* highlight;
  };
  const Case cases[] = {
      {kHelp, "ma", "", "Mailing"}, {kHelp, "man", "", "Manual"},        {kHelp, "", "Or", "Orders"},
      {kHelp, "", " ", "Billing"},  {kInformation, "or", "", "Billing"},
  };
  for (const Case& c : cases) {
    const Topics& t = c.topics;
    SCOPED_TRACE(std::string(t.browse) + " " + c.keys + "|" + c.entry);
    std::string at;
    Script script;
    auto& w = script.on(t.browse);
    if (*c.keys) w.typeKeys(t.list, c.keys);
    if (*c.entry) w.type(win::HelpBrowse::HEL_Help, c.entry);
    w.check([&](ui::Window& win) { at = highlightedCell(win, t.list, 1); }).press(t.close);
    call(script, t.browse);
    EXPECT_EQ(at, c.highlight);
  }
}

TEST_F(TopicFiles, TheManualGoesToTheWordProcessorHelpClosesAndInformationStaysOpen) {
  // No manual yet: said, nothing started; help closes all the same.
  Script missing;
  missing.on("HelpBrowse").press(win::HelpBrowse::PrintManual).answerMessage(ui::ButtonOk, "\"Manual\"");
  call(missing, "HelpBrowse");
  EXPECT_TRUE(started.empty());

  std::ofstream(dataPath("MANUAL.DOC")) << "the manual";
  Script script;
  script.on("HelpBrowse").press(win::HelpBrowse::PrintManual);
  call(script, "HelpBrowse");
  Script info;
  info.on("Information").press(win::Information::PrintManual).press(win::Information::Close);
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
  failing.on("Information")
      .press(win::Information::PrintManual)
      .answerMessage(ui::ButtonOk, "\"WordProcessor\"")
      .press(win::Information::Close);
  call(failing, "Information");
  EXPECT_EQ(started.size(), 2u);
}

TEST_F(TopicFiles, HelpLeadsToTheInformationTopicsAndClosesAfterThem) {
  Script script;
  script.on("HelpBrowse").press(win::HelpBrowse::Information);
  script.on("Information").press(win::Information::Close);
  call(script, "HelpBrowse");
  EXPECT_EQ(script.opened(), (Rows{"HelpBrowse", "Information"}));
  EXPECT_EQ(response(), Response::Cancelled);
}

}  // namespace
}  // namespace tolve::testing

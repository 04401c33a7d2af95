// Numbers a bank accepts, through every face that prints a check or draft:
// a check without a number, with a number of zeros or with letters, with a
// transit number that is not nine digits or fails its check digit, or
// without the account holder's name, prints nothing and posts nothing and is
// named with the reason; the others print with the MICR line a sorter reads.
// Where a transit number is typed, a faulty one is said and kept for
// correction; the client's name fills a check whose client has no check name.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "print_fixture.h"
#include "windows/BankInformation.h"
#include "windows/SelectClient.h"
#include "windows/UpdateChecks1.h"
#include "windows/UpdateChecks2.h"
#include "windows/UpdateContacts.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

namespace update_checks1 = win::UpdateChecks1;

// A check of the table: its last name, number, transit and holder's name,
// and why it is refused ("" when it prints).
struct Case {
  const char* last;
  const char* number;
  const char* transit;
  bool named;
  const char* why;
};
// In last-name order, as every face prints.
const Case kCases[] = {
    {"Aa", "", "071000013", true, "it has no check number: "},
    {"Bb", "0", "071000013", true, "its check number is zero: "},
    {"Cc", "0000", "071000013", true, "its check number is zero: "},
    {"Dd", "12A", "071000013", true, "its check number holds other than digits: "},
    {"Ee", "1234567890", "071000013", true, ""},
    {"Ff", "2001", "123456789", true, "its transit number fails its check digit: a bank's sorter would reject it"},
    {"Gg", "2002", "07100001", true, "its transit number is not nine digits"},
    {"Hh", "2003", "071000013", false, "it has no account holder's name: "},
    {"Ii", "2004", "122000661", true, ""},
};

// The MICR line of a check with account 123456, as a page's text holds it (trimmed).
std::string micrOf(const std::string& number, const std::string& transit) {
  return std::string(text::trim(placedMicrLine(number, transit, "123456")));
}

class BankNumbers : public PrintOnStockTest {
 protected:
  template <class File>
  std::vector<int64_t> addTable(File& file, bool drafts = false) {
    return addRecords(file, std::vector<Case>(std::begin(kCases), std::end(kCases)), [&](const Case& c) {
      file.FirstName = "F";
      file.LastName = c.last;
      file.Address = std::string(c.last) + " Street";  // the check on the page, with or without its name
      file.CheckName = c.named ? std::string("F ") + c.last : "";
      file.CheckNumber = c.number;
      file.Transit = c.transit;
      file.AccountNumber = "123456";
      file.Amount.setText("5.00");
      file.CkSign = "C";
      file.ANSign = "A";
      if constexpr (std::is_same_v<File, ChecksFile>) {
        if (drafts) {
          file.DraftDay = "5";
          file.DraftsLeft = "3";
        }
      }
    });
  }
  // Every page's text, one after the other.
  std::string printedText() const {
    std::string all;
    for (const std::string& t : pageTexts()) all += t;
    return all;
  }
  static bool onPages(const std::string& text, const Case& c) {
    return text.find(std::string(c.last) + " Street") != std::string::npos;
  }
  // The message after the run names each refused check with its reason, and no other.
  static void expectNamed(const std::string& told, const std::vector<std::pair<std::string, std::string>>& refused) {
    size_t lines = 0;
    for (size_t at = told.find('\n'); at != std::string::npos; at = told.find('\n', at + 1)) ++lines;
    EXPECT_EQ(lines, refused.size()) << told;
    for (const auto& [name, why] : refused) {
      const size_t at = told.find("\nF " + name);
      ASSERT_NE(at, std::string::npos) << name << " not named in: " << told;
      const std::string line = told.substr(at + 1, told.find('\n', at + 1) - at - 1);
      EXPECT_NE(line.find(": " + why), std::string::npos) << line;
    }
  }
};

TEST_F(BankNumbers, RefusedChecksPrintAndPostNothingOnEveryCheckFaceAndTheOthersCarryTheirMicrLine) {
  const auto pointers = addTable(CHECKS);
  tag(ChecksToPrintTagTable, pointers);
  tag(PrintedChecksTagTable, pointers);
  for (const char* face : {"PrintTaggedChecks", "PrintChecksStyle1", "PrintChecksStyle2", "ReprintTaggedChecks"}) {
    SCOPED_TRACE(face);
    definition.labelHeight = std::string(face) == "PrintChecksStyle2" ? "3.458" : "10.427";
    printer->jobs.clear();
    Script script;  // the refusals first, before anything is asked
    script.on("").answerMessage(ui::ButtonOk, "These checks were not printed:");
    choose(script, false);
    call(script, face);
    std::vector<std::pair<std::string, std::string>> refused;
    Rows posted;
    for (const Case& c : kCases) {
      if (*c.why) refused.emplace_back(std::string(c.last), c.why);
      posted.push_back(std::string(c.last) + (*c.why ? "|" : "|Y"));
    }
    expectNamed(script.messages().front().request.text, refused);
    const std::string text = printedText();
    for (const Case& c : kCases) EXPECT_EQ(onPages(text, c), !*c.why) << c.last;
    EXPECT_NE(text.find(micrOf("1234567890", "071000013")), std::string::npos) << text;
    EXPECT_NE(text.find(micrOf("2004", "122000661")), std::string::npos) << text;
    EXPECT_EQ(rows({"LastName", "Done"}), posted);
    // Unprinted again for the next face.
    AcquireFile(CHECKS);
    for (CHECKS.setRecordOrder(); CHECKS.next() == 0;) {
      CHECKS.Done = "";
      ASSERT_EQ(CHECKS.put(), 0);
    }
    ReleaseFile(CHECKS);
  }
}

// A draft takes its number from the starting number (its own does not
// count): the transit numbers and the holder's name decide.
TEST_F(BankNumbers, RefusedDraftsPrintAndLowerNothing) {
  tag(DraftsTagTable, addTable(CHECKS, true));
  Script script;
  script.on("").answerMessage(ui::ButtonOk, "These drafts were not printed:");
  choose(script, false);
  globals().LastCheckNumber = "5001";
  call(script, "PrintTaggedDrafts");
  expectNamed(script.messages().front().request.text,
              {{"Ff", kCases[5].why}, {"Gg", kCases[6].why}, {"Hh", kCases[7].why}});
  const std::string text = printedText();
  Rows left;
  for (const Case& c : kCases) {
    const bool refused = std::string("FfGgHh").find(c.last) != std::string::npos;
    EXPECT_EQ(onPages(text, c), !refused) << c.last;
    left.push_back(std::string(c.last) + (refused ? "|3" : "|2"));
  }
  EXPECT_NE(text.find(micrOf("5001", "071000013")), std::string::npos) << text;
  EXPECT_NE(text.find(micrOf("5006", "122000661")), std::string::npos) << text;
  EXPECT_EQ(rows({"LastName", "X2"}), left);
}

TEST_F(BankNumbers, RefusedBlankChecksPrintNothingOnEverySheet) {
  addTable(BLANK);
  definition.labelHeight = "5.4";  // holds the face of every sheet, the register stub's too
  for (const char* sheet : {"PrintBlankChecks3Up", "PrintBlankChecks1Up", "PrintBlankChecks1UpNoRegister"}) {
    SCOPED_TRACE(sheet);
    printer->jobs.clear();
    Script script;
    script.on("").answerMessage(ui::ButtonOk, "These checks were not printed:");
    choose(script, false);
    call(script, sheet);
    std::vector<std::pair<std::string, std::string>> refused;
    for (const Case& c : kCases)
      if (*c.why) refused.emplace_back(std::string(c.last), c.why);
    expectNamed(script.messages().front().request.text, refused);
    const std::string text = printedText();
    for (const Case& c : kCases) EXPECT_EQ(onPages(text, c), !*c.why) << c.last;
    EXPECT_NE(text.find(micrOf("1234567890", "071000013")), std::string::npos) << text;
  }
}

// Where a transit number is typed: one that fails its check digit or is not
// nine digits is said, and OK does not save it; corrected, the form saves.
TEST_F(BankNumbers, EveryFormThatTakesATransitNumberSaysAFaultyOneAndKeepsItForCorrection) {
  addRecords(MAIL, std::vector<int>{1}, [](int) {
    MAIL.FirstName = "Nina";
    MAIL.LastName = "Smith";
  });
  const auto drafts = addRecords(CHECKS, std::vector<int>{1}, [](int) {
    CHECKS.FirstName = "Dora";
    CHECKS.DraftDay = "5";
    CHECKS.DraftsLeft = "2";
  });
  struct Form {
    const char* procedure;
    Request request;
    int transit, ok;
    int account = 0;  // a check form's: a transit without it is not saved
    int tab = 0;      // the tab sheet and tab the entry is on
    int sheet = 0;
  };
  const Form forms[] = {
      {.procedure = "UpdateChecks",
       .request = Request::Insert,
       .transit = checkForm::CHE_Transit,
       .ok = checkForm::OK,
       .account = checkForm::CHE_AccountNumber},
      {.procedure = "UpdateChecks1",
       .request = Request::Insert,
       .transit = update_checks1::CHE1_Transit,
       .ok = update_checks1::OK,
       .account = update_checks1::CHE1_AccountNumber},
      {.procedure = "UpdateChecks2",
       .request = Request::Change,
       .transit = win::UpdateChecks2::CHE_Transit,
       .ok = win::UpdateChecks2::OK,
       .account = win::UpdateChecks2::CHE_AccountNumber},
      {.procedure = "BankInformation",
       .request = Request::None,
       .transit = win::BankInformation::MAI_Transit,
       .ok = win::BankInformation::OK},
      {.procedure = "UpdateContacts",
       .request = Request::Change,
       .transit = win::UpdateContacts::MAI_Transit,
       .ok = win::UpdateContacts::OK,
       .tab = 2,
       .sheet = win::UpdateContacts::Sheet},
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(f.procedure);
    AcquireFile(MAIL);
    ASSERT_EQ(MAIL.getByPointer(1), 0);
    AcquireFile(CHECKS);
    ASSERT_EQ(CHECKS.getByPointer(drafts[0]), 0);
    if (f.request == Request::Insert) {
      CHECKS.clear();
      BLANK.clear();
    }
    Script script;
    auto& form = script.on(f.procedure);
    if (f.tab) form.selectTab(f.sheet, f.tab);
    form.type(f.transit, "123456789")
        .answerMessage(ui::ButtonOk, "The transit number 123456789 fails its check digit")
        .press(f.ok)
        .answerMessage(ui::ButtonOk, "The transit number 123456789 fails its check digit")
        .type(f.transit, "07100001")
        .answerMessage(ui::ButtonOk, "The transit number 07100001 is not nine digits")
        .check([&](ui::Window& w) { EXPECT_EQ(shown(w, f.transit), "07100001"); })
        .type(f.transit, "071000013");
    if (f.account)
      form.press(f.ok)
          .answerMessage(ui::ButtonOk, "The check has a transit number but no account number.")
          .type(f.account, "123456");
    form.press(f.ok);
    call(script, f.procedure, f.request);
    // The bank window leaves what was typed to its caller.
    if (f.request == Request::None) {
      EXPECT_EQ(MAIL.Transit.value(), "071000013");
    }
    ReleaseFile(CHECKS);
    ReleaseFile(MAIL);
    EXPECT_TRUE(script.finished()) << script.leftOver();
  }
  EXPECT_EQ(rows({"FirstName", "Transit"}), (Rows{"Dora|071000013", "|071000013"}));
  EXPECT_EQ(stationRows<BlankFile>({"Transit"}), Rows{"071000013"});
  EXPECT_EQ(stationRows<MailFile>({"FirstName", "Transit"}), Rows{"Nina|071000013"});
}

// A client without a check name: "Select Client" names the account holder
// by the client's name, so the check prints with it.
TEST_F(BankNumbers, SelectClientNamesTheAccountHolderByTheClientsNameWhenTheClientHasNoCheckName) {
  addRecords(MAIL, std::vector<int>{1}, [](int) {
    MAIL.FirstName = "Nina";
    MAIL.LastName = "Smith";
    MAIL.Transit = "071000013";
    MAIL.AccountNumber = "98765";
    MAIL.CheckNumber = "1001";
  });
  Script script;
  script.on("PostChecks").press(checksList::Insert).press(checksList::Close);
  script.on("UpdateChecks").press(checkForm::SelectClient).press(checkForm::OK);
  script.on("SelectClient").press(win::SelectClient::Select);
  call(script, "PostChecks");
  EXPECT_EQ(rows({"CheckName"}), Rows{"Nina Smith"});
}

}  // namespace
}  // namespace tolve::testing

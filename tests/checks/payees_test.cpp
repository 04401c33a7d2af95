// The payee list and form: the select list opened on the caller's name, the
// first-letter step locator, Enter and double click, duplicates, and the
// 30-character pay-to entry.
#include <gtest/gtest.h>

#include "checks_fixture.h"
#include "windows/Payee.h"
#include "windows/UpdatePayee.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;
namespace payeeList = win::Payee;
namespace payeeForm = win::UpdatePayee;

// Each test queues its steps on a Script first and runs them with call(), so the checks inside the
// lambdas execute only while the windows are open. The tests then read the response, the PAYEE
// buffer or the stored rows.
class Payees : public ChecksTest {
 protected:
  // Names are stored in the order given, which the tests leave unsorted so that the expected
  // positions depend on the list's own ordering.
  void addPayees(const std::vector<std::string>& names) {
    addRecords(PAYEE, names, [](const std::string& n) { PAYEE.PayTo = n; });
  }
  // Rows count from 1. Without a list source, or with the selection outside 1 to rows(), the
  // result is "", so an expectation fails instead of a cell out of range being read.
  static std::string highlightedName(ui::Window& w) {
    ui::ListSource* s = w.listSource(payeeList::List);
    const long row = std::stol(w.property(payeeList::List, ui::PropSelected));
    return s && row >= 1 && row <= s->rows() ? std::string(text::trim(s->cell(static_cast<int>(row), 1))) : "";
  }
  static Rows payees() { return stationRows<PayeeFile>({"PayTo"}); }
};

TEST_F(Payees, TheSelectListOpensOnTheTypedNameAndEnterChoosesIt) {
  addPayees({"Young", "Baker", "Carter"});
  // The buffer carries the request in and the choice out: "Car" matches no payee in full, the list
  // opens on "Carter", and Enter replaces the typed text with the full name.
  PAYEE.clear();
  PAYEE.PayTo = "Car";
  Script script;
  script.on("Payee")
      .check([](ui::Window& w) {
        EXPECT_EQ(highlightedName(w), "Carter");
        EXPECT_NE(w.property(payeeList::Select, ui::PropHide), "1");
      })
      .key(payeeList::List, ui::KeyEnter);
  call(script, "Payee", Request::Select);
  EXPECT_EQ(response(), Response::Completed);
  EXPECT_EQ(text::trimRight(PAYEE.PayTo.text()), "Carter");
}

TEST_F(Payees, ATypedLetterStepsThroughTheNamesBeginningWithIt) {
  addPayees({"Morris", "Young", "Baker", "Moore"});
  // Sorted, the list is Baker, Moore, Morris, Young. From Baker, "m" goes to Moore and then
  // Morris; "M" finds no further match and wraps to Moore, so case is ignored. "b" then moves back
  // up from Young.
  const std::vector<std::pair<char, const char*>> steps = {
      {'m', "Moore"}, {'m', "Morris"}, {'M', "Moore"}, {'y', "Young"}, {'b', "Baker"}};
  Script script;
  auto& list = script.on("Payee");
  list.check([](ui::Window& w) { EXPECT_EQ(highlightedName(w), "Baker"); });
  // The letter and name are captured by copy because the check runs in call(), after this loop has
  // ended.
  for (const auto& [letter, expected] : steps)
    list.key(payeeList::List, 0, letter).check([letter = letter, expected = expected](ui::Window& w) {
      EXPECT_EQ(highlightedName(w), expected) << "after " << letter;
    });
  list.press(payeeList::Close);
  call(script, "Payee", Request::Select);
  EXPECT_EQ(response(), Response::Cancelled);
}

TEST_F(Payees, OutsideSelectADoubleClickOpensTheFormAndDuplicateNamesAreKept) {
  addPayees({"Baker"});
  Script script;
  // Three steps open the form: the double click, Insert and the popup's "Add". The UpdatePayee
  // scripts below are queued in that same order.
  script.on("Payee")
      .check([](ui::Window& w) {
        EXPECT_EQ(w.property(payeeList::Select, ui::PropHide), "1");
        EXPECT_EQ(w.property(payeeList::Select, ui::PropDisabled), "1");
      })
      .doubleClickRow(payeeList::List, 1)
      .press(payeeList::Insert)
      .rightClickRow(payeeList::List, 1)
      .answerPopup("Add")
      .press(payeeList::Close);
  // The double click changes the payee; the two adds store the same name twice.
  script.on("UpdatePayee")
      .check([](ui::Window& w) {
        EXPECT_EQ(w.property(payeeForm::ActionMessage, ui::PropText), "Record will be Changed");
      })
      .type(payeeForm::PAY_Address, "12 Elm St")
      .press(payeeForm::OK);
  for (int i = 0; i < 2; ++i)
    script.on("UpdatePayee")
        .check([](ui::Window& w) {
          EXPECT_EQ(w.property(payeeForm::ActionMessage, ui::PropText), "Record will be Added");
        })
        .type(payeeForm::PAY_PayTo, "Carter")
        .press(payeeForm::OK);
  call(script, "Payee");
  EXPECT_EQ(payees(), (Rows{"Baker", "Carter", "Carter"}));
  // Baker is the first row, so the address shows that the double click changed the existing
  // record.
  EXPECT_EQ(stationRows<PayeeFile>({"Address"}).front(), "12 Elm St");
}

// The name holds 30 characters: typing stops at the thirtieth, which the entry
// shows and OK stores; nothing typed past it is kept unseen.
TEST_F(Payees, ThePayToEntryTakesAtMostTheThirtyCharactersStored) {
  const std::string longer = "Northwest Regional Supply Company Ltd";  // 37 characters
  const std::string thirty = "Northwest Regional Supply Comp";
  Script script;
  script.on("Payee").press(payeeList::Insert).press(payeeList::Close);
  script.on("UpdatePayee")
      .type(payeeForm::PAY_PayTo, longer)
      .check([&](ui::Window& w) { EXPECT_EQ(shown(w, payeeForm::PAY_PayTo), thirty); })
      .press(payeeForm::OK);
  call(script, "Payee");
  EXPECT_EQ(payees(), Rows{thirty});
}

}  // namespace
}  // namespace tolve::testing

// A value its field cannot hold is said and kept: the field refuses it when it
// is left, says what it takes (the largest value, the form of a date), keeps
// the typed text for correction and keeps it through the program's redisplay;
// OK's pass stops on it again rather than saving the old value. And the
// largest value of each number picture the windows use, worked by hand.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/headless/headless.h"
#include "platform/ui/runtime.h"
#include "platform/values/picture.h"
#include "platform/values/text.h"
#include "platform/values/variable.h"
#include "resources/resources.h"

namespace tolve::ui {
namespace {

using headless::Script;

constexpr const char* kCheck = R"(
WINDOW "Check"
  PROMPT "Pay To The Order Of" USE(?PayToPrompt)
  STRING "Prairie Goods Co" USE(?PayTo)
  PROMPT "Pay Exactly" USE(?PayPrompt)
  ENTRY USE(AMOUNT) PICTURE(@n$*10.2)
  PROMPT "Memo" USE(?MemoPrompt)
  ENTRY USE(MEMO) PICTURE(@s20)
  BUTTON "OK" USE(?OK)
  BUTTON "Again" USE(?Again)
  BUTTON "Ten" USE(?Ten)
END
)";

TEST(Refusals, ATooLargeAmountIsSaidKeptAndStopsTheSave) {
  DecimalVariable amount(7, 2);
  StringVariable memo(20);
  int completed = 0;
  Script script;
  // The field shows `shown`, the amount holds `held`, and the focus is back on the field.
  auto kept = [&](const char* shown, const char* held) {
    return [&, shown, held](Window& w) {
      EXPECT_EQ(w.control(w.find("AMOUNT"))->shown, shown);
      EXPECT_EQ(amount.text(), held);
      EXPECT_EQ(w.focus(), w.find("AMOUNT"));
    };
  };
  script.on("Check")
      .type("AMOUNT", "999999.99")
      .answerMessage(ButtonOk, "at most $99,999.99")
      .check(kept("999999.99", "0.00"))
      // The program shows its window again: the typed text stays.
      .press("?Again")
      .check(kept("999999.99", "0.00"))
      // OK's pass stops on it and says it again; nothing completes.
      .type("MEMO", "Rent")
      .press("?OK")
      .answerMessage(ButtonOk, "at most $99,999.99")
      .check(kept("999999.99", "0.00"))
      .check([&](Window&) { EXPECT_EQ(completed, 0); })
      // Corrected, it is taken and the form completes.
      .type("AMOUNT", "99999.99")
      .press("?OK")
      .check([&](Window& w) {
        EXPECT_EQ(amount.text(), "99999.99");
        EXPECT_EQ(w.control(w.find("AMOUNT"))->shown, "$99,999.99");
        EXPECT_EQ(completed, 1);
      })
      // A value the program puts in itself replaces a refused text.
      .type("AMOUNT", "abc")
      .answerMessage(ButtonOk, "not a number")
      .check(kept("abc", "99999.99"))
      .press("?Ten")
      .check([&](Window& w) { EXPECT_EQ(w.control(w.find("AMOUNT"))->shown, "$****10.00"); })
      .close();
  const headless::Outcome outcome = headless::run(script, [&] {
    auto w = LoadWindowFromText(kCheck, "Check", {.inOrder = {&amount, &memo}});
    OpenWindowStructure(*w);
    DisplayControls(*w, 0, 0);
    BeginEventLoop(*w);
    do {
      if (AcceptedControl() == w->find("?OK")) SelectControl(*w, 0);
      if (AcceptedControl() == w->find("?Again")) DisplayControls(*w, 0, 0);
      if (AcceptedControl() == w->find("?Ten")) {
        amount = Decimal(10);
        DisplayControls(*w, 0, 0);
      }
      if (CurrentEvent() == Event::Completed) ++completed;
    } while (!AwaitNextEvent(*w, AfterEvent::CarryOutDefault));
  });
  EXPECT_TRUE(outcome.ok) << outcome.failure;
  ASSERT_FALSE(script.messages().empty());
  EXPECT_EQ(script.messages().front().request.caption, "Value Too Large");
  EXPECT_EQ(script.messages().front().request.text,
            "\"999999.99\" is too large.\nPay Exactly takes at most $99,999.99.");
}

// What each kind of field says, naming it by its prompt, its group box or its label.
TEST(Refusals, EachFieldSaysWhatItTakes) {
  DecimalVariable amount(7, 2), balance(7, 2), rate(7, 5);
  LongVariable day, start, ext;
  StringVariable phone(12);
  struct Case {
    const char* field;
    const char* typed;
    const char* caption;
    const char* text;
  };
  const Case cases[] = {
      {"AMOUNT", "999999.99", "Value Too Large", "\"999999.99\" is too large.\nAmount takes at most $99,999.99."},
      {"AMOUNT", "12a", "Not A Number", "\"12a\" is not a number.\nAmount takes a number, at most $99,999.99."},
      {"AMOUNT", "-5", "Value Too Small", "\"-5\" is below zero.\nAmount takes no negative values."},
      {"AMOUNT", "1.234", "Too Many Decimals",
       "\"1.234\" has too many decimals.\nAmount takes 2 decimals, at most $99,999.99."},
      // The picture shows 999,999.99; the field holds less.
      {"BALANCE", "123456", "Value Too Large", "\"123456\" is too large.\nBalance takes at most 99,999.99."},
      {"BALANCE", "-123456", "Value Too Small", "\"-123456\" is too small.\nBalance takes no less than -99,999.99."},
      {"DAY", "13/45/26", "Invalid Date", "\"13/45/26\" is not a date.\nDate takes a date as mm/dd/yy."},
      {"START", "25:61", "Invalid Time", "\"25:61\" is not a time.\nStart takes a time as hh:mm."},
      {"PHONE", "12-34", "Invalid Entry", "\"12-34\" does not fit.\nPhone takes ###-###-####, or its digits alone."},
      {"RATE", "12", "Value Too Large", "\"12\" is too large.\nSales Tax Rate takes at most 9.99999."},
      {"EXT", "1000", "Value Too Large", "\"1000\" is too large.\nEXT takes at most 999."},
  };
  Script script;
  auto& on = script.on("Fields");
  for (const Case& c : cases) on.type(c.field, c.typed).answerMessage(ButtonOk);
  on.close();
  const headless::Outcome outcome = headless::run(script, [&] {
    auto w = LoadWindowFromText(R"(
WINDOW "Fields"
  PROMPT "&Amount:" USE(?P1)
  ENTRY USE(AMOUNT) PICTURE(@n$*10.2)
  PROMPT "Balance:" USE(?P2)
  ENTRY USE(BALANCE) PICTURE(@n-10.2)
  PROMPT "&Date:" USE(?P3)
  ENTRY USE(DAY) PICTURE(@d1)
  PROMPT "Start :" USE(?P4)
  ENTRY USE(START) PICTURE(@t1)
  PROMPT "Phone" USE(?P5)
  ENTRY USE(PHONE) PICTURE(@P###-###-####P)
  GROUP "Sales Tax Rate" USE(?G)
    ENTRY USE(RATE) PICTURE(@n7.5)
  END
  SPIN USE(EXT) PICTURE(@n3) RANGE(0,999)
END
)",
                                "Fields", {.inOrder = {&amount, &balance, &day, &start, &phone, &rate, &ext}});
    OpenWindowStructure(*w);
    BeginEventLoop(*w);
    while (!AwaitNextEvent(*w, AfterEvent::CarryOutDefault)) {
    }
  });
  EXPECT_TRUE(outcome.ok) << outcome.failure;
  ASSERT_EQ(script.messages().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(std::string(cases[i].field) + " " + cases[i].typed);
    EXPECT_EQ(script.messages()[i].request.caption, cases[i].caption);
    EXPECT_EQ(script.messages()[i].request.text, cases[i].text);
  }
  EXPECT_TRUE(amount.value().isZero() && balance.value().isZero() && rate.value().isZero());
}

// The number pictures the windows' entries use: the largest value each takes,
// worked by hand ("width counts every character": "@n4" would show 9,999 in
// five, so it takes 999). That value is taken; one unit more is refused.
TEST(Refusals, EveryNumberPictureInUseTakesUpToItsLargestValue) {
  const std::map<std::string, std::string> largest = {
      {"@n$*10.2", "99999.99"},
      {"@n$-10.2", "99999.99"},
      {"@n$10.2", "99999.99"},
      {"@n$17.2", "9999999999.99"},
      {"@n-10.2", "999999.99"},
      {"@n-13", "9999999999"},
      {"@n-7.2", "999.99"},
      {"@n-7.3", "999.999"},
      {"@n2", "99"},
      {"@n2.0", "99"},
      {"@n3", "999"},
      {"@n5", "9999"},
      {"@n7.3", "999.999"},
      {"@n7.5", "9.99999"},
      {"@n_3b", "999"},
      {"@n_7.0", "9999999"},
  };
  // The pictures in use, from every entry, spin box and combo of the structures.
  std::set<std::string> inUse;
  for (const std::string& path : resources::list("windows/")) {
    if (!std::filesystem::exists(std::string(TOLVE_SOURCE_DIR) + "/resources/" + path)) continue;  // the tests' own
    std::function<void(const Record&)> walk = [&](const Record& r) {
      const Attribute* pic = r.attribute("PICTURE");
      if ((r.kind == "ENTRY" || r.kind == "SPIN" || r.kind == "COMBO") && pic &&
          picture::parse(pic->arg(0)).kind == picture::Kind::Number) {
        std::string p = pic->arg(0);
        for (char& ch : p) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        inUse.insert(p);
      }
      for (const Record& child : r.children) walk(child);
    };
    for (const Record& r : parseWindows(*resources::read(path), path)) walk(r);
  }
  ASSERT_FALSE(inUse.empty());
  for (const std::string& pic : inUse) {
    SCOPED_TRACE(pic);
    ASSERT_TRUE(largest.count(pic)) << "a number picture without its row";
    const Decimal expected = *Decimal::parse(largest.at(pic));
    EXPECT_EQ(picture::largest(pic), expected);
    EXPECT_EQ(picture::deformatNumber(largest.at(pic), pic), expected);
    const Decimal more = expected + Decimal::fromUnits(1, expected.places());
    EXPECT_FALSE(picture::deformatNumber(more.toString(), pic).has_value()) << more.toString();
  }
}

}  // namespace
}  // namespace tolve::ui

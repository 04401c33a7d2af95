// Keys as people read them, on both engines: accented letters with their
// base letter, and text another tool wrote with letters outside the code
// page read with its nearest letters, a walk over it reading each record once.
#include <algorithm>
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/values/text.h"

namespace tolve::data::testing {
namespace {

class KeyOrderTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    createOpen(f);
  }
  // Sets a record's name as another tool would: UTF-8 straight into the file.
  void writeByAnotherTool(int64_t rec, const std::string& utf8) {
    tolve::testing::storedRows(f, "UPDATE {table} SET \"F_NAME\"='" + utf8 + "' WHERE rec=" + std::to_string(rec));
  }
  // A view in name order read to its end, at most `most` records (a walk
  // that starts again never ends).
  std::vector<int64_t> walk(bool forward, int most = 30) {
    View v(f);
    v.setOrder(&f.ByName);
    EXPECT_EQ(v.open(), 0);
    std::vector<int64_t> read;
    while (std::ssize(read) < most && (forward ? v.next() : v.previous()) == 0) read.push_back(f.recordPointer());
    return read;
  }
  People f;
};

// Ten names, four of them written by another tool in letters the code page
// has not: every walk in name order reads the ten once, in the order of
// their nearest letters, which the program shows; a record read and put
// back keeps what the other tool wrote.
TEST_F(KeyOrderTest, AWalkOverLettersOutsideTheCodePageReadsEachRecordOnce) {
  for (const char* name : {"Adams", "Baker", "Clark", "Davis", "Evans", "Fox", "Green", "Hill", "Irwin", "Jones"})
    addPerson(f, name);
  const struct {
    int64_t rec;
    const char* stored;
    const char* shown;
  } foreign[] = {
      {3, "\xc5\x81ukasz", "Lukasz"},                                     // Polish Ł
      {6, "\xd0\x96\xd1\x83\xd0\xba\xd0\xbe\xd0\xb2", "Zhukov"},          // Cyrillic
      {8, "\xce\x91\xce\xbb\xce\xad\xce\xbe\xce\xb7\xcf\x82", "Alexis"},  // Greek, with its accent
      {9, "\xc5\x90ry", "Ory"},                                           // Hungarian Ő
  };
  for (const auto& x : foreign) writeByAnotherTool(x.rec, x.stored);
  const std::vector<int64_t> expected = {1, 8, 2, 4, 5, 7, 10, 3, 9, 6};
  EXPECT_EQ(walk(true), expected);
  EXPECT_EQ(walk(false), std::vector<int64_t>(expected.rbegin(), expected.rend()));
  // In read-ahead batches too.
  f.send("QUICKSCAN=on");
  EXPECT_EQ(walk(true), expected);
  f.send("QUICKSCAN=off");

  for (const auto& x : foreign) {
    SCOPED_TRACE(x.shown);
    ASSERT_EQ(f.getByPointer(x.rec), 0);
    EXPECT_EQ(f.Name.trimmed(), x.shown);
    // A position taken on it finds it again, and the walk goes on past it.
    View v(f);
    v.setOrder(&f.ByName);
    ASSERT_EQ(v.open(), 0);
    while (v.next() == 0 && f.recordPointer() != x.rec) {
    }
    const std::string position = v.position();
    View again(f);
    again.setOrder(&f.ByName);
    ASSERT_EQ(again.open(), 0);
    ASSERT_EQ(again.reset(position), 0);
    ASSERT_EQ(again.next(), 0);
    EXPECT_EQ(f.recordPointer(), x.rec);
    ASSERT_EQ(again.resetPast(position), 0);
    const auto at = std::find(expected.begin(), expected.end(), x.rec);
    if (at + 1 != expected.end()) {
      ASSERT_EQ(again.next(), 0);
      EXPECT_EQ(f.recordPointer(), *(at + 1));
    } else {
      EXPECT_EQ(again.next(), kRecordNotAvailable);
    }
    // Another field changed: the name stays as the other tool wrote it.
    ASSERT_EQ(f.getByPointer(x.rec), 0);
    f.City = "Oslo";
    ASSERT_EQ(f.put(), 0);
    EXPECT_EQ(tolve::testing::storedRows(f, "SELECT \"F_NAME\" FROM {table} WHERE rec=" + std::to_string(x.rec)),
              std::vector<std::string>{x.stored});
  }
}

// Key order over accented, cased and spaced names: with their base letter,
// case and trailing spaces ignored, accents deciding only between names
// equal without them (and never making two equal); the same in a key's walk,
// a key read, a locator (set at a typed value) and the program's comparison.
TEST_F(KeyOrderTest, NamesSortWithTheirBaseLetters) {
  // In the order expected; "=" marks a name equal to the one before it.
  const char* const ordered[] = {"Adams",
                                 "\xc6sop",  // Æsop, as AESOP
                                 "\xc5sa",   // Åsa
                                 "Elodie",
                                 "\xc9lodie",  // Élodie
                                 "=\xe9LODIE  ",
                                 "Emile",
                                 "Oddson",
                                 "\xd8"
                                 "degaard",  // Ødegaard
                                 "=\xf8"
                                 "DEGAARD",
                                 "Olsen",
                                 "\x8a"
                                 "afr\xe1nek",  // Šafránek
                                 "Strasse",
                                 "Stra\xdf"
                                 "e",  // Straße, as STRASSE
                                 "Strasser",
                                 "Zeno",
                                 "Zo\xeb"};
  std::vector<std::string> names;
  std::vector<bool> equalToPrevious;
  for (const char* n : ordered) {
    equalToPrevious.push_back(n[0] == '=');
    names.emplace_back(n[0] == '=' ? n + 1 : n);
  }
  for (size_t i = 1; i < names.size(); ++i) {
    SCOPED_TRACE(names[i - 1] + " / " + names[i]);
    EXPECT_EQ(text::compareNoCase(names[i - 1], names[i]), equalToPrevious[i] ? 0 : -1);
    EXPECT_EQ(text::compareNoCase(names[i], names[i - 1]), equalToPrevious[i] ? 0 : 1);
  }
  // Added from the last: the key's order is the list's, equal names in file order.
  std::vector<int64_t> expected(names.size());
  for (size_t i = names.size(); i-- > 0;) expected[i] = addPerson(f, names[i]);
  for (size_t i = 1; i < names.size(); ++i)
    if (equalToPrevious[i]) std::swap(expected[i - 1], expected[i]);
  EXPECT_EQ(walk(true, 100), expected);
  EXPECT_EQ(walk(false, 100), std::vector<int64_t>(expected.rbegin(), expected.rend()));

  // A key read finds the first of equal names in file order; a locator
  // typed without the accent lands among the E and the O.
  const struct {
    const char* typed;
    bool exact;
    const char* found;
  } looks[] = {{"\xc9LODIE", true, "\xe9LODIE"},
               {"\xd8"
                "DEGAARD",
                true,
                "\xf8"
                "DEGAARD"},
               {"el", false, "Elodie"},
               {"\xe9lodie", false, "\xe9LODIE"},
               {"od", false, "Oddson"},
               {"\xf6", false, "Oddson"},
               {"STRASSE", true, "Strasse"},
               {"stra\xdf"
                "e",
                true,
                "Stra\xdf"
                "e"}};
  for (const auto& look : looks) {
    SCOPED_TRACE(look.typed);
    f.clear();
    f.Name = look.typed;
    if (look.exact) {
      ASSERT_EQ(f.get(f.ByName), 0);
    } else {
      ASSERT_EQ(f.setKeyOrderAt(f.ByName), 0);
      ASSERT_EQ(f.next(), 0);
    }
    EXPECT_EQ(f.Name.trimmed(), text::trimRight(look.found));
  }
}

// A unique key refuses a name equal but for case or trailing spaces, and
// takes one that differs by an accent.
TEST_F(KeyOrderTest, AccentsNeverMakeTwoKeysEqual) {
  addPerson(f, "Code", "", 0, "ete");
  f.clear();
  f.Code = "ETE  ";
  EXPECT_EQ(f.add(), kDuplicateKey);
  f.Code = "\xe9t\xe9";
  EXPECT_EQ(f.add(), 0) << errorText();
}

}  // namespace
}  // namespace tolve::data::testing

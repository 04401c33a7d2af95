// Key orders, positions, resets and views.
#include <string>
#include <vector>

#include "fixture.h"

namespace tolve::data::testing {
namespace {

// Records of the fixture, added in this order (pointers 1..8).
struct Person {
  const char* name;
  const char* city;
  int day;
  const char* code;
  const char* amount;
};
const Person kPeople[] = {
    {"bob", "Paris", 3, "B1", "5.00"},   // 1
    {"Alice", "paris ", 0, "", "7.50"},  // 2
    {"BOB  ", "Oslo", 5, "b2", "5.00"},  // 3
    {"alice", "Paris", 3, "", "-1.00"},  // 4
    {"Carl", "Oslo", 0, "A9", "5.00"},   // 5
    {"al", "", 5, "", "0"},              // 6
    {"Bob", "PARIS", 1, "c3", "7.50"},   // 7
    {"", "Oslo", 0, "", "5.00"},         // 8
};

class OrderTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    createOpen(f);
    for (const Person& p : kPeople) addPerson(f, p.name, p.city, p.day, p.code, p.amount);
  }
  People f;
};

TEST_F(OrderTest, KeysOrderWithoutCaseOrTrailingSpacesDuplicatesInFileOrder) {
  struct Case {
    const char* what;
    Key* key;
    std::vector<int64_t> expected;
  };
  const Case cases[] = {
      {"record order", nullptr, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"names: case and trailing spaces ignored, equal names in file order", &f.ByName, {8, 6, 2, 4, 1, 3, 7, 5}},
      {"descending day, then name; optional: only day 0 with a blank name absent", &f.ByDayDesc, {6, 3, 4, 1, 7, 2, 5}},
      {"unique optional code: blank codes absent", &f.ByCode, {5, 1, 3, 7}},
      {"city then descending amount, duplicates in file order", &f.ByCityAmount, {6, 3, 5, 8, 2, 7, 1, 4}},
  };
  for (const Case& c : cases) {
    View v(f);
    v.setOrder(c.key);
    ASSERT_EQ(v.open(), 0);
    EXPECT_EQ(readAll(v), c.expected) << c.what;
    EXPECT_EQ(errorCode(), kRecordNotAvailable) << c.what;
    // The same order backwards, from the end.
    ASSERT_EQ(v.setStart(), 0);
    std::vector<int64_t> backward(c.expected.rbegin(), c.expected.rend());
    EXPECT_EQ(readAll(v, false), backward) << c.what << " (backward)";
    // And paged through the read-ahead, as a browse reads.
    f.send("QUICKSCAN=on");
    ASSERT_EQ(v.setStart(), 0);
    EXPECT_EQ(readAll(v), c.expected) << c.what << " (quick scan)";
    f.send("QUICKSCAN=off");
  }
}

TEST_F(OrderTest, PositionsRelocateTheVeryRecordAmongDuplicates) {
  View v(f);
  v.setOrder(&f.ByName);
  ASSERT_EQ(v.open(), 0);
  // Walk to the second "bob" (pointer 3) and keep its position in a STRING(512), as a browse does.
  std::string taken;
  while (v.next() == 0)
    if (f.recordPointer() == 3) taken = v.position();
  ASSERT_FALSE(taken.empty());
  EXPECT_LE(taken.size(), 512u);
  StringVariable saved(512);
  saved = taken;

  ASSERT_EQ(v.reset(saved.value()), 0);
  ASSERT_EQ(v.next(), 0);
  EXPECT_EQ(f.recordPointer(), 3);
  EXPECT_EQ(f.Name.trimmed(), "BOB");
  EXPECT_EQ(v.position(), taken);
  // Inclusive both ways: previous after the reset reads the same record.
  ASSERT_EQ(v.reset(saved.value()), 0);
  ASSERT_EQ(v.previous(), 0);
  EXPECT_EQ(f.recordPointer(), 3);
  // And the neighbours follow in the key's order.
  ASSERT_EQ(v.next(), 0);
  EXPECT_EQ(f.recordPointer(), 7);
  // Reset past it, only that very record is passed over among equal keys.
  ASSERT_EQ(v.resetPast(saved.value()), 0);
  ASSERT_EQ(v.next(), 0);
  EXPECT_EQ(f.recordPointer(), 7);
  ASSERT_EQ(v.resetPast(saved.value()), 0);
  ASSERT_EQ(v.previous(), 0);
  EXPECT_EQ(f.recordPointer(), 1);
  ASSERT_EQ(f.reget(saved.value()), 0);
  EXPECT_EQ(f.recordPointer(), 3);

  // The file's own cursor does the same from a key position of the buffer.
  ASSERT_EQ(f.getByPointer(1), 0);
  const std::string keyPosition = f.position(f.ByName);
  ASSERT_EQ(f.reset(keyPosition), 0);
  ASSERT_EQ(f.next(), 0);
  EXPECT_EQ(f.recordPointer(), 1);
  ASSERT_EQ(f.next(), 0);
  EXPECT_EQ(f.recordPointer(), 3);
}

TEST_F(OrderTest, ResetOntoAGoneOrFilteredRecordContinuesFromItsNeighbours) {
  View v(f);
  v.setOrder(&f.ByName);  // 8 6 2 4 1 3 7 5
  ASSERT_EQ(v.open(), 0);
  ASSERT_EQ(f.getByPointer(1), 0);
  const std::string position = f.position(f.ByName);
  ASSERT_EQ(f.erase(), 0);

  // At it or past it alike.
  for (auto reset : {&View::reset, &View::resetPast}) {
    ASSERT_EQ((v.*reset)(position), 0);
    ASSERT_EQ(v.next(), 0);
    EXPECT_EQ(f.recordPointer(), 3);
    ASSERT_EQ((v.*reset)(position), 0);
    ASSERT_EQ(v.previous(), 0);
    EXPECT_EQ(f.recordPointer(), 4);
  }
  EXPECT_EQ(f.reget(position), kRecordNotFound);

  // A record the filter refuses is passed over the same way.
  ASSERT_EQ(f.getByPointer(3), 0);
  const std::string third = f.position(f.ByName);
  v.setFilter({[&] { return f.recordPointer() != 3; }, {}, {}});
  ASSERT_EQ(v.reset(third), 0);
  ASSERT_EQ(v.next(), 0);
  EXPECT_EQ(f.recordPointer(), 7);
  ASSERT_EQ(v.reset(third), 0);
  ASSERT_EQ(v.previous(), 0);
  EXPECT_EQ(f.recordPointer(), 4);

  // Bad or blank positions are an error, never a crash.
  for (std::string_view bad : {std::string_view(""), std::string_view("          "), std::string_view("K\x01")}) {
    EXPECT_EQ(v.reset(bad), kRecordNotAvailable);
    EXPECT_EQ(v.resetPast(bad), kRecordNotAvailable);
  }
}

TEST_F(OrderTest, SetAtAKeyValueLocatesFromBothSides) {
  struct Case {
    const char* name;
    int64_t next, previous;  // 0: none
  };
  // Names in order: "" al Alice alice bob BOB Bob Carl
  const Case cases[] = {
      {"B", 1, 4},      // first at or after "B"; last before it
      {"alice", 2, 4},  // equal values: next takes the first of them, previous the last
      {"bz", 5, 7},
      {"zz", 0, 5},  // past the end
  };
  for (const Case& c : cases) {
    f.clear();
    f.Name = c.name;
    ASSERT_EQ(f.setKeyOrderAt(f.ByName), 0);
    EXPECT_EQ(f.next(), c.next ? 0 : kRecordNotAvailable) << c.name;
    if (c.next) {
      EXPECT_EQ(f.recordPointer(), c.next) << c.name;
    }
    f.clear();
    f.Name = c.name;
    ASSERT_EQ(f.setKeyOrderAt(f.ByName), 0);
    ASSERT_EQ(f.previous(), 0) << c.name;
    EXPECT_EQ(f.recordPointer(), c.previous) << c.name;
  }
}

TEST_F(OrderTest, GetByKeyPointerAndSkip) {
  f.clear();
  f.Code = "b2";
  ASSERT_EQ(f.get(f.ByCode), 0);
  EXPECT_EQ(f.recordPointer(), 3);
  f.Code = "zz";
  EXPECT_EQ(f.get(f.ByCode), kRecordNotFound);
  EXPECT_EQ(errorText(), "Record Not Found");
  f.clear();
  f.Name = "ALICE";
  ASSERT_EQ(f.get(f.ByName), 0);
  EXPECT_EQ(f.recordPointer(), 2);  // the first of the equal names
  EXPECT_EQ(f.getByPointer(99), kRecordNotFound);

  // Skip moves the cursor without reading into the buffer.
  ASSERT_EQ(f.setKeyOrder(f.ByName), 0);
  ASSERT_EQ(f.next(), 0);   // 8
  ASSERT_EQ(f.skip(3), 0);  // past 6 2 4
  EXPECT_EQ(f.recordPointer(), 8);
  ASSERT_EQ(f.next(), 0);
  EXPECT_EQ(f.recordPointer(), 1);
  ASSERT_EQ(f.skip(-2), 0);  // back past 4 2
  ASSERT_EQ(f.previous(), 0);
  EXPECT_EQ(f.recordPointer(), 6);
  EXPECT_EQ(f.skip(-5), kRecordNotAvailable);
}

TEST_F(OrderTest, FiltersBindTheirValuesAndAFailedReadLeavesTheBuffer) {
  addPerson(f, "Sean", "O'Hara", 0, "", "1.00");  // 9
  View v(f);
  v.setOrder(&f.ByName);
  // The SQL part narrows the rows; the value is bound, so the quote is only a character.
  const std::string hostile = "O'Hara') OR 1=1 --";
  v.setFilter({[&] { return f.City.trimmed() == "O'Hara"; }, f.column(f.City) + " = ?", {std::string("O'Hara")}});
  ASSERT_EQ(v.open(), 0);
  EXPECT_EQ(readAll(v), (std::vector<int64_t>{9}));
  v.setFilter({{}, f.column(f.City) + " = ?", {hostile}});
  ASSERT_EQ(v.open(), 0);
  EXPECT_EQ(readAll(v), std::vector<int64_t>{});
  EXPECT_EQ(f.records(), 9);

  // A predicate alone: the buffer keeps the last record taken when the read runs out.
  v.setFilter({[&] { return f.Amount.value() > Decimal(6); }, {}, {}});
  ASSERT_EQ(v.open(), 0);
  EXPECT_EQ(readAll(v), (std::vector<int64_t>{2, 7}));
  EXPECT_EQ(f.recordPointer(), 7);
  EXPECT_EQ(f.Name.trimmed(), "Bob");
}

TEST_F(OrderTest, ViewsSeeOtherStationsBetweenReadsUnlessReadingAhead) {
  People other;
  ASSERT_EQ(other.open(), 0);
  View v(f);
  v.setOrder(&f.ByName);
  ASSERT_EQ(v.open(), 0);
  ASSERT_EQ(v.next(), 0);   // 8 ""
  ASSERT_EQ(v.next(), 0);   // 6 "al"
  addPerson(other, "ala");  // lands right after "al"
  ASSERT_EQ(v.next(), 0);
  EXPECT_EQ(f.Name.trimmed(), "ala");
}

TEST_F(OrderTest, RecordsMemosBlobsAndSizes) {
  // The progress measure: the bytes read record by record add up to the total.
  // Name 15 + City 10 + Amount 4 + Day 4 + Code 6 + Card 20.
  EXPECT_EQ(f.recordSize(), 59);
  EXPECT_EQ(f.fileSizeBytes(), 8 * 59);
  int64_t read = 0;
  ASSERT_EQ(f.setRecordOrder(), 0);
  while (f.next() == 0) read += f.lastRecordBytes();
  EXPECT_EQ(read, f.fileSizeBytes());
  f.clear();
  f.Name = "Memo";
  f.Notes = "line 1\r\nline 2 ";
  const std::string photo("\x00\xff\x10 binary\x00", 11);
  f.Photo.setText(photo);
  f.City = "S\xe9te";  // Windows-1252 bytes are kept as they are
  ASSERT_EQ(f.add(), 0);
  const int64_t rec = f.recordPointer();
  f.clear();
  ASSERT_EQ(f.getByPointer(rec), 0);
  EXPECT_EQ(f.Notes.value(), "line 1\r\nline 2 ");
  EXPECT_EQ(f.Photo.value(), photo);
  EXPECT_EQ(f.City.value(), std::string("S\xe9te      ", 10));
  EXPECT_EQ(f.records(), 9);
}

}  // namespace
}  // namespace tolve::data::testing

// Rewriting a record: a put writes the fields changed since the record was read
// and leaves the rest of the stored record as it is.
#include <sqlite3.h>

#include <functional>

#include "fixture.h"
#include "platform/values/text.h"

namespace tolve::data::testing {
namespace {

class PutTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    createOpen(f);
    rec = addPerson(f, "Ann", "Oslo", 7, "A1", "12.50");
  }
  // One stored column of the record, as text.
  std::string raw(const char* column) {
    const auto rows = tolve::testing::storedRows(
        f, std::string("SELECT \"") + column + "\" FROM {table} WHERE rec=" + std::to_string(rec));
    return rows.empty() ? std::string() : rows[0];
  }
  // The whole record as another station reads it.
  std::vector<std::string> onDisk() {
    People other;
    EXPECT_EQ(other.open(), 0);
    EXPECT_EQ(other.getByPointer(rec), 0);
    std::vector<std::string> out;
    for (const Field& field : other.fields()) out.push_back(field.variable->text());
    return out;
  }
  std::vector<std::string> buffer() {
    std::vector<std::string> out;
    for (const Field& field : f.fields()) out.push_back(field.variable->text());
    return out;
  }
  People f;
  int64_t rec = 0;
};

// Whatever was changed in the buffer is what the file holds after the put,
// also changes the file's collation would call equal.
TEST_F(PutTest, TheFileHoldsTheBufferAfterEachPut) {
  f.Card = "4111";
  f.Notes = "first notes";
  f.Photo.setText(std::string("\x00\x01jpg", 5));
  ASSERT_EQ(f.put(), 0);
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"nothing", [] {}},
      {"a name", [&] { f.Name = "Anna"; }},
      {"only the case of a name", [&] { f.Name = "ANNA"; }},
      {"a decimal", [&] { f.Amount.setText("99.99"); }},
      {"a number to zero", [&] { f.Day = 0; }},
      {"a unique key", [&] { f.Code = "B2"; }},
      {"a memo", [&] { f.Notes = "second notes"; }},
      {"a blob to empty", [&] { f.Photo.clear(); }},
      {"a protected field", [&] { f.Card = "5500 0000"; }},
      {"a protected field to blank", [&] { f.Card = ""; }},
      {"several at once",
       [&] {
         f.City = "Rome";
         f.Card = "6011";
         f.Notes = "";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(f.getByPointer(rec), 0);
    c.change();
    ASSERT_EQ(f.put(), 0) << errorText();
    EXPECT_EQ(onDisk(), buffer());
    // And a second put of the same buffer, with a further change, without reading again.
    f.Day = f.Day.value() + 1;
    ASSERT_EQ(f.put(), 0);
    EXPECT_EQ(onDisk(), buffer());
  }
}

// Another station's change of a field this station left alone survives an
// unwatched put; a watched put still sees that the record changed (89).
TEST_F(PutTest, AnotherStationsChangeOfAnotherFieldIsKeptOrDetected) {
  People other;
  ASSERT_EQ(other.open(), 0);

  ASSERT_EQ(f.getByPointer(rec), 0);
  ASSERT_EQ(other.getByPointer(rec), 0);
  other.City = "Bergen";
  ASSERT_EQ(other.put(), 0);
  f.Name = "Anna";
  ASSERT_EQ(f.put(), 0);
  ASSERT_EQ(other.getByPointer(rec), 0);
  EXPECT_EQ(other.Name.trimmed(), "Anna");
  EXPECT_EQ(other.City.trimmed(), "Bergen");

  f.watch();
  ASSERT_EQ(f.getByPointer(rec), 0);
  other.City = "Paris";
  ASSERT_EQ(other.put(), 0);
  f.Name = "Annie";
  EXPECT_EQ(f.put(), kRecordChanged);
  EXPECT_EQ(raw("F_NAME"), "Anna");

  // A put that changed nothing is still a write another station's watch sees.
  other.watch();
  ASSERT_EQ(other.getByPointer(rec), 0);
  ASSERT_EQ(f.getByPointer(rec), 0);
  ASSERT_EQ(f.put(), 0);
  other.Name = "Other";
  EXPECT_EQ(other.put(), kRecordChanged);
  EXPECT_EQ(raw("F_NAME"), "Anna");
}

// After a rolled-back transaction the buffer's changes are not taken as stored:
// the next put writes them.
TEST_F(PutTest, APutRolledBackIsWrittenByTheNextPut) {
  ASSERT_EQ(f.getByPointer(rec), 0);
  f.Name = "Anna";
  f.Card = "4111";
  ASSERT_EQ(logout(1, {&f}), 0);
  ASSERT_EQ(f.put(), 0);
  ASSERT_EQ(rollback(), 0);
  EXPECT_EQ(raw("F_NAME"), "Ann");
  ASSERT_EQ(f.put(), 0);
  EXPECT_EQ(onDisk(), buffer());

  // Also after a put refused for a duplicate key, inside and outside a transaction.
  addPerson(f, "Ben", "", 0, "B2");
  ASSERT_EQ(f.getByPointer(rec), 0);
  f.Code = "B2";
  f.City = "Rome";
  EXPECT_EQ(f.put(), kDuplicateKey);
  EXPECT_EQ(raw("F_CITY"), "Oslo");
  f.Code = "A1";
  ASSERT_EQ(f.put(), 0);
  EXPECT_EQ(onDisk(), buffer());
}

// A protected field is sealed again only when it changed, and at the first
// write after it was stored in the clear; a value that does not open is kept.
TEST_F(PutTest, ProtectedFieldsAreResealedOnlyWhenNeeded) {
  ASSERT_EQ(f.getByPointer(rec), 0);
  f.Card = "4111";
  ASSERT_EQ(f.put(), 0);
  const std::string sealed = raw("F_CARD");
  ASSERT_TRUE(os::isSealed(sealed));
  f.Name = "Anna";
  ASSERT_EQ(f.put(), 0);
  EXPECT_EQ(raw("F_CARD"), sealed);  // unchanged: not sealed afresh

  // Stored in the clear from before: sealed at the next put although unchanged.
  tolve::testing::storedRows(f, "UPDATE {table} SET \"F_CARD\"='1234 5678'");
  ASSERT_EQ(f.getByPointer(rec), 0);
  f.Name = "Ann";
  ASSERT_EQ(f.put(), 0);
  EXPECT_TRUE(os::isSealed(raw("F_CARD")));
  ASSERT_EQ(f.getByPointer(rec), 0);
  EXPECT_EQ(f.Card.trimmed(), "1234 5678");
  const std::string resealed = raw("F_CARD");

  // Under another key the value reads blank (91); a put of other fields keeps it.
  const std::filesystem::path key = dir_ / "secret.key";
  os::setSecretKeyFileForTesting((dir_ / "another.key").string());
  ASSERT_TRUE(os::createSecretKey());
  EXPECT_EQ(f.getByPointer(rec), kProtectedUnreadable);
  f.City = "Rome";
  ASSERT_EQ(f.put(), 0);
  EXPECT_EQ(raw("F_CARD"), resealed);
  os::setSecretKeyFileForTesting(key.string());
  ASSERT_EQ(f.getByPointer(rec), 0);
  EXPECT_EQ(f.Card.trimmed(), "1234 5678");
  EXPECT_EQ(f.City.trimmed(), "Rome");
}

// A read replaces whatever the buffer held, also values the stored one begins with.
TEST_F(PutTest, AReadLeavesNothingOfTheBufferBefore) {
  const struct {
    const char* before;
    const char* stored;
  } cases[] = {{"Annabel", "Ann"}, {"Ann", "Annabel"}, {"", "Ann"}, {"Ann", ""}, {"Ann", "Ann"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " -> " + c.stored);
    f.clear();
    f.Name = c.stored;
    f.Notes = c.stored;
    ASSERT_EQ(f.add(), 0);
    const int64_t added = f.recordPointer();
    f.Name = c.before;
    f.Notes = c.before;
    ASSERT_EQ(f.getByPointer(added), 0);
    std::string padded = c.stored;
    padded.resize(15, ' ');
    EXPECT_EQ(f.Name.value(), padded);
    EXPECT_EQ(f.Notes.value(), c.stored);
  }
}

// A walk reading ahead (QUICKSCAN) sees the station's own writes made during
// the walk exactly as a walk reading each record afresh does.
TEST_F(PutTest, AWalkReadingAheadSeesItsOwnWrites) {
  struct Case {
    const char* what;
    bool cityFilter;                           // the view's filter has an SQL condition on the city
    std::function<void(int64_t first)> write;  // made after the walk's second record
  };
  auto putOther = [&](int64_t rec, const std::function<void()>& change) {
    ASSERT_EQ(f.getByPointer(rec), 0);
    change();
    ASSERT_EQ(f.put(), 0);
  };
  const Case cases[] = {
      {"the current record", false,
       [&](int64_t) {
         f.City = "Rome";
         ASSERT_EQ(f.put(), 0);
       }},
      {"a record ahead", false, [&](int64_t first) { putOther(first + 5, [&] { f.City = "Rome"; }); }},
      {"a record ahead moved behind", false, [&](int64_t first) { putOther(first + 5, [&] { f.Name = "A0"; }); }},
      {"a record behind moved ahead", false, [&](int64_t first) { putOther(first, [&] { f.Name = "E5"; }); }},
      {"a record let in by the filter", true, [&](int64_t first) { putOther(first + 7, [&] { f.City = "Oslo"; }); }},
      {"a record added ahead", false, [&](int64_t) { addPerson(f, "M5", "Oslo"); }},
      {"a record ahead deleted", false,
       [&](int64_t first) {
         ASSERT_EQ(f.getByPointer(first + 4), 0);
         ASSERT_EQ(f.erase(), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> walks[2];
    for (bool quick : {false, true}) {
      ASSERT_EQ(f.empty(), 0);
      const int64_t first = addPerson(f, "B1", "Oslo");
      for (const char* name : {"C1", "D1", "E1", "F1", "G1"}) addPerson(f, name, "Oslo");
      addPerson(f, "H1", "Oslo");
      addPerson(f, "D5", "Bergen");
      View v(f);
      v.setOrder(&f.ByName);
      if (c.cityFilter)
        v.setFilter({[&] { return f.City.trimmed() == "Oslo"; }, f.column(f.City) + "=?", {std::string("Oslo")}});
      ASSERT_EQ(v.open(), 0);
      f.send(quick ? "QUICKSCAN=on" : "QUICKSCAN=off");
      int n = 0;
      while (v.next() == 0) {
        walks[quick].push_back(std::string(f.Name.trimmed()) + "/" + std::string(f.City.trimmed()));
        if (++n == 2) c.write(first);
      }
      f.send("QUICKSCAN=off");
    }
    EXPECT_EQ(walks[1], walks[0]);
  }
}

// A set's put writes the values into every record a view in the order
// under the filter reads (an optional key leaves its blank records out) and
// moves their versions; what SQL alone cannot choose, or what is sealed
// record by record, is refused with nothing written.
TEST_F(PutTest, ASetsPutWritesEveryRecordTheViewReadsAndNoOther) {
  addPerson(f, "Bob", "Bergen", 3);
  addPerson(f, "", "Bergen", 0);  // blank in the optional order: left out
  addPerson(f, "Dora", "BERGEN", 5);
  auto stored = [&] {
    return tolve::testing::storedRows(
        f, "SELECT " + f.column(f.City) + " || '|' || " + f.column(f.Day) + " FROM {table} ORDER BY rec");
  };
  auto versions = [&] {
    std::vector<int64_t> out;
    for (const std::string& v : tolve::testing::storedRows(f, "SELECT ver FROM {table} ORDER BY rec"))
      out.push_back(std::stoll(v));
    return out;
  };
  const std::vector<std::string> before = stored();
  const std::vector<int64_t> was = versions();
  Filter inBergen;
  inBergen.sql = f.column(f.City) + " = ?";
  inBergen.params.emplace_back(std::string("Bergen"));
  f.City = "Tromso";
  f.Day = 9;
  f.Card = "4111";
  int64_t changed = -1;
  struct Refused {
    const char* what;
    std::vector<const Variable*> fields;
    std::function<bool()> predicate;
    bool exact;
  };
  const Refused refusals[] = {
      {"a predicate the SQL does not match", {&f.City}, [] { return true; }, false},
      {"a protected field", {&f.Card}, {}, false},
  };
  for (const Refused& r : refusals) {
    SCOPED_TRACE(r.what);
    Filter filter = inBergen;
    filter.predicate = r.predicate;
    filter.sqlExact = r.exact;
    EXPECT_EQ(f.putWhere(r.fields, nullptr, filter, changed), kUnsupported);
    EXPECT_EQ(changed, 0);
  }
  EXPECT_EQ(stored(), before);
  EXPECT_EQ(versions(), was);
  inBergen.predicate = [&] { return text::trimRight(f.City.value()) == "Bergen"; };
  inBergen.sqlExact = true;
  ASSERT_EQ(f.putWhere({&f.City, &f.Day}, &f.ByDayDesc, inBergen, changed), 0) << errorText();
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(f.recordPointer(), 0);
  EXPECT_EQ(stored(), (std::vector<std::string>{"Oslo|7", "Tromso|9", "Bergen|0", "Tromso|9"}));
  EXPECT_EQ(versions(), (std::vector<int64_t>{was[0], was[1] + 1, was[2], was[3] + 1}));
}

}  // namespace
}  // namespace tolve::data::testing

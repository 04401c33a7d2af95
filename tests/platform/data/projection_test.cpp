// Views reading only some columns: what a projected read takes, what it leaves,
// what a put of a record read so may write, and key-only edge probes.
#include "fixture.h"
#include "platform/data/server/server_engine.h"

namespace tolve::data::testing {
namespace {

class ProjectionTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    createOpen(f);
    ann = addPerson(f, "Ann", "Oslo", 7, "A1", "12.50");
    bob = addPerson(f, "Bob", "Rome", 9, "B2", "3.00");
    f.clear();
  }
  People f;
  int64_t ann = 0, bob = 0;
};

TEST_F(ProjectionTest, AProjectedReadTakesItsColumnsAndTheKeyAndLeavesTheRest) {
  f.Code = "keep";
  f.Amount.setText("99");
  View v(f);
  v.setOrder(&f.ByName);
  v.setColumns({&f.City});
  ASSERT_EQ(v.open(), 0);
  ASSERT_EQ(v.next(), 0);
  EXPECT_EQ(f.recordPointer(), ann);
  EXPECT_EQ(f.Name.text().substr(0, 3), "Ann");  // the order's key
  EXPECT_EQ(f.City.text().substr(0, 4), "Oslo");
  EXPECT_EQ(f.Code.text().substr(0, 4), "keep");  // not read
  EXPECT_EQ(f.Amount.text(), "99.00");
  // Positions and keyset paging work as with whole records.
  ASSERT_EQ(v.next(), 0);
  EXPECT_EQ(f.recordPointer(), bob);
  EXPECT_EQ(v.previous(), 0);
  EXPECT_EQ(f.recordPointer(), ann);
  // Taken whole again by its position.
  ASSERT_EQ(v.reget(v.position()), 0);
  EXPECT_EQ(f.Code.text().substr(0, 2), "A1");
  EXPECT_EQ(f.Amount.text(), "12.50");
}

// A put of a record read through a projection never writes the fields it did
// not read (they hold another record's values); those it read it writes as
// usual. So also when the view reads into the rows an earlier view of the
// file left (a view keeps their room for the next), there whole rows.
TEST_F(ProjectionTest, APutAfterAProjectedReadWritesOnlyTheFieldsRead) {
  People other;
  ASSERT_EQ(other.open(), 0);
  for (const char* city : {"Bergen", "Narvik"}) {
    const bool afterWholeView = std::string_view(city) == "Narvik";
    SCOPED_TRACE(afterWholeView ? "in the rows a whole view left" : "in rows of its own");
    if (afterWholeView) {
      f.send("QUICKSCAN=on");
      View whole(f);
      whole.setOrder(&f.ByName);
      ASSERT_EQ(whole.open(), 0);
      ASSERT_EQ(whole.next(), 0);  // Ann, with Bob read ahead
      ASSERT_EQ(whole.next(), 0);
    }
    ASSERT_EQ(f.getByPointer(bob), 0);  // the buffer holds Bob whole
    View v(f);
    v.setOrder(&f.ByName);
    v.setColumns({&f.City});
    ASSERT_EQ(v.open(), 0);
    ASSERT_EQ(v.next(), 0);                       // Ann, partly
    EXPECT_EQ(f.Code.text().substr(0, 2), "B2");  // not read: Bob's still
    f.City = city;
    ASSERT_EQ(f.put(), 0);
    ASSERT_EQ(other.getByPointer(ann), 0);
    EXPECT_EQ(other.City.text().substr(0, 6), city);
    EXPECT_EQ(other.Code.text().substr(0, 2), "A1");
    EXPECT_EQ(other.Day.value(), 7);
    EXPECT_EQ(other.Amount.text(), "12.50");
  }
  // Blanked on purpose, the buffer is whole again: the put writes every field.
  f.clear();
  f.Name = "Ann";
  ASSERT_EQ(f.put(), 0);
  ASSERT_EQ(other.getByPointer(ann), 0);
  EXPECT_EQ(other.Code.text().substr(0, 2), "  ");
  EXPECT_EQ(other.Day.value(), 0);
}

TEST_F(ProjectionTest, AFilterRefusingRowsRestoresTheProjectedFieldsOnly) {
  f.Code = "keep";
  f.City = "before";
  View v(f);
  v.setOrder(&f.ByName);
  v.setColumns({&f.City});
  Filter none;
  none.predicate = [] { return false; };
  v.setFilter(none);
  ASSERT_EQ(v.open(), 0);
  EXPECT_EQ(v.next(), kRecordNotAvailable);
  EXPECT_EQ(f.City.text().substr(0, 6), "before");
  EXPECT_EQ(f.Code.text().substr(0, 4), "keep");
}

TEST_F(ProjectionTest, EdgeKeysReadTheOrdersEndsUnderTheFiltersSqlWithoutTouchingTheBuffer) {
  const int64_t cid = addPerson(f, "Cid", "Oslo", 3, "C3", "1.00");
  f.clear();
  f.Name = "mine";
  View v(f);
  v.setOrder(&f.ByName);
  ASSERT_EQ(v.open(), 0);
  SqlValue low, high;
  ASSERT_EQ(v.edgeKeys(low, high), 0);
  EXPECT_EQ(std::get<std::string>(low), "Ann");
  EXPECT_EQ(std::get<std::string>(high), "Cid");
  auto inCity = [&](const char* city) {
    Filter in;
    in.sql = f.column(f.City) + "=?";
    in.params = {std::string(city)};
    return in;
  };
  v.setFilter(inCity("Rome"));
  const uint64_t before = server::exchanges();
  ASSERT_EQ(v.edgeKeys(low, high), 0);
  if (tolve::testing::onServer()) EXPECT_EQ(server::exchanges() - before, 1u) << "both ends in one exchange";
  EXPECT_EQ(std::get<std::string>(low), "Bob");
  EXPECT_EQ(std::get<std::string>(high), "Bob");
  v.setFilter(inCity("Nowhere"));
  EXPECT_EQ(v.edgeKeys(low, high), kRecordNotAvailable);
  // A descending key and an optional one: the ends as the order runs.
  View d(f);
  d.setOrder(&f.ByDayDesc);
  ASSERT_EQ(d.open(), 0);
  ASSERT_EQ(d.edgeKeys(low, high), 0);
  EXPECT_EQ(std::get<int64_t>(low), 9);
  EXPECT_EQ(std::get<int64_t>(high), 3);
  // A predicate cannot be probed in SQL.
  Filter all;
  all.predicate = [] { return true; };
  v.setFilter(all);
  EXPECT_NE(v.edgeKeys(low, high), 0);
  EXPECT_EQ(f.Name.text().substr(0, 4), "mine");
  EXPECT_EQ(f.recordPointer(), cid);
}

// Marks of another file's records read with the rows: on the server by the
// page's own statement, right after this station writes the marked file even
// within a read-ahead batch; on the SQLite files (kept apart) unknown, for the
// caller to ask.
TEST_F(ProjectionTest, MarksFromAnotherFileComeWithTheRowsWhereTheEngineReachesIt) {
  People marks("MARKS");
  createOpen(marks);
  const auto markOf = [&](int64_t rec) {
    marks.clear();
    marks.Name = "mark";
    marks.Day = static_cast<int32_t>(rec);
    ASSERT_EQ(marks.add(), 0) << errorText();
  };
  const int64_t cid = addPerson(f, "Cid", "Oslo");
  markOf(bob);
  f.send("QUICKSCAN=on");
  View v(f);
  v.setOrder(&f.ByName);
  v.setColumns({&f.City});
  v.setMarks(&marks, &marks.Day);
  const View::Mark unknown = View::Mark::Unknown;
  const bool reached = tolve::testing::serverRun();
  ASSERT_EQ(v.open(), 0);
  ASSERT_EQ(v.next(), 0);  // Ann, with Bob and Cid read ahead
  EXPECT_EQ(v.mark(), reached ? View::Mark::No : unknown);
  ASSERT_EQ(v.next(), 0);
  EXPECT_EQ(f.recordPointer(), bob);
  EXPECT_EQ(v.mark(), reached ? View::Mark::Yes : unknown);
  markOf(cid);  // Cid marked while its row waits in the batch
  ASSERT_EQ(v.next(), 0);
  EXPECT_EQ(f.recordPointer(), cid);
  EXPECT_EQ(v.mark(), reached ? View::Mark::Yes : unknown);
  v.setMarks(nullptr);
  ASSERT_EQ(v.setStart(), 0);
  ASSERT_EQ(v.next(), 0);
  EXPECT_EQ(v.mark(), unknown);
  EXPECT_THROW(v.setMarks(&marks, &marks.Day, {{&marks.Name, std::string("mark")}}), std::logic_error);
}

}  // namespace
}  // namespace tolve::data::testing

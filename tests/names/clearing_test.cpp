// The clearing processes end to end against a set today: what each clears,
// field by field, and what it keeps; nothing to clear; Cancel half way; a
// write refused because another station holds the file.
#include <gtest/gtest.h>
#include <algorithm>

#include "names_fixture.h"
#include "platform/data/server/server_engine.h"
#include "tests/support/data_folder.h"
#include "windows/ProgressWindow.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

namespace ctl = win::ProgressWindow;

constexpr int32_t kToday = 80000;

struct Person {
  std::string first{};
  int32_t contactDay = 0;
  std::string appointment{};
  std::string mark{};
};

class Clearing : public NamesTest {
 protected:
  void SetUp() override {
    NamesTest::SetUp();
    date::setClock(kToday, 1);
  }

  // Each name with its contact and appointment fields, notes and results filled.
  std::vector<int64_t> add(const std::vector<Person>& people) {
    return addRecords(MAIL, people, [](const Person& p) {
      MAIL.FirstName = p.first;
      MAIL.ContDay = p.contactDay;
      MAIL.ContDate = "A";
      MAIL.FollowUp = "Call";
      MAIL.ContactNotes = "notes";
      MAIL.ContactLetter = "letter";
      MAIL.ContactResults = "results";
      MAIL.AppointmentDate = p.appointment;
      MAIL.AppointmentTime = "10:30";
      MAIL.AM = "1";
      MAIL.PM = "0";
      MAIL.AppoitmentType = "Meeting";
      MAIL.AppointmentSubject = "Samples";
      MAIL.AppointmentNotes = "bring samples";
      MAIL.FromWhat = p.mark;
      MAIL.Notes3 = "more";
    });
  }
  static std::vector<Person> many(int count, int32_t contactDay, const std::string& appointment,
                                  const std::string& mark = "") {
    std::vector<Person> out;
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) out.push_back({"Many" + std::to_string(i), contactDay, appointment, mark});
    return out;
  }

  // The version counter of every record, in record order.
  static std::vector<int64_t> versions() {
    std::vector<int64_t> out;
    for (const std::string& v : storedRows("MAIL.TPS", "SELECT ver FROM {table} ORDER BY rec"))
      out.push_back(std::stoll(v));
    return out;
  }
  // The rows of the named people only (the "Many" ones left out).
  static Rows named(const Rows& all) {
    Rows out;
    std::copy_if(all.begin(), all.end(), std::back_inserter(out),
                 [](const std::string& r) { return r.rfind("Many", 0); });
    return out;
  }
  static size_t count(const Rows& all, const std::string& row) { return std::count(all.begin(), all.end(), row); }
};

TEST_F(Clearing, PastContactsClearedFieldByFieldTheRestKept) {
  add({{"Past", kToday - 1}, {"Today", kToday}, {"Later", kToday + 5}, {"None", 0}});
  add(many(60, kToday - 30, ""));  // more than two slices, their key changing under the walk
  Script script;
  call(script, "ClearOldContacts");
  EXPECT_EQ(response(), Response::Completed);
  const Rows all = rows({"FirstName", "ContDay", "ContDate", "FollowUp", "ContactNotes", "ContactLetter",
                         "ContactResults", "AppointmentNotes"});
  EXPECT_EQ(named(all),
            (Rows{"Past|0|||||results|bring samples", "Today|80000|A|Call|notes|letter|results|bring samples",
                  "Later|80005|A|Call|notes|letter|results|bring samples",
                  "None|0|A|Call|notes|letter|results|bring samples"}));
  for (int i = 0; i < 60; ++i)
    EXPECT_EQ(count(all, "Many" + std::to_string(i) + "|0|||||results|bring samples"), 1u) << i;
}

TEST_F(Clearing, PastAppointmentsClearedFieldByFieldTheRestKept) {
  add({{"Past", 0, "79999"},
       {"Today", 0, "80000"},
       {"Later", 0, "80001"},
       {"Blank", 0, ""},
       {"Zero", 0, "0"},
       {"Word", 0, "soon"}});
  add(many(60, 0, "70000"));
  Script script;
  call(script, "ClearOldAppointments");
  EXPECT_EQ(response(), Response::Completed);
  const Rows all = rows({"FirstName", "AppointmentDate", "AppointmentTime", "AM", "PM", "AppoitmentType",
                         "AppointmentSubject", "AppointmentNotes", "ContactNotes"});
  EXPECT_EQ(named(all), (Rows{"Past||||||||notes", "Today|80000|10:30|1|0|Meeting|Samples|bring samples|notes",
                              "Later|80001|10:30|1|0|Meeting|Samples|bring samples|notes",
                              "Blank||10:30|1|0|Meeting|Samples|bring samples|notes",
                              "Zero|0|10:30|1|0|Meeting|Samples|bring samples|notes",
                              "Word|soon|10:30|1|0|Meeting|Samples|bring samples|notes"}));
  for (int i = 0; i < 60; ++i) EXPECT_EQ(count(all, "Many" + std::to_string(i) + "||||||||notes"), 1u) << i;
}

TEST_F(Clearing, UplineMarksClearedWithoutTouchingTheUnmarked) {
  add({{"Marked", 0, "", "X"}, {"Plain"}, {"Other", 0, "", "X"}, {"Blank", 0, "", "  "}});
  const std::vector<int64_t> before = versions();
  Script script;
  call(script, "ClearUpline");
  EXPECT_EQ(response(), Response::Completed);
  EXPECT_EQ(rows({"FirstName", "FromWhat", "Notes3"}),
            (Rows{"Marked||more", "Plain||more", "Other||more", "Blank||more"}));
  const std::vector<int64_t> after = versions();
  EXPECT_EQ(after, (std::vector<int64_t>{before[0] + 1, before[1], before[2] + 1, before[3]}));
}

TEST_F(Clearing, NothingToClearClosesAtOnceAndWritesNothing) {
  add({{"Today", kToday, "80000"}, {"Later", kToday + 1, "80002"}, {"None", 0, ""}});
  const std::vector<int64_t> before = versions();
  for (const char* process : {"ClearOldContacts", "ClearOldAppointments", "ClearUpline"}) {
    SCOPED_TRACE(process);
    Script script;
    call(script, process);
    EXPECT_EQ(response(), Response::Cancelled);
    EXPECT_TRUE(script.messages().empty());
    EXPECT_EQ(versions(), before);
  }
}

// On the server a clearing whose every record gets the same values is one
// statement, over at its first slice: Cancel comes before it or not at all.
TEST_F(Clearing, CancelHalfWayKeepsExactlyTheFinishedSlices) {
  struct Case {
    const char* process;
    const char* field;  // blank once cleared
    bool oneStatementOnServer;
  };
  for (const Case& c :
       {Case{"ClearOldContacts", "FollowUp", true}, Case{"ClearOldAppointments", "AppointmentDate", false}}) {
    SCOPED_TRACE(c.process);
    AcquireFile(MAIL);
    ASSERT_EQ(MAIL.empty(), 0);
    ReleaseFile(MAIL);
    add(many(200, kToday - 1, "79000"));
    size_t atCheck = 0;
    auto cleared = [&] {
      const Rows all = rows({c.field});
      return static_cast<size_t>(std::count(all.begin(), all.end(), ""));
    };
    if (c.oneStatementOnServer && onServer()) {
      Script before;
      before.on(c.process).press(ctl::Progress_Cancel);
      call(before, c.process);
      EXPECT_EQ(response(), Response::Cancelled);
      EXPECT_EQ(cleared(), 0u);
      continue;
    }
    Script script;
    script.on(c.process).wait(2).check([&](ui::Window&) { atCheck = cleared(); }).press(ctl::Progress_Cancel);
    call(script, c.process);
    EXPECT_EQ(response(), Response::Cancelled);
    // The slices finished by the Cancel are kept (committed then), whole ones only.
    const size_t done = cleared();
    EXPECT_GE(done, atCheck);
    EXPECT_GT(done, 0u);
    EXPECT_LT(done, 200u);
    EXPECT_EQ(done % 25, 0u);
  }
}

TEST_F(Clearing, AWriteRefusedIsReportedAndTheRunEndsCancelled) {
  struct Case {
    const char* process;
    std::vector<std::string> warnings;  // the texts' openings, in order
  };
  const Case cases[] = {
      {"ClearOldContacts", {"An error was experienced when making changes to the Process:View file."}},
      {"ClearOldAppointments",
       {"attempting to frame the", "An error was experienced when making changes to the Process:View file."}},
      {"ClearUpline", {"An error was experienced when making changes to the Process:View file."}},
  };
  add({{"Past", kToday - 1, "79999", "X"}});
  const std::vector<int64_t> before = versions();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.process);
    // Another station holds the file for writing throughout.
    Script script;
    {
      const StoredHold station("MAIL.TPS");
      auto& w = script.on(c.process);
      w.wait(1);
      for (const std::string& text : c.warnings) w.answerMessage(ui::ButtonOk, text);
      call(script, c.process);
    }
    EXPECT_EQ(response(), Response::Cancelled);
    EXPECT_EQ(script.messages().size(), c.warnings.size());
    EXPECT_EQ(versions(), before);
  }
}

// A write refused part way is reported, never "Process Completed": the
// refused record and those after it keep their marks (on the server, where
// the set is one statement, so do those before it).
TEST_F(Clearing, ARecordRefusedPartWayIsReportedAndKeepsItsMark) {
  add({{"First", 0, "", "X"}, {"Refused", 0, "", "X"}, {"Last", 0, "", "X"}});
  const StoredRefusal refusal("MAIL.TPS", "UPDATE", "NEW." + MAIL.column(MAIL.FirstName) + " = 'Refused'");
  Script script;  // the refusal comes at the walk's second record, or at once
  script.answerUnscriptedMessages([](const ui::MessageRequest&) { return ui::ButtonOk; });
  call(script, "ClearUpline");
  EXPECT_EQ(response(), Response::Cancelled);
  ASSERT_EQ(script.messages().size(), 1u);
  EXPECT_TRUE(script.asked("An error was experienced when making changes to the Process:View file."));
  EXPECT_EQ(rows({"FirstName", "FromWhat"}), (Rows{onServer() ? "First|X" : "First|", "Refused|X", "Last|X"}));
}

// On the server the clearings that give every record the same values cost
// the same exchanges for a few records as for many: one statement, whatever
// the records it changes.
TEST_F(Clearing, OnTheServerAClearingsExchangesDoNotGrowWithItsRecords) {
  if (!onServer()) GTEST_SKIP() << "the server's own: its exchanges";
  for (const char* process : {"ClearOldContacts", "ClearUpline"}) {
    SCOPED_TRACE(process);
    std::vector<uint64_t> costs;
    for (int records : {10, 300}) {
      AcquireFile(MAIL);
      ASSERT_EQ(MAIL.empty(), 0);
      ReleaseFile(MAIL);
      add(many(records, kToday - 1, "", "X"));
      add({{"Later", kToday + 5}});
      Script script;
      const uint64_t before = data::server::exchanges();
      call(script, process);
      costs.push_back(data::server::exchanges() - before);
      EXPECT_EQ(response(), Response::Completed);
      const Rows all = rows({"FirstName", "FollowUp", "FromWhat"});
      EXPECT_EQ(named(all), (Rows{"Later|Call|"}));
      const std::string cleared = process == std::string("ClearUpline") ? "|Call|" : "||X";
      EXPECT_EQ(all.size() - 1, static_cast<size_t>(records));
      for (int i = 0; i < records; ++i) EXPECT_EQ(count(all, "Many" + std::to_string(i) + cleared), 1u) << i;
    }
    EXPECT_LE(costs[1], costs[0]) << "exchanges for 10 records: " << costs[0] << ", for 300: " << costs[1];
  }
}

}  // namespace
}  // namespace tolve::testing

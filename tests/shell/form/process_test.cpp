// The process skeleton on the headless backend: slices per timer tick, the
// percentage, Cancel between slices, an empty view, and a failed write.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "form_fixture.h"
#include "platform/ui/window.h"
#include "shell/process/process.h"
#include "windows/ProgressWindow.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

namespace ctl = win::ProgressWindow;

// What a run showed: every percentage text in turn, the last text of the
// percentage line, and the window's title.
struct Shown {
  std::vector<std::string> percents;
  std::string last;
  std::string title;
};

// Blanks the state of every zip record in city order (optionally only those a
// filter takes, or measured in bytes).
class TestBlankStates : public Process {
 public:
  static inline Shown* shown = nullptr;
  static inline bool takeNone = false;
  static inline int64_t bytesPerCycle = 0;            // 0: 25 records a tick
  static inline std::vector<int>* perTick = nullptr;  // records changed by each tick
  // Just before Cancel is handled, with the number of records changed so far.
  static inline std::function<void(ui::Window&, int)> onCancel;
  TestBlankStates() : Process("TestBlankStates", ZIP) {
    setText("Blanking States");
    setOrder(&ZIP.KeyCity);
    if (bytesPerCycle)
      setMeasure(Measure::Bytes, Total::FileBytes, bytesPerCycle);
    else
      setMeasure(Measure::Records, Total::FileRecords, 25);
    if (wholeRun) setWholeRunTransaction();
    if (takeNone) {
      data::Filter none;
      none.predicate = [] { return false; };
      setFilter(std::move(none));
    }
  }
  static inline int exitAt = 0;  // leaves the procedure at this record (0: never)
  static inline bool wholeRun = false;
  static inline int failReadAt = 0;  // this read fails (0: none)
  int ProcessRecord() override {
    ++changed_;
    if (changed_ == exitAt) ExitProcedure();
    ZIP.State = "";
    return ZIP.put();
  }

 protected:
  int ReadNextItem(int64_t& amount) override {
    if (++reads_ == failReadAt) return data::setError(data::kFileSystemError, "ZIP", "NEXT");
    return Process::ReadNextItem(amount);
  }
  ui::AfterEvent HandleEvent() override {
    if (onCancel && ui::CurrentEvent() == ui::Event::Accepted && ui::CurrentEventControl() == 4)
      onCancel(*window(), changed_);
    const bool tick = ui::CurrentEvent() == ui::Event::Timer;
    const int before = changed_;
    const ui::AfterEvent after = Process::HandleEvent();
    if (tick && perTick && changed_ > before) perTick->push_back(changed_ - before);
    if (shown && window()) {
      const std::string pct = ui::GetProperty(*window(), 3, ui::PropText);
      if (shown->percents.empty() || shown->percents.back() != pct) shown->percents.push_back(pct);
      shown->last = pct;
      shown->title = ui::GetProperty(*window(), 0, ui::PropText);
    }
    return after;
  }

 private:
  int changed_ = 0;
  int reads_ = 0;
};

// Gives every item the same code: the second write breaks the unique key.
class TestSameItem : public Process {
 public:
  static inline Shown* shown = nullptr;
  TestSameItem() : Process("TestSameItem", INVENTOR) {
    setText("Renaming Items");
    setMeasure(Measure::Records, Total::FileRecords, 25);
  }
  int ProcessRecord() override {
    INVENTOR.Item = "SAME";
    return INVENTOR.put();
  }

 protected:
  ui::AfterEvent HandleEvent() override {
    const ui::AfterEvent after = Process::HandleEvent();
    if (shown && window()) shown->last = ui::GetProperty(*window(), 3, ui::PropText);
    return after;
  }
};

class Processes : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    registerProcedure<TestBlankStates>(registry, "TestBlankStates");
    registerProcedure<TestSameItem>(registry, "TestSameItem");
    TestBlankStates::shown = TestSameItem::shown = &shown_;
    TestBlankStates::takeNone = false;
    TestBlankStates::bytesPerCycle = 0;
    TestBlankStates::exitAt = 0;
    TestBlankStates::wholeRun = false;
    TestBlankStates::failReadAt = 0;
  }
  void TearDown() override {
    TestBlankStates::onCancel = nullptr;
    TestBlankStates::perTick = nullptr;
    TestBlankStates::shown = TestSameItem::shown = nullptr;
    FormTest::TearDown();
  }
  // Zip records "City00001".."CityNNNNN", each with state "IL", in one transaction.
  void fillZips(int count) {
    hold(ZIP);
    ASSERT_EQ(data::logout(2, {&ZIP}), 0);
    for (int i = 1; i <= count; ++i) {
      char city[16];
      std::snprintf(city, sizeof city, "City%05d", i);
      ZIP.clear();
      ZIP.City = city;
      ZIP.State = "IL";
      ASSERT_EQ(ZIP.add(), 0);
    }
    ASSERT_EQ(data::commit(), 0);
  }
  // The number of records whose state was blanked, and whether they are
  // exactly the first ones in city order.
  std::pair<int, bool> blanked() {
    ZipFile station;
    EXPECT_EQ(station.open(), 0);
    station.setKeyOrder(station.KeyCity);
    int count = 0;
    bool prefix = true, seenKept = false;
    while (station.next() == 0) {
      const bool blank = text::isBlank(station.State.text());
      if (blank) {
        ++count;
        if (seenKept) prefix = false;
      } else {
        seenKept = true;
      }
    }
    return {count, prefix};
  }

  Shown shown_;
};

TEST_F(Processes, CancelHalfWayLeavesExactlyTheFinishedSlicesChanged) {
  fillZips(10000);
  int atCancel = 0;
  std::string percentAtCancel;
  TestBlankStates::onCancel = [&](ui::Window& w, int changed) {
    atCancel = changed;
    percentAtCancel = ui::GetProperty(w, ctl::Progress_PctText, ui::PropText);
  };
  Script script;
  script.on("TestBlankStates").wait(200).press(ctl::Progress_Cancel);
  call(script, "TestBlankStates", Request::None);
  EXPECT_EQ(response(), Response::Cancelled);

  const auto [count, prefix] = blanked();
  EXPECT_EQ(count, atCancel);  // every change before the Cancel, nothing after it
  EXPECT_TRUE(prefix);
  EXPECT_GT(count, 0);
  EXPECT_LT(count, 10000);
  EXPECT_EQ(count % 25, 0);  // whole slices only
  // The percentage shown is that of the records read: the current record of
  // the next slice was read already.
  char expected[32];
  std::snprintf(expected, sizeof expected, "%3d%% Completed", std::min(100, (count + 1) * 100 / 10000));
  EXPECT_EQ(percentAtCancel, expected);
  EXPECT_NE(shown_.last, "Process Completed");
}

TEST_F(Processes, LeavingFromWithinASliceKeepsTheFinishedSlicesAndNoTransactionOpen) {
  fillZips(60);
  hold(ZIP);
  TestBlankStates::exitAt = 30;  // in the second slice
  Script script;
  call(script, "TestBlankStates", Request::None);
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_FALSE(data::inTransaction());
  EXPECT_EQ(blanked(), std::make_pair(25, true));
}

TEST_F(Processes, ARunToTheEndReportsItsPercentageAndCompletes) {
  fillZips(10000);
  Script script;  // nothing scripted: the timer runs the slices to the end
  call(script, "TestBlankStates", Request::None);
  EXPECT_EQ(response(), Response::Completed);
  EXPECT_EQ(blanked(), std::make_pair(10000, true));
  EXPECT_EQ(shown_.title, "Processing Records");
  EXPECT_EQ(shown_.last, "Process Completed");
  // Every whole percentage once, in order, from the first read to 100.
  ASSERT_GE(shown_.percents.size(), 3u);
  EXPECT_EQ(shown_.percents.front(), "0% Completed");
  EXPECT_EQ(shown_.percents[1], "  1% Completed");
  // (100 is reached in the last slice, which ends with "Process Completed".)
  EXPECT_EQ(shown_.percents[shown_.percents.size() - 2], " 99% Completed");
  EXPECT_EQ(shown_.percents.size(), 101u);
}

TEST_F(Processes, ASliceTakesTheRecordsThatMakeUpItsAmount) {
  // By records 25 a slice; by bytes, two and a half records' bytes make three
  // records a slice whatever a record's size. The last slice takes the rest.
  fillZips(60);
  struct Case {
    int64_t bytesPerCycle;
    std::vector<int> perTick;
  };
  const Case cases[] = {{0, {25, 25, 10}}, {ZIP.recordSize() * 5 / 2, std::vector<int>(20, 3)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytesPerCycle);
    TestBlankStates::bytesPerCycle = c.bytesPerCycle;
    std::vector<int> perTick;
    TestBlankStates::perTick = &perTick;
    Script script;
    call(script, "TestBlankStates", Request::None);
    EXPECT_EQ(response(), Response::Completed);
    EXPECT_EQ(shown_.last, "Process Completed");
    EXPECT_EQ(perTick, c.perTick);
  }
}

// A read that fails ends the run cancelled: the slices before it are kept,
// unless the run stands or falls whole.
TEST_F(Processes, AFailedReadKeepsTheFinishedSlicesOrNothingOfAWholeRun) {
  for (const auto& [whole, kept] : {std::pair{false, 39}, std::pair{true, 0}}) {
    SCOPED_TRACE(whole);
    fillZips(60);
    TestBlankStates::wholeRun = whole;
    TestBlankStates::failReadAt = 40;  // in the second slice
    Script script;
    script.on("TestBlankStates")
        .wait(1)
        .wait(1)
        .answerMessage(ui::ButtonOk, "attempting to access a record from the ZIP file");
    call(script, "TestBlankStates", Request::None);
    EXPECT_EQ(response(), Response::Cancelled);
    EXPECT_NE(shown_.last, "Process Completed");
    EXPECT_FALSE(data::inTransaction());
    EXPECT_EQ(blanked(), std::make_pair(kept, true));
    hold(ZIP);
    ASSERT_EQ(ZIP.empty(), 0);
  }
}

TEST_F(Processes, AViewWithNoRecordClosesAtOnceCancelled) {
  fillZips(3);
  TestBlankStates::takeNone = true;
  Script script;
  call(script, "TestBlankStates", Request::None);
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_EQ(shown_.last, "0% Completed");
  EXPECT_EQ(blanked().first, 0);
}

TEST_F(Processes, AFailedWriteIsReportedAndTheRunDoesNotClaimCompletion) {
  hold(INVENTOR);
  for (const char* item : {"A1", "B2", "C3"}) {
    INVENTOR.clear();
    INVENTOR.Item = item;
    ASSERT_EQ(INVENTOR.add(), 0);
  }
  Script script;
  script.on("TestSameItem")
      .wait(1)
      .answerMessage(ui::ButtonOk,
                     "An error was experienced when making changes to the Process:View file.  Error: Creates "
                     "Duplicate Key (40)");
  call(script, "TestSameItem", Request::None);
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_NE(shown_.last, "Process Completed");
  EXPECT_FALSE(data::inTransaction());
  // The write before the failure stays; the rest are untouched.
  EXPECT_EQ(rows<InventorFile>({"ITEM"}), (std::vector<std::string>{"SAME", "B2", "C3"}));
}

}  // namespace
}  // namespace tolve::testing

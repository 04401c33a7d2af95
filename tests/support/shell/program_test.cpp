#include "program_test.h"

#include <cstdio>
#include <numeric>

#include "platform/ui/runtime.h"
#include "platform/values/date.h"
#include "shell/dictionary/run_state.h"
#include "shell/registry/procedure_registry.h"
#include "tests/support/disk_syncs.h"

namespace tolve::testing {

void ProgramTest::SetUp() {
  folder_.emplace("program");
  dir_ = folder_->root();
  ASSERT_FALSE(dir_.empty());
  std::filesystem::create_directories(folder_->path());
  std::filesystem::create_directories(dir_ / "data");
  temporary_.emplace(dir_ / "tmp");
  data::setDataFolder((dir_ / "data").string());
  keepSyncsOffTheDisk();
  server_.emplace();
  ClearGlobals();
  ClearAllRecordBuffers();
  ResetRunState();
  data::clearError();
  ui::SetCurrentKeyCode(0);
}

void ProgramTest::TearDown() {
  for (data::RecordFile* f : dictionary().recordFiles())
    if (f->isOpen()) f->close();
  server_.reset();
  data::setDataFolder({});
  date::resetClock();
  temporary_.reset();
  folder_.reset();
}

void ShellTest::SetUp() {
  ProgramTest::SetUp();
  ui::installRegistry(&registry);
}

void ShellTest::TearDown() {
  ui::installRegistry(nullptr);
  ProgramTest::TearDown();
}

void ShellTest::call(ui::headless::Script& script, const char* name, Request request) {
  expectOk(ui::headless::run(script, [name, request] {
    globals().ProcedureRequest = request;
    CallProcedure(name);
  }));
}

std::vector<int64_t> addNumberedNames(int count, int step, const std::function<void(int)>& more) {
  // A step sharing a factor with the count would add some numbers twice and leave others out.
  EXPECT_EQ(std::gcd(step, count), 1) << "step " << step << " for " << count << " names";
  std::vector<int> numbers;
  numbers.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) numbers.push_back((i * step) % count + 1);
  const std::vector<int64_t> added = addRecords(MAIL, numbers, [&](int n) {
    char last[16];
    std::snprintf(last, sizeof last, "Last%02d", n);
    MAIL.LastName = last;
    MAIL.FirstName = "First" + std::to_string(n);
    if (more) more(n);
  });
  std::vector<int64_t> pointers(static_cast<size_t>(count) + 1, 0);
  for (size_t i = 0; i < numbers.size(); ++i) pointers[static_cast<size_t>(numbers[i])] = added[i];
  return pointers;
}

void addDraftClient() {
  addRecords(MAIL, std::vector<int>{1}, [](int) {
    MAIL.FirstName = "Nina";
    MAIL.LastName = "Smith";
    MAIL.CkeckName = "Nina Smith";
    MAIL.Transit = "071000013";
    MAIL.AccountNumber = "98765";
    MAIL.CheckNumber = "1001";
    MAIL.Amount.setText("40.00");
    MAIL.MonthlyAmount.setText("40.00");
    MAIL.DraftDay.setText("5");
    MAIL.Tab5 = "12";
  });
}

}  // namespace tolve::testing

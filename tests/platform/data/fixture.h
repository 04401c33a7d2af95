#pragma once
// A small record file and a fresh data folder per test (tests/support), its
// secret key file in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/record_file.h"
#include "platform/data/view.h"
#include "platform/os/secret.h"
#include "tests/support/data_folder.h"

// A test of what is SQLite's own (its files and their modes, its disk syncs,
// its query plans, kept connections): skipped in a server run.
#define TOLVE_SQLITE_ONLY(what) \
  if (tolve::testing::serverRun()) GTEST_SKIP() << "SQLite's own: " what

namespace tolve::data::testing {

class People : public RecordFile {
 public:
  explicit People(std::string storageName = {}) : RecordFile("PEOPLE", "PEO", std::move(storageName)) {
    field("NAME", Name);
    field("CITY", City);
    field("AMOUNT", Amount);
    field("DAY", Day);
    field("CODE", Code);
    field("CARD", Card, Protected);
    memo("NOTES", Notes);
    blob("PHOTO", Photo);
  }
  StringVariable Name{15};
  StringVariable City{10};
  DecimalVariable Amount{7, 2};
  LongVariable Day;
  StringVariable Code{6};
  StringVariable Card{20};
  MemoVariable Notes{100};
  BlobVariable Photo;
  Key& ByName = key("BYNAME", {Name}, Dup);
  Key& ByDayDesc = key("BYDAYDESC", {Descending(Day), Name}, Dup | Optional);
  Key& ByCode = key("BYCODE", {Code}, Unique | Optional);
  Key& ByCityAmount = key("BYCITYAMOUNT", {City, Descending(Amount)}, Dup);
};

class DataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.emplace("data");
    dir_ = folder_->path();
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { folder_.reset(); }

  // Creates and opens the file; fails the test otherwise.
  void createOpen(People& f) {
    ASSERT_EQ(f.create(), 0) << errorText() << " " << fileErrorText();
    ASSERT_EQ(f.open(), 0) << errorText() << " " << fileErrorText();
  }

  // Adds a record; returns its pointer.
  int64_t addPerson(People& f, std::string_view name, std::string_view city = "", int day = 0,
                    std::string_view code = "", const char* amount = "0") {
    f.clear();
    f.Name = name;
    f.City = city;
    f.Day = day;
    f.Code = code;
    f.Amount.setText(amount);
    EXPECT_EQ(f.add(), 0) << errorText();
    return f.recordPointer();
  }

  std::filesystem::path dir_;

 private:
  std::optional<tolve::testing::DataFolder> folder_;
};

// Reads a view to its end (or start) and lists the records' pointers.
inline std::vector<int64_t> readAll(View& v, bool forward = true) {
  std::vector<int64_t> out;
  while ((forward ? v.next() : v.previous()) == 0) out.push_back(v.file().recordPointer());
  return out;
}

}  // namespace tolve::data::testing

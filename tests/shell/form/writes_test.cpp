// The per-file delete and write routines: another station's change, a file
// held by another station past the wait, and the one table behind every
// file's named entry points.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "form_fixture.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

class Writes : public FormTest {};

TEST_F(Writes, EveryFileHasItsRoutinesWithItsDisplayName) {
  // Forms and processes find their file's routines through this table.
  const std::pair<data::RecordFile*, const char*> expected[] = {
      {&ZIP, "Zip"},         {&WEB, "Web"},           {&PAYEE, "Payee"},          {&PASSWORD, "PassWord"},
      {&ORDERS, "ORDERS"},   {&MAIL, "MAIL"},         {&INFORMAT, "Information"}, {&INVENTOR, "INVENTOR"},
      {&HELP, "Help"},       {&DYNALBLS, "DynaLbls"}, {&CHECKS, "Checks"},        {&CARDS, "Cards"},
      {&COMPANY, "COMPANY"}, {&BLANK, "Blank"},       {&AREACODE, "AreaCode"},
  };
  for (auto [file, name] : expected) {
    const FileRoutines* r = RoutinesFor(*file);
    ASSERT_NE(r, nullptr) << file->label();
    EXPECT_EQ(r->displayName, name);
    ASSERT_NE(r->deleteKey, nullptr);
    EXPECT_EQ(&r->deleteKey->file(), file);
    EXPECT_TRUE(r->transaction);
  }
  EXPECT_EQ(RoutinesFor(PLF), nullptr);
  // The order-form file has no keys and is written outside any transaction.
  const FileRoutines* form = RoutinesFor(VEKFORM);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->displayName, "VEKForm");
  EXPECT_EQ(form->deleteKey, nullptr);
  EXPECT_FALSE(form->transaction);
}

// The order-form file's pair: a record the cart rewrote since it was read is
// neither written over nor deleted (the cart's version is loaded for the write),
// and a record as read is written and deleted.
TEST_F(Writes, TheOrderFormPairLeavesWhatTheCartChangedMeanwhile) {
  const auto path = std::filesystem::path(data::dataFolder()) / "VEKFORM";
  auto cartWrites = [&](const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; };
  auto fileBytes = [&] {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  std::string rest;  // 48 blank fields
  for (int i = 0; i < 48; ++i) rest += ",\"\"";
  cartWrites("\"Ann\",\"Lee\"" + rest + "\r\n");
  hold(VEKFORM);
  ASSERT_EQ(VEKFORM.setRecordOrder(), 0);
  VEKFORM.watch();
  ASSERT_EQ(VEKFORM.next(), 0);
  cartWrites("\"Ann\",\"Cart\"" + rest + "\r\n");

  VEKFORM.City = "Mine";
  WriteResult put{}, again{}, del{}, second{};
  Script script;
  script.on("")
      .answerMessage(ui::ButtonOk, "Use the Ditto Button or Ctrl+' to recall your changes.")
      .answerMessage(ui::ButtonOk,
                     "(Record Changed By Another Station (89)) was experienced when attempting to delete a record from "
                     "the file VEKForm.");
  expectOk(ui::headless::run(script, [&] {
    put = PutVEKFORMRecord(1);
    EXPECT_EQ(std::string(VEKFORM.LastName.trimmed()), "Cart");
    EXPECT_EQ(std::string(VEKFORM.City.trimmed()), "");
    VEKFORM.City = "Mine";
    again = PutVEKFORMRecord(1);
    cartWrites("\"Bob\"" + rest + ",\"\"\r\n");
    del = DeleteVEKFORMRecord();
  }));
  EXPECT_EQ(put, WriteResult::ChangedElsewhere);
  EXPECT_EQ(again, WriteResult::Done);
  EXPECT_EQ(del, WriteResult::Failed);
  EXPECT_EQ(fileBytes(), "\"Bob\"" + rest + ",\"\"\r\n");
  ASSERT_EQ(VEKFORM.setRecordOrder(), 0);
  ASSERT_EQ(VEKFORM.next(), 0);
  Script none;
  expectOk(ui::headless::run(none, [&] { second = DeleteVEKFORMRecord(); }));
  EXPECT_EQ(second, WriteResult::Done);
  // The place of the deleted line is left blank (the file never gets shorter
  // under a cart that may be appending): no record.
  EXPECT_EQ(fileBytes().find_first_not_of(" \r\n"), std::string::npos) << fileBytes();
  ASSERT_EQ(VEKFORM.setRecordOrder(), 0);
  EXPECT_NE(VEKFORM.next(), 0);
  EXPECT_FALSE(data::inTransaction());
}

TEST_F(Writes, AnotherStationsChangeIsReportedAndItsVersionLoaded) {
  struct Case {
    const char* name;
    WriteResult (*put)(int);
    int offerRecall;
    const char* warning;
  };
  const Case cases[] = {
      {"MAIL, no recall", PutMAILRecord, 0, "This record was changed by another station."},
      {"MAIL, recall", PutMAILRecord, 1, "Use the Ditto Button or Ctrl+' to recall your changes."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hold(MAIL);
    MAIL.empty();
    MAIL.clear();
    MAIL.FirstName = "Anna";
    ASSERT_EQ(MAIL.add(), 0);
    ASSERT_EQ(MAIL.setRecordOrder(), 0);
    MAIL.watch();
    ASSERT_EQ(MAIL.next(), 0);

    MailFile station;
    ASSERT_EQ(station.open(), 0);
    ASSERT_EQ(station.getByPointer(MAIL.recordPointer()), 0);
    station.LastName = "Theirs";
    ASSERT_EQ(station.put(), 0);

    MAIL.LastName = "Mine";
    WriteResult first{}, second{};
    Script script;
    script.on("").answerMessage(ui::ButtonOk, c.warning);
    expectOk(ui::headless::run(script, [&] {
      first = c.put(c.offerRecall);
      EXPECT_EQ(std::string(text::trimRight(MAIL.LastName.text())), "Theirs");
      MAIL.LastName = "Mine again";
      second = c.put(c.offerRecall);  // watched again: no change since, so it writes
    }));
    EXPECT_EQ(first, WriteResult::ChangedElsewhere);
    EXPECT_EQ(second, WriteResult::Done);
    EXPECT_FALSE(data::inTransaction());
    ASSERT_EQ(station.getByPointer(MAIL.recordPointer()), 0);
    EXPECT_EQ(std::string(text::trimRight(station.LastName.text())), "Mine again");
  }
}

TEST_F(Writes, AFileHeldByAnotherStationIsReportedAndNothingChanges) {
  hold(ZIP);
  ZIP.clear();
  ZIP.City = "Salem";
  ASSERT_EQ(ZIP.add(), 0);
  ZipFile station;
  ASSERT_EQ(station.open(), 0);
  ASSERT_EQ(station.lock(1), 0);  // held past the routines' 2 seconds
  ZIP.City = "Changed";
  WriteResult put{}, del{};
  Script script;
  script.on("")
      .answerMessage(ui::ButtonOk,
                     ") attempting to frame the update transaction on Zip.  Update transaction cancelled.")
      .answerMessage(ui::ButtonOk,
                     ") attempting to frame the delete transaction on Zip.  Delete transaction cancelled.");
  expectOk(ui::headless::run(script, [&] {
    put = PutZIPRecord(1);
    del = DeleteZIPRecord();
  }));
  EXPECT_EQ(put, WriteResult::Failed);
  EXPECT_EQ(del, WriteResult::Failed);
  EXPECT_FALSE(data::inTransaction());
  station.unlock();
  ASSERT_EQ(station.setRecordOrder(), 0);
  ASSERT_EQ(station.next(), 0);
  EXPECT_EQ(std::string(text::trimRight(station.City.text())), "Salem");
}

}  // namespace
}  // namespace tolve::testing

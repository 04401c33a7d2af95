// The per-file delete and write routines: another station's change, a file
// held by another station past the wait, and the one table behind every
// file's named entry points.
#include <gtest/gtest.h>

#include "form_fixture.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

class Writes : public FormTest {};

TEST_F(Writes, EveryFileHasItsRoutinesWithItsDisplayName) {
  // Forms and processes find their file's routines through this table.
  const std::pair<data::RecordFile*, const char*> expected[] = {
      {&ZIP, "Zip"},           {&WEB, "Web"},         {&PAYEE, "Payee"},       {&PASSWORD, "PassWord"},
      {&ORDERS, "ORDERS"},     {&MAIL, "MAIL"},       {&INFORMAT, "Information"}, {&INVENTOR, "INVENTOR"},
      {&HELP, "Help"},         {&DYNALBLS, "DynaLbls"}, {&CHECKS, "Checks"},   {&CARDS, "Cards"},
      {&COMPANY, "COMPANY"},   {&BLANK, "Blank"},     {&AREACODE, "AreaCode"},
  };
  for (auto [file, name] : expected) {
    const FileRoutines* r = RoutinesFor(*file);
    ASSERT_NE(r, nullptr) << file->label();
    EXPECT_EQ(r->displayName, name);
    ASSERT_NE(r->deleteKey, nullptr);
    EXPECT_EQ(&r->deleteKey->file(), file);
  }
  EXPECT_EQ(RoutinesFor(PLF), nullptr);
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
      .answerMessage(ui::ButtonOk, ") attempting to frame the update transaction on Zip.  Update transaction cancelled.")
      .answerMessage(ui::ButtonOk, ") attempting to frame the delete transaction on Zip.  Delete transaction cancelled.");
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

// The form skeleton on the headless backend: insert, change and delete landing
// in the file, duplicate keys, another station's change, the closing question
// in each variant, auto-numbered inserts abandoned, and forms without a request.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>

#include "form_fixture.h"
#include "shell/claims/claims.h"
#include "shell/start/program.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"
#include "shell/registry/procedure_registry.h"
#include "tests/support/disk_syncs.h"
#include "windows/TestCheckForm.h"
#include "windows/TestItemForm.h"
#include "windows/TestZipForm.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;
using Rows = std::vector<std::string>;

namespace test_check_form = win::TestCheckForm;
namespace test_item_form = win::TestItemForm;
namespace test_zip_form = win::TestZipForm;

class Forms : public FormTest {
 protected:
  Rows zips() { return rows<ZipFile>({"CITY", "STATE", "ZIP"}); }
  Rows items() { return rows<InventorFile>({"ITEM", "DISC"}); }
  Rows checks() { return rows<ChecksFile>({"CHECKID", "PAYTO"}); }

  void addZip(const char* city, const char* state, const char* zip) {
    ZIP.clear();
    ZIP.City = city;
    ZIP.State = state;
    ZIP.Zip = zip;
    ASSERT_EQ(ZIP.add(), 0);
  }
  void addItem(const char* item, const char* disc) {
    INVENTOR.clear();
    INVENTOR.Item = item;
    INVENTOR.Disc = disc;
    ASSERT_EQ(INVENTOR.add(), 0);
  }
  // Reads the first record with change watching, as a browse does before it calls a form.
  static void readFirstWatched(data::RecordFile& f) {
    ASSERT_EQ(f.setRecordOrder(), 0);
    f.watch();
    ASSERT_EQ(f.next(), 0);
  }
};

TEST_F(Forms, InsertChangeAndDeleteLandInTheFile) {
  hold(ZIP);
  ZIP.clear();
  Script insert;
  insert.on("TestZipForm")
      .type(test_zip_form::ZIP_City, "Springfield")
      .type(test_zip_form::ZIP_State, "IL")
      .type(test_zip_form::ZIP_Zip, "62701")
      .press(test_zip_form::OK);
  call(insert, "TestZipForm", Request::Insert);
  EXPECT_EQ(response(), Response::Completed);
  EXPECT_EQ(zips(), Rows{"Springfield|IL|62701"});

  readFirstWatched(ZIP);
  Script change;
  change.on("TestZipForm").type(test_zip_form::ZIP_City, "Salem").press(test_zip_form::OK);
  call(change, "TestZipForm", Request::Change);
  EXPECT_EQ(response(), Response::Completed);
  EXPECT_EQ(zips(), Rows{"Salem|IL|62701"});

  // Delete: Cancel at the confirmation deletes nothing and opens no window; OK deletes.
  readFirstWatched(ZIP);
  Script refuse;
  refuse.on("").answerMessage(ui::ButtonCancel, "Press OK to confirm deletion");
  call(refuse, "TestZipForm", Request::Delete);
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_TRUE(refuse.opened().empty());
  EXPECT_EQ(zips(), Rows{"Salem|IL|62701"});

  Script confirm;
  confirm.on("").answerMessage(ui::ButtonOk, "Press OK to confirm deletion");
  call(confirm, "TestZipForm", Request::Delete);
  EXPECT_EQ(response(), Response::Completed);
  EXPECT_TRUE(zips().empty());
}

TEST_F(Forms, ChangeWithNothingEditedWritesNothing) {
  // Another station changes the record while the form is open; OK without an
  // edit must not write the form's stale copy over it.
  hold(ZIP);
  addZip("Springfield", "IL", "62701");
  readFirstWatched(ZIP);
  Script script;
  script.on("TestZipForm")
      .check([](ui::Window&) {
        ZipFile station;
        ASSERT_EQ(station.open(), 0);
        ASSERT_EQ(station.setRecordOrder(), 0);
        ASSERT_EQ(station.next(), 0);
        station.State = "MO";
        ASSERT_EQ(station.put(), 0);
      })
      .press(test_zip_form::OK);
  call(script, "TestZipForm", Request::Change);
  EXPECT_EQ(response(), Response::Completed);
  EXPECT_TRUE(script.messages().empty());
  EXPECT_EQ(zips(), Rows{"Springfield|MO|62701"});
}

TEST_F(Forms, DuplicateKeyWarnsAndKeepsTheUsersInput) {
  hold(INVENTOR);
  addItem("A1", "First");
  INVENTOR.clear();
  Script script;
  script.on("TestItemForm")
      .type(test_item_form::INV_Item, "a1")  // keys compare without regard to case
      .type(test_item_form::INV_Disc, "Second")
      .press(test_item_form::OK)
      .answerMessage(ui::ButtonOk, "Adding this record creates a duplicate entry for the key:INV:KEYITEM")
      .check([](ui::Window& w) {
        EXPECT_EQ(shown(w, test_item_form::INV_Item), "a1");
        EXPECT_EQ(shown(w, test_item_form::INV_Disc), "Second");
      })
      .type(test_item_form::INV_Item, "B2")
      .press(test_item_form::OK);
  call(script, "TestItemForm", Request::Insert);
  EXPECT_EQ(response(), Response::Completed);
  EXPECT_EQ(items(), (Rows{"A1|First", "B2|Second"}));
}

TEST_F(Forms, AnotherStationsChangeIsShownAndTheUsersEntriesCanBeRecalled) {
  hold(ZIP);
  addZip("Springfield", "IL", "62701");
  readFirstWatched(ZIP);
  Script script;
  script.on("TestZipForm")
      .type(test_zip_form::ZIP_City, "Mine")
      .check([](ui::Window&) {
        ZipFile station;
        ASSERT_EQ(station.open(), 0);
        ASSERT_EQ(station.setRecordOrder(), 0);
        ASSERT_EQ(station.next(), 0);
        station.City = "Theirs";
        station.State = "MO";
        ASSERT_EQ(station.put(), 0);
      })
      .press(test_zip_form::OK)
      .answerMessage(ui::ButtonOk, "Use the Ditto Button or Ctrl+' to recall your changes.")
      .check([this](ui::Window& w) {
        // The other station's version is on disk and on screen; the form stays open.
        EXPECT_EQ(zips(), Rows{"Theirs|MO|62701"});
        EXPECT_EQ(shown(w, test_zip_form::ZIP_City), "Theirs");
        EXPECT_EQ(shown(w, test_zip_form::ZIP_State), "MO");
      })
      .focus(test_zip_form::ZIP_City)
      .key(test_zip_form::ZIP_City, ui::KeyCtrlQuote)
      .check([](ui::Window& w) { EXPECT_EQ(shown(w, test_zip_form::ZIP_City), "Mine"); })
      .press(test_zip_form::OK);
  call(script, "TestZipForm", Request::Change);
  EXPECT_EQ(response(), Response::Completed);
  // Both stations' edits survive: the user's city over the other station's state.
  EXPECT_EQ(zips(), Rows{"Mine|MO|62701"});
}

TEST_F(Forms, ClosingAChangedFormAsksAndDoesWhatTheAnswerSays) {
  using V = Form::UnsavedChanges;
  struct Case {
    const char* name;
    V variant;
    bool edit = false;
    int answer = 0;  // 0: no question expected
    const char* question = nullptr;
    bool staysOpen = false;  // the answer keeps the form open (it is then left with Cancel)
    const char* stored;
    Response response;
  };
  const char* k23 = "Are you sure you want to cancel?";
  const char* k33 = "Do you want to save the changes to this record?";
  const Case cases[] = {
      {.name = "confirming, untouched", .variant = V::Confirming, .stored = "First", .response = Response::Cancelled},
      {.name = "confirming, Yes",
       .variant = V::Confirming,
       .edit = true,
       .answer = ui::ButtonYes,
       .question = k23,
       .stored = "First",
       .response = Response::Cancelled},
      {.name = "confirming, No",
       .variant = V::Confirming,
       .edit = true,
       .answer = ui::ButtonNo,
       .question = k23,
       .staysOpen = true,
       .stored = "First",
       .response = Response::Cancelled},
      {.name = "saving, Yes",
       .variant = V::Saving,
       .edit = true,
       .answer = ui::ButtonYes,
       .question = k33,
       .stored = "Edited",
       .response = Response::Completed},
      {.name = "saving, No",
       .variant = V::Saving,
       .edit = true,
       .answer = ui::ButtonNo,
       .question = k33,
       .stored = "First",
       .response = Response::Cancelled},
      {.name = "saving, Cancel",
       .variant = V::Saving,
       .edit = true,
       .answer = ui::ButtonCancel,
       .question = k33,
       .staysOpen = true,
       .stored = "First",
       .response = Response::Cancelled},
      {.name = "silent", .variant = V::Silent, .edit = true, .stored = "First", .response = Response::Cancelled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hold(INVENTOR);
    INVENTOR.empty();
    addItem("A1", "First");
    readFirstWatched(INVENTOR);
    TestItemForm::variant = c.variant;
    Script script;
    auto& form = script.on("TestItemForm");
    if (c.edit) form.type(test_item_form::INV_Disc, "Edited");
    form.close();
    if (c.answer) form.answerMessage(c.answer, c.question);
    if (c.staysOpen) {
      form.check([](ui::Window& w) { EXPECT_EQ(shown(w, test_item_form::INV_Disc), "Edited"); });
      // Leaving for good: the confirming question answered Yes, the saving one No.
      form.press(test_item_form::Cancel)
          .answerMessage(c.variant == V::Confirming ? ui::ButtonYes : ui::ButtonNo, c.question);
    }
    call(script, "TestItemForm", Request::Change);
    EXPECT_EQ(response(), c.response);
    EXPECT_EQ(items(), Rows{std::string("A1|") + c.stored});
    EXPECT_EQ(script.messages().size(), (c.answer ? 1u : 0u) + (c.staysOpen ? 1u : 0u));
  }
}

TEST_F(Forms, ANewRecordWithALateDefaultCountsAsChangedAndLeavingItAddsNothing) {
  hold(INVENTOR);
  TestItemForm::lateDescription = "Stamped";
  INVENTOR.clear();
  Script script;
  script.on("TestItemForm")
      .check([](ui::Window& w) { EXPECT_EQ(shown(w, test_item_form::INV_Disc), "Stamped"); })
      .press(test_item_form::Cancel)
      .answerMessage(ui::ButtonYes, "Are you sure you want to cancel?");
  call(script, "TestItemForm", Request::Insert);
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_TRUE(items().empty());
}

TEST_F(Forms, AutoNumberedInsertTakesTheNextNumberAndAnAbandonedOneLeavesNothingBehind) {
  hold(CHECKS);
  // An empty file gives number 1; the record is in the file while the form is open.
  CHECKS.clear();
  Script first;
  first.on("TestCheckForm")
      .check([this](ui::Window& w) {
        EXPECT_EQ(shown(w, test_check_form::CHE_CheckID), "1");
        EXPECT_EQ(checks(), Rows{"1|"});
      })
      .type(test_check_form::CHE_PayTo, "Acme")
      .press(test_check_form::OK);
  call(first, "TestCheckForm", Request::Insert);
  EXPECT_EQ(response(), Response::Completed);
  EXPECT_EQ(checks(), Rows{"1|Acme"});
  const int64_t acme = CHECKS.recordPointer();

  // Abandoned after another read of CHECKS moved the file's current record
  // to check 1 (a lookup that put the buffer back): the numbered record goes,
  // check 1 stays.
  CHECKS.clear();
  Script abandoned;
  abandoned.on("TestCheckForm")
      .check([this](ui::Window& w) {
        EXPECT_EQ(shown(w, test_check_form::CHE_CheckID), "2");
        EXPECT_EQ(checks(), (Rows{"1|Acme", "2|"}));
      })
      .type(test_check_form::CHE_PayTo, "Draft")
      .check([acme](ui::Window&) {
        RecordCopy keep(CHECKS);
        ASSERT_EQ(CHECKS.getByPointer(acme), 0);
        keep.restore(CHECKS);
      })
      .press(test_check_form::Cancel)
      .answerMessage(ui::ButtonNo, "Do you want to save the changes to this record?");
  call(abandoned, "TestCheckForm", Request::Insert);
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_EQ(checks(), Rows{"1|Acme"});

  // The next insert takes the same number again; left untouched it asks nothing.
  CHECKS.clear();
  Script again;
  again.on("TestCheckForm")
      .check([](ui::Window& w) { EXPECT_EQ(shown(w, test_check_form::CHE_CheckID), "2"); })
      .press(test_check_form::Cancel);
  call(again, "TestCheckForm", Request::Insert);
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_TRUE(again.messages().empty());
  EXPECT_EQ(checks(), Rows{"1|Acme"});
}

// A station numbers a check (the form's add at opening) and ends before the
// form is left (killed, crashed): the record it held was never saved. The
// next insert takes the number again, and a start takes such records away.
TEST_F(Forms, ANumberedRecordAStationLeftWhenItEndedIsTakenAway) {
  // Another station numbered a check and held it, then ended: its claim names
  // a process that runs no more.
  auto stationThatEnds = [](int number) {
    ChecksFile station;
    ASSERT_EQ(station.open(), 0);
    station.clear();
    station.CheckID.setNumber(Decimal(number));
    ASSERT_EQ(station.add(), 0);
    ASSERT_TRUE(HoldNumberedRecord(station, station.recordPointer()));
    storedRows("CLAIMS.TPS", "UPDATE {table} SET \"F_STATION\" = '999999999:1' WHERE \"F_PTR\" = " +
                                 std::to_string(station.recordPointer()));
  };
  hold(CHECKS);
  // A check of this station's own, held while its form is open, is never taken.
  CHECKS.clear();
  CHECKS.CheckID.setNumber(Decimal(1));
  ASSERT_EQ(CHECKS.add(), 0);
  ASSERT_TRUE(HoldNumberedRecord(CHECKS, CHECKS.recordPointer()));
  stationThatEnds(2);
  ASSERT_EQ(checks(), (Rows{"1|", "2|"}));
  CHECKS.clear();
  Script script;
  script.on("TestCheckForm")
      .check([](ui::Window& w) { EXPECT_EQ(shown(w, test_check_form::CHE_CheckID), "2"); })
      .type(test_check_form::CHE_PayTo, "Acme")
      .press(test_check_form::OK);
  call(script, "TestCheckForm", Request::Insert);
  EXPECT_EQ(checks(), (Rows{"1|", "2|Acme"}));

  stationThatEnds(3);
  EXPECT_EQ(checks(), (Rows{"1|", "2|Acme", "3|"}));
  DropRecordsEndedStationsLeft();
  EXPECT_EQ(checks(), (Rows{"1|", "2|Acme"}));
  // What was saved stays saved.
  DropRecordsEndedStationsLeft();
  EXPECT_EQ(checks(), (Rows{"1|", "2|Acme"}));
}

// The highest number takes every digit of its field: the form does not open,
// and its warning names the field that ran out.
TEST_F(Forms, ANumberPastItsFieldIsToldByTheFieldsName) {
  hold(CHECKS);
  CHECKS.clear();
  CHECKS.CheckID.setNumber(Decimal(9999999));
  ASSERT_EQ(CHECKS.add(), 0);
  CHECKS.clear();
  Script script;
  script.on("").answerMessage(ui::ButtonCancel,
                              "Attempts to automatically number this record have failed.  Error: the next number "
                              "does not fit its field CHE:CHECKID.");
  call(script, "TestCheckForm", Request::Insert);
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_EQ(checks(), Rows{"9999999|"});
}

// The claims file a station holds its numbered records in stays open between
// forms, but always is the one of the data folder in use: a file removed or
// another folder set is opened (made) anew, never written through the old one.
TEST_F(Forms, NumberedRecordsAreHeldInTheClaimsFileOfTheDataFolderInUse) {
  if (onServer()) GTEST_SKIP() << "SQLite's own: the claims file a folder holds, removed and made anew";
  auto heldIn = [](const std::filesystem::path& claims) {
    sqlite3* db = nullptr;
    std::string pointers;
    if (sqlite3_open_v2(claims.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
      sqlite3_exec(
          db, "SELECT F_PTR FROM rec ORDER BY F_PTR",
          [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) += std::string(values[0]) + " ";
            return 0;
          },
          &pointers, nullptr);
    sqlite3_close(db);
    return pointers;
  };
  ASSERT_TRUE(HoldNumberedRecord(CHECKS, 1));
  EXPECT_EQ(heldIn(dataPath("CLAIMS.TPS")), "1 ");

  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(dataPath(std::string("CLAIMS.TPS") + suffix));
  ASSERT_TRUE(HoldNumberedRecord(CHECKS, 2));
  EXPECT_EQ(heldIn(dataPath("CLAIMS.TPS")), "2 ");

  const std::filesystem::path other = dir_ / "other";
  std::filesystem::create_directory(other);
  const std::string folder = data::dataFolderPath();  // a copy: the setting changes below
  data::setDataFolder(other.string());
  const bool held = HoldNumberedRecord(CHECKS, 3);
  ReleaseNumberedRecord(CHECKS, 3);
  const bool heldAgain = HoldNumberedRecord(CHECKS, 4);
  data::setDataFolder(folder);
  EXPECT_TRUE(held && heldAgain);
  EXPECT_EQ(heldIn(other / "CLAIMS.TPS"), "4 ");
  ReleaseNumberedRecord(CHECKS, 2);
  EXPECT_EQ(heldIn(dataPath("CLAIMS.TPS")), "");
}

// Only the save of an auto-numbered insert waits for the disk, once, and
// makes the add that took its number durable with it; an abandoned insert
// waits for no disk either, nor does holding the numbered record in the
// claims file while the form is open. (Nothing reads the file through another station
// while syncs are counted: closing such a reader folds the log into the file.)
TEST_F(Forms, AnAutoNumberedInsertWaitsForTheDiskOnlyAtItsSave) {
  if (onServer()) GTEST_SKIP() << "SQLite's own: the disk syncs of the data folder's files";
  const std::string log = "CHECKS.TPS-wal";
  auto claimsSyncs = [](const DiskSyncs& disk) { return disk.syncs("CLAIMS.TPS") + disk.syncs("CLAIMS.TPS-wal"); };
  DiskSyncs disk;
  hold(CHECKS);
  CHECKS.clear();
  Script first;
  first.on("TestCheckForm").type(test_check_form::CHE_PayTo, "Acme").press(test_check_form::OK);
  call(first, "TestCheckForm", Request::Insert);

  disk.reset();
  CHECKS.clear();
  Script saved;
  saved.on("TestCheckForm")
      .check([&](ui::Window& w) {
        EXPECT_EQ(shown(w, test_check_form::CHE_CheckID), "2");
        EXPECT_EQ(disk.syncs(log), 0);
      })
      .type(test_check_form::CHE_PayTo, "Bolt")
      .press(test_check_form::OK);
  call(saved, "TestCheckForm", Request::Insert);
  EXPECT_EQ(response(), Response::Completed);
  EXPECT_EQ(disk.syncs(log), 1);
  EXPECT_FALSE(disk.unsynced(log));
  EXPECT_EQ(claimsSyncs(disk), 0);

  disk.reset();
  CHECKS.clear();
  Script abandoned;
  abandoned.on("TestCheckForm")
      .check([](ui::Window& w) { EXPECT_EQ(shown(w, test_check_form::CHE_CheckID), "3"); })
      .press(test_check_form::Cancel);
  call(abandoned, "TestCheckForm", Request::Insert);
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_EQ(disk.syncs(log), 0);
  EXPECT_EQ(claimsSyncs(disk), 0);
  EXPECT_EQ(checks(), (Rows{"1|Acme", "2|Bolt"}));
}

TEST_F(Forms, ADeleteWhoseRecordIsGoneDeletesNothingElse) {
  struct Case {
    const char* name;
    void (*lose)();  // how the record read for the delete went away
  };
  const Case cases[] = {
      {"deleted here before", [] { ASSERT_EQ(ZIP.erase(), 0); }},
      {"deleted by another station",
       [] {
         ZipFile station;
         ASSERT_EQ(station.open(), 0);
         ASSERT_EQ(station.getByPointer(ZIP.recordPointer()), 0);
         ASSERT_EQ(station.erase(), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hold(ZIP);
    ZIP.empty();
    addZip("Keep", "IL", "1");
    addZip("Gone", "MO", "2");
    c.lose();
    Script script;
    script.on("")
        .answerMessage(ui::ButtonOk, "Press OK to confirm deletion")
        .answerMessage(ui::ButtonOk, "when attempting to delete a record from the file Zip")
        .answerMessage(ui::ButtonNo, "An error was experienced deleting this record.");
    call(script, "TestZipForm", Request::Delete);
    EXPECT_EQ(response(), Response::Cancelled);
    EXPECT_EQ(zips(), Rows{"Keep|IL|1"});
  }
}

TEST_F(Forms, ADeleteTakesTheRecordAsItIsOnDiskEvenWhenAnotherStationChangedIt) {
  hold(ZIP);
  addZip("Keep", "IL", "1");
  addZip("Changed", "MO", "2");
  ASSERT_EQ(ZIP.setKeyOrder(ZIP.KeyCity), 0);
  ZIP.watch();
  ASSERT_EQ(ZIP.next(), 0);  // "Changed" comes first in city order
  {
    ZipFile station;
    ASSERT_EQ(station.open(), 0);
    ASSERT_EQ(station.getByPointer(ZIP.recordPointer()), 0);
    station.State = "KS";
    ASSERT_EQ(station.put(), 0);
  }
  Script script;
  script.on("").answerMessage(ui::ButtonOk, "Press OK to confirm deletion");
  call(script, "TestZipForm", Request::Delete);
  EXPECT_EQ(response(), Response::Completed);
  EXPECT_EQ(zips(), Rows{"Keep|IL|1"});
}

TEST_F(Forms, WithoutARequestTheFormEditsTheBufferAndWritesNothing) {
  hold(INVENTOR);
  addItem("A1", "First");
  readFirstWatched(INVENTOR);
  Script script;
  script.on("TestItemForm")
      .type(test_item_form::INV_Disc, "In place")
      .press(test_item_form::OK)
      .press(test_item_form::Cancel);
  call(script, "TestItemForm", Request::None);
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_TRUE(script.messages().empty());
  EXPECT_EQ(std::string(text::trimRight(INVENTOR.Disc.text())), "In place");
  EXPECT_EQ(items(), Rows{"A1|First"});
}

}  // namespace
}  // namespace tolve::testing

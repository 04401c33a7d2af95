// Protected fields: sealed at rest, clear in the buffer.
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include <sqlite3.h>

#include "fixture.h"
#include "platform/data/record_file_impl.h"
#include "tests/support/temp_dir.h"

namespace tolve::data::testing {
namespace {

class ProtectTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    createOpen(f);
  }
  // Every byte of the file, its journal and its WAL; on the server, every
  // row of the table as a plain session of the server reads it.
  std::string storedBytes() {
    std::string all;
    if (tolve::testing::onServer()) {
      for (const std::string& row : tolve::testing::storedRows(f, "SELECT t::text FROM {table} AS t")) all += row;
      return all;
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      if (entry.path().filename().string().rfind("PEOPLE.TPS", 0) != 0) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      all.append(std::istreambuf_iterator<char>(in), {});
    }
    return all;
  }
  std::string rawCard(int64_t rec) {
    const auto rows = tolve::testing::storedRows(f, "SELECT \"F_CARD\" FROM {table} WHERE rec=" + std::to_string(rec));
    return rows.empty() ? std::string() : rows[0];
  }
  // Another key than the folder's (made beside it): its bytes.
  std::string anotherKey() {
    os::setSecretKeyFileForTesting((dir_ / "another.key").string());
    EXPECT_TRUE(os::createSecretKey());
    os::setSecretKeyFileForTesting(keyFile().string());
    return tolve::testing::readBytes(dir_ / "another.key");
  }
  std::filesystem::path keyFile() const { return dir_ / "secret.key"; }
  void writeKey(const std::string& bytes) const {
    std::ofstream(keyFile(), std::ios::binary | std::ios::trunc) << bytes;
  }
  People f;
};

TEST_F(ProtectTest, ASecretIsNeverStoredInClearAndReadsBackInClear) {
  f.clear();
  f.Name = "Ann";
  f.Card = "s3cret!";
  ASSERT_EQ(f.add(), 0) << errorText();
  const int64_t rec = f.recordPointer();
  const int64_t blank = addPerson(f, "Ben");
  EXPECT_EQ(storedBytes().find("s3cret!"), std::string::npos);  // main file and WAL while open

  f.clear();
  ASSERT_EQ(f.getByPointer(rec), 0);
  EXPECT_EQ(f.Card.trimmed(), "s3cret!");
  EXPECT_EQ(rawCard(blank), "");  // a blank value stays blank

  // A full-width value: the sealed form is longer than the field and is kept whole.
  const std::string full = "4111 1111 1111 1111 ";
  f.Card = full;
  ASSERT_EQ(f.put(), 0);
  ASSERT_EQ(f.close(), 0);
  EXPECT_EQ(storedBytes().find("s3cret!"), std::string::npos);  // after the checkpoint too
  EXPECT_EQ(storedBytes().find("4111 1111"), std::string::npos);
  ASSERT_EQ(f.open(), 0);
  ASSERT_EQ(f.getByPointer(rec), 0);
  EXPECT_EQ(f.Card.value(), full);
  EXPECT_TRUE(os::isSealed(rawCard(rec)));
}

// A view may take a secret unopened: the read leaves the buffer's field as it
// was (never the sealed text) and a put of that read never writes it; the
// value kept from the row opens into its field when asked, once. A value that
// does not open comes back blank with 91, and a whole-record read opens as ever.
TEST_F(ProtectTest, ASecretTakenUnopenedOpensOnlyWhenPutBackAndIsNeverWrittenUnread) {
  const int64_t ann = addPerson(f, "Ann");
  ASSERT_EQ(f.getByPointer(ann), 0);
  f.Card = "4111 ann";
  ASSERT_EQ(f.put(), 0);
  const int64_t ben = addPerson(f, "Ben");
  ASSERT_EQ(f.getByPointer(ben), 0);
  f.Card = "5500 ben";
  ASSERT_EQ(f.put(), 0);
  const int64_t cy = addPerson(f, "Cy");  // no card
  const std::string sealedBen = rawCard(ben);

  View view(f);
  view.setOrder(&f.ByName);
  view.setColumns({&f.Name}, {&f.Card});
  ASSERT_EQ(view.open(), 0);
  f.Card = "held";
  std::vector<KeptSecret> kept(3);
  for (KeptSecret& k : kept) {
    ASSERT_EQ(view.next(), 0) << errorText();
    EXPECT_EQ(f.Card.trimmed(), "held");  // not read: as it was
    f.keepSecret(f.Card, k);
  }
  f.Name = "Cyd";
  ASSERT_EQ(f.put(), 0);  // the partial record: the name alone
  EXPECT_EQ(rawCard(cy), "");
  EXPECT_EQ(rawCard(ben), sealedBen);

  const std::pair<size_t, const char*> expected[] = {{1, "5500 ben"}, {0, "4111 ann"}, {2, ""}, {1, "5500 ben"}};
  for (const auto& [row, clear] : expected) {
    f.Card = "other";
    EXPECT_EQ(f.restoreSecret(f.Card, kept[row]), 0) << row;
    EXPECT_EQ(f.Card.trimmed(), clear) << row;
  }
  EXPECT_THROW(f.restoreSecret(f.Name, kept[0]), std::logic_error);
  EXPECT_THROW(f.keepSecret(f.Name, kept[0]), std::logic_error);
  EXPECT_THROW(view.setColumns({&f.Name}, {&f.City}), std::logic_error);

  // Ben's kept value is still sealed when its key is gone: blank and 91.
  ASSERT_EQ(view.setStart(), 0);
  ASSERT_EQ(view.next(), 0);
  ASSERT_EQ(view.next(), 0);
  KeptSecret benAgain;
  f.keepSecret(f.Card, benAgain);
  os::setSecretKeyFileForTesting((dir_ / "another.key").string());
  ASSERT_TRUE(os::createSecretKey());
  f.Card = "leftover";
  EXPECT_EQ(f.restoreSecret(f.Card, benAgain), kProtectedUnreadable);
  EXPECT_EQ(f.Card.trimmed(), "");
  EXPECT_EQ(f.restoreSecret(f.Card, kept[1]), 0);  // opened before: kept in clear
  EXPECT_EQ(f.Card.trimmed(), "5500 ben");

  // Whole records open as they are read.
  View whole(f);
  whole.setOrder(&f.ByName);
  ASSERT_EQ(whole.open(), 0);
  f.Card = "leftover";
  EXPECT_EQ(whole.next(), kProtectedUnreadable);
  EXPECT_EQ(f.Name.trimmed(), "Ann");
  EXPECT_EQ(f.Card.trimmed(), "");
}

TEST_F(ProtectTest, UnderAnotherKeyTheFieldIsAnErrorNeverGarbage) {
  f.clear();
  f.Name = "Ann";
  f.Card = "s3cret!";
  ASSERT_EQ(f.add(), 0);
  const int64_t rec = f.recordPointer();

  os::setSecretKeyFileForTesting((dir_ / "another.key").string());
  ASSERT_TRUE(os::createSecretKey());
  f.clear();
  f.Card = "leftover";
  EXPECT_EQ(f.getByPointer(rec), kProtectedUnreadable);
  EXPECT_EQ(errorText(), "Protected Field Cannot Be Read");
  EXPECT_FALSE(fileErrorText().empty());
  EXPECT_EQ(f.Card.trimmed(), "");  // neither the ciphertext nor the old value
  EXPECT_EQ(f.Name.trimmed(), "Ann");
  // The same through a view.
  View v(f);
  ASSERT_EQ(v.open(), 0);
  EXPECT_EQ(v.next(), kProtectedUnreadable);
  EXPECT_EQ(f.Card.trimmed(), "");
}

TEST_F(ProtectTest, ClearValuesFromBeforeAreReadAndProtectedAtTheNextWrite) {
  const int64_t rec = addPerson(f, "Old");
  tolve::testing::storedRows(f, "UPDATE {table} SET \"F_CARD\"='1234 5678' WHERE rec=1");
  ASSERT_EQ(f.getByPointer(rec), 0);
  EXPECT_EQ(f.Card.trimmed(), "1234 5678");
  ASSERT_EQ(f.put(), 0);
  EXPECT_TRUE(os::isSealed(rawCard(rec)));
  ASSERT_EQ(f.getByPointer(rec), 0);
  EXPECT_EQ(f.Card.trimmed(), "1234 5678");
}

TEST_F(ProtectTest, AFailedEncryptionWritesNothing) {
  const int64_t rec = addPerson(f, "Ann");
  std::ofstream(dir_ / "not-a-folder") << "x";
  os::setSecretKeyFileForTesting((dir_ / "not-a-folder" / "secret.key").string());
  f.clear();
  f.Name = "Ben";
  f.Card = "s3cret!";
  EXPECT_EQ(f.add(), kProtectedUnwritable);
  EXPECT_EQ(f.records(), 1);
  ASSERT_EQ(f.getByPointer(rec), 0);
  f.Card = "s3cret!";
  f.Name = "Changed";
  EXPECT_EQ(f.put(), kProtectedUnwritable);
  EXPECT_EQ(storedBytes().find("s3cret!"), std::string::npos);
  EXPECT_EQ(storedBytes().find("Changed"), std::string::npos);
}

// A missing key is never replaced by a new one while the folder holds values
// sealed under it, in this file or another; the messages name the folder;
// restoring the key reads every value again.
TEST_F(ProtectTest, AMissingKeyIsReportedAndNeverReplacedWhileValuesAreSealedUnderIt) {
  f.clear();
  f.Name = "Ann";
  f.Card = "4111 1111";
  ASSERT_EQ(f.add(), 0);
  const int64_t ann = f.recordPointer();
  const std::filesystem::path key = dir_ / "secret.key";
  const std::filesystem::path kept = dir_ / "kept.key";
  std::filesystem::rename(key, kept);

  People other("OTHER.TPS");  // holds no sealed value of its own
  createOpen(other);
  for (People* file : {&f, &other}) {
    SCOPED_TRACE(file->storageName());
    file->clear();
    file->Name = "Ben";
    file->Card = "5500 0000";
    EXPECT_EQ(file->add(), kProtectedUnwritable);
    EXPECT_NE(fileErrorText().find("missing"), std::string::npos) << fileErrorText();
    EXPECT_NE(fileErrorText().find(dir_.string()), std::string::npos) << fileErrorText();
    EXPECT_FALSE(std::filesystem::exists(key));
  }
  EXPECT_EQ(f.records(), 1);
  EXPECT_EQ(other.records(), 0);
  // The rest of the record reads; the protected field is blank and reported.
  EXPECT_EQ(f.getByPointer(ann), kProtectedUnreadable);
  EXPECT_EQ(f.Name.trimmed(), "Ann");
  EXPECT_NE(fileErrorText().find(dir_.string()), std::string::npos) << fileErrorText();
  EXPECT_GT(addPerson(other, "Plain"), 0);  // a record without a protected value is stored

  std::filesystem::rename(kept, key);
  ASSERT_EQ(f.getByPointer(ann), 0);
  EXPECT_EQ(f.Card.trimmed(), "4111 1111");
  f.Card = "4111 2222";
  ASSERT_EQ(f.put(), 0) << fileErrorText();
}

// A key file replaced by another key: nothing is sealed under it, in this file
// or any other of the folder, until the right key is back.
TEST_F(ProtectTest, AKeyThatDoesNotMatchTheFolderSealsNothing) {
  f.clear();
  f.Name = "Ann";
  f.Card = "4111 1111";
  ASSERT_EQ(f.add(), 0);
  const int64_t ann = f.recordPointer();
  People other("OTHER.TPS");
  createOpen(other);

  const std::string original = tolve::testing::readBytes(keyFile());
  writeKey(anotherKey());

  EXPECT_EQ(f.getByPointer(ann), kProtectedUnreadable);
  f.Card = "5500 0000";
  EXPECT_EQ(f.put(), kProtectedUnwritable);
  EXPECT_NE(fileErrorText().find("does not match"), std::string::npos) << fileErrorText();
  EXPECT_NE(fileErrorText().find(dir_.string()), std::string::npos) << fileErrorText();
  other.clear();
  other.Name = "Ben";
  other.Card = "5500 0000";
  EXPECT_EQ(other.add(), kProtectedUnwritable);
  EXPECT_EQ(other.records(), 0);

  writeKey(original);
  ASSERT_EQ(f.getByPointer(ann), 0);
  EXPECT_EQ(f.Card.trimmed(), "4111 1111");
  EXPECT_EQ(other.add(), 0) << fileErrorText();
  ASSERT_EQ(other.getByPointer(other.recordPointer()), 0);
  EXPECT_EQ(other.Card.trimmed(), "5500 0000");
}

// In a write transaction the key is checked at the first seal, not at each:
// a key file replaced after it still seals nothing, and a rollback to the
// mark that took the file's first seal and its key check with it leaves the
// next seal to write the check again.
TEST_F(ProtectTest, InATransactionAKeyCheckedOnceStillCatchesAReplacedKey) {
  const auto sealIn = [&](const char* name, const char* card) {
    f.clear();
    f.Name = name;
    f.Card = card;
    return f.add();
  };
  ASSERT_EQ(logout(1, {&f}), 0);
  ASSERT_EQ(markTransaction(), 0);
  ASSERT_EQ(sealIn("Ann", "4111 1111"), 0) << fileErrorText();
  ASSERT_EQ(rollbackToMark(), 0);
  ASSERT_EQ(sealIn("Ben", "5500 0000"), 0) << fileErrorText();
  ASSERT_EQ(commit(), 0) << fileErrorText();
  EXPECT_FALSE(f.impl().conn->meta("keycheck").empty()) << "the file's first seal wrote no key check";

  const std::string original = tolve::testing::readBytes(keyFile());
  const std::string another = anotherKey();
  ASSERT_EQ(logout(1, {&f}), 0);
  ASSERT_EQ(sealIn("Cid", "6011 0000"), 0) << fileErrorText();
  writeKey(another);
  EXPECT_EQ(sealIn("Dan", "3400 0000"), kProtectedUnwritable);
  EXPECT_NE(fileErrorText().find("does not match"), std::string::npos) << fileErrorText();
  writeKey(original);
  EXPECT_EQ(sealIn("Eve", "3700 0000"), 0) << fileErrorText();
  ASSERT_EQ(commit(), 0) << fileErrorText();
  EXPECT_EQ(f.records(), 3);
}

// Two stations with settings folders of their own and no key seal the first
// values of a new file at the same moment, again and again: every round ends
// with one key, under which every value stored opens, and a station told its
// write succeeded finds it there. The other station writes no protected value
// and makes no key of its own.
TEST_F(DataTest, TwoStationsSealingANewFilesFirstValuesAtOnceEndWithOneKey) {
  constexpr int kRounds = 40;
  constexpr int kValues = 3;
  int twoKeys = 0, unopened = 0, toldButMissing = 0, keysMade = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::filesystem::path folder = dir_ / ("round" + std::to_string(round));
    std::filesystem::create_directory(folder);
    setDataFolder(folder.string());
    {
      People made;
      if (tolve::testing::onServer()) made.remove();  // the data set's table, new each round
      ASSERT_EQ(made.create(), 0);
    }
    const std::string keys[2] = {(folder / "a.key").string(), (folder / "b.key").string()};
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    pid_t stations[2];
    for (int side = 0; side < 2; ++side) {
      stations[side] = ::fork();
      ASSERT_GE(stations[side], 0);
      if (stations[side] == 0) {
        // A station: its own key file (none yet), the shared folder; the exit
        // status is the number of values it was told were stored.
        os::setSecretKeyFileForTesting(keys[side]);
        People station;
        char c = 0;
        if (station.open() != 0 || ::write(ready[1], "r", 1) != 1 || ::read(go[0], &c, 1) != 1) ::_exit(100);
        int stored = 0;
        for (int i = 0; i < kValues; ++i) {
          station.clear();
          station.Name = std::string(1, "ab"[side]) + std::to_string(i);
          station.Card = "card " + std::string(1, "ab"[side]) + std::to_string(i);
          const int rc = station.add();
          if (rc == kNoError)
            ++stored;
          else if (rc != kProtectedUnwritable)
            ::_exit(101);
        }
        station.close();
        ::_exit(stored);
      }
    }
    char c = 0;
    for (int side = 0; side < 2; ++side) ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(::write(go[1], "gg", 2), 2);
    int told = 0;
    for (pid_t station : stations) {
      int status = 0;
      ASSERT_EQ(::waitpid(station, &status, 0), station);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= kValues) << "a station failed";
      told += WEXITSTATUS(status);
    }
    for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);

    // The stored values, the file's key check last, and the key each opens under (-1: neither).
    People file;
    std::vector<std::string> stored = tolve::testing::storedRows(
        file, "SELECT \"F_CARD\" FROM {table} UNION ALL SELECT value FROM {notes} WHERE name='keycheck'");
    ASSERT_FALSE(stored.empty()) << "no key check";
    std::vector<int> opensUnder;
    for (const std::string& value : stored) {
      opensUnder.push_back(-1);
      for (int side = 0; side < 2; ++side) {
        if (!std::filesystem::exists(keys[side])) continue;
        os::setSecretKeyFileForTesting(keys[side]);
        if (os::openSecret(value)) opensUnder.back() = side;
      }
    }
    os::setSecretKeyFileForTesting((dir_ / "secret.key").string());
    const int fileKey = opensUnder.back();
    const int values = static_cast<int>(stored.size()) - 1;
    int notUnderFileKey = 0;
    for (int i = 0; i < values; ++i) notUnderFileKey += opensUnder[static_cast<size_t>(i)] != fileKey;
    const int made = static_cast<int>(std::filesystem::exists(keys[0])) + std::filesystem::exists(keys[1]);
    keysMade += made;
    twoKeys += notUnderFileKey > 0;
    unopened += notUnderFileKey;
    toldButMissing += values != told;
    EXPECT_EQ(made, 1);
    EXPECT_GE(fileKey, 0);
    EXPECT_EQ(notUnderFileKey, 0);
    EXPECT_EQ(values, told);
  }
  std::printf(
      "key race, %d rounds: %d ended with values under two keys; %d values did not open under the file's key; %d "
      "rounds where a station was told of a write not stored; %d keys made\n",
      kRounds, twoKeys, unopened, toldButMissing, keysMade);
}

}  // namespace
}  // namespace tolve::data::testing

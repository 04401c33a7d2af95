// Protected fields: sealed at rest, clear in the buffer.
#include <fstream>
#include <iterator>

#include <sqlite3.h>

#include "fixture.h"

namespace tolve::data::testing {
namespace {

class ProtectTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    createOpen(f);
  }
  // Every byte of the file, its journal and its WAL.
  std::string storedBytes() {
    std::string all;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      if (entry.path().filename().string().rfind("PEOPLE.TPS", 0) != 0) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      all.append(std::istreambuf_iterator<char>(in), {});
    }
    return all;
  }
  std::string rawCard(int64_t rec) {
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(f.handle(), "SELECT F_CARD FROM rec WHERE rec=?1", -1, &s, nullptr), SQLITE_OK);
    sqlite3_bind_int64(s, 1, rec);
    std::string out;
    if (sqlite3_step(s) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    return out;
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

TEST_F(ProtectTest, UnderAnotherKeyTheFieldIsAnErrorNeverGarbage) {
  f.clear();
  f.Name = "Ann";
  f.Card = "s3cret!";
  ASSERT_EQ(f.add(), 0);
  const int64_t rec = f.recordPointer();

  os::setSecretKeyFileForTesting((dir_ / "another.key").string());
  ASSERT_TRUE(os::sealSecret("make the other key"));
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
  ASSERT_EQ(sqlite3_exec(f.handle(), "UPDATE rec SET F_CARD='1234 5678' WHERE rec=1", nullptr, nullptr, nullptr),
            SQLITE_OK);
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

}  // namespace
}  // namespace tolve::data::testing

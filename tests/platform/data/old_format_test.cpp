// Files of the first format, whose text columns held Windows-1252 (made by
// the program before text at rest was UTF-8: old_format/LEDGER.TPS, with the
// key that seals its protected values): converted once, at their first
// opening, in one transaction after a copy is kept beside; a conversion that
// fails or is interrupted leaves a file that opens.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <fstream>
#include <iterator>
#include <thread>

#include "fixture.h"
#include "platform/data/conversion.h"
#include "platform/data/sqlite/sqlite_engine.h"
#include "platform/values/text.h"

namespace tolve::data::testing {
namespace {

// The layout the fixture was written with.
class Ledger : public RecordFile {
 public:
  Ledger() : RecordFile("LEDGER", "LED") {}
  StringVariable& Name = field("NAME", StringVariable{20});
  StringVariable& City = field("CITY", StringVariable{15});
  StringVariable& Code = field("CODE", StringVariable{6});
  DecimalVariable& Amount = field("AMOUNT", DecimalVariable{9, 2});
  StringVariable& Card = field("CARD", StringVariable{24}, Protected);
  StringVariable& Account = field("ACCOUNT", StringVariable{20}, Protected);
  MemoVariable& Notes = memo("NOTES", MemoVariable{200});
  Key& ByName = key("BYNAME", {Name}, Dup);
  Key& ByCityName = key("BYCITYNAME", {City, Descending(Name)}, Dup);
  Key& ByCode = key("BYCODE", {Code}, Unique | Optional);
};

// The fixture's records, by pointer from 1, as the program wrote them.
struct Record {
  const char* name;
  const char* city;
  const char* code;
  const char* amount;
  const char* card;
  const char* account;
  const char* notes;
};
const Record kRecords[] = {
    {"\xC9mile Zola", "Paris", "\xE9t\xE9", "12.50", "4111 1111 1111 1111", "000123456789",
     "Caf\xE9 au lait\r\nna\xEFve r\xE9sum\xE9"},
    {"zo\xEB", "K\xF6ln", "Z1", "0.99", "", "", ""},
    {"J\xF6rg M\xFCller", "M\xFCnchen",
     "\xC4"
     "bc",
     "1000.00", "5500 0000 0000 0004", "9876543210", "\x80 100, \x93quoted\x94 \x96 dash"},
    {"JORG", "Bern", "", "3.00", "", "", "plain"},
    {"j\xD6RG m\xDCLLER", "m\xFCnchen",
     "\xE4"
     "bd",
     "7.25", "", "111", "lower"},
    {"\x8A\xE1rka", "Praha",
     "\x9A"
     "a",
     "8.00", "3782 822463 10005", "", "\x8A and \x9A"},
    {"Zeno", "Z\xFCrich", "zz", "1.00", "", "", ""},
    {"\xC5sa", "\xC5re",
     "\xE5"
     "1",
     "2.00", "", "", "\xDF\xFF"},
    {"\xE9mile", "paris", "", "4.00", "", "", ""},
    {"Ana", "Paris", "an", "5.00", "", "", "trailing   "},
};
// The fixture's key orders once converted: accented letters with their base
// letter ("\xC5sa" after "Ana", "\xC9mile" before "JORG"), case ignored.
const std::vector<int64_t> kByName = {10, 8, 9, 1, 4, 3, 5, 6, 7, 2};
const std::vector<int64_t> kByCityName = {8, 4, 2, 3, 5, 1, 9, 10, 6, 7};
const std::vector<int64_t> kByCode = {8, 3, 5, 10, 1, 6, 2, 7};

std::string bytesOf(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// One value of the file read with SQLite alone ("" when there is none).
std::string rawValue(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string out;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
      out.assign(static_cast<const char*>(sqlite3_column_blob(s, 0)), static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return out;
}

// What SQLite finds checking the file through its open connection.
std::string integrityOf(RecordFile& f) {
  sqlite3_stmt* s = nullptr;
  std::string out;
  if (sqlite3_prepare_v2(data::sqlite::handle(f), "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK)
    while (sqlite3_step(s) == SQLITE_ROW) out += reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  sqlite3_finalize(s);
  return out;
}

class OldFormatTest : public DataTest {
 protected:
  void SetUp() override {
    TOLVE_SQLITE_ONLY("the first file format");
    DataTest::SetUp();
    const std::filesystem::path from = std::filesystem::path(TOLVE_SOURCE_DIR) / "tests/platform/data/old_format";
    std::filesystem::copy_file(from / "LEDGER.TPS", file());
    std::filesystem::copy_file(from / "secret.key", dir_ / "secret.key");
    std::filesystem::permissions(dir_ / "secret.key",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
  std::filesystem::path file() const { return dir_ / "LEDGER.TPS"; }
  std::filesystem::path copy() const { return dir_ / "LEDGER.TPS.format1"; }

  // Every record as the fixture holds it, its sealed values opened, and every key order.
  void expectTheFixturesRecords(Ledger& f) {
    ASSERT_EQ(f.records(), 10);
    for (int64_t rec = 1; rec <= 10; ++rec) {
      SCOPED_TRACE("record " + std::to_string(rec));
      const Record& r = kRecords[rec - 1];
      ASSERT_EQ(f.getByPointer(rec), 0) << errorText() << " " << fileErrorText();
      EXPECT_EQ(f.Name.trimmed(), r.name);
      EXPECT_EQ(f.City.trimmed(), r.city);
      EXPECT_EQ(f.Code.trimmed(), r.code);
      EXPECT_EQ(f.Amount.text(), r.amount);
      EXPECT_EQ(f.Card.trimmed(), r.card);
      EXPECT_EQ(f.Account.trimmed(), r.account);
      EXPECT_EQ(f.Notes.value(), r.notes);
    }
    const std::pair<const Key*, const std::vector<int64_t>*> orders[] = {
        {&f.ByName, &kByName}, {&f.ByCityName, &kByCityName}, {&f.ByCode, &kByCode}};
    for (const auto& [key, expected] : orders) {
      View v(f);
      v.setOrder(key);
      ASSERT_EQ(v.open(), 0);
      EXPECT_EQ(readAll(v), *expected) << key->label();
    }
    // A key value found by the key, whatever its case.
    f.clear();
    f.Name = "j\xF6rg m\xFCller";
    ASSERT_EQ(f.get(f.ByName), 0);
    EXPECT_EQ(f.recordPointer(), 3);
  }
};

TEST_F(OldFormatTest, AFileOfTheFirstFormatIsConvertedOnceAtItsFirstOpening) {
  // The conversion says how far it is, by the file's name: from 0 up to 100.
  std::vector<std::pair<std::string, int>> said;
  setConversionProgress([&](const std::string& name, int percent) { said.emplace_back(name, percent); });
  struct Unhook {
    ~Unhook() { setConversionProgress({}); }
  } unhook;
  {
    Ledger f;
    ASSERT_EQ(f.open(), 0) << errorText() << " " << fileErrorText();
    ASSERT_GE(said.size(), 3u);
    EXPECT_EQ(said.front(), std::make_pair(std::string("LEDGER.TPS"), 0));
    EXPECT_EQ(said.back(), std::make_pair(std::string("LEDGER.TPS"), 100));
    for (size_t i = 1; i < said.size(); ++i) EXPECT_GT(said[i].second, said[i - 1].second);
    said.clear();
    expectTheFixturesRecords(f);
    // Writes go on as ever, in the file's new form.
    f.clear();
    f.Name = "\xC9lise";
    f.Card = "6011 0000";
    ASSERT_EQ(f.add(), 0) << fileErrorText();
    ASSERT_EQ(f.close(), 0);
  }
  // The copy as it was, kept beside; the file says its format, its text is UTF-8.
  EXPECT_EQ(rawValue(copy(), "SELECT value FROM meta WHERE name='format'"), "1");
  EXPECT_EQ(rawValue(copy(), "SELECT F_NAME FROM rec WHERE rec=1"), "\xC9mile Zola");
  EXPECT_EQ(rawValue(file(), "SELECT value FROM meta WHERE name='format'"), "3");
  EXPECT_EQ(rawValue(file(), "SELECT F_NAME FROM rec WHERE rec=1"), text::toUtf8("\xC9mile Zola"));
  EXPECT_EQ(rawValue(file(), "SELECT F_NOTES FROM rec WHERE rec=3"), text::toUtf8(kRecords[2].notes));

  // A second opening converts nothing: no copy is made again, nothing changes.
  std::filesystem::remove(copy());
  closeKeptConnections();
  Ledger again;
  ASSERT_EQ(again.open(), 0) << fileErrorText();
  EXPECT_EQ(again.records(), 11);
  EXPECT_FALSE(std::filesystem::exists(copy()));
  again.clear();
  again.Name = "\xC9lise";
  ASSERT_EQ(again.get(again.ByName), 0);
  EXPECT_EQ(again.Card.trimmed(), "6011 0000");
  EXPECT_EQ(again.Name.trimmed(), "\xC9lise");
  EXPECT_TRUE(said.empty());
}

// A conversion that cannot be done leaves the file as it was and says why:
// the copy cannot be kept, or another station holds the file.
TEST_F(OldFormatTest, AConversionThatFailsLeavesTheFileUntouchedAndSaysSo) {
  struct Case {
    const char* what;
    std::function<std::function<void()>()> hinder;  // returns what lifts the hindrance
    const char* said;
  };
  sqlite3* other = nullptr;
  const Case cases[] = {
      {"the copy cannot be made",
       [&] {
         const std::filesystem::path part = copy().string() + ".part";
         std::filesystem::create_directory(part);
         std::ofstream(part / "in the way") << "x";
         return std::function<void()>([part] { std::filesystem::remove_all(part); });
       },
       "its copy could not be kept"},
      {"another station is writing",
       [&] {
         EXPECT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
         EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
         return std::function<void()>([&] {
           sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
           sqlite3_close(other);
         });
       },
       "in use"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto lift = c.hinder();
    {
      Ledger f;
      EXPECT_NE(f.open(), 0);
      EXPECT_FALSE(f.isOpen());
      const std::string said = fileErrorText();
      EXPECT_NE(said.find("could not be converted"), std::string::npos) << said;
      EXPECT_NE(said.find(c.said), std::string::npos) << said;
      EXPECT_NE(said.find("left as it was"), std::string::npos) << said;
    }
    lift();
    closeKeptConnections();
    EXPECT_EQ(rawValue(file(), "SELECT value FROM meta WHERE name='format'"), "1");
    EXPECT_EQ(rawValue(file(), "SELECT F_NAME FROM rec WHERE rec=1"), "\xC9mile Zola");
  }
  // Once nothing hinders it, the file is converted.
  Ledger f;
  ASSERT_EQ(f.open(), 0) << fileErrorText();
  expectTheFixturesRecords(f);
}

// A file another station holds open, whose log holds a change the file
// itself does not yet: the copy kept beside is the file as that station
// sees it, the change included, and so is the converted file.
TEST_F(OldFormatTest, TheCopyKeptBesideHoldsWhatTheLogHolds) {
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(other, "PRAGMA wal_autocheckpoint=0; UPDATE rec SET F_NOTES = CAST(X'4C6F67E9' AS TEXT) WHERE rec=2",
                   nullptr, nullptr, nullptr),
      SQLITE_OK);
  ASSERT_GT(std::filesystem::file_size(file().string() + "-wal"), 0u);
  {
    Ledger f;
    ASSERT_EQ(f.open(), 0) << fileErrorText();
    ASSERT_EQ(f.getByPointer(2), 0);
    EXPECT_EQ(f.Notes.value(), "Log\xE9");
  }
  sqlite3_close(other);
  closeKeptConnections();
  EXPECT_EQ(rawValue(copy(), "SELECT F_NOTES FROM rec WHERE rec=2"), "Log\xE9");
  EXPECT_EQ(rawValue(copy(), "SELECT value FROM meta WHERE name='format'"), "1");
  EXPECT_EQ(rawValue(copy(), "SELECT F_NAME FROM rec WHERE rec=1"), "\xC9mile Zola");
  EXPECT_EQ(rawValue(file(), "SELECT F_NOTES FROM rec WHERE rec=2"), text::toUtf8("Log\xE9"));
}

// A large file of the first format, made as the program made them: the
// fixture with many more records, written under the collation of then.
void makeLargeOldFile(const std::filesystem::path& file, int records) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_create_collation_v2(
      db, "TOLVE", SQLITE_UTF8, nullptr,
      [](void*, int n1, const void* p1, int n2, const void* p2) {
        return text::compareStoredByCharacter(std::string_view(static_cast<const char*>(p1), static_cast<size_t>(n1)),
                                              std::string_view(static_cast<const char*>(p2), static_cast<size_t>(n2)));
      },
      nullptr);
  ASSERT_EQ(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO rec(F_NAME, F_CITY, F_NOTES) VALUES(?1, ?2, ?3)", -1, &s, nullptr),
            SQLITE_OK);
  for (int i = 0; i < records; ++i) {
    const std::string name = std::string(i % 2 ? "J\xF6rg " : "\xC9mile ") + std::to_string(i);
    const std::string city = i % 3 ? "K\xF6ln" : "M\xFCnchen";
    const std::string notes = "Caf\xE9 n\xB0 " + std::to_string(i);
    sqlite3_bind_text(s, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, city.data(), static_cast<int>(city.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 3, notes.data(), static_cast<int>(notes.size()), SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(s), SQLITE_DONE);
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);
  ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

// A station killed while it converts a large file, at several moments: the
// file opens after, every record in it, in the key's order. The kills are
// spread over a whole conversion's time here, so a file of a few thousand
// records has them land anywhere in it as a larger one would.
TEST_F(OldFormatTest, AConversionKilledOnTheWayLeavesAFileThatOpens) {
  constexpr int kAdded = 6000;
  makeLargeOldFile(file(), kAdded);
  const std::string large = bytesOf(file());
  // How long a whole conversion takes here, to spread the kills over it.
  const auto began = std::chrono::steady_clock::now();
  {
    Ledger f;
    ASSERT_EQ(f.open(), 0) << fileErrorText();
  }
  const auto whole = std::chrono::steady_clock::now() - began;
  for (int round = 1; round <= 4; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round));
    closeKeptConnections();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file().string() + suffix);
    std::filesystem::remove(copy());
    std::ofstream(file(), std::ios::binary) << large;
    const pid_t station = ::fork();
    ASSERT_GE(station, 0);
    if (station == 0) {
      Ledger f;
      f.open();
      ::_exit(0);
    }
    std::this_thread::sleep_for(whole * round / 5);
    ::kill(station, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(station, &status, 0), station);
    Ledger f;
    ASSERT_EQ(f.open(), 0) << fileErrorText();
    EXPECT_EQ(f.records(), 10 + kAdded);
    EXPECT_EQ(rawValue(file(), "SELECT value FROM meta WHERE name='format'"), "3");
    EXPECT_EQ(integrityOf(f), "ok");
    View v(f);
    v.setOrder(&f.ByName);
    ASSERT_EQ(v.open(), 0);
    ASSERT_EQ(v.next(), 0);
    EXPECT_EQ(f.recordPointer(), 10);  // "Ana"
    f.clear();
    f.Name = "j\xD6RG " + std::to_string(kAdded - 1);
    ASSERT_EQ(f.get(f.ByName), 0);
    EXPECT_EQ(f.recordPointer(), 10 + kAdded);
  }
}

// A file of the second format, its keys in the order of then (each
// character as itself: accented letters after Z): at its first opening its
// indexes are made again in the present order, in one transaction, and its
// records are as they were.
TEST_F(DataTest, AFileOfTheSecondFormatGainsThePresentKeyOrderAtItsFirstOpening) {
  TOLVE_SQLITE_ONLY("the second file format");
  const std::filesystem::path path = dir_ / "PEOPLE.TPS";
  {
    People f;
    createOpen(f);
    // "\330" (octal, three digits at most) is the O with a stroke: a hex
    // escape would take the "de" after it in.
    for (const char* name : {"Zo\xeb", "\xc9lodie", "Emile", "\330degaard", "Olsen"}) addPerson(f, name, "", 0, name);
    ASSERT_EQ(f.close(), 0);
  }
  closeKeptConnections();
  const auto before = [](void*, int n1, const void* p1, int n2, const void* p2) {
    return text::compareStoredByCharacter(std::string_view(static_cast<const char*>(p1), static_cast<size_t>(n1)),
                                          std::string_view(static_cast<const char*>(p2), static_cast<size_t>(n2)));
  };
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_create_collation_v2(db, "TOLVE", SQLITE_UTF8, nullptr, before, nullptr);
  ASSERT_EQ(sqlite3_exec(db, "REINDEX; UPDATE meta SET value='2' WHERE name='format'", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  People f;
  ASSERT_EQ(f.open(), 0) << fileErrorText();
  EXPECT_EQ(rawValue(path, "SELECT value FROM meta WHERE name='format'"), "3");
  EXPECT_EQ(integrityOf(f), "ok");
  for (Key* key : {&f.ByName, &f.ByCode}) {
    View v(f);
    v.setOrder(key);
    ASSERT_EQ(v.open(), 0);
    EXPECT_EQ(readAll(v), (std::vector<int64_t>{2, 3, 4, 5, 1})) << key->label();
  }
  f.clear();
  f.Code =
      "\xf8"
      "DEGAARD";
  ASSERT_EQ(f.get(f.ByCode), 0);
  EXPECT_EQ(f.recordPointer(), 4);
  EXPECT_EQ(f.Name.trimmed(),
            "\xd8"
            "degaard");
}

}  // namespace
}  // namespace tolve::data::testing

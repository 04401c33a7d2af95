// The stored form of every data file stays as it was: a file made by an
// earlier build opens only when its columns, their order and types, its
// indexes and its meta layout text are the same. Each file's stored schema is
// reduced to a digest recorded when the layouts were last changed on purpose;
// a digest that moves means files on users' disks would no longer open. The
// indexes a file keeps for its lists' filters count too, and so does the one
// a file with protected fields keeps of its records with a clear value: older
// files gain them when opened, and the digest records them.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "shell/dictionary/dictionary.h"
#include "tests/support/data_folder.h"

namespace tolve {
namespace {

// FNV-1a, 64 bits: stable across compilers and runs.
uint64_t digestOf(const std::string& s) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// The meta rows and the SQL of every table and index, in name order.
std::string storedSchema(const std::string& path) {
  sqlite3* db = nullptr;
  std::string out;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return "cannot open " + path;
  }
  for (const char* sql : {"SELECT name || '=' || value FROM meta ORDER BY name",
                          "SELECT name || ': ' || sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY name"}) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
      out += "cannot read: " + std::string(sql) + "\n";
      continue;
    }
    while (sqlite3_step(st) == SQLITE_ROW)
      out += reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) + std::string("\n");
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

TEST(LayoutFingerprint, EveryFileIsStoredAsBefore) {
  const std::map<std::string, uint64_t> recorded = {
      {"MAIL", 0xab06373629e400f1ull},    {"CHECKS", 0x19b3a2a9759a1073ull},   {"BLANK", 0x4b8ec7d3cb9355efull},
      {"PAYEE", 0x1bbf5cef869e650full},   {"ORDERS", 0x29f4560647509f91ull},   {"INVENTOR", 0x12ed1e34ca51527dull},
      {"COMPANY", 0x31459d175a438a7full}, {"CARDS", 0x1edb97d9a39987bbull},    {"DYNALBLS", 0x1edf3adbf54be3bbull},
      {"ZIP", 0x5620b3ea0de6aa34ull},     {"AREACODE", 0xff3aba570b7e76f6ull}, {"INFORMAT", 0x1e90672933a31a6full},
      {"HELP", 0xc6e1b4a2eb9021cfull},    {"WEB", 0xb35371c9ce992fadull},      {"PASSWORD", 0x10711c495388433aull},
      {"CONFIG", 0x7b055c616e9dca49ull},  {"PLF", 0xfbe3accd8a15fb73ull},      {"TagFile_", 0x9e7a9c5688e172f2ull},
  };
  std::optional<testing::DataFolder> folder;
  folder.emplace("layouts");
  if (testing::onServer()) GTEST_SKIP() << "SQLite's own: the stored schema of the files users keep on their disks";
  ClearAllRecordBuffers();
  for (data::RecordFile* f : dictionary().recordFiles()) {
    if (f == &VEKFORM) continue;  // the cart's text file: its layout is its line
    SCOPED_TRACE(f->label());
    ASSERT_EQ(f->create(), 0) << data::errorText();
    ASSERT_EQ(f->open(), 0) << data::errorText();
    f->close();
    const std::string schema = storedSchema(f->path());
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digestOf(schema)));
    const auto it = recorded.find(f->label());
    if (it == recorded.end()) {
      ADD_FAILURE() << "no digest recorded: {\"" << f->label() << "\", 0x" << hex << "ull},";
      continue;
    }
    EXPECT_EQ(digestOf(schema), it->second) << "now {\"" << f->label() << "\", 0x" << hex << "ull},\n" << schema;
  }
  EXPECT_EQ(recorded.size() + 1, dictionary().recordFiles().size());
}

}  // namespace
}  // namespace tolve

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
      {"MAIL", 0xa21a97b3712e3bd0ull},    {"CHECKS", 0xb020ff00e6b9bff6ull},   {"BLANK", 0xfcc71f74a66b3c2aull},
      {"PAYEE", 0x90d90c4e54904854ull},   {"ORDERS", 0x139b36a2968fca32ull},   {"INVENTOR", 0x3b47eb68c58798c4ull},
      {"COMPANY", 0x4946733bbe641fbaull}, {"CARDS", 0x06431214b060d2bcull},    {"DYNALBLS", 0x8285b0d891a08516ull},
      {"ZIP", 0xa95fe9438f556e71ull},     {"AREACODE", 0x13beac3308139d97ull}, {"INFORMAT", 0x20c7d56487481f5aull},
      {"HELP", 0x8ffbb66f715a71acull},    {"WEB", 0xd0be5d38302ed16cull},      {"PASSWORD", 0xed2f9fa046d66d91ull},
      {"CONFIG", 0xd3bd80a074240736ull},  {"PLF", 0xbc8c11b143a75d84ull},      {"TagFile_", 0x3ef146f4fb09538full},
  };
  std::optional<testing::DataFolder> folder;
  folder.emplace("layouts");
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

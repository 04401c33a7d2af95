/*
 * Asks SQLite which of a batch of record pointers have a row in the tag file for one table. The
 * statement is prepared once with a fixed number of places; pointers are collected first, then an
 * ask binds them, counts the rows and empties the batch.
 */
#include "bench/support/plain_tags.h"
#include "platform/data/sqlite/sqlite_engine.h"

#include <cstdio>
#include <string>

#include "shell/dictionary/dictionary.h"
#include "shell/files/open_data_file.h"

namespace tolve::bench {

PlainTags::PlainTags(int table, int rows) : table_(table), places_(rows) {
  AcquireFile(TagFile_);
  std::string sql = "SELECT " + TagFile_.column(TagFile_.Ptr) + " FROM rec WHERE " + TagFile_.column(TagFile_.Usr) +
                    "=0 AND " + TagFile_.column(TagFile_.Tbl) + "=?1 AND " + TagFile_.column(TagFile_.Ptr) + " IN (";
  for (int i = 0; i < rows; ++i) sql += i ? ",?" : "?";
  sql += ")";
  if (sqlite3_prepare_v2(data::sqlite::handle(TagFile_), sql.c_str(), -1, &query_, nullptr) != SQLITE_OK)
    std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(data::sqlite::handle(TagFile_)));
}

PlainTags::~PlainTags() {
  // The statement belongs to the file's connection, so it goes before the file is released.
  sqlite3_finalize(query_);
  ReleaseFile(TagFile_);
}

int PlainTags::ask() {
  sqlite3_bind_int64(query_, 1, table_);
  // Bindings survive a reset, so all places are bound anew: with 12 places and 5 pointers,
  // parameters 2 to 6 get pointers and 7 to 13 get 0.
  for (int i = 0; i < places_; ++i)
    sqlite3_bind_int64(query_, i + 2, i < static_cast<int>(pointers_.size()) ? pointers_[static_cast<size_t>(i)] : 0);
  int n = 0;
  while (sqlite3_step(query_) == SQLITE_ROW) ++n;
  sqlite3_reset(query_);
  pointers_.clear();
  return n;
}

std::string PlainTags::sqlFor(const std::vector<int64_t>& pointers) const {
  std::string sql = "SELECT " + TagFile_.column(TagFile_.Ptr) + " FROM rec WHERE " + TagFile_.column(TagFile_.Usr) +
                    "=0 AND " + TagFile_.column(TagFile_.Tbl) + "=" + std::to_string(table_) + " AND " +
                    TagFile_.column(TagFile_.Ptr) + " IN (";
  for (size_t i = 0; i < pointers.size(); ++i) sql += (i ? "," : "") + std::to_string(pointers[i]);
  return sql + ")";
}

}  // namespace tolve::bench

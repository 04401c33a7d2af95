#include "bench/support/plain_list.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/values/text.h"

namespace tolve::bench {

sqlite3* openPlain(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    std::fprintf(stderr, "open %s: %s\n", path.c_str(), sqlite3_errmsg(db));
  sqlite3_create_collation(db, "TOLVE", SQLITE_UTF8, nullptr, [](void*, int na, const void* a, int nb, const void* b) {
    return text::compareNoCase(std::string_view(static_cast<const char*>(a), static_cast<size_t>(na)),
                               std::string_view(static_cast<const char*>(b), static_cast<size_t>(nb)));
  });
  return db;
}

int queryOnce(const std::string& path, const std::vector<std::string>& queries) {
  sqlite3* db = openPlain(path);
  int n = 0;
  for (const std::string& sql : queries) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
      std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(db));
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
      ++n;
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return n;
}

PlainList::PlainList(data::RecordFile& file, std::vector<const Variable*> columns, int rows, std::string where)
    : file_(file), where_(std::move(where)), rows_(rows) {
  file_.open();
  select_ = "SELECT rec";
  for (const Variable* v : columns) select_ += ", " + file_.column(*v);
  select_ += " FROM rec";
  const std::string key = file_.column(*columns.front());
  order_ = " ORDER BY " + key + ", rec LIMIT " + std::to_string(rows);
  firstSql_ = select_ + (where_.empty() ? "" : " WHERE " + where_) + order_;
  first_ = page({});
  after_ = page("(" + key + ", rec) > (?, ?)");
  from_ = page(key + " >= ?");
}

PlainList::~PlainList() {
  for (sqlite3_stmt* st : statements_) sqlite3_finalize(st);
  file_.close();
}

sqlite3_stmt* PlainList::prepare(const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(file_.handle(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
    std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(file_.handle()));
  statements_.push_back(st);
  return st;
}

sqlite3_stmt* PlainList::page(const std::string& condition) {
  std::string where = where_;
  if (!condition.empty()) where += (where.empty() ? "" : " AND ") + condition;
  sqlite3_stmt* st = prepare(select_ + (where.empty() ? "" : " WHERE " + where) + order_);
  pages_.push_back(st);
  return st;
}

int PlainList::read(sqlite3_stmt* st) {
  const bool isPage = std::find(pages_.begin(), pages_.end(), st) != pages_.end();
  int n = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
    if (isPage) {
      lastRecord_ = sqlite3_column_int64(st, 0);
      if (tags_) tags_->add(lastRecord_);
      const unsigned char* value = sqlite3_column_text(st, 1);
      lastValue_ = value ? reinterpret_cast<const char*>(value) : "";
    }
    ++n;
  }
  sqlite3_reset(st);
  if (isPage && tags_) benchmark::DoNotOptimize(tags_->ask());
  return n;
}

void PlainList::showTags(int table) { tags_ = std::make_unique<PlainTags>(table, rows_); }

int PlainList::first() { return read(first_); }

int PlainList::openFirst(const std::vector<std::string>& more) {
  std::vector<std::string> queries = {firstSql_};
  queries.insert(queries.end(), more.begin(), more.end());
  return queryOnce(file_.path(), queries);
}

void PlainList::pagesDown(int pages) {
  read(first_);
  for (int i = 0; i < pages; ++i) {
    sqlite3_bind_text(after_, 1, lastValue_.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(after_, 2, lastRecord_);
    read(after_);
  }
}

int PlainList::locate(const char* value) {
  sqlite3_bind_text(from_, 1, value, -1, SQLITE_STATIC);
  return read(from_);
}

}  // namespace tolve::bench

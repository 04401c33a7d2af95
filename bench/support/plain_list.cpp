/*
 * Reads pages of a record file with plain SQL and times such reads as cold or warm openings.
 * PlainList prepares its page statements in the constructor, and read() steps them, remembers the
 * first and last row, then asks for tags and the panel if these were turned on. pagesDown() binds
 * the remembered last row as the next page's anchor, so each read depends on the one before.
 * openingReads() gives out the SQL as text, which timePlainOpenings() runs on connections of its
 * own.
 */
#include "bench/support/plain_list.h"
#include "platform/data/sqlite/sqlite_engine.h"

#include <benchmark/benchmark.h>
#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

#include "platform/data/sqlite/collation/collation.h"
#include "shell/dictionary/dictionary.h"

namespace tolve::bench {

sqlite3* openPlain(const std::string& path) {
  sqlite3* db = nullptr;
  // Without the create flag a missing file is an error, not a new empty database.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    std::fprintf(stderr, "open %s: %s\n", path.c_str(), sqlite3_errmsg(db));
  sqlite3_create_collation(db, "TOLVE", SQLITE_UTF8, nullptr, data::collateStoredText);
  return db;
}

int queryOnce(const std::string& path, const std::vector<std::string>& queries, sqlite3*& opened) {
  sqlite3* db = opened = openPlain(path);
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
  return n;
}

KeptQueries::KeptQueries(const std::string& path, const std::vector<std::string>& queries) : db_(openPlain(path)) {
  for (const std::string& sql : queries) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
      std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(db_));
    statements_.push_back(st);
  }
}

KeptQueries::~KeptQueries() {
  for (sqlite3_stmt* st : statements_) sqlite3_finalize(st);
  // sqlite3_close() refuses while statements are open, so they are finalised first.
  sqlite3_close(db_);
}

int KeptQueries::run() {
  int n = 0;
  for (sqlite3_stmt* st : statements_) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
      ++n;
    }
    // Ends the read and lets the next run() start again from the first row.
    sqlite3_reset(st);
  }
  return n;
}

void timePlainOpenings(benchmark::State& state, Opening opening, const std::vector<PlainReads>& reads) {
  std::vector<std::unique_ptr<KeptQueries>> kept;
  if (opening == Opening::Warm) {
    for (const PlainReads& r : reads) kept.push_back(std::make_unique<KeptQueries>(r.path, r.queries));
    for (auto& k : kept) k->run();  // the first opening, before the timing
  }
  for (auto _ : state) {
    beforeOpening(opening);
    const auto t0 = std::chrono::steady_clock::now();
    int rows = 0;
    // Stays empty when warm, so the closing loop below has nothing to do.
    std::vector<sqlite3*> opened(opening == Opening::Cold ? reads.size() : 0);
    if (opening == Opening::Warm)
      for (auto& k : kept) rows += k->run();
    else
      for (size_t i = 0; i < reads.size(); ++i) rows += queryOnce(reads[i].path, reads[i].queries, opened[i]);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    // Closed after the time is taken, yet before the next iteration, which must find no connection
    // left.
    for (sqlite3* db : opened) sqlite3_close(db);
    if (rows == 0) state.SkipWithError("the opening read no row");
  }
}

// `columns` must not be empty, as its first entry orders every page. `where` is joined to other
// conditions by a bare AND, so a top-level OR in it needs its own parentheses.
PlainList::PlainList(data::RecordFile& file, std::vector<const Variable*> columns, int rows, std::string where)
    : file_(file), where_(std::move(where)), rows_(rows) {
  file_.open();
  std::string shown = "SELECT rec";
  for (const Variable* v : columns) shown += ", " + file_.column(*v);
  select_ = shown + " FROM rec";
  const std::string key = file_.column(*columns.front());
  // The record pointer breaks ties between equal values, so each row has one fixed place and can
  // serve as an anchor.
  order_ = " ORDER BY " + key + ", rec LIMIT " + std::to_string(rows);
  firstSql_ = select_ + (where_.empty() ? "" : " WHERE " + where_) + order_;
  first_ = page({});
  // Past the anchor: the pointers of the rows of its value past its pointer,
  // then of those past its value, each range seeking on the whole of its key;
  // the columns by a join on the pointers, in their order.
  const std::string condition = where_.empty() ? " WHERE " : " WHERE " + where_ + " AND ";
  const std::string limit = " LIMIT " + std::to_string(rows);
  // With 12 rows to a page and 5 left of the anchor's value, the first branch gives those 5, the
  // second up to 12, and the outer limit keeps 7 of them. Each branch sits in a subquery because
  // SQLite takes no ORDER BY or LIMIT directly before UNION ALL. CROSS JOIN keeps the pointers as
  // the outer loop.
  after_ = prepare(shown + " FROM (SELECT rec AS at FROM (SELECT rec FROM rec" + condition + key +
                   " = ?1 AND rec > ?2" + order_ + ") UNION ALL SELECT rec FROM (SELECT rec FROM rec" + condition +
                   key + " > ?1" + order_ + ")" + limit + ") AS k CROSS JOIN rec ON rec.rec = k.at");
  // prepare() records a statement only for finalising. Were it not listed here too, read() would
  // leave the anchor where it was and paging down would repeat one page.
  pages_.push_back(after_);
  from_ = page(key + " >= ?");
}

// The statements belong to the file's connection, so they go before it is closed.
PlainList::~PlainList() {
  for (sqlite3_stmt* st : statements_) sqlite3_finalize(st);
  file_.close();
}

sqlite3_stmt* PlainList::prepare(const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(data::sqlite::handle(file_), sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
    std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(data::sqlite::handle(file_)));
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
      // Cleared on the first row only: a page without rows keeps the pointers and anchor of the
      // page before.
      if (n == 0) {
        firstRecord_ = lastRecord_;
        shown_.clear();
      }
      shown_.push_back(lastRecord_);
      if (tags_) tags_->add(lastRecord_);
      // Column 0 is the record pointer, so column 1 is the value the list is ordered by. A null
      // becomes an empty anchor.
      const unsigned char* value = sqlite3_column_text(st, 1);
      lastValue_ = value ? reinterpret_cast<const char*>(value) : "";
    }
    ++n;
  }
  sqlite3_reset(st);
  if (isPage && tags_) benchmark::DoNotOptimize(tags_->ask());
  if (isPage && panel_ && n > 0) readPanel();
  return n;
}

void PlainList::showPanel(const std::vector<const Variable*>& fields, const std::string& keyFile) {
  std::string sql = "SELECT ";
  for (const Variable* v : fields) sql += file_.column(*v) + (v == fields.back() ? "" : ", ");
  panel_ = prepare(sql + " FROM rec WHERE rec = ?");
  std::ifstream in(keyFile, std::ios::binary);
  key_.assign(std::istreambuf_iterator<char>(in), {});
  // sodium_init() returns 1 when already initialised, so only a negative result is a failure.
  if (key_.size() != crypto_aead_xchacha20poly1305_ietf_KEYBYTES || sodium_init() < 0)
    std::fprintf(stderr, "key %s: not usable\n", keyFile.c_str());
}

// The highlighted row's panel: its fields, the sealed ones opened.
void PlainList::readPanel() {
  // The hex escape ends at T, which is no hex digit, so the marker is five bytes long. The
  // associated text must equal the one used in sealing, or decryption fails.
  constexpr std::string_view kMarker = "\x01TS1:", kAssociated = "TS1";
  constexpr size_t kNonce = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
  sqlite3_bind_int64(panel_, 1, firstRecord_);
  if (sqlite3_step(panel_) == SQLITE_ROW) {
    for (int c = 0; c < sqlite3_column_count(panel_); ++c) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(panel_, c));
      std::string_view value = text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(panel_, c))) : "";
      if (value.substr(0, kMarker.size()) != kMarker) {
        benchmark::DoNotOptimize(value);
        continue;
      }
      // Trailing spaces go as well, because sodium_base642bin(), given no characters to ignore and
      // no end pointer, rejects input it cannot use up.
      value.remove_prefix(kMarker.size());
      while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
      // The base64 length is room enough for both: a 10-byte text with its 24-byte nonce and
      // 16-byte tag is 50 bytes, or 68 characters.
      std::vector<unsigned char> box(value.size()), clear(value.size());
      size_t boxLen = 0;
      unsigned long long clearLen = 0;
      // The length test must precede the decryption, since `boxLen - kNonce` is unsigned and would
      // wrap.
      if (sodium_base642bin(box.data(), box.size(), value.data(), value.size(), nullptr, &boxLen, nullptr,
                            sodium_base64_VARIANT_ORIGINAL) != 0 ||
          boxLen < kNonce ||
          crypto_aead_xchacha20poly1305_ietf_decrypt(clear.data(), &clearLen, nullptr, box.data() + kNonce,
                                                     boxLen - kNonce,
                                                     reinterpret_cast<const unsigned char*>(kAssociated.data()),
                                                     kAssociated.size(), box.data(), key_.data()) != 0)
        std::fprintf(stderr, "a sealed value did not open\n");
      benchmark::DoNotOptimize(clear.data());
      // Wipes the opened text before its buffer is freed.
      sodium_memzero(clear.data(), clear.size());
    }
  }
  sqlite3_reset(panel_);
}

void PlainList::showTags(int table) { tags_ = std::make_unique<PlainTags>(table, rows_); }

int PlainList::first() { return read(first_); }

std::vector<PlainReads> PlainList::openingReads(const std::vector<std::string>& more) {
  std::vector<PlainReads> reads = {{file_.path(), {firstSql_}}};
  reads.front().queries.insert(reads.front().queries.end(), more.begin(), more.end());
  if (tags_) {
    read(first_);  // the page's pointers, whose tags the opening asks
    reads.push_back({TagFile_.path(), {tags_->sqlFor(shown_)}});
  }
  return reads;
}

void PlainList::pagesDown(int pages) {
  read(first_);
  for (int i = 0; i < pages; ++i) {
    // SQLite must copy the text here, because read() overwrites lastValue_ while the statement is
    // still being stepped.
    sqlite3_bind_text(after_, 1, lastValue_.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(after_, 2, lastRecord_);
    read(after_);
  }
}

int PlainList::locate(const char* value) {
  // No copy is needed, since `value` outlives the read below and the next locate() binds afresh.
  sqlite3_bind_text(from_, 1, value, -1, SQLITE_STATIC);
  return read(from_);
}

// A PlainList can be neither copied nor moved, so the argument must be a temporary built in place.
std::vector<PlainReads> openingReadsOf(PlainList list, int tagTable, const std::vector<std::string>& more) {
  if (tagTable != 0) list.showTags(tagTable);
  return list.openingReads(more);
}

}  // namespace tolve::bench

#pragma once
// The plain-SQLite twin of a list window: pages of a record file's rows read
// by hand-written queries on the file's own connection (so with the program's
// collation). A page is `rows` rows of the record pointer and `columns`, in the
// order of the first column then the record pointer, of the records `where`
// takes (an SQL condition; empty: every record). The file is opened for the
// list and closed with it.
//
//   bench::PlainList p(MAIL, {&MAIL.FirstName, &MAIL.LastName}, 12);
//   p.pagesDown(20);      // the first page, then twenty pages after it
//   p.locate("Mor");      // the page from the first name at or after "Mor"
//   bench::timePlainOpenings(state, bench::Opening::Cold, p.openingReads());  // the first page as a window opens
//   p.showTags(PrintedChecksTagTable);  // each page's tags asked after it, as a tag column does
//   p.showPanel({&CHECKS.BankName, &CHECKS.Transit}, os::secretKeyFile());  // and its first row's details
//
// Every column of every row is taken as text, as a list shows them.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/opening.h"
#include "bench/support/plain_tags.h"
#include "platform/data/record_file.h"
#include "platform/values/variable.h"

namespace tolve::bench {

// A connection of its own to the database file at `path`, as a program
// without our layers opens one: the keys' collation registered (so their
// indexes serve the order), nothing else set. Closed with sqlite3_close().
sqlite3* openPlain(const std::string& path);

// Runs `queries` on a connection opened for them by openPlain(), reading
// every column of every row as text: what a window opening on its first page
// costs a plain program. Rows read. The connection is handed back in
// `opened` for the caller to close after its timing, as ours leaves its
// connections' last close (the log checkpointed and removed) outside it.
int queryOnce(const std::string& path, const std::vector<std::string>& queries, sqlite3*& opened);

// queryOnce()'s warm form: `queries` prepared once on a connection of their
// own (openPlain()) kept open; each run() reads every column of every row as
// text and returns the rows read.
class KeptQueries {
 public:
  KeptQueries(const std::string& path, const std::vector<std::string>& queries);
  ~KeptQueries();
  KeptQueries(const KeptQueries&) = delete;
  KeptQueries& operator=(const KeptQueries&) = delete;
  int run();

 private:
  sqlite3* db_ = nullptr;
  std::vector<sqlite3_stmt*> statements_;
};

// What an opening reads of one file: its path and the queries on it.
struct PlainReads {
  std::string path;
  std::vector<std::string> queries;
};

// The twin of an opening timed at every iteration of `state` (manual time):
// each file's queries by queryOnce() when cold, by KeptQueries when warm.
// A cold one, like ours, finds no other connection of the process to its
// files (the caller has closed them; those of the last opening are closed
// after its timing): SQLite then makes the file's log anew, as at a
// session's first opening.
void timePlainOpenings(benchmark::State& state, Opening opening, const std::vector<PlainReads>& reads);

class PlainList {
 public:
  PlainList(data::RecordFile& file, std::vector<const Variable*> columns, int rows, std::string where = {});
  ~PlainList();
  PlainList(const PlainList&) = delete;
  PlainList& operator=(const PlainList&) = delete;

  int first();  // the first page; rows read
  // What opening the list reads, for timePlainOpenings(): the first page (and
  // `more` queries after it) on the list's file and, with a tag column
  // (showTags()), that page's tags on the tag file.
  std::vector<PlainReads> openingReads(const std::vector<std::string>& more = {});
  void pagesDown(int pages);      // the first page, then `pages` pages each after the one before
  int locate(const char* value);  // the page from the first order value at or after `value`
  // A page of the records that `condition` also takes (ANDed with the list's own).
  sqlite3_stmt* page(const std::string& condition);
  // Any other statement on the list's connection, finalised with the list.
  sqlite3_stmt* prepare(const std::string& sql);
  // Steps `statement` to its end and resets it; rows read. After a page, the
  // next page down starts after its last row.
  int read(sqlite3_stmt* statement);

  // Every page read from now on is followed by one query for its tags in the
  // tag file's set `table` (a list with a tag column).
  void showTags(int table);
  // Every page read from now on is followed by what a panel beside the list
  // shows of the row it highlights (the page's first): `fields` read again by
  // the row's pointer, and those stored sealed opened by libsodium with the
  // key read from `keyFile` once, here (a marker, then base64 of the nonce and
  // the XChaCha20-Poly1305 ciphertext).
  void showPanel(const std::vector<const Variable*>& fields, const std::string& keyFile);

  data::RecordFile& file() const { return file_; }

 private:
  data::RecordFile& file_;
  std::string select_, where_, order_, firstSql_;
  int rows_;
  std::vector<sqlite3_stmt*> statements_;
  std::vector<sqlite3_stmt*> pages_;
  sqlite3_stmt *first_ = nullptr, *after_ = nullptr, *from_ = nullptr;
  std::string lastValue_;
  int64_t lastRecord_ = 0;
  std::unique_ptr<PlainTags> tags_;
  sqlite3_stmt* panel_ = nullptr;
  std::vector<unsigned char> key_;
  int64_t firstRecord_ = 0;
  std::vector<int64_t> shown_;  // the pointers of the last page read
  void readPanel();
};

// What opening `list` reads (its openingReads()), its pages' tags from the tag
// file's set `tagTable` (0: none) among them. The list is closed by the end of
// the statement that calls this, so that a cold twin timed after it finds no
// connection of ours to the files:
//   const auto reads = bench::openingReadsOf(plainList(n), InvoicesTagTable);
//   bench::timePlainOpenings(state, opening, reads);
std::vector<PlainReads> openingReadsOf(PlainList list, int tagTable = 0, const std::vector<std::string>& more = {});

}  // namespace tolve::bench

// The order-form list over 100,000 orders in the cart's comma-delimited file:
// opening it, its last page and back to the first, and paging down and up,
// beside plain SQLite reading the same rows (the nine listed fields, in file
// order) from a table of the same orders. Both are built once under
// bench::dataRoot() from one generator and kept. The steps are timed over a
// few runs of the window only.
//
// And the file itself, opened and its first page read (the nine listed
// fields) in one read scope, as the list reads a page, then closed:
//   OrderFormOpenCold: by a station that has not read it yet (every byte
//   read, its records found), beside a plain program doing the same: the
//   whole file read, checked as UTF-8, its lines' places found (quotes
//   understood) and the first page's lines split into their fields;
//   OrderFormOpenWarm: again, unchanged since it was last read, beside a
//   plain program that keeps the orders it read in an in-memory SQLite table,
//   as ours keeps them: the file's identity, size and time compared with those
//   it knew, and the same page selected from its table;
//   OrderFormAppended: again, after the cart appended 100 orders, beside a
//   plain program that keeps the orders in an in-memory SQLite table: it
//   opens the file, reads the bytes past the end it knew, splits the new
//   lines into their 50 fields, inserts the nine listed into its table,
//   selects the same page and closes the file.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bench/support/bench_data.h"
#include "bench/support/bench_window.h"
#include "exchange/exchange.h"
#include "platform/data/view.h"
#include "shell/dictionary/data_files.h"
#include "windows/CheckASCII.h"

namespace {

using namespace tolve;
using bench::Lcg;
using bench::word;
namespace ctl = win::CheckASCII;

constexpr int kRows = 12;    // a page of the list
constexpr int kPages = 50;   // pages down, then as many up
constexpr int kRounds = 10;  // to the end and back to the start, so many times
constexpr int kFields = 50;
constexpr int kListed = 9;  // first, last, address, city, state, zip, phone, fax, country

// The places (0-based) of the listed fields among the 50.
constexpr int kListedAt[kListed] = {0, 1, 3, 4, 5, 6, 7, 8, 9};

std::vector<std::string> order(Lcg& r, int64_t i) {
  std::vector<std::string> f(kFields);
  f[0] = word(r, 2);
  f[1] = word(r, 3);
  f[3] = std::to_string(1 + r.next() % 9999) + " " + word(r, 2) + " St";
  f[4] = word(r, 2);
  f[5] = "IL";
  f[6] = std::to_string(60000 + r.next() % 2000);
  f[7] = "(309) 555-" + std::to_string(1000 + i % 9000);
  f[9] = "USA";
  f[10] = "buyer" + std::to_string(i) + "@example.com";
  f[11] = "Visa";
  f[12] = f[0] + " " + f[1];
  f[13] = "4111111111111111";
  f[14] = "12/29";
  f[25] = "Widget, \"large\"";
  f[26] = std::to_string(1 + r.next() % 5);
  f[27] = "19.95";
  f[28] = "39.90";
  f[45] = "Y";
  f[46] = "2.49";
  f[47] = "42.39";
  f[48] = "12/25/2026";
  f[49] = "Leave at the back door";
  return f;
}

std::string line(const std::vector<std::string>& fields) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ',';
    out += '"';
    for (char c : fields[i]) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    out += '"';
  }
  return out + "\r\n";
}

// The bench's folder with VEKFORM and its twin PLAIN.db, made when missing.
// The plain orders' table: the nine listed fields by the record pointer.
constexpr const char* kOrdersTable =
    "CREATE TABLE orders(rec INTEGER PRIMARY KEY, first TEXT, last TEXT, address TEXT, city TEXT, state TEXT, "
    "zip TEXT, phone TEXT, fax TEXT, country TEXT)";

std::string folder(int64_t n) {
  std::string dir = bench::useBenchFolder("order-form", std::to_string(n));
  const std::string text = dir + "/VEKFORM", plain = dir + "/PLAIN.db";
  if (std::filesystem::exists(text) && std::filesystem::exists(plain)) return dir;
  std::fprintf(stderr, "building %s (%lld orders)...\n", text.c_str(), static_cast<long long>(n));
  std::filesystem::remove(plain);
  sqlite3* db = nullptr;
  sqlite3_open(plain.c_str(), &db);
  sqlite3_exec(db, (std::string(kOrdersTable) + "; BEGIN").c_str(), nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO orders VALUES(NULL,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
  std::ofstream out(text + ".part", std::ios::binary);
  Lcg r;
  for (int64_t i = 0; i < n; ++i) {
    const std::vector<std::string> f = order(r, i);
    out << line(f);
    for (int c = 0; c < kListed; ++c) sqlite3_bind_text(insert, c + 1, f[kListedAt[c]].c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  out.close();
  std::filesystem::rename(text + ".part", text);
  return dir;
}

// The plain twin: pages of the nine columns in record order, by keyset.
class PlainOrders {
 public:
  explicit PlainOrders(const std::string& dir) {
    sqlite3_open_v2((dir + "/PLAIN.db").c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
    const char* columns = "SELECT rec, first, last, address, city, state, zip, phone, fax, country FROM orders ";
    prepare(first_, std::string(columns) + "ORDER BY rec LIMIT " + std::to_string(kRows));
    prepare(last_, std::string(columns) + "ORDER BY rec DESC LIMIT " + std::to_string(kRows));
    prepare(after_, std::string(columns) + "WHERE rec > ? ORDER BY rec LIMIT " + std::to_string(kRows));
    prepare(before_, std::string(columns) + "WHERE rec < ? ORDER BY rec DESC LIMIT " + std::to_string(kRows));
  }
  ~PlainOrders() {
    for (sqlite3_stmt* s : {first_, last_, after_, before_}) sqlite3_finalize(s);
    sqlite3_close(db_);
  }
  void first() { read(first_); }
  void last() { read(last_); }
  void pagesDownAndUp(int pages) {
    read(first_);
    for (int i = 0; i < pages; ++i) {
      sqlite3_bind_int64(after_, 1, high_);
      read(after_);
    }
    for (int i = 0; i < pages; ++i) {
      sqlite3_bind_int64(before_, 1, low_);
      read(before_);
    }
  }

 private:
  void prepare(sqlite3_stmt*& s, const std::string& sql) { sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr); }
  // Every column as text, as a list shows them; the page's lowest and highest record.
  void read(sqlite3_stmt* s) {
    low_ = INT64_MAX;
    high_ = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      const int64_t rec = sqlite3_column_int64(s, 0);
      low_ = std::min(low_, rec);
      high_ = std::max(high_, rec);
      for (int c = 1; c <= kListed; ++c) benchmark::DoNotOptimize(sqlite3_column_text(s, c));
    }
    sqlite3_reset(s);
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt *first_ = nullptr, *last_ = nullptr, *after_ = nullptr, *before_ = nullptr;
  int64_t low_ = 0, high_ = 0;
};

double runList(const std::function<void(ui::headless::WindowScript&)>& steps) {
  return bench::timeWindow("CheckASCII", RegisterExchangeProcedures, steps);
}

// Warm: the file's first reading is OrderFormOpenCold's, this row the window's
// opening over the file read before.
void BM_CheckASCIIOpenWarm_Ours(benchmark::State& state) {
  folder(state.range(0));
  runList({});
  for (auto _ : state) state.SetIterationTime(runList({}));
}

// The first page on the table's connection kept open.
void BM_CheckASCIIOpenWarm_Plain(benchmark::State& state) {
  PlainOrders p(folder(state.range(0)));
  p.first();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    p.first();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
}

void BM_CheckASCIIEndAndBack_Ours(benchmark::State& state) {
  folder(state.range(0));
  state.counters["goal"] = 3;
  for (auto _ : state)
    state.SetIterationTime(runList([](ui::headless::WindowScript& s) {
      for (int i = 0; i < kRounds; ++i) {
        s.scroll(ctl::List, ui::Event::ScrollBottom);
        s.scroll(ctl::List, ui::Event::ScrollTop);
      }
    }));
}

void BM_CheckASCIIEndAndBack_Plain(benchmark::State& state) {
  PlainOrders p(folder(state.range(0)));
  for (auto _ : state) {
    for (int i = 0; i < kRounds; ++i) {
      p.last();
      p.first();
    }
  }
}

void BM_CheckASCIIPaging_Ours(benchmark::State& state) {
  folder(state.range(0));
  state.counters["goal"] = 3;
  for (auto _ : state)
    state.SetIterationTime(runList([](ui::headless::WindowScript& s) {
      for (int i = 0; i < kPages; ++i) s.scroll(ctl::List, ui::Event::PageDown);
      for (int i = 0; i < kPages; ++i) s.scroll(ctl::List, ui::Event::PageUp);
    }));
}

void BM_CheckASCIIPaging_Plain(benchmark::State& state) {
  PlainOrders p(folder(state.range(0)));
  for (auto _ : state) p.pagesDownAndUp(kPages);
}

// ---- The file opened ----

using Clock = std::chrono::steady_clock;

// Opens the order-form file, reads the first page of the listed fields in
// file order (one look at the file and one read for the page, as the list
// reads it) and closes it; the seconds it took.
double openFirstPage(VekformFile& file) {
  const Clock::time_point start = Clock::now();
  if (file.open() != 0) throw std::runtime_error("the order-form file did not open");
  file.send("QUICKSCAN=on");  // as the list reads: the page in one batch
  {
    data::ReadTransaction reading({&file});
    data::View view(file);
    view.setColumns({&file.FirstName, &file.LastName, &file.Address, &file.City, &file.State, &file.ZipCode,
                     &file.Phone, &file.Fax, &file.Country});
    view.setReadAhead(kRows);
    view.open();
    for (int i = 0; i < kRows && view.next() == 0; ++i) benchmark::DoNotOptimize(file.FirstName.text());
  }
  file.close();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_OrderFormOpenCold_Ours(benchmark::State& state) {
  folder(state.range(0));
  state.counters["goal"] = 1;
  for (auto _ : state) {
    VekformFile fresh;  // nothing kept from an earlier opening
    state.SetIterationTime(openFirstPage(fresh));
  }
}

void BM_OrderFormOpenWarm_Ours(benchmark::State& state) {
  folder(state.range(0));
  state.counters["goal"] = 3;
  VekformFile file;
  openFirstPage(file);  // read once: kept from here on
  for (auto _ : state) state.SetIterationTime(openFirstPage(file));
}

// The fields of one comma-separated line of quoted fields (quotes doubled inside).
void splitFields(std::string_view text, std::vector<std::string>& fields) {
  fields.clear();
  std::string field;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted && c == '"' && i + 1 < text.size() && text[i + 1] == '"')
      field += text[++i];
    else if (c == '"')
      quoted = !quoted;
    else if (c == ',' && !quoted)
      fields.push_back(std::move(field)), field.clear();
    else
      field += c;
  }
  fields.push_back(std::move(field));
}

// The twin of the file's opening: a plain program reading the whole file and
// keeping it (checked as UTF-8, its lines' places found, quotes understood),
// then splitting the first page's lines into their fields.
class PlainOrderForm {
 public:
  explicit PlainOrderForm(std::string path) : path_(std::move(path)) {}

  // Reads the file again unless its identity, size and time are those it knew.
  void open() {
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) throw std::runtime_error("no " + path_);
    if (read_ && st.st_ino == known_.st_ino && st.st_size == known_.st_size &&
        st.st_mtim.tv_sec == known_.st_mtim.tv_sec && st.st_mtim.tv_nsec == known_.st_mtim.tv_nsec)
      return;
    known_ = st;
    // Read into a buffer of the file's size a chunk at a time, each chunk
    // checked as UTF-8 and its line breaks found while it is fresh.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot read " + path_);
    const size_t size = static_cast<size_t>(st.st_size);
    buffer_.reset(new char[size]);
    char* const data = buffer_.get();
    lines_.clear();
    valid_ = true;
    size_t have = 0, checked = 0, scanned = 0, start = 0;
    bool quoted = false;
    while (have < size) {
      const ssize_t got = ::read(fd, data + have, std::min(kChunk, size - have));
      if (got <= 0) break;
      have += static_cast<size_t>(got);
      checked = checkUtf8(data, checked, have);
      scanned = findLines(data, scanned, have, start, quoted);
    }
    ::close(fd);
    if (checked < have) valid_ = false;  // a character cut off at the end
    if (start < have) lines_.push_back({start, have - start});
    bytes_ = std::string_view(data, have);
    read_ = true;
  }
  // The first page: each line split, its nine listed fields taken.
  void firstPage() {
    for (size_t l = 0; l < lines_.size() && l < static_cast<size_t>(kRows); ++l) {
      splitFields(bytes_.substr(lines_[l].first, lines_[l].second), fields_);
      for (int c : kListedAt) benchmark::DoNotOptimize(fields_[static_cast<size_t>(c)].data());
    }
  }
  size_t records() const { return lines_.size(); }

 private:
  static constexpr size_t kChunk = 1 << 20;

  // Checks the characters from `at` that end before `end`; where the next
  // one starts (a character cut by `end` waits for the next chunk).
  size_t checkUtf8(const char* data, size_t at, size_t end) {
    const auto* p = reinterpret_cast<const unsigned char*>(data) + at;
    const auto* stop = reinterpret_cast<const unsigned char*>(data) + end;
    while (valid_ && p < stop) {
      uint64_t eight = 0;
      if (stop - p >= 8 && (std::memcpy(&eight, p, 8), (eight & 0x8080808080808080ULL) == 0)) {
        p += 8;  // plain ASCII
        continue;
      }
      if (*p < 0x80) {
        ++p;
        continue;
      }
      const int more = (*p & 0xE0) == 0xC0 ? 1 : (*p & 0xF0) == 0xE0 ? 2 : (*p & 0xF8) == 0xF0 ? 3 : -1;
      if (more < 0) valid_ = false;
      if (stop - p <= more) break;
      for (int k = 1; k <= more; ++k)
        if ((p[k] & 0xC0) != 0x80) valid_ = false;
      p += more + 1;
    }
    return static_cast<size_t>(p - reinterpret_cast<const unsigned char*>(data));
  }

  // Finds the lines that end between `at` and `end`: a line ends at a line
  // break outside quotes (an odd count of quotes before a break puts it inside
  // a field). `start` is where the open line began; returns `end`.
  size_t findLines(const char* data, size_t at, size_t end, size_t& start, bool& quoted) {
    const char* p = data + at;
    const char* const stop = data + end;
    while (p < stop) {
      const auto* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(stop - p)));
      const char* upTo = nl ? nl : stop;
      for (const char* q = p; (q = static_cast<const char*>(std::memchr(q, '"', static_cast<size_t>(upTo - q)))); ++q)
        quoted = !quoted;
      if (!nl) break;
      if (!quoted) {
        const size_t last = static_cast<size_t>(nl - data) - (nl > data + start && nl[-1] == '\r' ? 1 : 0);
        if (last > start) lines_.push_back({start, last - start});
        start = static_cast<size_t>(nl - data) + 1;
      }
      p = nl + 1;
    }
    return end;
  }

  std::string path_;
  struct stat known_ {};
  bool read_ = false;
  bool valid_ = true;  // UTF-8
  std::unique_ptr<char[]> buffer_;
  std::string_view bytes_;
  std::vector<std::pair<size_t, size_t>> lines_;  // each record's line: its first byte and length
  std::vector<std::string> fields_;
};

// The seconds of the plain program's opening: the file read (when it changed) and the first page.
double plainOpening(PlainOrderForm& form) {
  const Clock::time_point start = Clock::now();
  form.open();
  form.firstPage();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_OrderFormOpenCold_Plain(benchmark::State& state) {
  const std::string dir = folder(state.range(0));
  for (auto _ : state) {
    PlainOrderForm fresh(dir + "/VEKFORM");  // nothing kept from an earlier opening
    state.SetIterationTime(plainOpening(fresh));
    if (fresh.records() != static_cast<size_t>(state.range(0))) state.SkipWithError("records missed");
  }
}

// The orders of the folder `dir` in an in-memory table (the nine listed
// fields), as a program that keeps what it read holds them; its first page
// prepared in `page`.
sqlite3* keptOrders(const std::string& dir, sqlite3_stmt*& page) {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  // The table as the file's (the record pointer its key), so that the page
  // in the pointer's order is read from the key, not sorted.
  const std::string attach = std::string(kOrdersTable) + "; ATTACH '" + dir +
                             "/PLAIN.db' AS kept; INSERT INTO orders SELECT * FROM kept.orders; DETACH kept";
  sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr);
  sqlite3_prepare_v2(db,
                     ("SELECT rec, first, last, address, city, state, zip, phone, fax, country FROM orders "
                      "ORDER BY rec LIMIT " +
                      std::to_string(kRows))
                         .c_str(),
                     -1, &page, nullptr);
  return db;
}

void readPage(sqlite3_stmt* page) {
  while (sqlite3_step(page) == SQLITE_ROW)
    for (int c = 1; c <= kListed; ++c) benchmark::DoNotOptimize(sqlite3_column_text(page, c));
  sqlite3_reset(page);
}

void BM_OrderFormOpenWarm_Plain(benchmark::State& state) {
  const std::string path = folder(state.range(0)) + "/VEKFORM";
  sqlite3_stmt* page = nullptr;
  sqlite3* db = keptOrders(folder(state.range(0)), page);
  struct stat known {};
  ::stat(path.c_str(), &known);
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || st.st_ino != known.st_ino || st.st_size != known.st_size ||
        st.st_mtim.tv_sec != known.st_mtim.tv_sec || st.st_mtim.tv_nsec != known.st_mtim.tv_nsec)
      state.SkipWithError("the file changed");
    readPage(page);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  sqlite3_finalize(page);
  sqlite3_close(db);
}

// ---- The file reopened after the cart appended ----

constexpr int kAppended = 100;

// The cart's next orders, as it appends them.
std::string appendedLines() {
  Lcg r{7};
  std::string bytes;
  for (int64_t i = 0; i < kAppended; ++i) bytes += line(order(r, 1000000 + i));
  return bytes;
}

// Appends `bytes` to the folder's order-form file, or cuts it back to `size`.
void appendTo(const std::string& dir, const std::string& bytes) {
  std::ofstream(dir + "/VEKFORM", std::ios::binary | std::ios::app) << bytes;
}
void cutBack(const std::string& dir, uintmax_t size) { std::filesystem::resize_file(dir + "/VEKFORM", size); }

void BM_OrderFormAppended_Ours(benchmark::State& state) {
  const std::string dir = folder(state.range(0));
  state.counters["goal"] = 3;
  const uintmax_t size = std::filesystem::file_size(dir + "/VEKFORM");
  const std::string tail = appendedLines();
  VekformFile file;
  for (auto _ : state) {
    openFirstPage(file);  // as it was before the cart appended (read again after the cut)
    appendTo(dir, tail);
    state.SetIterationTime(openFirstPage(file));
    cutBack(dir, size);
  }
}

void BM_OrderFormAppended_Plain(benchmark::State& state) {
  const std::string dir = folder(state.range(0));
  const uintmax_t size = std::filesystem::file_size(dir + "/VEKFORM");
  const std::string tail = appendedLines();
  sqlite3_stmt *insert = nullptr, *page = nullptr;
  sqlite3* db = keptOrders(dir, page);
  sqlite3_prepare_v2(db, "INSERT INTO orders VALUES(NULL,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
  std::vector<std::string> fields;
  for (auto _ : state) {
    appendTo(dir, tail);
    const Clock::time_point start = Clock::now();
    std::ifstream in(dir + "/VEKFORM", std::ios::binary);
    in.seekg(static_cast<std::streamoff>(size));
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (size_t at = 0; at < bytes.size();) {
      const size_t end = bytes.find("\r\n", at);
      splitFields(std::string_view(bytes).substr(at, end - at), fields);
      for (int c = 0; c < kListed; ++c) sqlite3_bind_text(insert, c + 1, fields[kListedAt[c]].c_str(), -1, nullptr);
      sqlite3_step(insert);
      sqlite3_reset(insert);
      at = end + 2;
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    readPage(page);
    in.close();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    cutBack(dir, size);
    sqlite3_exec(db, ("DELETE FROM orders WHERE rec > " + std::to_string(state.range(0))).c_str(), nullptr, nullptr,
                 nullptr);
  }
  sqlite3_finalize(insert);
  sqlite3_finalize(page);
  sqlite3_close(db);
}

}  // namespace

BENCHMARK(BM_OrderFormAppended_Ours)->Arg(100000)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderFormAppended_Plain)->Arg(100000)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderFormOpenCold_Ours)->Arg(100000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderFormOpenCold_Plain)->Arg(100000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderFormOpenWarm_Ours)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderFormOpenWarm_Plain)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckASCIIOpenWarm_Ours)->Arg(100000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckASCIIOpenWarm_Plain)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckASCIIEndAndBack_Ours)->Arg(100000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckASCIIEndAndBack_Plain)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckASCIIPaging_Ours)->Arg(100000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckASCIIPaging_Plain)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

// 100,000 names written and read as comma-separated lines through the engine,
// beside the sqlite3 program's own CSV output (-csv) and .import of the same table.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/values/date.h"
#include "platform/values/picture.h"
#include "platform/values/variable.h"
#include "shell/csv/csv_engine.h"
#include "shell/dictionary/globals.h"

namespace {

using namespace tolve;
namespace fs = std::filesystem;

constexpr int kNames = 100000;

// One names record, as the export window hands it to the engine.
struct Name {
  StringVariable first{15}, last{15}, company{30}, address{40}, city{25}, state{2}, zip{12}, phone{20};
  DecimalVariable amount{7, 2};
  LongVariable since;
  std::vector<std::pair<Variable*, const char*>> fields() {
    return {{&first, "@s15"}, {&last, "@s15"}, {&company, "@s30"}, {&address, "@s40"},   {&city, "@s25"},
            {&state, "@s2"},  {&zip, "@s12"},  {&phone, "@s20"},   {&amount, "@n-10.2"}, {&since, "@d2"}};
  }
  void fill(int i) {
    first = "First" + std::to_string(i);
    last = i % 7 == 0 ? "M\xFCller" : "Smith" + std::to_string(i % 1000);
    company = i % 3 == 0 ? "Acme, Inc" : "Widgets \"R\" Us";
    address = std::to_string(i) + " Main Street";
    city = "Springfield";
    state = "IL";
    zip = "62701";
    phone = "(217) 555-0" + std::to_string(100 + i % 900);
    amount = Decimal::fromUnits(i * 37 % 100000, 2);
    since = date::fromMDY(1 + i % 12, 1 + i % 28, 1990 + i % 30);
  }
};

struct Dir {
  fs::path path;
  Dir() {
    std::string pattern = (fs::temp_directory_path() / "tolve-csv-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temp dir");
    path = pattern;
  }
  ~Dir() { fs::remove_all(path); }
};

Dir& dir() {
  static Dir d;
  return d;
}

void exportNames(const std::string& path) {
  Name n;
  if (!CsvCreateExportFile(path)) throw std::runtime_error("cannot create " + path);
  for (int i = 0; i < kNames; ++i) {
    n.fill(i);
    CsvClearLine();
    for (auto& [v, pic] : n.fields()) CsvAppendField(*v, pic);
    CsvAddLine();
  }
  CsvCloseExport();
}

// The same 100,000 names in a SQLite table, for the sqlite3 program to export.
std::string namesDatabase() {
  static const std::string db = [] {
    const std::string path = (dir().path / "names.db").string();
    sqlite3* h = nullptr;
    sqlite3_open(path.c_str(), &h);
    sqlite3_exec(h,
                 "CREATE TABLE names(first TEXT, last TEXT, company TEXT, address TEXT, city TEXT, state TEXT,"
                 " zip TEXT, phone TEXT, amount NUMERIC, since TEXT); BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO names VALUES(?,?,?,?,?,?,?,?,?,?)", -1, &st, nullptr);
    Name n;
    for (int i = 0; i < kNames; ++i) {
      n.fill(i);
      int col = 1;
      for (auto& [v, pic] : n.fields()) {
        const std::string t = std::string(v == &n.since ? picture::show(*v, pic) : v->text());
        sqlite3_bind_text(st, col++, std::string(t.substr(0, t.find_last_not_of(' ') + 1)).c_str(), -1,
                          SQLITE_TRANSIENT);
      }
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(h, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(h);
    return path;
  }();
  return db;
}

void run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

void BM_CsvExport100000_Ours(benchmark::State& state) {
  const std::string path = (dir().path / "engine_out.csv").string();
  for (auto _ : state) exportNames(path);
  state.counters["bytes"] = static_cast<double>(fs::file_size(path));
}

void BM_CsvExport100000_Plain(benchmark::State& state) {
  const std::string db = namesDatabase();
  const std::string out = (dir().path / "sqlite_out.csv").string();
  for (auto _ : state) run("sqlite3 -csv '" + db + "' 'SELECT * FROM names' > '" + out + "'");
  state.counters["bytes"] = static_cast<double>(fs::file_size(out));
}

// As the import stores a field into its target: a text as it is (clipped to the
// target), a number from the number at the start of the text.
void store(Variable& target, std::string_view field) {
  if (target.type() == ValueType::String) {
    target.setText(field);
    return;
  }
  size_t i = field.find_first_not_of(' ');
  const size_t from = i == std::string_view::npos ? field.size() : i;
  i = from;
  if (i < field.size() && field[i] == '-') ++i;
  while (i < field.size() && ((field[i] >= '0' && field[i] <= '9') || field[i] == '.')) ++i;
  target.setText(field.substr(from, i - from));
}

void BM_CsvImport100000_Ours(benchmark::State& state) {
  const std::string path = (dir().path / "engine_in.csv").string();
  exportNames(path);
  Name n;
  int64_t lines = 0;
  for (auto _ : state) {
    lines = 0;
    if (CsvOpenImportFile(path) == 0) throw std::runtime_error("cannot open " + path);
    while (CsvReadLine() > 0) {
      ++lines;
      for (auto& [v, pic] : n.fields()) {
        if (CsvNextField() == 0) break;
        CsvDeformatField(pic);
        store(*v, globals().CsvFieldBuffer.value());
      }
    }
    CsvCloseImport();
  }
  if (lines != kNames) throw std::runtime_error("lines lost");
}

void BM_CsvImport100000_Plain(benchmark::State& state) {
  const std::string csv = (dir().path / "sqlite_in.csv").string();
  run("sqlite3 -csv '" + namesDatabase() + "' 'SELECT * FROM names' > '" + csv + "'");
  const std::string db = (dir().path / "import.db").string();
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(db);
    run("sqlite3 '" + db +
        "' 'CREATE TABLE names(first TEXT, last TEXT, company TEXT, address TEXT, city TEXT,"
        " state TEXT, zip TEXT, phone TEXT, amount NUMERIC, since TEXT)'");
    state.ResumeTiming();
    run("sqlite3 '" + db + "' \".import --csv '" + csv + "' names\"");
  }
}

BENCHMARK(BM_CsvExport100000_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvExport100000_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvImport100000_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvImport100000_Plain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

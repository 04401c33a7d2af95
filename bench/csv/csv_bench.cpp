// 100,000 names written and read as comma-separated lines through the engine,
// beside plain C++ doing the same with the same values: each line formatted
// by hand (texts quoted, a quote doubled, Windows-1252 written as UTF-8, the
// amount bare, the date as mm/dd/yyyy) and written beside the named file, synced,
// then put in its place; each line read back, taken apart at its commas (quotes
// understood) and every field stored in a string. The whole-process
// comparison with the sqlite3 program is exchange_bench's ExportNamesProcess.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/values/date.h"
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

// A Windows-1252 text as UTF-8, quoted, a quote doubled, trailing blanks cut.
void quoted(std::string& line, std::string_view text) {
  text = text.substr(0, text.find_last_not_of(' ') + 1);
  line += '"';
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"') {
      line += "\"\"";
    } else if (b < 0x80) {
      line += c;
    } else {  // Latin-1 range (the names hold no 0x80-0x9F characters)
      line += static_cast<char>(0xC0 | (b >> 6));
      line += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  line += '"';
}

void plainExport(const std::string& path) {
  Name n;
  const std::string part = path + ".part";
  std::FILE* out = std::fopen(part.c_str(), "wb");
  if (!out) throw std::runtime_error("cannot create " + part);
  std::string line;
  char buffer[64];
  for (int i = 0; i < kNames; ++i) {
    n.fill(i);
    line.clear();
    for (const Variable* v : {&n.first, &n.last, &n.company, &n.address, &n.city, &n.state, &n.zip, &n.phone}) {
      quoted(line, v->text());
      line += ',';
    }
    const int64_t cents = n.amount.number().units();
    std::snprintf(buffer, sizeof buffer, "%s%lld.%02lld,", cents < 0 ? "-" : "",
                  static_cast<long long>(std::llabs(cents) / 100), static_cast<long long>(std::llabs(cents) % 100));
    line += buffer;
    const int32_t day = static_cast<int32_t>(n.since.number().toInt());
    std::snprintf(buffer, sizeof buffer, "\"%02d/%02d/%04d\"\r\n", date::month(day), date::day(day), date::year(day));
    line += buffer;
    std::fwrite(line.data(), 1, line.size(), out);
  }
  // On the disk before it replaces the earlier file, as the engine's export is.
  const bool synced = std::fflush(out) == 0 && ::fsync(fileno(out)) == 0;
  if (std::fclose(out) != 0 || !synced) throw std::runtime_error("cannot write " + part);
  fs::rename(part, path);
}

void BM_CsvExport100000_Ours(benchmark::State& state) {
  const std::string path = (dir().path / "engine_out.csv").string();
  for (auto _ : state) exportNames(path);
  state.counters["bytes"] = static_cast<double>(fs::file_size(path));
}

void BM_CsvExport100000_Plain(benchmark::State& state) {
  const std::string path = (dir().path / "plain_out.csv").string();
  for (auto _ : state) plainExport(path);
  state.counters["bytes"] = static_cast<double>(fs::file_size(path));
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

// The same file read line by line, each taken apart at its commas (a quoted
// field's doubled quote made one) into strings, UTF-8 read back as Windows-1252.
void BM_CsvImport100000_Plain(benchmark::State& state) {
  const std::string path = (dir().path / "engine_in.csv").string();
  exportNames(path);
  std::vector<std::string> fields(10);
  int64_t lines = 0;
  for (auto _ : state) {
    lines = 0;
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) throw std::runtime_error("cannot open " + path);
    char* raw = nullptr;
    size_t capacity = 0;
    ssize_t got;
    while ((got = ::getline(&raw, &capacity, in)) > 0) {
      std::string_view line(raw, static_cast<size_t>(got));
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
      size_t f = 0, i = 0;
      while (i <= line.size() && f < fields.size()) {
        std::string& field = fields[f++];
        field.clear();
        const bool q = i < line.size() && line[i] == '"';
        if (q) ++i;
        for (; i < line.size(); ++i) {
          const char c = line[i];
          if (q && c == '"') {
            if (i + 1 < line.size() && line[i + 1] == '"') {
              field += '"';
              ++i;
              continue;
            }
            ++i;  // the closing quote
            break;
          }
          if (!q && c == ',') break;
          const auto b = static_cast<unsigned char>(c);
          if ((b & 0xE0) == 0xC0 && i + 1 < line.size()) {  // two-byte UTF-8 into one byte
            field += static_cast<char>(((b & 0x1F) << 6) | (static_cast<unsigned char>(line[++i]) & 0x3F));
          } else {
            field += c;
          }
        }
        ++i;  // the comma
      }
      benchmark::DoNotOptimize(fields.data());
      ++lines;
    }
    std::free(raw);
    std::fclose(in);
  }
  if (lines != kNames) throw std::runtime_error("lines lost");
}

BENCHMARK(BM_CsvExport100000_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvExport100000_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvImport100000_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvImport100000_Plain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

#pragma once
// What the benchmarks share to build their data: folders kept between runs
// under dataRoot(), a repeatable stream of made-up words, and a record file filled
// to a given size once and reused.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/data/record_file.h"

namespace tolve::bench {

// A fixed-seed generator: every run makes the same names.
struct Lcg {
  uint64_t s = 12345;
  uint32_t next() { return static_cast<uint32_t>((s = s * 6364136223846793005ULL + 1442695040888963407ULL) >> 33); }
};

// A capitalised word of `parts` syllables drawn from `r`.
std::string word(Lcg& r, int parts);

// Where the benchmarks keep their data between runs: $TOLVE_BENCH_DATA
// (bench/compare sets build/bench-data), else /tmp.
std::string dataRoot();

// Makes `dataFolder` and uses it as the data folder; with `settingsFolder`,
// that folder is made too and is the settings folder (TOLVE_CONFIG_DIR).
void useFolders(const std::string& dataFolder, const std::string& settingsFolder = {});

// useFolders() on a benchmark's own folders under dataRoot():
// tolve-<bench>-bench/<name> for the data, tolve-<bench>-bench/settings for the
// settings. Returns the data folder.
std::string useBenchFolder(const std::string& bench, const std::string& name);

// Opens `file` in the data folder and makes sure it holds at least `n`
// records: one with fewer is made anew and filled, 50,000 records to a
// transaction, `fill(r, i)` setting the cleared buffer of record i from one
// generator. The file is left open; the program ends when it cannot be made.
void fillRecords(data::RecordFile& file, int64_t n, const std::function<void(Lcg&, int64_t)>& fill);

// fillRecords() on the names file (MAIL) with made-up first and last names,
// cities and home phones, all in one state; the file is left open.
void fillNames(int64_t n);

// Starts `argv` (found on PATH) with its output thrown away and waits for it
// to end: the seconds from its start to its end; a run that fails throws.
double timedProcess(const std::vector<std::string>& argv);

}  // namespace tolve::bench

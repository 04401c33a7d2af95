// Fuzzes the line-text reader and the field splitter.
// The first byte picks the check:
//  even: the rest is a file; every line is read and split, which must end
//        without a crash, with every line within the driver's length and each
//        split moving forward;
//  odd:  the rest is a list of fields (split at byte 0x01); written as a line of
//        quoted fields and read back, they must come back one line, field for field.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/data/linetext/csv_line.h"
#include "platform/data/linetext/line_text_file.h"
#include "platform/values/text.h"

using tolve::data::LineTextFile;
namespace csv = tolve::data::csv;

namespace {

const std::string& scratchPath() {
  static const std::string path = [] {
    char dir[] = "/tmp/csv_fuzz_XXXXXX";
    if (mkdtemp(dir) == nullptr) abort();
    static std::string d = dir;
    atexit([] {
      std::remove((d + "/in.csv").c_str());
      rmdir(d.c_str());
    });
    return d + "/in.csv";
  }();
  return path;
}

void writeFile(const std::string& bytes) {
  FILE* f = std::fopen(scratchPath().c_str(), "wb");
  if (f == nullptr) abort();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  size_t pos = 0;
  for (int guard = 0;; ++guard) {
    const size_t before = pos;
    if (csv::takeField(line, pos, field) == csv::kNoField) break;
    if (pos != std::string::npos && pos <= before) abort();  // no progress
    if (guard > static_cast<int>(line.size()) + 1) abort();
    fields.push_back(field);
  }
  return fields;
}

void readWholeFile(const std::string& bytes) {
  writeFile(bytes);
  LineTextFile file(200);
  if (file.open(scratchPath(), LineTextFile::Mode::Read) != 0) return;
  std::string line;
  int64_t total = 0;
  while (file.next(line) == 0) {
    if (line.size() > 200) abort();
    if (file.lineBytes() <= 0) abort();
    total += file.lineBytes();
    split(line);
  }
  if (total > file.fileSize()) abort();
  file.close();
}

void roundTrip(const std::string& shape) {
  std::vector<std::string> fields(1);
  for (char c : shape) {
    if (c == '\x01') fields.emplace_back();
    else if (c != '\0') fields.back() += c;
  }
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    csv::appendQuoted(line, fields[i]);
  }
  std::remove(scratchPath().c_str());
  LineTextFile out(100000);
  if (out.create(scratchPath()) != 0 || out.open(scratchPath(), LineTextFile::Mode::Write) != 0) abort();
  if (out.add(line) != 0 || out.close() != 0) abort();

  LineTextFile in(100000);
  if (in.open(scratchPath(), LineTextFile::Mode::Read) != 0) abort();
  std::string back;
  if (in.next(back) != 0) abort();
  std::string more;
  if (in.next(more) == 0) abort();  // one line only
  in.close();
  const std::vector<std::string> got = split(back);
  if (got.size() != fields.size()) abort();
  for (size_t i = 0; i < fields.size(); ++i) {
    // Characters Windows-1252 leaves undefined come back as "?".
    const std::string expected = tolve::text::fromUtf8(tolve::text::toUtf8(fields[i]));
    if (got[i] != expected) abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if ((data[0] & 1) == 0) readWholeFile(rest);
  else roundTrip(rest);
  return 0;
}

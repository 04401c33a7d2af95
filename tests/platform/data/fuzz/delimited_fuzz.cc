// Fuzzes the comma-delimited driver's reader.
// The first byte picks the check:
//  even: the rest is a whole file; its records must lie in order inside it,
//        each split into 50 fields no wider than their width, or the file is
//        reported with a reason;
//  odd:  the rest is a list of fields (split at byte 0x01); written as the
//        driver writes a record, they must read back as one record, field for field.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/error.h"
#include "platform/data/linetext/csv_line.h"
#include "platform/data/linetext/delimited_reader.h"
#include "platform/values/text.h"

namespace delimited = tolve::data::delimited;

namespace {

constexpr size_t kFields = 50;

// Read in two parts, as a station reads what was appended since it last read
// the file, the records are those of the whole.
void readInTwoParts(std::string_view bytes, const delimited::Scan& whole) {
  const size_t cut = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]) * bytes.size() / 256;
  const int64_t first = delimited::firstLineStart(bytes, whole.utf8);
  delimited::Scan part;
  part.utf8 = whole.utf8;
  delimited::scanRecords(bytes.substr(0, cut), std::min<int64_t>(first, static_cast<int64_t>(cut)), part);
  const int64_t from = std::max(part.resumeAt, first);
  while (!part.lines.empty() && part.lines.back().start >= from) part.lines.pop_back();
  delimited::scanRecords(bytes, from, part);
  if (part.error != whole.error || part.why != whole.why) abort();
  if (whole.error) return;  // a file that cannot be read has no records to compare
  if (part.end != whole.end || part.lines.size() != whole.lines.size()) abort();
  for (size_t i = 0; i < part.lines.size(); ++i)
    if (part.lines[i].start != whole.lines[i].start || part.lines[i].length != whole.lines[i].length ||
        part.lines[i].next != whole.lines[i].next)
      abort();
}

void readWholeFile(std::string_view bytes) {
  const delimited::Scan scan = delimited::scan(bytes);
  readInTwoParts(bytes, scan);
  if (scan.error) {
    if (scan.error != tolve::data::kInvalidRecordDeclaration || scan.why.empty()) abort();
    return;
  }
  if (scan.end > static_cast<int64_t>(bytes.size())) abort();
  int64_t before = 0;
  std::vector<std::string> raw;
  for (const delimited::Line& line : scan.lines) {
    if (line.start < before || line.length < 0 || line.next < line.start + line.length || line.next > scan.end) abort();
    if (line.next == line.start && line.start != scan.end) abort();  // no progress
    before = line.next;
    delimited::split(bytes.substr(static_cast<size_t>(line.start), static_cast<size_t>(line.length)), kFields, raw);
    if (raw.size() != kFields) abort();
    for (std::string& field : raw) {
      delimited::toFieldText(field, scan.utf8, 40);
      if (field.size() > 40) abort();
    }
  }
}

void roundTrip(std::string_view shape) {
  std::vector<std::string> fields(1);
  for (char c : shape) {
    if (c == '\x01')
      fields.emplace_back();
    else if (c != '\0')
      fields.back() += c;
  }
  if (fields.size() > kFields) fields.resize(kFields);
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    fields[i].resize(tolve::text::trimRight(fields[i]).size());  // written without trailing blanks
    if (i) line += ',';
    tolve::data::csv::appendQuoted(line, fields[i]);
  }
  line += "\r\n";
  const delimited::Scan scan = delimited::scan(line);
  if (scan.error || scan.lines.size() != 1 || scan.lines[0].next != static_cast<int64_t>(line.size())) abort();
  std::vector<std::string> back;
  delimited::split(std::string_view(line).substr(0, static_cast<size_t>(scan.lines[0].length)), kFields, back);
  for (size_t i = 0; i < kFields; ++i)
    if (back[i] != (i < fields.size() ? fields[i] : std::string())) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if ((data[0] & 1) == 0)
    readWholeFile(rest);
  else
    roundTrip(rest);
  return 0;
}

#pragma once
// The comma-delimited driver's reader (delimited_file.h has the format): the
// records of a file's bytes, and the fields of a record's line. Apart from the
// record file, so that it can be fuzzed on its own.
//
//   const delimited::Scan scan = delimited::scan(bytes);
//   for (const delimited::Line& line : scan.lines) {
//     delimited::split(std::string_view(bytes).substr(line.start, line.length), 50, raw);
//     std::string city = delimited::fieldText(raw[4], scan.utf8, 40);
//   }
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolve::data {

namespace delimited {

// One record of the text: its line's bytes [start, start + length), and
// `next`, where the following record begins (after the line end).
struct Line {
  int64_t start = 0;
  int64_t length = 0;
  int64_t next = 0;
};

struct Scan {
  std::vector<Line> lines;
  bool utf8 = true;
  int64_t end = 0;  // where the records end: a Ctrl+Z end mark, or the end of the text
  int error = 0;    // 47 when the text cannot be read as records ...
  std::string why;  // ... and why, naming the line
};

// The records of a whole file's bytes.
Scan scan(std::string_view text);

// The first `count` fields of a line's bytes, each as its text stands in the
// file (quotes taken off, doubled quotes made single, in the file's encoding).
void split(std::string_view line, size_t count, std::vector<std::string>& fields);

// A field's text as the program holds it, made of its text in the file: in
// Windows-1252, cut to `width`, without trailing blanks.
void toFieldText(std::string& field, bool utf8, size_t width);

}  // namespace delimited

}  // namespace tolve::data

#pragma once
// The comma-delimited driver's reader (delimited_file.h has the format): the
// records of a file's bytes, and the fields of a record's line. Apart from the
// record file, so that it can be fuzzed on its own.
//  - A record is a line that holds more than blanks and tabs: blank lines are
//    no records (a deleted record's place may be one).
//  - A quoted field may hold line breaks, but one whose next line begins with
//    a single quote that does not end the field there (a quote followed by
//    text, not by a comma or the line's end) was never closed: the cart's next
//    line begins so. The file is then reported with the line where the field
//    began, as is a quoted field still open at the end of the file.
//  - The records of more bytes are found from where the scan of the earlier
//    ones stopped (`resumeAt`), without reading those again.
//
//   const delimited::Scan scan = delimited::scan(bytes);
//   for (const delimited::Line& line : scan.lines) {
//     delimited::split(std::string_view(bytes).substr(line.start, line.length), 50, raw);
//     delimited::toFieldText(raw[4], scan.utf8, 40);  // the city
//   }
//   delimited::scanRecords(bytes + more, scan.resumeAt, scan);  // the records of `more` added
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolve::data {

namespace delimited {

// One record of the text: its line's bytes [start, start + length), and
// `next`, where the following line begins (after the line end).
struct Line {
  int64_t start = 0;
  int64_t length = 0;
  int64_t next = 0;
};

struct Scan {
  std::vector<Line> lines;
  bool utf8 = true;
  int64_t end = 0;  // where the records end: a Ctrl+Z end mark, or the end of the text
  // Where a scan of the same text with more bytes after it starts again: the
  // start of the last line when it may go on in them (no line end yet, a
  // carriage return that a line feed may follow, a quoted field still open),
  // else `end`. Never past an end mark.
  int64_t resumeAt = 0;
  int error = 0;           // 47 when the text cannot be read as records ...
  std::string why;         // ... and why, naming the line
  bool openAtEnd = false;  // ... a quoted field still open at the end of the text (more bytes may close it)
};

// The records of a whole file's bytes.
Scan scan(std::string_view text);

// Where the first record may begin: after a UTF-8 byte-order mark.
int64_t firstLineStart(std::string_view text, bool utf8);

// The records of `text` from `from` (the start of a line) on, added to
// `out.lines` (which holds those before `from`); sets `end`, `resumeAt`,
// `error` and `why`, and leaves `utf8` as it is. A NUL byte before `from` is
// not looked for again.
void scanRecords(std::string_view text, int64_t from, Scan& out);

// The line ends in [from, to) of a text (CR LF, LF and CR each end a line),
// and the file line (1-based) of a byte.
int64_t lineBreaks(std::string_view text, int64_t from, int64_t to);
int64_t lineNumberAt(std::string_view text, int64_t pos);

// Whether a line's bytes hold nothing but blanks and tabs.
bool isBlankLine(std::string_view line);

// The first `count` fields of a line's bytes, each as its text stands in the
// file (quotes taken off, doubled quotes made single, in the file's encoding).
void split(std::string_view line, size_t count, std::vector<std::string>& fields);
// The field of a line that starts at `pos` (0 for the first), as split()
// takes it; `pos` moves on to the next one.
void takeNextField(std::string_view line, size_t& pos, std::string& field);
// The same field without a copy where the line holds its text as it stands
// (csv::takeFieldView): a part of `line`, else of `scratch`.
std::string_view nextFieldView(std::string_view line, size_t& pos, std::string& scratch);

// A field's text as the program holds it, made of its text in the file: in
// Windows-1252, cut to `width`, without trailing blanks.
void toFieldText(std::string& field, bool utf8, size_t width);

}  // namespace delimited

}  // namespace tolve::data

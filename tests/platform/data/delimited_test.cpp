// The comma-delimited text driver: a file another program (a test cart) writes,
// read in file order through the record file and its views, changed, added to
// and deleted from with every other byte of the file kept.
#include "platform/data/linetext/delimited_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/values/text.h"
#include "tests/platform/data/fixture.h"

namespace tolve::data::testing {
namespace {

// A small order form: four text fields of the cart's line.
class Form : public DelimitedFile {
 public:
  Form() : DelimitedFile("FORM", "FRM", "FORM") {}
  StringVariable& Name = field("NAME", StringVariable{10});
  StringVariable& City = field("CITY", StringVariable{10});
  StringVariable& Note = field("NOTE", StringVariable{40});
  StringVariable& Qty = field("QTY", StringVariable{5});
};

using Record = std::vector<std::string>;

// The test cart's line: every field quoted, quotes doubled, CR LF.
std::string cartLine(const Record& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) line += ',';
    line += '"';
    for (char c : fields[i]) line += c == '"' ? std::string("\"\"") : std::string(1, c);
    line += '"';
  }
  return line + "\r\n";
}

// Appends a line as a well-behaved cart does: under the file's exclusive lock,
// on the file that stands under the name once the lock is held.
bool cartAppends(const std::string& path, const std::string& line) {
  for (;;) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
    if (fd < 0) return false;
    ::flock(fd, LOCK_EX);
    struct stat held {
    }, named{};
    if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_ino == named.st_ino) {
      const bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
      ::close(fd);
      return ok;
    }
    ::close(fd);  // replaced meanwhile: the new file is the one to append to
  }
}

// What a write leaves in the place of `n` bytes it freed: blanks and a line end.
std::string blankPlace(size_t n) { return std::string(n - 2, ' ') + "\r\n"; }

class DelimitedTest : public DataTest {
 protected:
  std::string path() const { return (dir_ / "FORM").string(); }
  void writeFile(const std::string& bytes) const { std::ofstream(path(), std::ios::binary) << bytes; }
  std::string fileBytes() const {
    std::ifstream in(path(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The buffer's fields without their padding.
  static Record fields(Form& f) {
    Record out;
    for (const auto& field : f.fields()) out.emplace_back(text::trimRight(field.variable->text()));
    return out;
  }
  // Every record in file order (or backwards) through a view.
  static std::vector<Record> readAll(Form& f, bool forward = true) {
    View view(f);
    EXPECT_EQ(view.open(), 0);
    std::vector<Record> out;
    while ((forward ? view.next() : view.previous()) == 0) out.push_back(fields(f));
    EXPECT_EQ(errorCode(), kRecordNotAvailable) << errorText() << " " << fileErrorText();
    return out;
  }
  void open(Form& f) { ASSERT_EQ(f.open(), 0) << errorText() << " " << fileErrorText(); }
  // Reads records in file order up to the one whose name is `name`.
  static bool find(Form& f, std::string_view name) {
    EXPECT_EQ(f.setRecordOrder(), 0);
    while (f.next() == 0)
      if (f.Name.trimmed() == name) return true;
    return false;
  }
};

TEST_F(DelimitedTest, ReadsTheCartsLinesInFileOrderBothWaysBlankLinesAreNoRecords) {
  writeFile(
      "\"Ann\",\"Salem\",\"say \"\"hi\"\", then go\",\"2\"\r\n"  // doubled quotes, a comma inside
      "Bob , Lyon,25.00\r\n"                                     // unquoted, blanks before fields
      "\"Cy\",\"\",\"two\r\nlines\"\r\n"                         // a line break inside quotes; short line
      "\r\n"                                                     // an empty line: no record
      " \t \r\n"                                                 // blanks and a tab: no record
      " \t\"Dee\",\"Nantes\",\"a note far longer than forty characters, cut\",\"1\",\"extra\",\"more\"\n"
      "\"Eve\"\r\n"
      ",\n"                                               // a comma: a record of blanks
      "\"Fay\",\"\",\"two\r\n\"\"quoted\"\" lines\"\r\n"  // a next line that begins with a doubled quote
      "\"Gus\",\"\",\"a break last\r\n\",\"3\"\r\n"       // ... or with the quote that ends the field
      "\"Hal   \",\"Salt Lake City\",\"x\",\"7\"\r\n"     // trailing blanks; a cut that ends in a blank
      "\"Zed\"");                                         // the last line without its end
  Form f;
  open(f);
  const std::vector<Record> expected = {
      {"Ann", "Salem", "say \"hi\", then go", "2"},
      {"Bob", "Lyon", "25.00", ""},
      {"Cy", "", "two\r\nlines", ""},
      {"Dee", "Nantes", "a note far longer than forty characters,", "1"},
      {"Eve", "", "", ""},
      {"", "", "", ""},
      {"Fay", "", "two\r\n\"quoted\" lines", ""},
      {"Gus", "", "a break last\r\n", "3"},
      {"Hal", "Salt Lake", "x", "7"},
      {"Zed", "", "", ""},
  };
  EXPECT_EQ(readAll(f), expected);
  std::vector<Record> backwards(expected.rbegin(), expected.rend());
  EXPECT_EQ(readAll(f, false), backwards);
  EXPECT_EQ(f.records(), 10);
  EXPECT_EQ(f.fileSizeBytes(), static_cast<int64_t>(fileBytes().size()));
}

// What the cart appends shows at the next read, also in the middle of a walk
// (inside a read transaction, at the next one); a filter reads as on any file.
TEST_F(DelimitedTest, TheCartsNewLinesShowAtTheNextReadAndFiltersApply) {
  writeFile(cartLine({"a", "Oslo"}) + cartLine({"b", "Rome"}));
  Form f;
  open(f);
  View view(f);
  view.setFilter(Filter{[&] { return f.City.trimmed() == "Oslo"; }, f.column(f.City) + " = ?", {std::string("Oslo")}});
  ASSERT_EQ(view.open(), 0);
  ASSERT_EQ(view.next(), 0);
  EXPECT_EQ(f.Name.trimmed(), "a");
  {
    ReadTransaction reading({&f});
    ASSERT_TRUE(cartAppends(path(), cartLine({"c", "Oslo"})));
    EXPECT_EQ(view.next(), kRecordNotAvailable);  // the scope's snapshot
  }
  ASSERT_EQ(view.next(), 0);
  EXPECT_EQ(f.Name.trimmed(), "c");
  EXPECT_EQ(f.records(), 3);
}

TEST_F(DelimitedTest, MissingFileIsCreatedEmptyAndReadsNothing) {
  Form f;
  EXPECT_EQ(f.open(), kFileNotFound);
  ASSERT_EQ(f.create(), 0) << errorText();
  open(f);
  EXPECT_TRUE(readAll(f).empty());
  EXPECT_EQ(fileBytes(), "");
  struct stat st {};
  ASSERT_EQ(::stat(path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // like the other data files
}

// A NUL character would make the whole file unreadable as text: a write
// holding one is refused, naming the field, and the file is left as it was.
TEST_F(DelimitedTest, AWriteHoldingANulIsRefusedAndTheFileKept) {
  writeFile(cartLine({"Ann", "Ames", "", "1"}));
  const std::string before = fileBytes();
  Form f;
  open(f);
  f.clear();
  f.Name = "Ben";
  f.Note = std::string("a\0b", 3);
  EXPECT_EQ(f.add(), kFileSystemError);
  EXPECT_EQ(fileErrorText(),
            "The field NOTE of FORM holds a NUL character, which a text field cannot keep; nothing was stored");
  ASSERT_TRUE(find(f, "Ann"));
  f.Note = std::string("a\0b", 3);
  EXPECT_EQ(f.put(), kFileSystemError);
  EXPECT_EQ(fileBytes(), before);
  EXPECT_EQ(readAll(f), (std::vector<Record>{{"Ann", "Ames", "", "1"}}));
}

// The cart's file in either encoding: a change rewrites that one line (and
// only the fields changed: the others keep their text as the cart wrote it),
// a delete takes one line out, an add appends a full line; every other byte
// stays as it was, and the file keeps its encoding.
TEST_F(DelimitedTest, WritesTouchOnlyTheirLineInEitherEncoding) {
  struct Case {
    const char* encoding;
    std::string zoe;  // "Zoë" as the file holds it
  };
  for (const Case& c : {Case{"UTF-8", "Zo\xC3\xAB"}, Case{"Windows-1252", "Zo\xEB"}}) {
    SCOPED_TRACE(c.encoding);
    const std::string first = "\"Ann\",\"Salem\",\"12\" \"\"ruler\"\", boxed\",\"2\"\r\n";
    const std::string second = "Bob , Lyon,25.00\r\n";
    const std::string third = "\"" + c.zoe + "\",\"Caf\xC3\xA9s\",\"two\r\nlines\"\r\n";
    const std::string third1252 = "\"" + c.zoe + "\",\"Caf\xE9s\",\"two\r\nlines\"\r\n";
    const std::string thirdLine = c.zoe == "Zo\xEB" ? third1252 : third;
    const std::string fourth = "\"Dee\",\"Nantes\",\"a note far longer than forty characters, kept\",\"1\"\r\n";
    writeFile(first + second + thirdLine + fourth);
    Form f;
    open(f);
    ASSERT_EQ(f.isUtf8(), c.zoe != "Zo\xEB");

    // Change: Bob's city becomes Zoë's; his line is written whole, quoted.
    ASSERT_TRUE(find(f, "Bob"));
    f.City = "Zo\xEB";
    ASSERT_EQ(f.put(), 0) << errorText();
    const std::string second2 = "\"Bob\",\"" + c.zoe + "\",\"25.00\",\"\"\r\n";
    EXPECT_EQ(fileBytes(), first + second2 + thirdLine + fourth);
    // Dee's quantity changes; her note, longer than its field, keeps its whole text.
    ASSERT_TRUE(find(f, "Dee"));
    EXPECT_EQ(f.Note.trimmed(), "a note far longer than forty characters,");
    f.Qty = "3";
    ASSERT_EQ(f.put(), 0) << errorText();
    const std::string fourth2 = "\"Dee\",\"Nantes\",\"a note far longer than forty characters, kept\",\"3\"\r\n";
    EXPECT_EQ(fileBytes(), first + second2 + thirdLine + fourth2);

    // Delete Ann: her line becomes blank, nothing else changes.
    ASSERT_TRUE(find(f, "Ann"));
    ASSERT_EQ(f.erase(), 0) << errorText();
    const std::string gone = blankPlace(first.size());
    EXPECT_EQ(fileBytes(), gone + second2 + thirdLine + fourth2);

    // Add: a full line at the end, every field quoted.
    f.clear();
    f.Name = "Eve";
    f.Note = "says \"yes\", \xE9videmment";
    ASSERT_EQ(f.add(), 0) << errorText();
    const std::string e = c.zoe == "Zo\xEB" ? "\xE9" : "\xC3\xA9";
    EXPECT_EQ(fileBytes(),
              gone + second2 + thirdLine + fourth2 + "\"Eve\",\"\",\"says \"\"yes\"\", " + e + "videmment\",\"\"\r\n");

    // Read back field for field, by another station.
    Form other;
    open(other);
    EXPECT_EQ(readAll(other), (std::vector<Record>{{"Bob", "Zo\xEB", "25.00", ""},
                                                   {"Zo\xEB", "Caf\xE9s", "two\r\nlines", ""},
                                                   {"Dee", "Nantes", "a note far longer than forty characters,", "3"},
                                                   {"Eve", "", "says \"yes\", \xE9videmment", ""}}));
  }
}

// A change that makes a line longer moves the records after it; one that
// makes it shorter leaves the rest of its place blank, and a longer line takes
// that place first. They still read in order, and a record read afresh is
// changed at its place. The file keeps its identity and the permissions the
// cart gave it, and nothing is left beside it.
TEST_F(DelimitedTest, ALineOfAnotherLengthKeepsTheOthersInOrderAndTheFileItself) {
  const std::string b0 = cartLine({"b", "2", "a longer note"}), c0 = cartLine({"c", "3"});
  writeFile(cartLine({"a", "1"}) + b0 + c0);
  ASSERT_EQ(::chmod(path().c_str(), 0640), 0);
  struct stat before {};
  ASSERT_EQ(::stat(path().c_str(), &before), 0);
  Form f;
  open(f);
  ASSERT_TRUE(find(f, "a"));
  f.Note = std::string(40, 'x');
  ASSERT_EQ(f.put(), 0) << errorText();
  ASSERT_TRUE(find(f, "b"));
  f.Note = "";
  f.City = "";
  ASSERT_EQ(f.put(), 0) << errorText();
  const std::string a1 = cartLine({"a", "1", std::string(40, 'x'), ""}), b1 = cartLine({"b", "", "", ""});
  EXPECT_EQ(fileBytes(), a1 + b1 + blankPlace(b0.size() - b1.size()) + c0);
  ASSERT_TRUE(find(f, "b"));
  f.Note = "short";
  ASSERT_EQ(f.put(), 0) << errorText();
  ASSERT_TRUE(find(f, "c"));
  ASSERT_EQ(f.erase(), 0);
  const std::string b2 = cartLine({"b", "", "short", ""});
  EXPECT_EQ(fileBytes(), a1 + b2 + blankPlace(b0.size() - b2.size()) + blankPlace(c0.size()));
  EXPECT_EQ(readAll(f, false), (std::vector<Record>{{"b", "", "short", ""}, {"a", "1", std::string(40, 'x'), ""}}));
  struct stat st {};
  ASSERT_EQ(::stat(path().c_str(), &st), 0);
  EXPECT_EQ(st.st_ino, before.st_ino);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1) << "a file left beside it";
}

// The file's end as the cart may leave it: a last line without its line end
// gets one before the new line; a Ctrl+Z end mark stays the end.
TEST_F(DelimitedTest, AddAfterAnOpenLastLineOrBeforeAnEndMark) {
  struct Case {
    std::string before, after;
  };
  const std::string added = cartLine({"new", "", "", ""});
  for (const Case& c :
       {Case{"\"a\"", "\"a\"\r\n" + added}, Case{"", added}, Case{"\"a\"\r\n\x1a", "\"a\"\r\n" + added + "\x1a"},
        Case{"\"a\"\x1a\"junk\"", "\"a\"\r\n" + added + "\x1a\"junk\""}}) {
    SCOPED_TRACE(c.before);
    writeFile(c.before);
    Form f;
    open(f);
    f.clear();
    f.Name = "new";
    ASSERT_EQ(f.add(), 0) << errorText();
    EXPECT_EQ(fileBytes(), c.after);
    EXPECT_EQ(f.recordPointer(), static_cast<int64_t>(c.after.find("\"new\"")) + 1);
    std::vector<Record> records = readAll(f);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back(), (Record{"new", "", "", ""}));
  }
}

// The cart rewrote the record between our read and our write: error 89 and
// nothing written, for a change and a delete; a record gone gives 33. Read
// afresh, the record is the cart's and may be changed.
TEST_F(DelimitedTest, ARecordTheCartChangedMeanwhileIsNotOverwritten) {
  writeFile(cartLine({"a", "1"}) + cartLine({"b", "2"}));
  Form f;
  open(f);
  ASSERT_TRUE(find(f, "b"));
  const std::string position = f.position();
  const std::string cart = cartLine({"a", "1"}) + cartLine({"B", "9"});
  writeFile(cart);
  f.City = "ours";
  EXPECT_EQ(f.put(), kRecordChanged);
  EXPECT_EQ(f.erase(), kRecordChanged);
  EXPECT_EQ(fileBytes(), cart);

  ASSERT_EQ(f.reget(position), 0) << errorText();
  EXPECT_EQ(fields(f), (Record{"B", "9", "", ""}));
  f.City = "ours";
  ASSERT_EQ(f.put(), 0) << errorText();
  EXPECT_EQ(fileBytes(), cartLine({"a", "1"}) + cartLine({"B", "ours", "", ""}));

  writeFile(cartLine({"a", "1"}));
  EXPECT_EQ(f.put(), kRecordNotAvailable);
  EXPECT_EQ(fileBytes(), cartLine({"a", "1"}));
}

// A malformed file opens, but every read and write reports it with its line
// and the file is left as it is; mended, it reads again.
TEST_F(DelimitedTest, AnOpenQuoteOrABinaryFileIsReportedWithItsLine) {
  struct Case {
    std::string bytes, why;
  };
  for (const Case& c :
       {Case{cartLine({"a"}) + "\"b\",\"never closed\r\nc\"d\r\n",
             "The quoted field that begins on line 2 has no closing quote."},
        // Cut inside a quoted field: the next order begins on the next line (or a later one).
        Case{cartLine({"Ann"}) + "\"Bob\",\"never closed\r\n" + cartLine({"Cy", "Salem"}),
             "The quoted field that begins on line 2 has no closing quote."},
        Case{cartLine({"Ann"}) + cartLine({"Bob"}) + "\"Cy\",\"cut\r\nplain,text\r\n" + cartLine({"Dee"}),
             "The quoted field that begins on line 3 has no closing quote."},
        Case{cartLine({"a"}) + cartLine({"b"}) + "\"c" + '\0' + "\"\r\n",
             "Line 3 holds a NUL byte: this is not a text file."}}) {
    SCOPED_TRACE(c.why);
    writeFile(c.bytes);
    Form f;
    open(f);
    View view(f);
    ASSERT_EQ(view.open(), 0);
    EXPECT_EQ(view.next(), kInvalidRecordDeclaration);
    EXPECT_EQ(fileErrorText(), c.why);
    EXPECT_EQ(f.records(), 0);
    f.clear();
    f.Name = "new";
    EXPECT_EQ(f.add(), kInvalidRecordDeclaration);
    EXPECT_EQ(fileErrorText(), c.why);
    EXPECT_EQ(fileBytes(), c.bytes);

    writeFile(cartLine({"a"}));
    EXPECT_EQ(readAll(f), (std::vector<Record>{{"a", "", "", ""}}));
  }
}

// The records' measures for a process's progress: the file's size, and after
// each read the bytes of the line read with its line end.
TEST_F(DelimitedTest, FileBytesAndTheBytesOfEachLine) {
  writeFile("\"a\"\r\n\"bb\"\n\"ccc\"");
  Form f;
  open(f);
  EXPECT_EQ(f.fileSizeBytes(), 15);
  std::vector<int64_t> bytes;
  ASSERT_EQ(f.setRecordOrder(), 0);
  while (f.next() == 0) bytes.push_back(f.lastRecordBytes());
  EXPECT_EQ(bytes, (std::vector<int64_t>{5, 5, 5}));
  EXPECT_EQ(f.send("QUICKSCAN=on"), "");
  EXPECT_EQ(f.send("QUICKSCAN=off"), "");
}

// A station keeps the file's bytes while the file is unchanged and reads only
// what the cart appended since; a rewrite by another station is seen at the
// next read all the same, also one that keeps the file's size, made within a
// tick of the system's clock, and so is a file put in its place.
TEST_F(DelimitedTest, AStationSeesEveryChangeOfAnotherStationTheCartOrAFileInItsPlace) {
  std::string start;
  for (int i = 0; i < 20; ++i) start += cartLine({"r" + std::to_string(i), "", "", "1"});
  writeFile(start);
  Form ours, other;
  open(ours);
  open(other);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    const std::string name = "r" + std::to_string(round % 20), qty = std::to_string(round % 10);
    ASSERT_TRUE(find(other, name));
    other.Qty = qty;  // as long as before
    ASSERT_EQ(other.put(), 0) << errorText();
    if (round % 3 == 0) {
      ASSERT_TRUE(cartAppends(path(), cartLine({"cart" + std::to_string(round)})));
    }
    ASSERT_TRUE(find(ours, name));
    EXPECT_EQ(ours.Qty.trimmed(), qty);
    if (round % 3 == 0) {
      EXPECT_TRUE(find(ours, "cart" + std::to_string(round)));
    }
  }
  EXPECT_EQ(readAll(ours), readAll(other));

  // Another file of the same size under the name.
  std::string replaced = start;
  replaced[1] = 'R';
  const std::string beside = path() + ".tmp";
  std::ofstream(beside, std::ios::binary) << replaced;
  ASSERT_EQ(::rename(beside.c_str(), path().c_str()), 0);
  ASSERT_TRUE(find(ours, "R0"));
}

// A file closed and opened again keeps what it read and its statements, yet
// shows whatever changed while it was closed, as a station reading the file
// afresh shows it.
TEST_F(DelimitedTest, AFileOpenedAgainShowsWhatChangedWhileItWasClosed) {
  std::string start;
  for (int i = 0; i < 6; ++i) start += cartLine({"r" + std::to_string(i), i % 2 ? "Oslo" : "Rome"});
  writeFile(start);
  auto replace = [this](const std::string& bytes) {
    const std::string beside = path() + ".tmp";
    std::ofstream(beside, std::ios::binary) << bytes;
    ASSERT_EQ(::rename(beside.c_str(), path().c_str()), 0);
  };
  auto inOslo = [](Form& f) {
    View view(f);
    view.setFilter(
        Filter{[&] { return f.City.trimmed() == "Oslo"; }, f.column(f.City) + " = ?", {std::string("Oslo")}});
    EXPECT_EQ(view.open(), 0);
    std::vector<std::string> names;
    while (view.next() == 0) names.emplace_back(f.Name.trimmed());
    return names;
  };
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"the cart appends",
       [&] {
         ASSERT_TRUE(cartAppends(path(), cartLine({"cart", "Oslo"})));
       }},
      {"another station changes a line",
       [&] {
         Form other;
         open(other);
         ASSERT_TRUE(find(other, "r2"));
         other.City = "Oslo";
         ASSERT_EQ(other.put(), 0) << errorText();
       }},
      {"another file of the same size", [&] { replace(std::string(fileBytes()).replace(2, 1, "X")); }},
      {"a shorter file",
       [&] {
         replace(cartLine({"only", "Oslo"}));
       }},
      {"an empty file", [&] { replace(""); }},
  };
  Form ours;
  open(ours);
  readAll(ours);
  inOslo(ours);
  ours.close();
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    change();
    Form fresh;
    open(fresh);
    open(ours);
    EXPECT_EQ(readAll(ours), readAll(fresh));
    EXPECT_EQ(inOslo(ours), inOslo(fresh));
    ours.close();
  }
}

// Copies of the file that an earlier version of the program left beside it
// when it was stopped in the middle of a change (card numbers in them) go at
// the next opening, unless the process that made one still runs.
TEST_F(DelimitedTest, CopiesAnEarlierVersionLeftBesideTheFileGoAtTheNextOpening) {
  writeFile(cartLine({"a"}));
  const pid_t ended = ::fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  const std::string left = path() + ".new-" + std::to_string(ended) + "-3";
  const std::string running = path() + ".new-" + std::to_string(::getpid()) + "-1";
  for (const std::string& copy : {left, running}) std::ofstream(copy) << cartLine({"a", "4111111111111111"});
  Form f;
  open(f);
  EXPECT_EQ(readAll(f), (std::vector<Record>{{"a", "", "", ""}}));
  EXPECT_FALSE(std::filesystem::exists(left));
  EXPECT_TRUE(std::filesystem::exists(running));
}

// Writes run outside any transaction: a transaction over the file and a
// record file leaves it out, and a rollback takes nothing of it back.
TEST_F(DelimitedTest, TransactionsLeaveTheFileOut) {
  writeFile(cartLine({"a"}));
  Form f;
  open(f);
  People people;
  createOpen(people);
  ASSERT_EQ(logout(1, {&f, &people}), 0) << errorText();
  f.clear();
  f.Name = "kept";
  ASSERT_EQ(f.add(), 0) << errorText();
  addPerson(people, "undone");
  ASSERT_EQ(rollback(), 0);
  EXPECT_EQ(people.records(), 0);
  EXPECT_EQ(readAll(f), (std::vector<Record>{{"a", "", "", ""}, {"kept", "", "", ""}}));
}

// Two processes: the test cart appends line after line while this station
// changes and deletes records. Nothing the cart wrote is lost, and no record
// is overwritten.
TEST_F(DelimitedTest, TheCartAppendingWhileWeChangeAndDeleteLosesNothing) {
  constexpr int kOurs = 12, kCarts = 150;
  std::string start;
  for (int i = 0; i < kOurs; ++i) start += cartLine({"ours" + std::to_string(i), "", "first"});
  writeFile(start);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    for (int i = 0; i < kCarts; ++i) {
      if (!cartAppends(path(), cartLine({"cart" + std::to_string(i), "", "from the cart"}))) _exit(2);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    _exit(0);
  }
  Form f;
  open(f);
  for (int i = 0; i < kOurs; ++i) {
    ASSERT_TRUE(find(f, "ours" + std::to_string(i)));
    if (i % 2) {
      EXPECT_EQ(f.erase(), 0) << errorText();
    } else {
      f.City = "changed";
      f.Note = "a longer note than the first one";
      EXPECT_EQ(f.put(), 0) << errorText();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  std::vector<Record> expected;
  for (int i = 0; i < kOurs; i += 2)
    expected.push_back({"ours" + std::to_string(i), "changed", "a longer note than the first one", ""});
  for (int i = 0; i < kCarts; ++i) expected.push_back({"cart" + std::to_string(i), "", "from the cart", ""});
  std::vector<Record> got = readAll(f);
  std::sort(got.begin(), got.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace tolve::data::testing

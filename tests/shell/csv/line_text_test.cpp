// The line-text driver: line ends, Ctrl+Z, encodings, byte counts, limits and locks.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fixture.h"
#include "platform/data/error.h"
#include "platform/data/linetext/line_text_file.h"

namespace tolve::data {
namespace {

// lines and bytes run in parallel: bytes[i] is what lineBytes() gave for lines[i].
struct ReadAll {
  std::vector<std::string> lines;
  std::vector<int64_t> bytes;
  int end = 0;  // the code that ended the reading
};

// Reads to the first non-zero code and keeps that code, so a caller can tell the normal end from
// an error. lineBytes() is asked right after each next(), since it speaks of the line just read.
ReadAll readAll(LineTextFile& f) {
  ReadAll r;
  std::string line;
  while ((r.end = f.next(line)) == 0) {
    r.lines.push_back(line);
    r.bytes.push_back(f.lineBytes());
  }
  return r;
}

TEST(LineText, ReadsLogicalLinesInEitherEncoding) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;  // Windows-1252
    bool utf8;
  } cases[] = {
      {"line ends", "a\r\nb\nc\rd", {"a", "b", "c", "d"}, true},
      {"blank line kept", "a\r\n\r\nb\r\n", {"a", "", "b"}, true},
      {"break inside quotes", "\"one\r\ntwo\",3\r\nnext\r\n", {"\"one\r\ntwo\",3", "next"}, true},
      {"ctrl-z ends the file",
       "a\r\n\x1a"
       "b\r\n",
       {"a"},
       true},
      {"ctrl-z after text",
       "a\x1a"
       "b",
       {"a"},
       true},
      {"ctrl-z inside quotes is text", "\"x\x1ay\"\r\nb\r\n", {"\"x\x1ay\"", "b"}, true},
      {"utf-8 with mark",
       "\xEF\xBB\xBF\"Zo\xC3\xAB\",\xE2\x82\xAC"
       "5\r\n",
       {"\"Zo\xEB\",\x80"
        "5"},
       true},
      {"windows-1252", "\"Zo\xEB\",\"M\xFCller\"\r\n", {"\"Zo\xEB\",\"M\xFCller\""}, false},
      {"one stray byte makes it 1252", "\"\xC3\xAB\"\r\n\"\xEB\"\r\n", {"\"\xC3\xAB\"", "\"\xEB\""}, false},
  };
  CsvTempDir dir;
  for (const Case& c : cases) {
    LineTextFile f;
    ASSERT_EQ(f.open(dir.write("in.csv", c.bytes), LineTextFile::Mode::Read), 0) << c.name;
    // The encoding is known before any line is read. The last case needs this: its first line is
    // valid UTF-8 by itself, but the lone \xEB on the second makes both lines read as
    // Windows-1252.
    EXPECT_EQ(f.isUtf8(), c.utf8) << c.name;
    const ReadAll r = readAll(f);
    EXPECT_EQ(r.lines, c.lines) << c.name;
    EXPECT_EQ(r.end, kRecordNotAvailable) << c.name;
    // Read again from the start after a rewind.
    ASSERT_EQ(f.rewind(), 0);
    EXPECT_EQ(readAll(f).lines, c.lines) << c.name;
    f.close();
  }
}

TEST(LineText, ByteCountsAddUpToTheFileSize) {
  CsvTempDir dir;
  const std::string bytes = "\xEF\xBB\xBF\"a\r\nb\",1\r\nzz\nlast";
  LineTextFile f;
  ASSERT_EQ(f.open(dir.write("in.csv", bytes), LineTextFile::Mode::Read), 0);
  EXPECT_EQ(f.fileSize(), static_cast<int64_t>(bytes.size()));
  const ReadAll r = readAll(f);
  // The mark's 3 bytes count toward the first line, whose own 10 include the break inside the
  // quotes and the closing CR LF. Then come 3 for "zz" with its LF and 4 for "last", which has no
  // line end: 20 in all, the file size.
  EXPECT_EQ(r.bytes, (std::vector<int64_t>{3 + 10, 3, 4}));
}

TEST(LineText, MalformedInputIsAnErrorAfterTheGoodLines) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> good;
    const char* detail;
  } cases[] = {
      {"line too long",
       "ok\r\n" + std::string(21, 'x') + "\r\nnever\r\n",
       {"ok"},
       "Line 2 is longer than 20 characters."},
      {"quoted field too long",
       "ok\r\n\"" + std::string(10, 'x') + "\r\n" + std::string(10, 'y') + "\"\r\n",
       {"ok"},
       "Line 2 is longer than 20 characters."},
      {"unterminated quote",
       "ok\r\n\"never closed,1\r\nmore\r\n",
       {"ok"},
       "The quoted field that begins on line 2 has no closing quote."},
  };
  CsvTempDir dir;
  for (const Case& c : cases) {
    // The limit of 20 applies to the logical line. In the second case both halves have 11
    // characters, but joined with the CR LF between them they make 24.
    LineTextFile f(20);
    ASSERT_EQ(f.open(dir.write("in.csv", c.bytes), LineTextFile::Mode::Read), 0) << c.name;
    std::string line;
    for (const std::string& good : c.good) {
      ASSERT_EQ(f.next(line), 0) << c.name;
      EXPECT_EQ(line, good);
    }
    EXPECT_EQ(f.next(line), kInvalidRecordDeclaration) << c.name;
    // The unterminated case has also gone past the limit, with 15 + 2 + 4 = 21 characters before
    // its last line end, yet the missing quote is what gets reported, with the line it began on.
    EXPECT_EQ(fileErrorText(), c.detail);
    EXPECT_EQ(f.next(line), kRecordNotAvailable) << c.name;  // an error ends the file
  }
  // A line of exactly the limit is fine, also in UTF-8 where it takes more bytes.
  LineTextFile f(20);
  // 10 + 2 + 8 = 20 characters in 22 bytes of UTF-8, so the limit is measured on the Windows-1252
  // text handed back, not on the bytes in the file.
  const std::string exactly = std::string(10, 'x') + "\xC3\xAB\xC3\xAB" + std::string(8, 'y');
  ASSERT_EQ(f.open(dir.write("in.csv", exactly), LineTextFile::Mode::Read), 0);
  std::string line;
  EXPECT_EQ(f.next(line), 0);
  EXPECT_EQ(line.size(), 20u);
}

TEST(LineText, RefusesToOpenWhatItCannotRead) {
  CsvTempDir dir;
  LineTextFile f;
  EXPECT_EQ(f.open(dir.file("missing.csv"), LineTextFile::Mode::Read), kFileNotFound);
  // Not text in an encoding the program reads: said with the line, UTF-16 named.
  struct Case {
    std::string bytes, why;
  };
  const std::string expected = " is not text in the expected encoding (UTF-8 or Windows-1252): ";
  for (const Case& c :
       {Case{std::string("PK\x03\x04\0\0\x14", 7), "Line 1" + expected + "it holds a NUL byte, as a binary file does."},
        Case{"\"a\",1\r\n\"b\",2\r\"c" + std::string(1, '\0') + "\",3\n",
             "Line 3" + expected + "it holds a NUL byte, as a binary file does."},
        Case{std::string("\xFF\xFE\"\0a\0\"\0\r\0\n\0", 12),
             "Line 1" + expected + "the file is UTF-16. Save it as UTF-8 and import it again."},
        Case{std::string("\0\"\0a\0\"\0,\0\x31", 10),
             "Line 1" + expected + "the file is UTF-16. Save it as UTF-8 and import it again."}}) {
    // The same object is used for each case, so a refused open must leave it closed and ready for
    // the next one.
    EXPECT_EQ(f.open(dir.write("bin.csv", c.bytes), LineTextFile::Mode::Read), kInvalidRecordDeclaration);
    EXPECT_EQ(fileErrorText(), c.why);
    EXPECT_FALSE(f.isOpen());
  }
  EXPECT_EQ(f.open(dir.path.string(), LineTextFile::Mode::Read), kAccessDenied);
  // A missing parent folder has its own code, apart from the one for a missing file.
  EXPECT_EQ(f.create(dir.file("no/such/folder.csv")), kPathNotFound);
}

// A target that is not a regular file (a FIFO nobody reads or writes, a
// device, a folder) is refused at once: it never blocks, never takes a line.
TEST(LineText, TakesOnlyARegularFileOrANewName) {
  CsvTempDir dir;
  const std::string fifo = dir.file("pipe.csv");
  // The mode lets the owner read and write, so a refusal comes from the kind of file and not from
  // its permissions.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Attempt {
    const char* what;
    std::function<int(LineTextFile&)> run;
  };
  const Attempt attempts[] = {
      {"create a FIFO", [&](LineTextFile& f) { return f.create(fifo); }},
      {"write a FIFO", [&](LineTextFile& f) { return f.open(fifo, LineTextFile::Mode::Write); }},
      {"read a FIFO", [&](LineTextFile& f) { return f.open(fifo, LineTextFile::Mode::Read); }},
      {"create a device", [](LineTextFile& f) { return f.create("/dev/null"); }},
      {"write a device", [](LineTextFile& f) { return f.open("/dev/null", LineTextFile::Mode::Write); }},
      {"create a folder", [&](LineTextFile& f) { return f.create(dir.path.string()); }},
  };
  for (const Attempt& a : attempts) {
    SCOPED_TRACE(a.what);
    // Run aside, so a target that blocks fails the test instead of hanging it.
    auto done = std::make_shared<std::promise<int>>();
    std::future<int> result = done->get_future();
    // The thread is detached since a join, or the destructor of a future from std::async, would
    // wait for the very call that may hang. The function object is copied into the thread.
    std::thread([done, run = a.run] {
      LineTextFile f;
      done->set_value(run(f));
    }).detach();
    // This has to be an assertion that leaves the test: the get() below would otherwise wait
    // without a limit.
    ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "blocked";
    EXPECT_EQ(result.get(), kAccessDenied);
  }
  // A new name and an existing regular file are taken.
  LineTextFile f;
  EXPECT_EQ(f.create(dir.file("new.csv")), 0);
  EXPECT_EQ(f.open(dir.file("new.csv"), LineTextFile::Mode::Write), 0);
  EXPECT_EQ(f.add("a,b"), 0);
  EXPECT_EQ(f.close(), 0);
}

TEST(LineText, WritesUtf8LinesEndedByCrLfWithoutTrailingSpaces) {
  CsvTempDir dir;
  const std::string path = dir.write("out.csv", "old contents that must go\r\n");
  LineTextFile f(20);
  // create() is what empties an existing file; opening for writing adds after what is there. Both
  // calls are needed to replace the old contents.
  ASSERT_EQ(f.create(path), 0);
  ASSERT_EQ(f.open(path, LineTextFile::Mode::Write), 0);
  EXPECT_EQ(f.add("\"Zo\xEB\",\x80"
                  "5   "),
            0);
  EXPECT_EQ(f.add(""), 0);
  // The refused line leaves no trace in the file and does not stop the writing: "end" follows
  // directly after the empty line in the bytes checked below.
  EXPECT_EQ(f.add(std::string(21, 'x')), kInvalidRecordDeclaration);  // refused, never cut
  EXPECT_EQ(f.add("end"), 0);
  EXPECT_EQ(f.close(), 0);
  EXPECT_EQ(readBytes(path),
            "\"Zo\xC3\xAB\",\xE2\x82\xAC"
            "5\r\n\r\nend\r\n");
}

// Lines of both kinds, plain and converted, past many write chunks and
// across a reopening that adds to the end: every byte where it belongs.
TEST(LineText, ALongFileOfMixedLinesIsWrittenWhole) {
  CsvTempDir dir;
  const std::string path = dir.file("long.csv");
  std::string expected;
  LineTextFile f;
  ASSERT_EQ(f.create(path), 0);
  // The file is created once, before the loop, so the second pass must continue after the first
  // one's lines.
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_EQ(f.open(path, LineTextFile::Mode::Write), 0);
    for (int i = 0; i < 30000; ++i) {
      const std::string n = std::to_string(pass) + "-" + std::to_string(i);
      // Every third line holds bytes above 0x7F and needs converting to UTF-8, where each \xE9
      // grows to two bytes and \x80 to three. The lengths vary with i so that line ends fall at
      // shifting places in the write buffer.
      if (i % 3 == 0) {
        ASSERT_EQ(f.add("\"Zo\xEB " + n + "\",\x80" + std::string(static_cast<size_t>(i % 40), '\xE9')), 0);
        std::string e;
        for (int k = 0; k < i % 40; ++k) e += "\xC3\xA9";
        expected += "\"Zo\xC3\xAB " + n + "\",\xE2\x82\xAC" + e + "\r\n";
      } else {
        ASSERT_EQ(f.add(n + "," + std::string(static_cast<size_t>(i % 50), 'x')), 0);
        expected += n + "," + std::string(static_cast<size_t>(i % 50), 'x') + "\r\n";
      }
    }
    ASSERT_EQ(f.close(), 0);
  }
  // Guards the test itself: with less than 2 MiB the file might no longer span many writes.
  ASSERT_GT(expected.size(), size_t{2} << 20);
  // Compared as a plain truth value so that a mismatch does not print both texts in full.
  EXPECT_TRUE(readBytes(path) == expected);
}

// A full disk, played by a file-size limit: the line that failed is tried
// again, and the file ends up with every line once.
TEST(LineText, AFailedWriteLosesAndRepeatsNothingWhenTriedAgain) {
  CsvTempDir dir;
  const std::string path = dir.file("out.csv");
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // The default action of SIGXFSZ ends the process. Ignored, it lets the write past the limit fail
  // with an error code instead.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  LineTextFile f;
  ASSERT_EQ(f.create(path), 0);
  ASSERT_EQ(f.open(path, LineTextFile::Mode::Write), 0);
  rlimit small = old;
  // The 2000 lines come to 192,890 bytes, so the limit is met about halfway. Lowering just the
  // soft limit allows it to be raised again later without special rights.
  small.rlim_cur = 100000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string expected;
  int failures = 0;
  for (int i = 0; i < 2000; ++i) {
    const std::string line = std::to_string(i) + "," + std::string(90, 'x');
    int code = f.add(line);
    if (code != 0) {
      ++failures;
      EXPECT_EQ(code, kFileSystemError);
      setrlimit(RLIMIT_FSIZE, &old);  // room again: the same line once more
      code = f.add(line);
    }
    ASSERT_EQ(code, 0) << i;
    // Each line is expected once, whether or not it needed a second try, so a part written before
    // the failure and then written again would show up in the comparison.
    expected += line + "\r\n";
  }
  // Limit and signal handling belong to the whole process and are put back for the tests that
  // follow, also when no write failed. This comes before close(), which may still have lines to
  // write.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(f.close(), 0);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(readBytes(path), expected);
}

TEST(LineText, AFileBeingWrittenIsNobodyElsesAndOneBeingReadTakesNoWriter) {
  CsvTempDir dir;
  const std::string path = dir.write("shared.csv", "a\r\n");
  LineTextFile writer, other;
  ASSERT_EQ(writer.open(path, LineTextFile::Mode::Write), 0);
  // Both objects live in one process and must still exclude each other, which a classic fcntl
  // record lock, owned by the process as a whole, would not do.
  EXPECT_EQ(other.open(path, LineTextFile::Mode::Read), kFileLocked);
  EXPECT_EQ(other.create(path), kFileLocked);
  writer.close();
  EXPECT_EQ(readBytes(path), "a\r\n");

  LineTextFile reader1, reader2;
  ASSERT_EQ(reader1.open(path, LineTextFile::Mode::Read), 0);
  EXPECT_EQ(reader2.open(path, LineTextFile::Mode::Read), 0);
  EXPECT_EQ(other.open(path, LineTextFile::Mode::Write), kFileLocked);
  // create() must take the lock before it empties the file; the unchanged bytes checked next prove
  // that order.
  EXPECT_EQ(other.create(path), kFileLocked);
  EXPECT_EQ(readBytes(path), "a\r\n");  // not emptied
}

}  // namespace
}  // namespace tolve::data

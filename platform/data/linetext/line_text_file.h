#pragma once
// The line-text driver: a text file read and written one line at a time, for
// the comma-separated files that other programs exchange with us.
//  - Lines are written ended by a carriage return and a line feed, without
//    their trailing spaces, as UTF-8 (the program's Windows-1252 converted).
//  - A file is read as UTF-8 when the whole of it is valid UTF-8 (a leading
//    byte-order mark is skipped), else as Windows-1252; either way a line comes
//    back in Windows-1252. Lines may end in CR LF, LF or CR.
//  - A line break inside a double-quoted field belongs to the line (see
//    csv_line.h), so a memo with several lines is one record.
//  - A Ctrl+Z outside a quoted field ends the file.
//  - A line longer than maxLine characters is an error, never cut; so are a
//    quoted field still open at the end of the file and, when opening, a file
//    that holds NUL bytes: not text in an encoding the program reads (UTF-16
//    named as such), said with the line.
// Errors are the runtime's codes, also left in the current error (error.h)
// with the operation and, for malformed content, a sentence in fileErrorText().
#include <cstdint>
#include <string>
#include <string_view>

namespace tolve::data {

class LineTextFile {
 public:
  // The longest line, in characters: the width of the record that holds it.
  static constexpr size_t kDefaultMaxLine = 16000;

  explicit LineTextFile(size_t maxLine = kDefaultMaxLine);
  ~LineTextFile();
  LineTextFile(const LineTextFile&) = delete;
  LineTextFile& operator=(const LineTextFile&) = delete;

  // Creates the file empty (an existing one is emptied) and closes it again.
  // create() and open() take only a regular file or a new name: anything else
  // (a FIFO, a device, a folder) is refused at once with 5, never waited on.
  // `ownerOnly` makes a file only its owner may read or write (0600), also
  // where one of that name was there before; a link at `path` is refused.
  int create(const std::string& path, bool ownerOnly = false);
  // Opens for reading (others may read, not write) positioned before the first
  // line, or for writing at the end (no other access while open).
  enum class Mode { Read, Write };
  int open(const std::string& path, Mode mode);
  // Writes what is pending and closes; the file is closed even on an error.
  int close();
  bool isOpen() const { return fd_ >= 0; }
  Mode mode() const { return mode_; }

  // Reading. next() returns 0 with the line in `line`, 33 (Record Not
  // Available) at the end of the file, or another error.
  int next(std::string& line);
  int rewind();                                     // back before the first line
  int64_t fileSize() const { return size_; }        // bytes, known from open()
  int64_t lineBytes() const { return lineBytes_; }  // bytes of the file the last next() took
  int lineNumber() const { return lineNumber_; }    // the file line the last line ended on
  // The last line held letters outside the code page, taken as their nearest (text::fromUtf8).
  bool lineAltered() const { return lineAltered_; }
  bool isUtf8() const { return utf8_; }

  // Writing: the line without its trailing spaces, then CR LF.
  int add(std::string_view line);

  // Driver commands ("QUICKSCAN=on"); none changes anything here. Returns the reply.
  std::string send(std::string_view command);

  const std::string& path() const { return path_; }

 private:
  int fail(int code, std::string_view operation, int sysError = 0, std::string_view detail = {});
  int openRegular(const std::string& path, int flags, const char* operation, bool creating);
  int fillBuffer();
  int flush();
  int scanEncoding();
  int64_t lineOfByte(int64_t pos) const;

  size_t maxLine_;
  int fd_ = -1;
  Mode mode_ = Mode::Read;
  std::string path_;
  int64_t size_ = 0;
  bool utf8_ = false;
  // Reading: a window on the file.
  std::string buf_;
  size_t bufPos_ = 0, bufLen_ = 0;
  bool eof_ = false;  // nothing more to read (end of the file or Ctrl+Z)
  bool atStart_ = true;
  int64_t lineBytes_ = 0;
  int lineNumber_ = 0;  // file lines consumed so far
  bool lineAltered_ = false;
  std::string raw_;
  // Writing: lines not yet handed to the system.
  std::string out_;
  int64_t written_ = 0;  // the file's end
  int64_t kicked_ = 0;   // the bytes before it already sent on to the disk
  static constexpr int64_t kKickBytes = int64_t{1} << 20;
};

}  // namespace tolve::data

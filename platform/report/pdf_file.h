#pragma once
// The file a PDF is written to. For a file the user chose: made unnamed in the
// chosen file's folder and put in its place only once complete, so the chosen
// path holds what it held before or the whole new PDF, never a part of one,
// and a print killed part-way leaves nothing behind. For a printer's job: a
// spool in the temporary folder that is never named at all (unnamed_file.h).
// Either is readable by its owner alone.
//
// Where the folder's file system cannot make unnamed files, the file is made
// beside the chosen one (".<name>.tolve-part-" and six characters) and locked
// while it is written; one that a killed print left behind is removed by the
// next PDF made in that folder.
//
//   PdfFile out;
//   if (!out.create("/home/ann/checks.pdf", error)) return fail(error);
//   QPdfWriter writer(out.device());
//   ... paint the pages, end the painter ...
//   if (!out.commit(error)) return fail(error);  // the chosen file is as it was
#include <functional>
#include <memory>
#include <string>

class QIODevice;

namespace tolve::report {

class PdfFile {
 public:
  PdfFile();
  ~PdfFile();  // a file never committed is removed
  PdfFile(const PdfFile&) = delete;
  PdfFile& operator=(const PdfFile&) = delete;

  // Makes the file for `path` (a path as the system names it, UTF-8), after
  // removing what killed prints left in its folder. False with `error` (why,
  // in words: the folder missing, no room, no right to write) when it cannot
  // be made.
  bool create(const std::string& path, std::string& error);
  // Makes a spool that is never named, in the temporary folder.
  bool createSpool(std::string& error);
  // Where the pages are written; nothing before create.
  QIODevice* device() const;
  // Why a write to the device failed, in words; empty while none has. The
  // bytes the device still gathers are written first, so the answer covers
  // everything written to it so far.
  std::string writeFailure() const;
  // Syncs the file and puts it in the chosen file's place. False with `error`
  // (why) when the written file is not whole on disk; the chosen file is then
  // as it was and nothing is left beside it.
  bool commit(std::string& error);
  // A spool's bytes, once written whole, handed to `take` a piece at a time
  // (false from `take` stops). False with `error` when they cannot be read.
  bool readBack(const std::function<bool(const char*, size_t)>& take, std::string& error);
  // Removes the file, leaving the chosen file as it was.
  void discard();

 private:
  bool open(int fd, std::string& error);
  bool flushed(std::string& error);

  std::string path_, part_;  // part_: the named file beside, where unnamed files cannot be made
  int fd_ = -1;
  std::unique_ptr<QIODevice> device_;
};

// Whether `path` names a file this user may not write (read-only): printing
// over it asks first.
bool IsReadOnlyFile(const std::string& path);

// Removes the files beside that prints killed mid-way left in `folder`: this
// user's, no longer locked by a writer. Returns how many were removed.
int RemoveAbandonedPdfParts(const std::string& folder);

}  // namespace tolve::report

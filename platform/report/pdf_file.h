#pragma once
// The file a PDF is written to: beside the file the user chose, put in its
// place only once complete, so the chosen path holds what it held before or
// the whole new PDF, never a part of one. The file beside (".<name>.part-" and
// six characters, in the same folder) is readable by its owner alone and
// locked while it is written; one that a killed print left behind is removed
// by the next PDF made in that folder.
//
//   PdfFile out;
//   if (!out.create("/home/ann/checks.pdf", error)) return fail(error);
//   QPdfWriter writer(out.device());
//   ... paint the pages, end the painter ...
//   if (!out.commit(error)) return fail(error);  // the chosen file is as it was
#include <memory>
#include <string>

class QFile;
class QIODevice;

namespace tolve::report {

class PdfFile {
 public:
  PdfFile();
  ~PdfFile();  // a file never committed is removed
  PdfFile(const PdfFile&) = delete;
  PdfFile& operator=(const PdfFile&) = delete;

  // Makes the file beside `path` (a path as the system names it, UTF-8),
  // after removing what killed prints left in its folder. False with `error`
  // (why, in words) when it cannot be made.
  bool create(const std::string& path, std::string& error);
  // Where the pages are written; nothing before create.
  QIODevice* device() const;
  // Syncs the file and puts it in the chosen file's place. False with `error`
  // (why) when the written file is not whole on disk; the chosen file is then
  // as it was and nothing is left beside it.
  bool commit(std::string& error);
  // Removes the file beside, leaving the chosen file as it was.
  void discard();
  const std::string& partPath() const { return part_; }

 private:
  std::string path_, part_;
  int fd_ = -1;
  std::unique_ptr<QFile> file_;
};

// Removes the files beside that prints killed mid-way left in `folder`: this
// user's, no longer locked by a writer. Returns how many were removed.
int RemoveAbandonedPdfParts(const std::string& folder);

}  // namespace tolve::report

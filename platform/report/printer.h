#pragma once
// The printer target: one program-wide object holding the printer, copies,
// collation, print to file and paper that the report procedures set before a
// report prints. Jobs go to a backend: CUPS for people, a FakePrinter for
// tests. Print to file always writes PDF.
//
// A job counts as printed only when its output said so: for CUPS, when the
// server created the job and accepted its document (the job id is kept in
// lastJob()); a job the server refuses fails with its message. Pages are laid
// on the paper at their true size; the PDF page and the paper asked of the
// printer are the standard size of the paper code (A4 is 210 x 297 mm, though
// reports keep it as 8.25 x 11.688 in).
//
//   PrinterTarget& t = PrinterTarget::instance();
//   if (!t.hasPrinter("Office Laser")) { /* say so before printing */ }
//   t.setPrinterName("Office Laser");
//   std::string error;
//   if (t.printPages(pages, "Names", error)) showJob(t.lastJob()->id);
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/page.h"
#include "platform/values/distance.h"

class QPageSize;

namespace tolve::report {

// Printer and report properties by number, as the runtime names them.
enum Prop : int {
  PropPrinterName = 0x7A01,
  PropCopies = 0x7A02,
  PropCollate = 0x7A03,
  PropPrintToFile = 0x7A04,
  PropPrintFileName = 0x7A05,
  PropPaperSize = 0x7A06,    // a PaperCode
  PropPaperWidth = 0x7A07,   // tenths of a millimetre as text (custom paper)
  PropPaperHeight = 0x7A08,  // tenths of a millimetre as text (custom paper)
  PropFlushPreview = 0x7A09,
};

// Paper codes as reports, label definitions and the printer properties hold
// them (as numbers: a code this list lacks is kept as it is).
enum PaperCode : int {
  PaperNone = 0,  // as the pages say
  PaperLetter = 1,
  PaperLegal = 5,
  PaperA4 = 9,
  PaperCustom = 256,
};

struct PaperSize {
  Distance width, height;
  friend bool operator==(const PaperSize&, const PaperSize&) = default;
};

// The size a paper code stands for, as reports and label definitions keep it
// (A4 as 8.25 x 11.688 in); nothing for an unknown code or custom paper,
// which has no size of its own.
std::optional<PaperSize> paperSizeOf(int code);
// The standard paper a code names (Letter, Legal, A4): the size a printer is
// asked for and a PDF page is given. Nothing for custom or unknown codes.
std::optional<PaperSize> standardPaperSizeOf(int code);
// The code whose kept size is exactly this (a page recorded on Letter, Legal
// or A4); PaperNone when none is.
PaperCode paperCodeOfSize(Distance width, Distance height);

// The custom paper sizes a printer takes: from the smallest to the largest
// width and height.
struct CustomPaperRange {
  PaperSize smallest, largest;
  bool holds(Distance width, Distance height) const {
    return width >= smallest.width && height >= smallest.height && width <= largest.width && height <= largest.height;
  }
};

// What one print job asks for.
struct PrintJob {
  std::string printerName;  // the printer chosen in the target (empty: the default printer)
  int copies = 1;
  bool collate = false;
  bool toFile = false;
  std::string fileName;  // the PDF file when toFile
  int paperCode = PaperNone;
  Distance paperWidth, paperHeight;  // custom paper
  std::string title;
};

// A job in progress: pages are added in print order, then the job is finished.
class PrintSession {
 public:
  virtual ~PrintSession() = default;
  virtual bool addPage(const Page& page) = 0;
  // Ends the job; false when anything of it failed.
  virtual bool finish() = 0;
  virtual std::string error() const = 0;
  // The printer's number for the finished job (0: none, as for a file).
  virtual int jobId() const { return 0; }
};

// What the last job that printed reached.
struct JobSent {
  std::string printer;   // empty for a file
  int id = 0;            // the printer's job id; 0 when it gave none
  std::string fileName;  // the PDF file when printed to file
};

class PrintBackend {
 public:
  virtual ~PrintBackend() = default;
  virtual std::vector<std::string> printers() const = 0;
  virtual std::string defaultPrinter() const = 0;
  // Whether the printer makes copies itself; when not, the target repeats pages.
  virtual bool supportsCopies(const std::string& printer) const = 0;
  // The printer's name for a paper code, empty when it has no such paper.
  virtual std::string paperName(const std::string& printer, int paperCode) const = 0;
  // The custom sizes the printer takes; nothing when it names no limits.
  virtual std::optional<CustomPaperRange> customPaperRange(const std::string& /*printer*/) const {
    return std::nullopt;
  }
  // Why there is no printer to choose, in words, while printers() is empty
  // (no print service answers, or it has no printer); empty otherwise.
  virtual std::string whyNoPrinter() const { return printers().empty() ? "No printer is installed." : ""; }
  // A job on a printer (print to file never reaches here: the target writes PDF).
  virtual std::unique_ptr<PrintSession> begin(const PrintJob& job, std::string& error) = 0;
  // Whether fileWritten() is to be given the pages of a file job (the fake
  // printer records them); when not, they are not kept for it.
  virtual bool recordsWrittenPages() const { return false; }
  // Told of every print-to-file job the target wrote, with its pages when
  // recordsWrittenPages() (else none).
  virtual void fileWritten(const PrintJob&, const std::vector<Page>&) {}
};

// A PDF file of pages, each on its paper (see pageSizeForJob). A file of that
// name that is read-only is replaced only when the user says so.
std::unique_ptr<PrintSession> beginPdf(const std::string& fileName, const PrintJob& job, std::string& error);

// A PDF of a printer's job, spooled where nothing of it outlives the job or
// the process (pdf_file.h): written page by page, then read back to be sent.
class SpooledPdf : public PrintSession {
 public:
  // After finish(): the PDF's bytes in order, a piece at a time (false from
  // `take` stops). False with `error` when they cannot be read.
  virtual bool readBack(const std::function<bool(const char*, size_t)>& take, std::string& error) = 0;
};
std::unique_ptr<SpooledPdf> beginSpooledPdf(const PrintJob& job, std::string& error);

// The printer of people: the CUPS server (CUPS_SERVER, else the system's),
// its jobs rendered to PDF by the one renderer and sent through libcups.
std::shared_ptr<PrintBackend> makeCupsPrintBackend();
// The Qt page size for a page of a job: the job's paper when the target set
// one, else the standard paper the page's size is kept for (Letter, Legal,
// A4), else the page's own size.
QPageSize pageSizeForJob(const PrintJob& job, const Page& page);

class PrinterTarget {
 public:
  static PrinterTarget& instance();

  // The backend; the Qt printer until a test sets another. Setting a backend
  // selects its default printer and resets the job settings.
  void setBackend(std::shared_ptr<PrintBackend> backend);
  PrintBackend& backend() const;

  std::string printerName() const;
  // Exact name first (without regard to case), then the first printer whose
  // name begins with it; empty selects the default printer. False, with the
  // printer unchanged, when no printer matches.
  bool setPrinterName(std::string_view name);
  // Whether setPrinterName would find a printer for the name.
  bool hasPrinter(std::string_view name) const;

  int copies() const { return copies_; }
  void setCopies(int copies);  // below 1 counts as 1
  bool collate() const { return collate_; }
  void setCollate(bool on) { collate_ = on; }
  bool printToFile() const { return printToFile_; }
  void setPrintToFile(bool on) { printToFile_ = on; }
  std::string printFileName() const { return printFileName_; }
  void setPrintFileName(std::string_view name);
  int paperSize() const { return paperSize_; }
  void setPaperSize(int code) { paperSize_ = code; }
  Distance paperWidth() const { return paperWidth_; }
  void setPaperWidth(Distance w) { paperWidth_ = w; }
  Distance paperHeight() const { return paperHeight_; }
  void setPaperHeight(Distance h) { paperHeight_ = h; }

  bool supportsCopies() const;
  // The current printer's name for a paper code, empty when it lacks that
  // paper. Printing to file every paper a definition can name is there: the
  // PDF's pages take the paper's size.
  std::string paperName(int paperCode) const;
  // The custom sizes the current printer takes; nothing when printing to
  // file (a PDF page takes any size) or when the printer names no limits.
  std::optional<CustomPaperRange> customPaperRange() const;

  // Properties by number; texts as the runtime shows them ("1", "0"...).
  std::string property(int prop) const;
  void setProperty(int prop, std::string_view value);

  // The job as the target stands now.
  PrintJob job(std::string_view title) const;
  // Begins a job with the current settings: a PDF file when printing to file,
  // else the printer. Copies the printer cannot make are left to the caller
  // (see printPages). Nothing and `error` set when the job cannot start.
  std::unique_ptr<PrintSession> begin(std::string_view title, std::string& error);
  // Prints whole pages as one job with the current copies and collation;
  // copies the printer cannot make (and every copy in a PDF) are printed by
  // repeating the pages. False with `error` set when the job failed.
  bool printPages(const std::vector<Page>& pages, std::string_view title, std::string& error);

  // The last job that printed since the backend was set; nothing before one.
  const std::optional<JobSent>& lastJob() const { return lastJob_; }

  // Back to one copy, no collation, no file, the default printer and paper.
  void reset();

 private:
  PrinterTarget();
  mutable std::shared_ptr<PrintBackend> backend_;
  mutable std::string printerName_;
  int copies_ = 1;
  bool collate_ = false;
  bool printToFile_ = false;
  std::string printFileName_;
  int paperSize_ = 0;
  Distance paperWidth_, paperHeight_;
  std::optional<JobSent> lastJob_;
  void noteJob(const PrintJob& job, int id);
  std::optional<std::string> match(std::string_view name) const;
};

}  // namespace tolve::report

/*
 * Turns report pages into a PDF file, a spooled PDF for a printer job, or a job handed to a print
 * backend. PrinterTarget holds the printer, copies and paper settings, copies them into a PrintJob
 * and starts the job either page by page with begin() or from a complete list with printPages().
 * The sessions are layered: each wrapper passes pages and finish() inward, adding repeated copies,
 * a report to the backend or a note of the last job. Pages come first and finish() last, because a
 * PDF for a chosen file takes its place only there. A painting session keeps its first error and
 * refuses further pages.
 */
#include "platform/report/printer.h"

#include <algorithm>
#include <functional>

#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "platform/report/pdf_file.h"
#include "platform/report/render.h"
#include "platform/ui/runtime.h"
#include "platform/values/text.h"

namespace tolve::report {
namespace {

// Painting pages on a paged device (PDF writer or printer), each at its true
// size from the paper's top left, whatever the paper it lies on; `Session` is
// the kind of job it makes.
template <class Session>
class PaintSession : public Session {
 public:
  // The painter starts with the first page, not with the session, because the device needs that
  // page's size before painting begins. Later pages go through newPage() instead.
  bool addPage(const Page& page) override {
    if (!error_.empty()) return false;
    if (started_) {
      // The size comes before newPage(): a paged device applies a new layout to the page it starts
      // next, not to the one already open.
      setPageSize(page);
      if (!newPage()) {
        error_ = newPageError();
        return false;
      }
    } else {
      setPageSize(page);
      if (!painter_.begin(device())) {
        error_ = beginError();
        return false;
      }
      started_ = true;
    }
    const QPaintDevice* d = device();
    // Page sizes are in thousandths of an inch, so the target is inches times the device's
    // resolution. At the PDF writer's 1200 units an inch, a page 8500 wide and 11000 high covers
    // 10200 by 13200 units.
    QRectF target(0, 0, Distance::thousandths(page.width).inInches() * d->logicalDpiX(),
                  Distance::thousandths(page.height).inInches() * d->logicalDpiY());
    renderPage(painter_, page, target);
    return true;
  }
  bool finish() override {
    // The test for an earlier error stands last, so the painter is ended even after a failure, and
    // the earlier reason is kept.
    if (started_ && painter_.isActive() && !painter_.end() && error_.empty())
      error_ = "The output could not be finished.";
    started_ = false;
    return error_.empty();
  }
  std::string error() const override { return error_; }

 protected:
  // Called anew for each page; it must give a device by the time the first page is added.
  virtual QPaintDevice* device() = 0;
  virtual void setPageSize(const Page& page) = 0;
  virtual bool newPage() = 0;
  virtual std::string beginError() const = 0;
  virtual std::string newPageError() const { return "The page could not be started."; }
  QPainter painter_;
  bool started_ = false;
  // Empty while all is well; any text here makes addPage() refuse and finish() answer false.
  std::string error_;
};

// A PDF of the pages: a file the user chose, made unnamed and put in its
// place when the job finishes whole (a job abandoned or failed leaves the
// chosen file as it was), or a printer job's spool that is never named.
class PdfSession : public PaintSession<SpooledPdf> {
 public:
  explicit PdfSession(const PrintJob& job) : job_(job) {}
  ~PdfSession() override { file_.discard(); }

  // The path is handed to the system as UTF-8, while the messages use the name as it was given.
  // The reason from PdfFile comes back in UTF-8 and is converted before it joins the message.
  bool open(const std::string& fileName, std::string& error) {
    fileName_ = fileName;
    const std::string path = text::toUtf8(fileName);
    // Asked before anything is made in the folder. Any answer but Yes, which is not the default
    // button, ends the job with the old file untouched; a missing file raises no question.
    if (IsReadOnlyFile(path) &&
        ui::ShowMessage("The file " + fileName + " is read-only.|Replace it with the report?", "Read-Only File",
                        ui::IconQuestion, ui::ButtonYes | ui::ButtonNo, ui::ButtonNo) != ui::ButtonYes) {
      error = "The file " + fileName + " was not replaced: it is read-only.";
      return false;
    }
    if (!file_.create(path, error)) {
      error = "The file " + fileName + " could not be written: " + text::fromUtf8(error) + ".";
      return false;
    }
    // The writer needs the file's device, which exists only once create() has succeeded.
    startWriter();
    return true;
  }
  // fileName_ stays empty here, and that is what spooled() goes by.
  bool openSpool(std::string& error) {
    if (!file_.createSpool(error)) {
      error = "The print job could not be made: " + text::fromUtf8(error) + ".";
      return false;
    }
    startWriter();
    return true;
  }

  // Ending the painter makes the writer put out the PDF's closing part, so the check for write
  // failures comes after it and the commit last of all. A second call repeats the first answer
  // without touching the file.
  bool finish() override {
    if (finished_) return error_.empty();
    finished_ = true;
    // Read now, because the base class's finish() clears started_.
    const bool painted = started_;
    PaintSession<SpooledPdf>::finish();
    std::string why;
    if (error_.empty() && !written(why)) error_ = incomplete(why);
    // A job without pages is not an error: it answers true, but its file is dropped and a chosen
    // file stays as it was.
    if (!error_.empty() || !painted) {
      file_.discard();
      return error_.empty();
    }
    // A spool is not committed; it stays open so that readBack() can hand its bytes on.
    if (!spooled() && !file_.commit(why)) error_ = incomplete(why);
    return error_.empty();
  }
  // Belongs after a successful finish(), since the PDF lacks its ending until then. After a failed
  // job, or one without pages, the file is gone and this answers false.
  bool readBack(const std::function<bool(const char*, size_t)>& take, std::string& error) override {
    if (!file_.readBack(take, error)) {
      error = incomplete(error);
      return false;
    }
    return true;
  }

 protected:
  QPaintDevice* device() override { return writer_.get(); }
  void setPageSize(const Page& page) override {
    // With no margins and upright paper, the device's origin is the paper's top left corner, where
    // addPage() places its target.
    writer_->setPageLayout(QPageLayout(pageSizeForJob(job_, page), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  }
  // A file that could not take the last page takes no more.
  bool newPage() override { return file_.writeFailure().empty() && writer_->newPage(); }
  // A painter that will not start may be due to the file, so a write failure is looked for first
  // and its reason preferred to the general one.
  std::string beginError() const override {
    std::string why;
    return incomplete(written(why) ? std::string("the pages could not be started") : why);
  }
  // A page that cannot start is a file that cannot take more.
  std::string newPageError() const override {
    std::string why;
    return incomplete(written(why) ? std::string("the page could not be started") : why);
  }

 private:
  bool spooled() const { return fileName_.empty(); }
  void startWriter() {
    writer_ = std::make_unique<QPdfWriter>(file_.device());
    // Sets the units in which addPage() computes its target; it must be settled before the painter
    // begins.
    writer_->setResolution(1200);
    writer_->setTitle(toQString(job_.title));
    writer_->setCreator(QStringLiteral("Tolve"));
    writer_->setPageMargins(QMarginsF(0, 0, 0, 0));
  }
  // Whether everything written so far reached the file; why not, in words.
  bool written(std::string& why) const {
    why = file_.writeFailure();
    return why.empty();
  }
  std::string incomplete(const std::string& why) const {
    return (spooled() ? std::string("The print job could not be made: ")
                      : "The file " + fileName_ + " could not be written completely: ") +
           text::fromUtf8(why) + ".";
  }

  std::string fileName_;  // empty for a printer job's spool
  PrintJob job_;
  PdfFile file_;
  std::unique_ptr<QPdfWriter> writer_;
  bool finished_ = false;
};

// Repeats each page for copies the printer does not make, uncollated; used
// when pages are printed as they are made.
class RepeatingSession : public PrintSession {
 public:
  RepeatingSession(std::unique_ptr<PrintSession> inner, int copies) : inner_(std::move(inner)), copies_(copies) {}
  bool addPage(const Page& page) override {
    // With three copies, pages A and B come out as A A A B B B. Collated copies would need the
    // whole list, which a job printed page by page does not have yet.
    for (int i = 0; i < copies_; ++i)
      if (!inner_->addPage(page)) return false;
    return true;
  }
  bool finish() override { return inner_->finish(); }
  std::string error() const override { return inner_->error(); }
  int jobId() const override { return inner_->jobId(); }

 private:
  std::unique_ptr<PrintSession> inner_;
  int copies_;
};

// Tells the target of a job that finished well.
class NotingSession : public PrintSession {
 public:
  NotingSession(std::unique_ptr<PrintSession> inner, std::function<void(int)> done)
      : inner_(std::move(inner)), done_(std::move(done)) {}
  bool addPage(const Page& page) override { return inner_->addPage(page); }
  bool finish() override {
    const bool ok = inner_->finish();
    if (ok && done_) {
      done_(inner_->jobId());
      // Cleared so that a repeated finish() does not note the job twice.
      done_ = nullptr;
    }
    return ok;
  }
  std::string error() const override { return inner_->error(); }
  int jobId() const override { return inner_->jobId(); }

 private:
  std::unique_ptr<PrintSession> inner_;
  std::function<void(int)> done_;
};

// A file job that tells the backend what was written once it is finished.
class FileSession : public PrintSession {
 public:
  FileSession(std::unique_ptr<PrintSession> pdf, PrintJob job, PrintBackend& backend)
      : pdf_(std::move(pdf)), job_(std::move(job)), backend_(backend) {}
  bool addPage(const Page& page) override {
    // Pages are copied only for a backend that wants them, so that a long report is not held in
    // memory for nothing.
    if (backend_.recordsWrittenPages()) pages_.push_back(page);
    return pdf_->addPage(page);
  }
  bool finish() override {
    // The first result is kept, so the backend is told of the file at most once.
    if (done_) return ok_;
    done_ = true;
    ok_ = pdf_->finish();
    if (ok_) backend_.fileWritten(job_, pages_);
    return ok_;
  }
  std::string error() const override { return pdf_->error(); }

 private:
  std::unique_ptr<PrintSession> pdf_;
  PrintJob job_;
  // A reference, not a share in ownership: the backend must outlive the session.
  PrintBackend& backend_;
  std::vector<Page> pages_;
  bool done_ = false, ok_ = false;
};

}  // namespace

// A custom size wins when both its sides are above zero, then a standard paper code in the job,
// then the standard paper the page itself matches, and last the page's exact size. A job without a
// paper code and a page of 8250 by 11688 gives A4; a page of 4000 by 6000 matches no paper and
// becomes 288 by 432 points.
QPageSize pageSizeForJob(const PrintJob& job, const Page& page) {
  int code = job.paperCode;
  // Qt rounds a size in inches up to whole points; one in points stays as it is.
  auto exact = [](Distance w, Distance h) {
    // ExactMatch keeps Qt from putting a standard size in place of one that is merely close to it.
    return QPageSize(QSizeF(w.inPoints(), h.inPoints()), QPageSize::Point, QString(), QPageSize::ExactMatch);
  };
  if (code == PaperCustom && job.paperWidth > Distance() && job.paperHeight > Distance())
    return exact(job.paperWidth, job.paperHeight);
  if (!standardPaperSizeOf(code))
    code = paperCodeOfSize(Distance::thousandths(page.width), Distance::thousandths(page.height));
  switch (code) {
    case PaperLetter:
      return QPageSize(QPageSize::Letter);
    case PaperLegal:
      return QPageSize(QPageSize::Legal);
    case PaperA4:
      return QPageSize(QPageSize::A4);
    default:
      break;
  }
  return exact(Distance::thousandths(page.width), Distance::thousandths(page.height));
}

std::unique_ptr<PrintSession> beginPdf(const std::string& fileName, const PrintJob& job, std::string& error) {
  // An empty name must not get through: PdfSession takes it as the sign of a spool and would never
  // put the file in place.
  if (text::isBlank(fileName)) {
    error = "No file name was given for the output.";
    return nullptr;
  }
  auto pdf = std::make_unique<PdfSession>(job);
  if (!pdf->open(fileName, error)) return nullptr;
  return pdf;
}

std::unique_ptr<SpooledPdf> beginSpooledPdf(const PrintJob& job, std::string& error) {
  auto pdf = std::make_unique<PdfSession>(job);
  if (!pdf->openSpool(error)) return nullptr;
  return pdf;
}

PrinterTarget& PrinterTarget::instance() {
  static PrinterTarget target;
  return target;
}

PrinterTarget::PrinterTarget() = default;

// backend() is called for its side effect: on first use it fills printerName_ with the default
// printer.
std::string PrinterTarget::printerName() const {
  backend();
  return printerName_;
}

// The print system is first asked here, not when the target is made, so a program that never
// prints does not pay for it. The default printer's name is fetched in the same step, so the two
// are set together.
PrintBackend& PrinterTarget::backend() const {
  if (!backend_) {
    backend_ = makeCupsPrintBackend();
    printerName_ = backend_->defaultPrinter();
  }
  return *backend_;
}

// reset() comes last because it reads the default printer from the new backend. Given null, that
// same call makes the CUPS backend again.
void PrinterTarget::setBackend(std::shared_ptr<PrintBackend> backend) {
  backend_ = std::move(backend);
  lastJob_.reset();
  reset();
}

void PrinterTarget::noteJob(const PrintJob& job, int id) {
  // A file job is noted by its file name with id 0, a printer job by its printer and id with no
  // file name.
  lastJob_ = job.toFile ? JobSent{{}, 0, job.fileName} : JobSent{job.printerName, id, {}};
}

// The last job noted is kept; setBackend() is what clears it.
void PrinterTarget::reset() {
  copies_ = 1;
  collate_ = false;
  printToFile_ = false;
  printFileName_.clear();
  paperSize_ = 0;
  paperWidth_ = paperHeight_ = Distance();
  printerName_ = backend().defaultPrinter();
}

// An empty name stands for the default printer. Otherwise a full match, ignoring case, is sought
// through the whole list before any match by beginning: with "Office-2" listed before "Office",
// the name "office" finds "Office", while "off" finds "Office-2".
std::optional<std::string> PrinterTarget::match(std::string_view name) const {
  std::string wanted(text::trim(name));
  PrintBackend& b = backend();
  if (wanted.empty()) return b.defaultPrinter();
  std::vector<std::string> all = b.printers();
  for (const std::string& p : all)
    if (text::compareNoCase(p, wanted) == 0 && p.size() == wanted.size()) return p;
  for (const std::string& p : all)
    if (p.size() >= wanted.size() && text::upper(p.substr(0, wanted.size())) == text::upper(wanted)) return p;
  return std::nullopt;
}

// A name that matches nothing leaves the printer as it was. setProperty() does not pass that
// answer on.
bool PrinterTarget::setPrinterName(std::string_view name) {
  std::optional<std::string> found = match(name);
  if (!found) return false;
  printerName_ = *found;
  return true;
}

// True for an empty name too, since match() answers that with the default printer.
bool PrinterTarget::hasPrinter(std::string_view name) const { return match(name).has_value(); }

void PrinterTarget::setCopies(int copies) { copies_ = std::max(1, copies); }

void PrinterTarget::setPrintFileName(std::string_view name) { printFileName_ = std::string(text::trimRight(name)); }

bool PrinterTarget::supportsCopies() const { return backend().supportsCopies(printerName()); }

std::string PrinterTarget::paperName(int paperCode) const {
  // Output to a file has no printer to ask, so the names are fixed here and an unknown code gives
  // an empty one.
  if (printToFile_) {
    switch (paperCode) {
      case PaperLetter:
        return "Letter";
      case PaperLegal:
        return "Legal";
      case PaperA4:
        return "A4";
      case PaperCustom:
        return "Custom";
      default:
        return {};
    }
  }
  return backend().paperName(printerName(), paperCode);
}

std::optional<CustomPaperRange> PrinterTarget::customPaperRange() const {
  if (printToFile_) return std::nullopt;
  return backend().customPaperRange(printerName());
}

// Values are given as the text setProperty() takes: switches as "1" or "0", paper sides in tenths
// of a millimetre. An unknown property gives an empty text.
std::string PrinterTarget::property(int prop) const {
  switch (prop) {
    case PropPrinterName:
      return printerName();
    case PropCopies:
      return std::to_string(copies_);
    case PropCollate:
      return collate_ ? "1" : "0";
    case PropPrintToFile:
      return printToFile_ ? "1" : "0";
    case PropPrintFileName:
      return printFileName_;
    case PropPaperSize:
      return std::to_string(paperSize_);
    case PropPaperWidth:
      return std::to_string(paperWidth_.inTenthsOfMillimetre());
    case PropPaperHeight:
      return std::to_string(paperHeight_.inTenthsOfMillimetre());
    default:
      return {};
  }
}

namespace {
// Reads an optional sign and the digits after it, and ignores the rest: "12 pages" gives 12, "-3"
// gives -3, and a text without leading digits gives 0.
int toInt(std::string_view v) {
  std::string_view t = text::trim(v);
  int sign = 1;
  size_t i = 0;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) sign = t[i++] == '-' ? -1 : 1;
  long long n = 0;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
    n = n * 10 + (t[i] - '0');
    if (n > 1'000'000'000) break;
  }
  return static_cast<int>(sign * n);
}
}  // namespace

void PrinterTarget::setProperty(int prop, std::string_view value) {
  switch (prop) {
    case PropPrinterName:
      setPrinterName(value);
      break;
    case PropCopies:
      // A text that is no number reads as 0, which setCopies() raises to 1.
      setCopies(toInt(value));
      break;
    case PropCollate:
      // Any number but 0 switches it on; a word such as "yes" reads as 0 and switches it off.
      collate_ = toInt(value) != 0;
      break;
    case PropPrintToFile:
      printToFile_ = toInt(value) != 0;
      break;
    case PropPrintFileName:
      setPrintFileName(value);
      break;
    case PropPaperSize:
      paperSize_ = toInt(value);
      break;
    case PropPaperWidth:
      paperWidth_ = Distance::tenthsOfMillimetre(toInt(value));
      break;
    case PropPaperHeight:
      paperHeight_ = Distance::tenthsOfMillimetre(toInt(value));
      break;
    default:
      break;
  }
}

// A copy of the settings as they are now, so changing a property later does not alter a job
// already begun.
PrintJob PrinterTarget::job(std::string_view title) const {
  PrintJob j;
  j.printerName = printerName();
  j.copies = copies_;
  j.collate = collate_;
  j.toFile = printToFile_;
  j.fileName = printFileName_;
  j.paperCode = paperSize_;
  j.paperWidth = paperWidth_;
  j.paperHeight = paperHeight_;
  j.title = std::string(title);
  return j;
}

std::unique_ptr<PrintSession> PrinterTarget::begin(std::string_view title, std::string& error) {
  PrintBackend& b = backend();
  PrintJob j = job(title);
  std::unique_ptr<PrintSession> s;
  if (j.toFile) {
    auto pdf = beginPdf(j.fileName, j, error);
    if (!pdf) return nullptr;
    s = std::make_unique<FileSession>(std::move(pdf), j, b);
  } else if (j.copies > 1 && !b.supportsCopies(j.printerName)) {
    int copies = j.copies;
    // Set to 1 so that the backend is not asked for copies the wrapper already makes.
    j.copies = 1;
    s = b.begin(j, error);
    if (!s) return nullptr;
    s = std::make_unique<RepeatingSession>(std::move(s), copies);
  } else {
    s = b.begin(j, error);
    if (!s) return nullptr;
  }
  // Outermost, so a job is noted only after every inner layer has finished well. The callback
  // keeps its own copy of the job but a bare pointer to this target, which must outlive the
  // session.
  return std::make_unique<NotingSession>(std::move(s), [this, j](int id) { noteJob(j, id); });
}

// Has the whole list at hand, so unlike begin() it can collate the copies it makes itself.
bool PrinterTarget::printPages(const std::vector<Page>& pages, std::string_view title, std::string& error) {
  PrintBackend& b = backend();
  PrintJob j = job(title);
  std::unique_ptr<PrintSession> session;
  // Copies the output cannot make itself are made by repeating the pages.
  int repeat = 1;
  if (j.toFile) {
    session = beginPdf(j.fileName, j, error);
    repeat = j.copies;
  } else {
    if (j.copies > 1 && !b.supportsCopies(j.printerName)) {
      repeat = j.copies;
      j.copies = 1;
    }
    session = b.begin(j, error);
  }
  if (!session) return false;
  // Pointers into `pages`, so repeated copies cost no page data. For pages 1 and 2 in two copies,
  // collated order is 1 2 1 2 and uncollated 1 1 2 2.
  std::vector<const Page*> order;
  if (j.collate || repeat == 1) {
    for (int c = 0; c < repeat; ++c)
      for (const Page& p : pages) order.push_back(&p);
  } else {
    for (const Page& p : pages)
      for (int c = 0; c < repeat; ++c) order.push_back(&p);
  }
  for (const Page* p : order)
    if (!session->addPage(*p)) {
      // The reason is taken before finish(), which then winds up the failed job; for a PDF that
      // drops the unfinished file.
      error = session->error();
      session->finish();
      return false;
    }
  if (!session->finish()) {
    error = session->error();
    return false;
  }
  noteJob(j, session->jobId());
  if (j.toFile) {
    std::vector<Page> written;
    if (b.recordsWrittenPages()) {
      written.reserve(order.size());
      for (const Page* p : order) written.push_back(*p);
    }
    // The PDF session is used here without a FileSession around it, so the backend is told
    // directly; the list holds the repeated pages in the order written.
    b.fileWritten(j, written);
  }
  return true;
}

}  // namespace tolve::report

#include "platform/report/printer.h"

#include <algorithm>

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/report/render.h"
#include "platform/values/text.h"

namespace tolve::report {
namespace {

QString toQString(std::string_view cp1252) { return QString::fromStdString(text::toUtf8(cp1252)); }

QPageSize pageSizeFor(const Page& page) {
  const Distance w = Distance::thousandths(page.width), h = Distance::thousandths(page.height);
  return QPageSize(QSizeF(w.inInches(), h.inInches()), QPageSize::Inch, QString(), QPageSize::ExactMatch);
}

// Painting pages on a paged device (PDF writer or printer).
class PaintSession : public PrintSession {
 public:
  bool addPage(const Page& page) override {
    if (!error_.empty()) return false;
    if (started_) {
      setPageSize(page);
      if (!newPage()) {
        error_ = "The page could not be started.";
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
    QRectF target(0, 0, device()->width(), device()->height());
    renderPage(painter_, page, target);
    return true;
  }
  bool finish() override {
    if (started_ && painter_.isActive() && !painter_.end() && error_.empty()) error_ = "The output could not be finished.";
    started_ = false;
    return error_.empty();
  }
  std::string error() const override { return error_; }

 protected:
  virtual QPaintDevice* device() = 0;
  virtual void setPageSize(const Page& page) = 0;
  virtual bool newPage() = 0;
  virtual std::string beginError() const = 0;
  QPainter painter_;
  bool started_ = false;
  std::string error_;
};

class PdfSession : public PaintSession {
 public:
  PdfSession(const std::string& fileName, const std::string& title)
      : fileName_(fileName), writer_(QString::fromStdString(text::toUtf8(fileName))) {
    writer_.setResolution(1200);
    writer_.setTitle(toQString(title));
    writer_.setCreator(QStringLiteral("Tolve"));
    writer_.setPageMargins(QMarginsF(0, 0, 0, 0));
  }
  ~PdfSession() override { finish(); }

 protected:
  QPaintDevice* device() override { return &writer_; }
  void setPageSize(const Page& page) override {
    writer_.setPageLayout(QPageLayout(pageSizeFor(page), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  }
  bool newPage() override { return writer_.newPage(); }
  std::string beginError() const override { return "The file " + fileName_ + " could not be written."; }

 private:
  std::string fileName_;
  QPdfWriter writer_;
};

class QtPrinterSession : public PaintSession {
 public:
  explicit QtPrinterSession(const PrintJob& job) : printer_(QPrinter::HighResolution) {
    printer_.setPrinterName(toQString(job.printerName));
    printer_.setFullPage(true);
    printer_.setCopyCount(std::max(1, job.copies));
    printer_.setCollateCopies(job.collate);
    printer_.setDocName(toQString(job.title));
    name_ = job.printerName;
    if (job.paperCode == PaperCustom && job.paperWidth > Distance() && job.paperHeight > Distance())
      fixedSize_ = QPageSize(QSizeF(job.paperWidth.inMillimetres(), job.paperHeight.inMillimetres()),
                             QPageSize::Millimeter);
    else if (job.paperCode == PaperLetter) fixedSize_ = QPageSize(QPageSize::Letter);
    else if (job.paperCode == PaperLegal) fixedSize_ = QPageSize(QPageSize::Legal);
    else if (job.paperCode == PaperA4) fixedSize_ = QPageSize(QPageSize::A4);
  }
  ~QtPrinterSession() override { finish(); }
  bool valid() const { return printer_.isValid() && printer_.outputFormat() == QPrinter::NativeFormat; }

 protected:
  QPaintDevice* device() override { return &printer_; }
  void setPageSize(const Page& page) override {
    printer_.setPageSize(fixedSize_.isValid() ? fixedSize_ : pageSizeFor(page));
    printer_.setPageMargins(QMarginsF(0, 0, 0, 0));
  }
  bool newPage() override { return printer_.newPage(); }
  std::string beginError() const override { return "The printer " + name_ + " could not be opened."; }

 private:
  QPrinter printer_;
  QPageSize fixedSize_;
  std::string name_;
};

class QtPrintBackend : public PrintBackend {
 public:
  std::vector<std::string> printers() const override {
    std::vector<std::string> out;
    for (const QString& n : QPrinterInfo::availablePrinterNames()) out.push_back(text::fromUtf8(n.toStdString()));
    return out;
  }
  std::string defaultPrinter() const override {
    return text::fromUtf8(QPrinterInfo::defaultPrinterName().toStdString());
  }
  bool supportsCopies(const std::string& printer) const override {
    QPrinterInfo info = QPrinterInfo::printerInfo(toQString(printer));
    if (info.isNull()) return false;
    QPrinter p(info);
    return p.supportsMultipleCopies();
  }
  std::string paperName(const std::string& printer, int code) const override {
    QPrinterInfo info = QPrinterInfo::printerInfo(toQString(printer));
    if (info.isNull()) return {};
    if (code == PaperCustom) return info.supportsCustomPageSizes() ? "Custom" : "";
    QPageSize wanted = code == PaperLetter ? QPageSize(QPageSize::Letter)
                       : code == PaperLegal ? QPageSize(QPageSize::Legal)
                       : code == PaperA4 ? QPageSize(QPageSize::A4)
                                   : QPageSize();
    if (!wanted.isValid()) return {};
    for (const QPageSize& s : info.supportedPageSizes())
      if (s.id() == wanted.id()) return text::fromUtf8(s.name().toStdString());
    return {};
  }
  std::unique_ptr<PrintSession> begin(const PrintJob& job, std::string& error) override {
    // Qt falls back to writing a PDF when it finds no printer; a job for a
    // printer must reach that printer or fail.
    std::vector<std::string> all = printers();
    if (std::find(all.begin(), all.end(), job.printerName) == all.end()) {
      error = job.printerName.empty() ? "No printer is installed." : "The printer " + job.printerName + " is not available.";
      return nullptr;
    }
    auto s = std::make_unique<QtPrinterSession>(job);
    if (!s->valid()) {
      error = job.printerName.empty() ? "No printer is installed." : "The printer " + job.printerName + " is not available.";
      return nullptr;
    }
    return s;
  }
};

// Repeats each page for copies the printer does not make, uncollated; used
// when pages are printed as they are made.
class RepeatingSession : public PrintSession {
 public:
  RepeatingSession(std::unique_ptr<PrintSession> inner, int copies) : inner_(std::move(inner)), copies_(copies) {}
  bool addPage(const Page& page) override {
    for (int i = 0; i < copies_; ++i)
      if (!inner_->addPage(page)) return false;
    return true;
  }
  bool finish() override { return inner_->finish(); }
  std::string error() const override { return inner_->error(); }

 private:
  std::unique_ptr<PrintSession> inner_;
  int copies_;
};

// A file job that tells the backend what was written once it is finished.
class FileSession : public PrintSession {
 public:
  FileSession(std::unique_ptr<PrintSession> pdf, PrintJob job, PrintBackend& backend)
      : pdf_(std::move(pdf)), job_(std::move(job)), backend_(backend) {}
  bool addPage(const Page& page) override {
    pages_.push_back(page);
    return pdf_->addPage(page);
  }
  bool finish() override {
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
  PrintBackend& backend_;
  std::vector<Page> pages_;
  bool done_ = false, ok_ = false;
};

}  // namespace

std::optional<PaperSize> paperSizeOf(int code) {
  switch (code) {
    case PaperLetter: return PaperSize{Distance::thousandths(8500), Distance::thousandths(11000)};
    case PaperLegal: return PaperSize{Distance::thousandths(8500), Distance::thousandths(14000)};
    case PaperA4: return PaperSize{Distance::thousandths(8250), Distance::thousandths(11688)};
    default: return std::nullopt;
  }
}

std::optional<PaperSize> standardPaperSizeOf(int code) {
  if (code == PaperA4) return PaperSize{Distance::millimetres(210), Distance::millimetres(297)};
  return paperSizeOf(code);
}

PaperCode paperCodeOfSize(Distance width, Distance height) {
  for (PaperCode code : {PaperLetter, PaperLegal, PaperA4})
    if (paperSizeOf(code) == PaperSize{width, height}) return code;
  return PaperNone;
}

std::unique_ptr<PrintSession> beginPdf(const std::string& fileName, const std::string& title, std::string& error) {
  if (text::isBlank(fileName)) {
    error = "No file name was given for the output.";
    return nullptr;
  }
  return std::make_unique<PdfSession>(fileName, title);
}

std::shared_ptr<PrintBackend> makeQtPrintBackend() { return std::make_shared<QtPrintBackend>(); }

PrinterTarget& PrinterTarget::instance() {
  static PrinterTarget target;
  return target;
}

PrinterTarget::PrinterTarget() = default;

std::string PrinterTarget::printerName() const {
  backend();
  return printerName_;
}

PrintBackend& PrinterTarget::backend() const {
  if (!backend_) {
    backend_ = makeQtPrintBackend();
    printerName_ = backend_->defaultPrinter();
  }
  return *backend_;
}

void PrinterTarget::setBackend(std::shared_ptr<PrintBackend> backend) {
  backend_ = std::move(backend);
  reset();
}

void PrinterTarget::reset() {
  copies_ = 1;
  collate_ = false;
  printToFile_ = false;
  printFileName_.clear();
  paperSize_ = 0;
  paperWidth_ = paperHeight_ = Distance();
  printerName_ = backend().defaultPrinter();
}

bool PrinterTarget::setPrinterName(std::string_view name) {
  std::string wanted(text::trim(name));
  PrintBackend& b = backend();
  if (wanted.empty()) {
    printerName_ = b.defaultPrinter();
    return true;
  }
  std::vector<std::string> all = b.printers();
  for (const std::string& p : all)
    if (text::compareNoCase(p, wanted) == 0 && p.size() == wanted.size()) {
      printerName_ = p;
      return true;
    }
  for (const std::string& p : all)
    if (p.size() >= wanted.size() && text::upper(p.substr(0, wanted.size())) == text::upper(wanted)) {
      printerName_ = p;
      return true;
    }
  return false;
}

void PrinterTarget::setCopies(int copies) { copies_ = std::max(1, copies); }

void PrinterTarget::setPrintFileName(std::string_view name) { printFileName_ = std::string(text::trimRight(name)); }

bool PrinterTarget::supportsCopies() const {
  return backend().supportsCopies(printerName());
}

std::string PrinterTarget::paperName(int paperCode) const {
  return backend().paperName(printerName(), paperCode);
}

std::string PrinterTarget::property(int prop) const {
  switch (prop) {
    case PropPrinterName: return printerName();
    case PropCopies: return std::to_string(copies_);
    case PropCollate: return collate_ ? "1" : "0";
    case PropPrintToFile: return printToFile_ ? "1" : "0";
    case PropPrintFileName: return printFileName_;
    case PropPaperSize: return std::to_string(paperSize_);
    case PropPaperWidth: return std::to_string(paperWidth_.inTenthsOfMillimetre());
    case PropPaperHeight: return std::to_string(paperHeight_.inTenthsOfMillimetre());
    default: return {};
  }
}

namespace {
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
    case PropPrinterName: setPrinterName(value); break;
    case PropCopies: setCopies(toInt(value)); break;
    case PropCollate: collate_ = toInt(value) != 0; break;
    case PropPrintToFile: printToFile_ = toInt(value) != 0; break;
    case PropPrintFileName: setPrintFileName(value); break;
    case PropPaperSize: paperSize_ = toInt(value); break;
    case PropPaperWidth: paperWidth_ = Distance::tenthsOfMillimetre(toInt(value)); break;
    case PropPaperHeight: paperHeight_ = Distance::tenthsOfMillimetre(toInt(value)); break;
    default: break;
  }
}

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
  if (j.toFile) {
    auto pdf = beginPdf(j.fileName, j.title, error);
    if (!pdf) return nullptr;
    return std::make_unique<FileSession>(std::move(pdf), j, b);
  }
  if (j.copies > 1 && !b.supportsCopies(j.printerName)) {
    int copies = j.copies;
    j.copies = 1;
    auto s = b.begin(j, error);
    if (!s) return nullptr;
    return std::make_unique<RepeatingSession>(std::move(s), copies);
  }
  return b.begin(j, error);
}

bool PrinterTarget::printPages(const std::vector<Page>& pages, std::string_view title, std::string& error) {
  PrintBackend& b = backend();
  PrintJob j = job(title);
  std::unique_ptr<PrintSession> session;
  // Copies the output cannot make itself are made by repeating the pages.
  int repeat = 1;
  if (j.toFile) {
    session = beginPdf(j.fileName, j.title, error);
    repeat = j.copies;
  } else {
    if (j.copies > 1 && !b.supportsCopies(j.printerName)) {
      repeat = j.copies;
      j.copies = 1;
    }
    session = b.begin(j, error);
  }
  if (!session) return false;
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
      error = session->error();
      session->finish();
      return false;
    }
  if (!session->finish()) {
    error = session->error();
    return false;
  }
  if (j.toFile) {
    std::vector<Page> written;
    written.reserve(order.size());
    for (const Page* p : order) written.push_back(*p);
    b.fileWritten(j, written);
  }
  return true;
}

}  // namespace tolve::report

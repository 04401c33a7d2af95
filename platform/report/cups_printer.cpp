// The CUPS printer: a job's pages are rendered to a PDF file by the one
// renderer, and the file goes to the server through libcups once the job is
// finished: the job is created, the document sent, and every answer checked.
// A job counts as printed only when the server accepted its document.
#include <cups/cups.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/report/printer.h"
#include "platform/values/text.h"

namespace tolve::report {
namespace {

// Destinations as the server lists them now (CUPS_SERVER, else the system's).
class Dests {
 public:
  Dests() {
    count_ = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests_);
    answered_ = cupsLastError() != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
  }
  ~Dests() { cupsFreeDests(count_, dests_); }
  Dests(const Dests&) = delete;
  Dests& operator=(const Dests&) = delete;

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (int i = 0; i < count_; ++i)
      if (!dests_[i].instance) out.push_back(text::fromUtf8(dests_[i].name));
    return out;
  }
  std::string defaultName() const {
    for (int i = 0; i < count_; ++i)
      if (dests_[i].is_default && !dests_[i].instance) return text::fromUtf8(dests_[i].name);
    return {};
  }
  // Whether the print service answered at all.
  bool answered() const { return answered_ || count_ > 0; }
  cups_dest_t* find(const std::string& name) const {
    return name.empty() ? nullptr : cupsGetDest(text::toUtf8(name).c_str(), nullptr, count_, dests_);
  }

 private:
  int count_ = 0;
  cups_dest_t* dests_ = nullptr;
  bool answered_ = false;
};

// Why there is no printer, in words; empty when there is one.
std::string whyNoPrinterIn(const Dests& dests) {
  if (!dests.names().empty()) return {};
  return dests.answered() ? "No printer is installed in the print service (CUPS)."
                          : "No printer is installed: no print service (CUPS) answers on this computer.";
}

// The server's answer to the last request, for a message.
std::string lastCupsError() {
  const char* s = cupsLastErrorString();
  return text::fromUtf8(s && *s ? s : ippErrorString(cupsLastError()));
}

std::string inchesText(Distance d) {
  // Thousandths of an inch, without trailing zeros: "4", "6.5", "11.688".
  std::string s = d.inInchesDecimal().toString();
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// The custom sizes a printer's media list names ("custom_min_3x5in",
// "custom_max_8.5x14in"); nothing when it names no smallest and largest.
std::optional<CustomPaperRange> customRangeOf(ipp_attribute_t* media) {
  std::optional<PaperSize> smallest, largest;
  for (int i = 0; media && i < ippGetCount(media); ++i) {
    const char* m = ippGetString(media, i, nullptr);
    if (!m) continue;
    const std::string_view name(m);
    const bool min = name.starts_with("custom_min_"), max = name.starts_with("custom_max_");
    if (!min && !max) continue;
    // Hundredths of a millimetre, as IPP measures media.
    const pwg_media_t* size = pwgMediaForPWG(m);
    if (!size || size->width <= 0 || size->length <= 0) continue;
    (min ? smallest : largest) =
        PaperSize{Distance::tenthsOfMillimetre(size->width / 10), Distance::tenthsOfMillimetre(size->length / 10)};
  }
  if (!smallest || !largest) return std::nullopt;
  return CustomPaperRange{*smallest, *largest};
}

// The printer's media list and what `use` makes of it; `empty` when the
// printer or its list cannot be read.
template <typename T>
T withMediaOf(const std::string& printer, T empty, const std::function<T(cups_dest_t*, cups_dinfo_t*)>& use) {
  Dests dests;
  cups_dest_t* dest = dests.find(printer);
  if (!dest) return empty;
  cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
  if (!info) return empty;
  T out = use(dest, info);
  cupsFreeDestInfo(info);
  return out;
}

// The printer's own name for a paper code: the media it lists for the paper's
// standard size, "Custom" when it takes custom sizes; empty when it has none.
std::string mediaOf(const std::string& printer, int code) {
  return withMediaOf<std::string>(printer, {}, [code](cups_dest_t* dest, cups_dinfo_t* info) {
    std::string name;
    if (code == PaperCustom) {
      if (ipp_attribute_t* media = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA))
        for (int i = 0; i < ippGetCount(media); ++i)
          if (const char* m = ippGetString(media, i, nullptr); m && std::string_view(m).starts_with("custom_min_"))
            name = "Custom";
    } else if (std::optional<PaperSize> size = standardPaperSizeOf(code)) {
      cups_size_t found;
      // Hundredths of a millimetre, as IPP measures media.
      const int w = size->width.inTenthsOfMillimetre() * 10, h = size->height.inTenthsOfMillimetre() * 10;
      if (cupsGetDestMediaBySize(CUPS_HTTP_DEFAULT, dest, info, w, h, CUPS_MEDIA_FLAGS_DEFAULT, &found) &&
          std::abs(found.width - w) <= 100 && std::abs(found.length - h) <= 100)
        name = found.media;
    }
    return name;
  });
}

std::optional<CustomPaperRange> customRangeOf(const std::string& printer) {
  return withMediaOf<std::optional<CustomPaperRange>>(printer, std::nullopt, [](cups_dest_t* dest, cups_dinfo_t* info) {
    return customRangeOf(cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA));
  });
}

// The pages of one job, written to a spooled PDF and sent when the job finishes.
class CupsSession : public PrintSession {
 public:
  explicit CupsSession(const PrintJob& job) : job_(job) {}
  ~CupsSession() override {
    if (!done_) abandon();
  }

  bool start(std::string& error) {
    pdf_ = beginSpooledPdf(job_, error);
    return pdf_ != nullptr;
  }

  bool addPage(const Page& page) override {
    if (!error_.empty()) return false;
    if (pages_ == 0) first_ = page;
    if (!pdf_->addPage(page)) {
      error_ = pdf_->error();
      return false;
    }
    ++pages_;
    return true;
  }

  bool finish() override {
    if (done_) return error_.empty();
    done_ = true;
    if (!pdf_->finish() && error_.empty()) error_ = pdf_->error();
    if (!error_.empty() || pages_ == 0) return error_.empty();
    return send();
  }
  std::string error() const override { return error_; }
  int jobId() const override { return jobId_; }

 private:
  void abandon() {
    done_ = true;
    pdf_.reset();  // nothing of it is kept
  }

  std::string media() const {
    int code = job_.paperCode;
    if (code == PaperNone)
      code = paperCodeOfSize(Distance::thousandths(first_.width), Distance::thousandths(first_.height));
    if (standardPaperSizeOf(code)) {
      std::string own = mediaOf(job_.printerName, code);
      if (!own.empty()) return own;
      // A printer that lists no such paper still gets the standard's name.
      return code == PaperA4 ? "iso_a4_210x297mm" : code == PaperLegal ? "na_legal_8.5x14in" : "na_letter_8.5x11in";
    }
    Distance w = Distance::thousandths(first_.width), h = Distance::thousandths(first_.height);
    if (code == PaperCustom && job_.paperWidth > Distance() && job_.paperHeight > Distance()) {
      w = job_.paperWidth;
      h = job_.paperHeight;
    }
    return "Custom." + inchesText(w) + "x" + inchesText(h) + "in";
  }

  bool fail(const std::string& what) {
    error_ = what + " " + lastCupsError();
    if (jobId_ > 0) cupsCancelJob2(CUPS_HTTP_DEFAULT, printer_.c_str(), jobId_, 0);
    jobId_ = 0;
    return false;
  }

  bool send() {
    printer_ = text::toUtf8(job_.printerName);
    const std::string title = text::toUtf8(job_.title.empty() ? std::string("Tolve") : job_.title);
    cups_option_t* options = nullptr;
    int count = 0;
    if (job_.copies > 1) {
      count = cupsAddOption("copies", std::to_string(job_.copies).c_str(), count, &options);
      count =
          cupsAddOption("multiple-document-handling",
                        job_.collate ? "separate-documents-collated-copies" : "separate-documents-uncollated-copies",
                        count, &options);
    }
    count = cupsAddOption("media", media().c_str(), count, &options);
    // The pages are laid at their true size: the printer must not fit them.
    count = cupsAddOption("print-scaling", "none", count, &options);

    const std::string name = std::string(text::trimRight(job_.printerName));
    jobId_ = cupsCreateJob(CUPS_HTTP_DEFAULT, printer_.c_str(), title.c_str(), count, options);
    cupsFreeOptions(count, options);
    if (jobId_ <= 0) return fail("The printer " + name + " did not take the job.");

    if (cupsStartDocument(CUPS_HTTP_DEFAULT, printer_.c_str(), jobId_, title.c_str(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE)
      return fail("The job could not be sent to the printer " + name + ".");
    bool sent = true;
    std::string unread;
    const bool read = pdf_->readBack(
        [&](const char* bytes, size_t size) {
          sent = cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes, size) == HTTP_STATUS_CONTINUE;
          return sent;
        },
        unread);
    if (!read || !sent) {
      cupsFinishDocument(CUPS_HTTP_DEFAULT, printer_.c_str());
      if (sent) {
        error_ = unread;
        cupsCancelJob2(CUPS_HTTP_DEFAULT, printer_.c_str(), jobId_, 0);
        jobId_ = 0;
        return false;
      }
      return fail("The job could not be sent to the printer " + name + ".");
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, printer_.c_str()) > IPP_STATUS_OK_CONFLICTING)
      return fail("The printer " + name + " did not accept the job.");
    return true;
  }

  PrintJob job_;
  std::unique_ptr<SpooledPdf> pdf_;  // never named: nothing of the job outlives it
  Page first_;
  int pages_ = 0;
  bool done_ = false;
  int jobId_ = 0;
  std::string printer_;
  std::string error_;
};

class CupsPrintBackend : public PrintBackend {
 public:
  std::vector<std::string> printers() const override { return Dests().names(); }
  std::string defaultPrinter() const override { return Dests().defaultName(); }
  // The server makes the copies (its filters, or the printer).
  bool supportsCopies(const std::string& printer) const override { return Dests().find(printer) != nullptr; }
  std::string paperName(const std::string& printer, int code) const override { return mediaOf(printer, code); }
  std::optional<CustomPaperRange> customPaperRange(const std::string& printer) const override {
    return customRangeOf(printer);
  }
  std::string whyNoPrinter() const override { return whyNoPrinterIn(Dests()); }

  std::unique_ptr<PrintSession> begin(const PrintJob& job, std::string& error) override {
    Dests dests;
    cups_dest_t* dest = dests.find(job.printerName);
    if (!dest) {
      const std::string why = whyNoPrinterIn(dests);
      error = !why.empty()              ? why + " Print to a PDF file instead."
              : job.printerName.empty() ? std::string("No printer is chosen.")
                                        : "The printer " + job.printerName + " is not available.";
      return nullptr;
    }
    // A queue that refuses jobs is known before any page is made.
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    if (accepting && std::string_view(accepting) == "false") {
      error = "The printer " + job.printerName + " is not accepting jobs.";
      return nullptr;
    }
    auto s = std::make_unique<CupsSession>(job);
    if (!s->start(error)) return nullptr;
    return s;
  }
};

}  // namespace

std::shared_ptr<PrintBackend> makeCupsPrintBackend() { return std::make_shared<CupsPrintBackend>(); }

}  // namespace tolve::report

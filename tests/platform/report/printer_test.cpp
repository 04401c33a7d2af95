// The printer target (choice of printer, copies, collation, properties by
// number), printing page by page, and page files.
#include <cups/cups.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fixture.h"
#include "platform/report/printer.h"

namespace tolve::report::testing {
namespace {

TEST_F(ReportTest, PrinterNameExactFirstThenFirstThatBeginsWithIt) {
  printer = FakePrinter::install({"HP LaserJet 4 Plus", "HP LaserJet 4", "hp laserjet 4L", "Zebra Labels"});
  auto& target = PrinterTarget::instance();
  EXPECT_EQ(target.printerName(), "HP LaserJet 4 Plus") << "the default printer at first";
  struct Case {
    const char* asked;
    bool found;
    const char* chosen;
  } cases[] = {
      {"HP LaserJet 4", true, "HP LaserJet 4"},            // exact beats the earlier prefix match
      {"hp laserjet 4 plus", true, "HP LaserJet 4 Plus"},  // names compare without regard to case
      {"Zebra Labels   ", true, "Zebra Labels"},           // trailing blanks of a STRING field
      {"Zeb", true, "Zebra Labels"},
      {"HP LaserJet 4L", true, "hp laserjet 4L"},
      {"HP Las", true, "HP LaserJet 4 Plus"},  // the first that begins with it
      {"Canon", false, "HP LaserJet 4 Plus"},  // unknown: the printer stays
      {"", true, "HP LaserJet 4 Plus"},        // empty: the default printer
  };
  for (const Case& c : cases) {
    target.setPrinterName("HP LaserJet 4 Plus");
    EXPECT_EQ(target.setPrinterName(c.asked), c.found) << c.asked;
    EXPECT_EQ(target.printerName(), c.chosen) << c.asked;
  }
  target.setProperty(PropPrinterName, "Zeb");
  EXPECT_EQ(target.property(PropPrinterName), "Zebra Labels");
}

TEST_F(ReportTest, PropertiesByNumberReachTheJob) {
  auto& target = PrinterTarget::instance();
  target.setProperty(PropCopies, "3");
  target.setProperty(PropCollate, "1");
  target.setProperty(PropPrintToFile, "0");
  target.setProperty(PropPaperSize, "256");
  target.setProperty(PropPaperWidth, "1016");
  target.setProperty(PropPaperHeight, "2794");
  target.setProperty(PropPrinterName, "Fake Label Writer");
  EXPECT_EQ(target.property(PropCopies), "3");
  EXPECT_EQ(target.property(PropCollate), "1");
  EXPECT_EQ(target.property(PropPaperSize), "256");

  std::string err;
  ASSERT_TRUE(target.printPages({Page{}}, "Labels", err)) << err;
  ASSERT_EQ(printer->jobs.size(), 1u);
  const PrintJob& job = printer->jobs[0].settings;
  EXPECT_EQ(job.printerName, "Fake Label Writer");
  EXPECT_EQ(job.copies, 3);
  EXPECT_TRUE(job.collate);
  EXPECT_EQ(job.paperCode, 256);
  EXPECT_EQ(job.paperWidth, Distance::inches(4));
  EXPECT_EQ(job.paperHeight, Distance::inches(11));
  EXPECT_EQ(job.title, "Labels");
  EXPECT_EQ(printer->jobs[0].pages.size(), 1u) << "a printer that makes copies gets the pages once";

  target.setProperty(PropCopies, "0");
  EXPECT_EQ(target.copies(), 1) << "never fewer than one copy";
}

Page numbered(int n) {
  Page p;
  p.items.push_back(TextRun{0, 0, 100, 100, std::to_string(n), {}, kBlack, Align::Left});
  return p;
}

std::vector<std::string> order(const std::vector<Page>& pages) {
  std::vector<std::string> out;
  out.reserve(pages.size());
  for (const Page& p : pages) out.push_back(std::get<TextRun>(p.items[0]).text);
  return out;
}

TEST_F(ReportTest, CopiesThePrinterCannotMakeAreRepeatedPages) {
  printer->makesCopies = false;
  auto& target = PrinterTarget::instance();
  target.setCopies(2);
  struct Case {
    bool collate;
    std::vector<std::string> pages;
  } cases[] = {{true, {"1", "2", "1", "2"}}, {false, {"1", "1", "2", "2"}}};
  for (const Case& c : cases) {
    printer->jobs.clear();
    target.setCollate(c.collate);
    std::string err;
    ASSERT_TRUE(target.printPages({numbered(1), numbered(2)}, "", err)) << err;
    ASSERT_EQ(printer->jobs.size(), 1u);
    EXPECT_EQ(printer->jobs[0].settings.copies, 1);
    EXPECT_EQ(order(printer->jobs[0].pages), c.pages) << "collate " << c.collate;
  }
}

// Without a page queue a report prints page by page as it goes; closing it
// prints the page in progress and ends the job.
TEST_F(ReportTest, DirectPrintingSendsPagesAsTheyAreMade) {
  StringVariable v(10);
  ReportLayout layout;
  layout.area = {500, 500, 7500, 1000};
  Control c;
  c.variable = &v;
  layout.details.push_back(Band{BandKind::Detail, 1, "", 0, 0, 7500, 500, {c}});
  Report report(layout);
  for (int i = 1; i <= 5; ++i) {
    v = "Row" + std::to_string(i);
    ASSERT_TRUE(report.printBand(1)) << report.error();
  }
  ASSERT_EQ(printer->jobs.size(), 1u);
  EXPECT_EQ(printer->jobs[0].pages.size(), 2u) << "two full pages printed, the third in progress";
  EXPECT_FALSE(printer->jobs[0].finished);
  ASSERT_TRUE(report.close());
  EXPECT_TRUE(printer->jobs[0].finished);
  ASSERT_EQ(printer->jobs[0].pages.size(), 3u);
  EXPECT_EQ(pageText(printer->jobs[0].pages[2]), "Row5\n");
}

TEST_F(ReportTest, PrinterFailuresAreReportedNotSwallowed) {
  StringVariable v(10);
  ReportLayout layout;
  layout.area = {500, 500, 7500, 500};
  Control c;
  c.variable = &v;
  layout.details.push_back(Band{BandKind::Detail, 1, "", 0, 0, 7500, 500, {c}});

  {  // the printer cannot be opened
    printer->failToStart = true;
    Report report(layout);
    std::vector<std::string> queue;
    report.setPreviewQueue(&queue);
    ASSERT_TRUE(report.printBand(1));
    ASSERT_TRUE(report.endPage());
    EXPECT_FALSE(report.flushPreview());
    EXPECT_NE(report.error().find("not available"), std::string::npos) << report.error();
    printer->failToStart = false;
  }
  {  // the printer stops after a page while printing page by page
    printer->failAfterPages = 1;
    Report report(layout);
    ASSERT_TRUE(report.printBand(1));
    ASSERT_TRUE(report.printBand(1));   // finishes page 1: printed
    EXPECT_FALSE(report.printBand(1));  // finishes page 2: the printer stops
    EXPECT_EQ(report.error(), "The printer stopped.");
    EXPECT_FALSE(report.close());
    printer->failAfterPages = -1;
  }
  {  // a page that cannot be read at the flush: nothing is printed
    Report report(layout);
    std::vector<std::string> queue;
    report.setPreviewQueue(&queue);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(report.printBand(1));
    ASSERT_TRUE(report.endPage());
    queue[1] = path("gone.tpg");
    printer->jobs.clear();
    EXPECT_FALSE(report.flushPreview());
    EXPECT_TRUE(printer->jobs.empty());
  }
}

TEST_F(ReportTest, PageFilesKeepEveryItemAndRejectDamage) {
  Page page;
  page.width = 8250;
  page.height = 11688;
  page.items.push_back(TextRun{10, 20, 3000, 208, "Caf\xe9 Page xxxxx of xxxxx",
                               Font{"Times New Roman", 12.5, true, false, true, false}, 0x112233, Align::Center});
  page.items.push_back(LineItem{1, 2, 3, 4, 15, 0x800000});
  page.items.push_back(BoxItem{5, 6, 7, 8, 9, std::nullopt, 0xFFFF00});
  page.items.push_back(ImageItem{1, 1, 50, 50, std::string("\x89PNG\0\x01", 6)});
  TextRun clipped{100, 200, 300, 208, "Cut", Font{}, kBlack, Align::Right};
  clipped.clip = Rect{90, 200, 320, 160};
  page.items.push_back(clipped);
  std::string file = path("p1.tpg");
  ASSERT_TRUE(page.save(file));
  auto back = Page::load(file);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->serialize(), page.serialize());
  EXPECT_EQ(back->width, 8250);
  const auto& t = std::get<TextRun>(back->items[0]);
  EXPECT_EQ(t.text, "Caf\xe9 Page xxxxx of xxxxx");
  EXPECT_EQ(t.font, (Font{"Times New Roman", 12.5, true, false, true, false}));
  EXPECT_FALSE(std::get<BoxItem>(back->items[2]).border);
  EXPECT_FALSE(t.clip);
  EXPECT_EQ(std::get<TextRun>(back->items[4]).clip, (Rect{90, 200, 320, 160}));

  // Texts are stored byte for byte, so the page-number placeholder can be
  // rewritten in place by the preview.
  std::string bytes = page.serialize();
  size_t at = bytes.find("Page xxxxx of xxxxx");
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, 19, "    Page 1 of 3    ");
  auto rewritten = Page::deserialize(bytes);
  ASSERT_TRUE(rewritten);
  EXPECT_EQ(std::get<TextRun>(rewritten->items[0]).text, "Caf\xe9     Page 1 of 3    ");

  std::string good = page.serialize();
  std::string huge = good;
  huge.replace(8 + 8, 4, std::string("\xff\xff\xff\x7f", 4));  // absurd item count
  // A page ending in an image with no bytes, its length damaged beyond any
  // real one: a length too long is damage even where nothing follows it.
  Page empty;
  empty.items.push_back(ImageItem{1, 1, 50, 50, std::string()});
  std::string badLength = empty.serialize();
  badLength.replace(badLength.size() - 4, 4, std::string("\xff\xff\xff\xff", 4));
  for (const std::string& damaged : {good.substr(0, good.size() - 1), good + "x",
                                     std::string("TLVPAGE0") + good.substr(8), std::string(), huge, badLength}) {
    EXPECT_FALSE(Page::deserialize(damaged)) << damaged.size();
  }
  EXPECT_FALSE(Page::load(path("missing.tpg")));
  EXPECT_FALSE(page.save(path("no/folder/p.tpg")));
}

TEST_F(ReportTest, APageThatCannotBeWrittenLeavesTheFileItWouldReplace) {
  Page small;
  small.items.push_back(TextRun{10, 20, 3000, 208, "Page xxxxx of xxxxx", Font{}, kBlack, Align::Left});
  const std::string file = path("p1.tpg");
  ASSERT_TRUE(small.save(file));
  Page big = small;
  big.items.push_back(ImageItem{0, 0, 10, 10, std::string(size_t{64} * 1024, 'x')});
  // Files may grow no larger than 16 KB: the bigger page cannot be written.
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit capped = old;
  capped.rlim_cur = rlim_t{16} * 1024;
  auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &capped), 0);
  const bool saved = big.save(file);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldSignal);
  EXPECT_FALSE(saved);
  auto back = Page::load(file);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->serialize(), small.serialize());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1)
      << "nothing is left beside it";
}

TEST_F(ReportTest, PageTextReadsTopToBottomLeftToRight) {
  Page page;
  auto run = [](int x, int y, std::string s) { return TextRun{x, y, 500, 200, std::move(s), {}, kBlack, Align::Left}; };
  page.items = {run(3000, 1010, "Smith  "), run(500, 1000, "John"), run(500, 2000, "Total"), run(500, 300, "Title"),
                run(4000, 2005, "  12.50")};
  EXPECT_EQ(pageText(page), "Title\nJohn Smith\nTotal 12.50\n");
}

}  // namespace
}  // namespace tolve::report::testing

namespace tolve::report::testing {
namespace {

// The people's backend with no print service running: print to file needs no
// printer; a job for a printer fails instead of going anywhere else, saying
// why and what to do instead.
TEST_F(ReportTest, CupsBackendWritesFilesAndRefusesMissingPrinters) {
  cupsSetServer(path("no-print-service.sock").c_str());
  struct ServerBack {
    ~ServerBack() { cupsSetServer(nullptr); }
  } serverBack;
  auto qt = makeCupsPrintBackend();
  PrinterTarget::instance().setBackend(qt);
  auto& target = PrinterTarget::instance();
  Page page;
  page.items.push_back(TextRun{1000, 1000, 3000, 200, "Hello paper", {}, kBlack, Align::Left});
  std::string err;

  target.setPrintToFile(true);
  target.setPrintFileName(path("qt.pdf"));
  ASSERT_TRUE(target.printPages({page}, "Qt", err)) << err;
  EXPECT_TRUE(std::filesystem::file_size(path("qt.pdf")) > 0);

  EXPECT_TRUE(qt->printers().empty());
  EXPECT_EQ(qt->whyNoPrinter(), "No printer is installed: no print service (CUPS) answers on this computer.");
  target.setPrintToFile(false);
  EXPECT_FALSE(target.printPages({page}, "Qt", err));
  EXPECT_EQ(err, qt->whyNoPrinter() + " Print to a PDF file instead.");
  EXPECT_FALSE(target.setPrinterName("Anything"));
}

}  // namespace
}  // namespace tolve::report::testing

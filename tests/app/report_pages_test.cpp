// Every report the program prints, printed to PDF through its own procedure
// with values at their fields' full widths (capitals, the longest addresses,
// the largest amounts), and each page read back: no two texts overlap, no
// text leaves its control's box, its label or the paper.
//
// TOLVE_PAGE_IMAGES=<folder> also keeps each PDF and its pages as PNG images
// there, to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "app/procedures.h"
#include "platform/report/fake_printer.h"
#include "platform/report/micr/micr_glyphs.h"
#include "platform/report/printer.h"
#include "platform/values/date.h"
#include "platform/values/text.h"
#include "shell/labels/label_definition.h"
#include "shell/tagging/tagging.h"
#include "tests/support/pdf_text.h"
#include "tests/support/picture_files.h"
#include "tests/support/shell/stock_fixture.h"
#include "windows/ReportDestination.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

namespace ctl = win::ReportDestination;

// ---- Full-width values ----

// A text in capitals of exactly `width` characters, words of an address or a
// name, as long as the field holds.
std::string caps(size_t width, std::string_view words = "NORTHWESTERN MOUNTAIN BOULEVARD WASHINGTON HEIGHTS") {
  std::string out;
  while (out.size() < width) {
    if (!out.empty()) out += ' ';
    out += words;
  }
  out.resize(width);
  while (!out.empty() && out.back() == ' ') out.back() = 'W';
  return out;
}

// ---- The sheets the reports print on ----

// The definitions a new definitions file starts with, by name.
constexpr const char* kCheckPage = "Letter Check With Stubs";
constexpr const char* kThreeChecks = "Letter Three Checks 8.25 x 3.5";
constexpr const char* kInvoice = "Letter Invoice";
constexpr const char* kLabels30 = "Letter 30 Labels 2.625 x 1";
constexpr const char* kCards10 = "Letter 10 Cards 3.5 x 2";
constexpr const char* kEnvelope = "No. 10 Envelope 9.5 x 4.125";
// No shipped sheet has the shipping labels' size: three across, three down.
constexpr const char* kShipping = "Shipping Labels 2.7 x 3";

// ---- The PDF read back ----

struct Word {
  std::string text;
  double x0, y0, x1, y1;  // thousandths of an inch from the paper's top left
};
struct PdfPage {
  double width = 0, height = 0;
  std::vector<Word> words;
};

// The words in thousandths of an inch.
std::vector<PdfPage> pdfPages(const std::string& file) {
  std::vector<PdfPage> pages;
  for (const PdfWordsPage& p : PdfWords(file)) {
    PdfPage& page = pages.emplace_back(PdfPage{p.width * 1000, p.height * 1000, {}});
    for (const PdfWord& w : p.words) page.words.push_back({w.text, w.x0 * 1000, w.y0 * 1000, w.x1 * 1000, w.y1 * 1000});
  }
  return pages;
}

void keepImages(const std::string& pdf, const std::string& name) {
  const char* folder = std::getenv("TOLVE_PAGE_IMAGES");
  if (!folder || !*folder) return;
  std::filesystem::create_directories(folder);
  const std::string base = (std::filesystem::path(folder) / name).string();
  std::filesystem::copy_file(pdf, base + ".pdf", std::filesystem::copy_options::overwrite_existing);
  const std::string command = "pdftoppm -png -r 100 '" + pdf + "' '" + base + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// ---- The fixture ----

class ReportPages : public StockTest {
 protected:
  void SetUp() override {
    StockTest::SetUp();
    report::registerMicrFaces();
    ClearTaggingData();
    RegisterProgramProcedures(registry);
    // The definitions window chooses the sheet by its name.
    registry.registerProcedure("BrowseDynaLbls", [this] {
      AcquireFile(DYNALBLS);
      DYNALBLS.clear();
      DYNALBLS.LabelName = sheet;
      const int rc = DYNALBLS.get(DYNALBLS.LabelNameKey);
      ReleaseFile(DYNALBLS);
      EXPECT_EQ(rc, 0) << sheet;
      globals().ProcedureResponse = rc == 0 ? Response::Completed : Response::Cancelled;
    });
    date::setClock(date::fromMDY(12, 28, 2026), 1);
    fill();
  }
  void TearDown() override {
    ClearTaggingData();
    date::resetClock();
    StockTest::TearDown();
  }

  // Two of everything each report reads, at full width, tagged wherever a
  // report reads tags; the shipped sheets and one for shipping labels.
  void fill();
  // The records of each file the reports print, each field at its widest.
  void fillNames(int32_t day);
  void fillChecks(int32_t day, const std::string& picture);
  void fillOrders(int32_t day);
  void fillCards(const std::string& picture);

  std::string sheet;

  // Prints a report on special stock to a PDF file on the stored definition
  // `sheet`; the path.
  std::string printOnStock(const std::string& report, const std::string& on) {
    sheet = on;
    std::string pdf = path(report + ".pdf");
    ui::PrinterChoice c;
    c.printer = "Fake Laser";
    c.toFile = true;
    c.fileName = pdf;
    Script script;
    // The drafts' fill dates them this month: drawn again, to print them.
    script.on("")
        .answerMessageIfAsked(ui::ButtonYes, "drawn this month already")
        .answerPrinter(c)
        .answerMessage(ui::ButtonNo, "PREVIEW");
    call(script, report.c_str());
    return pdf;
  }
  // Prints a list report to a PDF file.
  std::string printList(const std::string& report) {
    std::string pdf = path(report + ".pdf");
    Script script;
    script.on("ReportDestination").press(ctl::PrintReport).press(ctl::OkButton);
    script.on("").answerPrinter(pdfFile(pdf));
    call(script, report.c_str());
    return pdf;
  }
};

void ReportPages::fill() {
  AcquireFile(DYNALBLS);  // a new file: the shipped sheets
  DYNALBLS.clear();
  DYNALBLS.LabelName = kShipping;
  DYNALBLS.LabelType = 2;
  DYNALBLS.PaperName = "1    8.5x11";
  DYNALBLS.PaperWidth.setText("8.5");
  DYNALBLS.PaperHeight.setText("11");
  DYNALBLS.LabelWidth.setText("2.7");
  DYNALBLS.LabelHeight.setText("3");
  DYNALBLS.TopMargin.setText("0.5");
  DYNALBLS.LeftMargin.setText("0.3");
  EXPECT_EQ(DYNALBLS.add(), 0);
  ReleaseFile(DYNALBLS);

  Globals& g = globals();
  g.BusinessName = caps(40, "PRAIRIE WHOLESALE MARKETING DISTRIBUTORS");
  g.ReturnCompanyName = caps(30, "MIDWESTERN WHOLESALE SUPPLY CO");
  g.ReturnAddress = caps(30);
  g.ReturnCityStateZip = caps(30, "WASHINGTON HEIGHTS MN 55555-5555");
  g.ReturnPhone = "2175559876";
  g.ReturnFax = "2175559877";
  g.LastCheckNumber = "9999999990";

  const int32_t day = date::fromMDY(12, 28, 2026);
  // Pictures where the checks and cards have them.
  const std::string picture = MakePictureFile(PictureKind::Jpeg, 60, 60);
  fillNames(day);
  fillChecks(day, picture);
  fillOrders(day);
  fillCards(picture);
}

void ReportPages::fillNames(int32_t day) {
  auto names = addRecords(MAIL, std::vector<int>{1, 2}, [&](int i) {
    MAIL.FirstName = caps(15, "MAXIMILIANO");
    MAIL.LastName = caps(15, i == 1 ? "WASHINGTON" : "WORTHINGTON");
    MAIL.CompanyName = caps(30, "WORLDWIDE MARKETING GROUP");
    MAIL.Address = caps(40, "12345 NORTHWESTERN MOUNTAIN VIEW BOULEVARD");
    MAIL.City = caps(25, "WASHINGTON HEIGHTS");
    MAIL.State = "WW";
    MAIL.Zip = "55555-555555";
    MAIL.Phone1 = "Home Phone";
    MAIL.Phone2 = "Work Phone";
    MAIL.Phone3 = "Fax Number";
    MAIL.Phone4 = "Cell Phone";
    MAIL.HomePhone = "2175551234";
    MAIL.WorkPhone = "(217) 555-1234";
    MAIL.Fax = "(217) 555-1235";
    MAIL.CellPhone = "(217) 555-1236";
    MAIL.Beeper = "(217) 555-1237";
    MAIL.Date = day;
    MAIL.AccessDate = day;
    MAIL.ContDay = day + i;
    MAIL.ContDate = caps(static_cast<size_t>(MAIL.ContDate.size()), "WEDNESDAY");
    MAIL.FollowUp = caps(20, "WHOLESALE CATALOG");
    MAIL.AppointmentDate = std::to_string(day + i);
    MAIL.AppointmentTime = "12:45";
    MAIL.AppoitmentType = caps(20, "WAREHOUSE MEETING");
    MAIL.AppointmentSubject = caps(30, "WHOLESALE MARKETING WORKSHOP");
    MAIL.PM = "1";
    MAIL.FromWhat = "X";
    MAIL.Sponsor = caps(20, "WILLIAMSON");
    MAIL.SponsorID = "WW1234567890";
    MAIL.IDNumber = "WW1234567890123";
    MAIL.Level = 10;
  });
  // And a few as most names are, so that a sheet of labels shows both.
  struct Plain {
    const char *first, *last, *company, *address, *city, *state, *zip;
  };
  const std::vector<Plain> plain = {{"Anna", "Bell", "Bell & Co", "1 Main St", "Springfield", "IL", "62701"},
                                    {"Carl", "Dunn", "", "2408 Oak Avenue Apt 12", "Peoria", "IL", "61602-1234"},
                                    {"Dora", "Ames", "Ames Bakery", "77 Lake Shore Drive", "Chicago", "IL", "60601"},
                                    {"Eli", "Fox", "", "PO Box 12", "Normal", "IL", "61761"}};
  auto more = addRecords(MAIL, plain, [&](const Plain& n) {
    MAIL.FirstName = n.first;
    MAIL.LastName = n.last;
    MAIL.CompanyName = n.company;
    MAIL.Address = n.address;
    MAIL.City = n.city;
    MAIL.State = n.state;
    MAIL.Zip = n.zip;
    MAIL.Phone1 = "Home Phone";
    MAIL.HomePhone = "(309) 555-0101";
    MAIL.Date = day;
    MAIL.Level = 1;
    MAIL.Sponsor = "Bell";
  });
  names.insert(names.end(), more.begin(), more.end());
  AcquireFile(TagFile_);
  for (int64_t p : names) {
    SetTag_(NamesTagTable, p, "X");
    SetTag_(GenealogyTagTable, p, "X");
  }
  ReleaseFile(TagFile_);
}

void ReportPages::fillChecks(int32_t day, const std::string& picture) {
  auto checkFields = [&](auto& f, int i) {
    f.FirstName = caps(15, "MAXIMILIANO");
    f.LastName = caps(15, i % 2 ? "WASHINGTON" : "WORTHINGTON");
    f.CheckName = caps(static_cast<size_t>(f.CheckName.size()), "MAXIMILIANO WASHINGTON WORTHINGTON");
    f.Address = caps(static_cast<size_t>(f.Address.size()), "12345 NORTHWESTERN MOUNTAIN VIEW BOULEVARD");
    f.City = caps(15, "WASHINGTON HEIGHTS");
    f.State = "WW";
    f.Zip = "55555-555555";
    f.Phone = caps(static_cast<size_t>(f.Phone.size()), "217-555-1234 X999");
    f.BankName = caps(static_cast<size_t>(f.BankName.size()), "WORLDWIDE MERCHANTS BANK AND TRUST COMPANY");
    f.BankAddress = caps(static_cast<size_t>(f.BankAddress.size()), "98765 WASHINGTON MEMORIAL HIGHWAY WEST");
    f.BankCityStateZip = caps(static_cast<size_t>(f.BankCityStateZip.size()), "WASHINGTON HEIGHTS MN 55555-5555");
    f.FedNumber1 = caps(25, "WW-1234567890-WW-123456789");
    f.FedNumber2 = caps(25, "WW-9876543210-WW-987654321");
    f.Transit = "071000013";
    f.AccountNumber = "12345678901234567";  // the longest the MICR line takes
    f.CheckNumber = "999999999" + std::to_string(i);
    f.CheckDate = day;
    f.CheckMemo = caps(40, "WHOLESALE MERCHANDISE INVOICE NUMBER WW");
    f.PayTo = caps(static_cast<size_t>(f.PayTo.size()), "WORLDWIDE MARKETING DISTRIBUTORS");
    f.Funds = caps(30, "PAYABLE IN U.S. FUNDS WW");
    f.CkSign = "C";
    f.ANSign = "A";
    f.Amount.setText("99999.99");
  };
  const auto checks = addRecords(CHECKS, std::vector<int>{1, 2, 3, 4}, [&](int i) {
    checkFields(CHECKS, i);
    CHECKS.CompanyName = caps(40, "WORLDWIDE MARKETING GROUP");
    CHECKS.CheckID.setText(std::to_string(i));
    CHECKS.Done = i <= 2 ? "" : "Y";
    CHECKS.DraftsLeft = "120";
  });
  // Two monthly drafts: they print from the drafts list alone.
  const auto drafts = addRecords(CHECKS, std::vector<int>{5, 6}, [&](int i) {
    checkFields(CHECKS, i);
    CHECKS.CompanyName = caps(40, "WORLDWIDE MARKETING GROUP");
    CHECKS.CheckID.setText(std::to_string(i));
    CHECKS.DraftDay = "28";
    CHECKS.DraftsLeft = "120";
  });
  AcquireFile(TagFile_);
  for (size_t i = 0; i < checks.size(); ++i)
    SetTag_(i < 2 ? ChecksToPrintTagTable : PrintedChecksTagTable, checks[i], "X");
  for (int64_t draft : drafts) SetTag_(DraftsTagTable, draft, "X");
  ReleaseFile(TagFile_);
  addRecords(BLANK, std::vector<int>{1, 2}, [&](int i) {
    checkFields(BLANK, i);
    BLANK.CheckNumber = "999999998" + std::to_string(i);  // an account takes each number once
    BLANK.CheckID.setText(std::to_string(i));
    BLANK.Photograph.setText(picture);
  });
}

void ReportPages::fillOrders(int32_t day) {
  const auto orders = addRecords(ORDERS, std::vector<int>{1, 2}, [&](int i) {
    ORDERS.FirstName = caps(15, "MAXIMILIANO");
    ORDERS.LastName = caps(15, "WASHINGTON");
    ORDERS.Company = caps(30, "WORLDWIDE MARKETING GROUP");
    ORDERS.Address = caps(40, "12345 NORTHWESTERN MOUNTAIN VIEW BOULEVARD");
    ORDERS.City = caps(25, "WASHINGTON HEIGHTS");
    ORDERS.State = "WW";
    ORDERS.Zip = "55555";
    ORDERS.OrderDate = day;
    ORDERS.InvoiceNumber = 99999990 + i;
    ORDERS.PaymentType = caps(12, "MASTERCARD");
    ORDERS.CardNumber = "5555555555554444";
    ORDERS.ShippingType = caps(10, "WWW EXPRESS");
    ORDERS.Speed = caps(12, "WW OVERNIGHT");
    for (StringVariable* no : {&ORDERS.ItemNo1, &ORDERS.ItemNo2, &ORDERS.ItemNo3, &ORDERS.ItemNo4, &ORDERS.ItemNo5,
                               &ORDERS.ItemNo6, &ORDERS.ItemNo7, &ORDERS.ItemNo8})
      *no = "WW123456";
    for (StringVariable* d : {&ORDERS.Disc1, &ORDERS.Disc2, &ORDERS.Disc3, &ORDERS.Disc4, &ORDERS.Disc5, &ORDERS.Disc6,
                              &ORDERS.Disc7, &ORDERS.Disc8})
      *d = caps(20, "WIDGET WHOLESALE MAXI");
    for (ByteVariable* q :
         {&ORDERS.Q1, &ORDERS.Q2, &ORDERS.Q3, &ORDERS.Q4, &ORDERS.Q5, &ORDERS.Q6, &ORDERS.Q7, &ORDERS.Q8})
      *q = 255;
    for (DecimalVariable* a : {&ORDERS.P1, &ORDERS.P2, &ORDERS.P3, &ORDERS.P4, &ORDERS.P5, &ORDERS.P6, &ORDERS.P7,
                               &ORDERS.P8, &ORDERS.T1, &ORDERS.T2, &ORDERS.T3, &ORDERS.T4, &ORDERS.T5, &ORDERS.T6,
                               &ORDERS.T7, &ORDERS.T8, &ORDERS.SubTotal, &ORDERS.Total})
      a->setText("99999.99");
    ORDERS.Tax.setText("999.99");
    ORDERS.Shipping.setText("999.99");
    ORDERS.Paid = "99999.99";
    ORDERS.Balance = "-99999.99";
    ORDERS.Memo = caps(1000, "WE THANK YOU FOR YOUR WHOLESALE ORDER WHICH SHIPS WITHIN WEEKS");
  });
  AcquireFile(TagFile_);
  for (int64_t p : orders) SetTag_(InvoicesTagTable, p, "X");
  ReleaseFile(TagFile_);
}

void ReportPages::fillCards(const std::string& picture) {
  addRecords(CARDS, std::vector<int>{1, 2}, [&](int) {
    CARDS.BusinessName = caps(40, "WORLDWIDE WHOLESALE MARKETING GROUP");
    CARDS.Blank = "W";
    CARDS.Name = caps(40, "MAXIMILIANO WASHINGTON WORTHINGTON");
    CARDS.Photograph.setText(picture);
    CARDS.Title = caps(20, "WHOLESALE MANAGER");
    CARDS.Address = caps(40, "12345 NORTHWESTERN MOUNTAIN VIEW BOULEVARD");
    CARDS.CityStateZip = caps(40, "WASHINGTON HEIGHTS WW 55555-555555");
    CARDS.Phone = "217-555-1234x99";
    CARDS.Fax = "217-555-1235x99";
    CARDS.Email = caps(30, "MAXIMILIANO@WORLDWIDEMARKET.COM");
    CARDS.WebSite = caps(30, "WWW.WORLDWIDEWHOLESALEMARKET.COM");
  });
}

struct Case {
  const char* report;
  const char* sheet = nullptr;      // none: a list report
  const char* structure = nullptr;  // the structure it prints, when another's
  const char* name = nullptr;       // the case's name, when not the report's
  // The test's name in CTest's list: the case's, not its bytes.
  friend void PrintTo(const Case& c, std::ostream* os) { *os << (c.name ? c.name : c.report); }
};

// The constant texts of a report structure.
std::vector<std::string> constantsOf(const std::string& structure) {
  std::ifstream in(std::string(TOLVE_SOURCE_DIR) + "/resources/reports/" + structure + ".rpt");
  std::vector<std::string> out;
  const std::regex constant(R"re(^\s*(?:\d+\s+)?STRING\s+"([^"]*)")re");
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_search(line, m, constant)) out.push_back(m[1].str());
  }
  return out;
}

// Texts cut at their box by design: fills that run to its end.
bool isFill(const std::string& text) {
  return text.find("/////") != std::string::npos || text.find("_____") != std::string::npos;
}

// An amount as printed: digits with a point and two decimals, perhaps a
// sign, a dollar and a fill; a text of these characters that lacks its
// cents has been cut. So has a date that lacks its year's digits.
bool cutNumber(std::string_view text) {
  text = text::trim(text);
  if (text.empty()) return false;
  const std::string t(text);
  if (t.find_first_not_of("0123456789/") == std::string::npos && t.find('/') != std::string::npos)
    return !std::regex_match(t, std::regex(R"re([0-9]{1,2}/[0-9]{1,2}/([0-9]{2}|[0-9]{4}))re"));
  if (t.find_first_not_of("$*-,.0123456789") != std::string::npos) return false;
  const bool money = t.find('$') != std::string::npos || t.find('.') != std::string::npos;
  return money && !std::regex_match(t, std::regex(R"re([-$*]*[0-9,]*\.[0-9]{2}-?)re"));
}

class EveryReport : public ReportPages, public ::testing::WithParamInterface<Case> {};

// The part of a word's box its letters ink. pdftotext gives the font's
// ascent to its descent (Liberation: 0.905 and 0.212 of the size, room for
// accents and descenders); capitals, digits and ascenders reach 0.78 of the
// size above the baseline, and only descenders go more than a hair below it.
struct Ink {
  double x0, y0, x1, y1;
};
Ink inkOf(const Word& w) {
  const double size = (w.y1 - w.y0) / (0.905 + 0.212);
  const double baseline = w.y0 + 0.905 * size;
  double depth = 0.02;
  for (char ch : w.text) {
    if (std::string_view("gjpqy()[]{}|@_").find(ch) != std::string_view::npos)
      depth = std::max(depth, 0.212);
    else if (std::string_view(",;Q$").find(ch) != std::string_view::npos)
      depth = std::max(depth, 0.12);
  }
  return {w.x0, baseline - 0.78 * size, w.x1, baseline + depth * size};
}

// How near the paper's edge most office printers can print.
constexpr double kUnreachable = 200;

// How far two inked boxes overlap across and down (negative: apart).
double overlapAcross(const Ink& a, const Ink& b) { return std::min(a.x1, b.x1) - std::max(a.x0, b.x0); }
double overlapDown(const Ink& a, const Ink& b) { return std::min(a.y1, b.y1) - std::max(a.y0, b.y0); }

// The box a text may take on the page: its clip, else its control's box.
report::Rect boxOf(const report::TextRun& r) { return r.clip.value_or(report::Rect{r.x, r.y, r.width, r.height}); }

std::string describe(const Word& w) {
  char place[96];
  std::snprintf(place, sizeof place, " at (%.0f, %.0f)-(%.0f, %.0f)", w.x0, w.y0, w.x1, w.y1);
  return "\"" + w.text + "\"" + place;
}

TEST_P(EveryReport, PrintsItsTextsApartAndInsideTheirBoxes) {
  const Case& c = GetParam();
  const std::string pdf = c.sheet ? printOnStock(c.report, c.sheet) : printList(c.report);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  keepImages(pdf, c.name ? c.name : c.report);
  const std::vector<PdfPage> pages = pdfPages(pdf);
  ASSERT_FALSE(pages.empty());
  ASSERT_FALSE(printer->jobs.empty());
  const std::vector<report::Page>& made = printer->jobs.back().pages;
  ASSERT_EQ(made.size(), pages.size());
  for (size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    const std::vector<Word>& words = pages[p].words;
    std::vector<const report::TextRun*> runs;
    for (const report::PageItem& item : made[p].items)
      if (const auto* r = std::get_if<report::TextRun>(&item)) runs.push_back(r);
    // Everything lies where a printer reaches.
    const double right = pages[p].width - kUnreachable, bottom = pages[p].height - kUnreachable;
    auto reachable = [&](double x0, double y0, double x1, double y1) {
      return x0 >= kUnreachable - 1 && y0 >= kUnreachable - 1 && x1 <= right + 1 && y1 <= bottom + 1;
    };
    for (const report::PageItem& item : made[p].items) {
      if (const auto* l = std::get_if<report::LineItem>(&item)) {
        EXPECT_TRUE(
            reachable(std::min(l->x1, l->x2), std::min(l->y1, l->y2), std::max(l->x1, l->x2), std::max(l->y1, l->y2)))
            << "a line from (" << l->x1 << ", " << l->y1 << ") to (" << l->x2 << ", " << l->y2 << ")";
      } else if (const auto* b = std::get_if<report::BoxItem>(&item)) {
        EXPECT_TRUE(reachable(b->x, b->y, b->x + b->width, b->y + b->height))
            << "a box at (" << b->x << ", " << b->y << ") " << b->width << " x " << b->height;
      } else if (const auto* im = std::get_if<report::ImageItem>(&item)) {
        EXPECT_TRUE(reachable(im->x, im->y, im->x + im->width, im->y + im->height))
            << "a picture at (" << im->x << ", " << im->y << ")";
      }
    }
    // A sheet's labels side by side: where each column of them lies across.
    std::vector<std::pair<double, double>> columns;
    if (c.sheet) {
      AcquireFile(DYNALBLS);
      DYNALBLS.clear();
      DYNALBLS.LabelName = c.sheet;
      EXPECT_EQ(DYNALBLS.get(DYNALBLS.LabelNameKey), 0);
      ReleaseFile(DYNALBLS);
      const double left = Inches(DYNALBLS.LeftMargin.value()).inThousandths();
      const double pitch = Inches(DYNALBLS.LabelWidth.value()).inThousandths();
      for (double x = left; x + pitch <= pages[p].width + 1 && pitch < pages[p].width - left; x += pitch)
        columns.emplace_back(x, x + pitch);
    }
    // Each word lies where a printer reaches, on its label, inside the box of
    // the text it belongs to.
    std::vector<int> owner(words.size(), -1);
    for (size_t i = 0; i < words.size(); ++i) {
      const Word& w = words[i];
      const Ink ink = inkOf(w);
      EXPECT_TRUE(reachable(w.x0, ink.y0, w.x1, ink.y1)) << describe(w) << " beyond the printable area";
      if (!columns.empty()) {
        EXPECT_TRUE(std::any_of(columns.begin(), columns.end(),
                                [&](const auto& col) { return w.x0 >= col.first - 1 && w.x1 <= col.second + 1; }))
            << describe(w) << " leaves its label";
      }
      const double cx = (w.x0 + w.x1) / 2, cy = (w.y0 + w.y1) / 2;
      for (size_t r = 0; r < runs.size() && owner[i] < 0; ++r) {
        const report::Rect box = boxOf(*runs[r]);
        if (cx >= box.x && cx <= box.x + box.width && cy >= box.y && cy <= box.y + box.height &&
            runs[r]->text.find(w.text) != std::string::npos)
          owner[i] = static_cast<int>(r);
      }
      if (owner[i] < 0) {
        ADD_FAILURE() << describe(w) << " belongs to no text of the page";
        continue;
      }
      const report::Rect box = boxOf(*runs[owner[i]]);
      EXPECT_TRUE(w.x0 >= box.x - 2 && w.x1 <= box.x + box.width + 2)
          << describe(w) << " leaves its box across (" << box.x << ", " << box.x + box.width << ")";
    }
    // Amounts are printed whole, and the structure's own texts too.
    const std::vector<std::string> constants = constantsOf(c.structure ? c.structure : c.report);
    auto isConstant = [&](std::string_view t) {
      return std::any_of(constants.begin(), constants.end(),
                         [&](const std::string& k) { return text::trimRight(k) == t; });
    };
    for (const report::TextRun* r : runs) {
      EXPECT_FALSE(cutNumber(r->text)) << "an amount or a date cut: \"" << r->text << "\"";
      if (isConstant(r->text)) continue;
      for (const std::string& k : constants)
        if (!isFill(k) && r->text.size() < text::trimRight(k).size() && k.rfind(r->text, 0) == 0)
          ADD_FAILURE() << "\"" << k << "\" cut to \"" << r->text << "\"";
    }
    // No two texts overlap.
    for (size_t i = 0; i < words.size(); ++i)
      for (size_t j = i + 1; j < words.size(); ++j) {
        if (owner[i] == owner[j]) continue;
        const Ink a = inkOf(words[i]), b = inkOf(words[j]);
        const double down = overlapDown(a, b), across = overlapAcross(a, b);
        if (across > 1 && down > 1)
          ADD_FAILURE() << describe(words[i]) << " overlaps " << describe(words[j]) << " by " << across << " x "
                        << down;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Reports, EveryReport,
    ::testing::Values(Case{"PrintTaggedChecks", kCheckPage}, Case{"PrintChecksStyle1", kCheckPage, "PrintTaggedChecks"},
                      Case{"PrintChecksStyle2", kThreeChecks, "PrintTaggedChecks"},
                      Case{"ReprintTaggedChecks", kCheckPage, "PrintTaggedChecks"},
                      Case{"PrintTaggedDrafts", kCheckPage, "PrintTaggedChecks"},
                      Case{"PrintBlankChecks3Up", kThreeChecks, "PrintBlankChecks"},
                      Case{"PrintBlankChecks1Up", kCheckPage, "PrintBlankChecks"},
                      Case{"PrintBlankChecks1UpNoRegister", kCheckPage, "PrintBlankChecks"},
                      Case{"PrintTaggedInvoices", kInvoice}, Case{"PrintUnprintedInvoices", kInvoice},
                      Case{"PrintOrderShippingLabels", kShipping}, Case{"PrintLabelsByFirstName", kLabels30},
                      Case{"PrintLabelsByZip", kLabels30}, Case{"PrintShippingLabel", kShipping},
                      Case{"PrintEnvelopes", kEnvelope}, Case{"PrintCardsStyle1", kCards10},
                      Case{"PrintCardsStyle2", kCards10}, Case{"PrintCardsStyle3", kCards10},
                      Case{"PrintCardsStyle4", kCards10}, Case{"PrintCardsStyle5", kCards10},
                      Case{"PrintCardsStyle6", kCards10}, Case{"PrintCardsStyle7", kCards10},
                      Case{"PrintReturnAddressLabels", kLabels30}, Case{"PrintTaggedNames"}, Case{"PrintContactReport"},
                      Case{"PrintAppointmentReport"}, Case{"PrintGenealogy"}, Case{"PrintUplineReport"},
                      Case{"PrintCheckRegister"}, Case{"PrintDraftsRegister"}, Case{"PrintInvoiceSummary"}),
    [](const ::testing::TestParamInfo<Case>& info) {
      return std::string(info.param.name ? info.param.name : info.param.report);
    });

}  // namespace
}  // namespace tolve::testing

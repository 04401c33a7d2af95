// Every face that prints a MICR line, printed to a PDF file through the
// program's own print path and read back at 600 dots per inch: each field's
// characters at the positions a bank's sorter reads them, counted from the
// check's right edge (eight to the inch, position 1 beginning 5/16 inch from
// the edge), and no other ink in the bottom 5/8 inch of each check. What was
// measured is written to micr_positions_<report>.txt beside the test program.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <QImage>

#include "platform/report/micr/micr_glyphs.h"
#include "platform/report/page.h"
#include "platform/report/render.h"
#include "print_fixture.h"
#include "shell/dictionary/globals.h"
#include "tests/support/pdf_text.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

constexpr double kMicrDpi = 600;
constexpr double kPx = kMicrDpi / 1000;  // pixels per thousandth of an inch
// The standard's geometry, in thousandths of an inch.
constexpr double kPositionOne = 312.5;  // from the check's right edge to position 1's right boundary
constexpr double kPitch = 125;
constexpr double kClearBand = 625;
// An E-13B character's right ink edge in its position: 8.32 squares of 0.013 inch.
constexpr double kRightInk = 108.16;
constexpr double kDigitHeight = 117;
// The check stock is as wide as the letter paper: its right edge is the paper's.
constexpr double kCheckRight = 8500;
// The definition's top margin.
constexpr double kTop = 125;

// The check numbers and account numbers printed, one check each.
struct Sample {
  std::string number, account;
};
const std::vector<Sample> kSamples = {
    {"7", "12-345"}, {"4417", "98765432101234567"}, {"120034", "12-345"}, {"1234567890", "98765432101234567"}};
constexpr const char* kTransit = "071000013";

// The standard's line for a check: the character at each position (1 is the
// rightmost); the positions left out are blank.
std::map<int, char> standardLine(const Sample& s) {
  std::map<int, char> at;
  const int n = static_cast<int>(s.number.size());
  at[45] = 'C';  // the check number between on-us symbols, ending at 45
  for (int i = 0; i < n; ++i) at[46 + i] = s.number[n - 1 - i];
  at[46 + n] = 'C';
  at[43] = 'A';  // the transit field, 43 to 33
  for (int i = 0; i < 9; ++i) at[42 - i] = kTransit[i];
  at[33] = 'A';
  // The account number from 31 rightwards, followed at once by its on-us symbol.
  const int a = static_cast<int>(s.account.size());
  for (int i = 0; i < a; ++i) at[31 - i] = s.account[i] == '-' ? 'D' : s.account[i];
  at[31 - a] = 'C';
  return at;
}

// One check printed: the PDF file and its page (from 1), the y of the
// check's bottom edge on the page, and which sample it prints.
struct Face {
  std::string file;
  int page;
  double bottom;
  size_t sample;
  const char* part;  // "check" or "payee copy"
};

// A run of inked columns in the MICR line: one character, in thousandths on the page.
struct Found {
  double left, right;
};

// The bottom 5/8 inch of a check as the PDF shows it, the check's edge line
// itself left out (it is drawn 0.01 inch thick on the edge), and where its
// top lies on the page in pixels.
struct BandImage {
  QImage image;
  int topPx = 0;
};

BandImage readBand(const std::string& pdf, int page, double bottom) {
  BandImage band;
  band.topPx = static_cast<int>(std::floor((bottom - kClearBand) * kPx));
  const int endPx = static_cast<int>(std::floor((bottom - 7) * kPx));
  const std::string prefix = pdf + "-band";
  const std::string command = "pdftoppm -gray -png -r " + std::to_string(static_cast<int>(kMicrDpi)) + " -f " +
                              std::to_string(page) + " -l " + std::to_string(page) + " -x 0 -y " +
                              std::to_string(band.topPx) + " -W " + std::to_string(static_cast<int>(8500 * kPx)) +
                              " -H " + std::to_string(endPx - band.topPx) + " -singlefile '" + pdf + "' '" + prefix +
                              "'";
  if (std::system(command.c_str()) == 0)
    band.image = QImage(QString::fromStdString(prefix + ".png")).convertToFormat(QImage::Format_Grayscale8);
  return band;
}

double darkness(const QImage& img, int x, int y) { return (255 - img.constScanLine(y)[x]) / 255.0; }

// What the band holds: the MICR line's characters (runs of inked columns in
// the rows of the line, split where no ink stands for 0.028 inch: wider than
// any gap within a character, narrower than any between two), the line's
// rows, and the ink anywhere else in the band.
struct BandInk {
  std::vector<Found> characters;
  double foot = 0;                     // thousandths on the page
  int lineTopRow = 0, lineEndRow = 0;  // the line's rows in the band image
  int strayPixels = 0;                 // inked pixels outside the line's rows
  double strayTop = 0;                 // the highest of them, thousandths on the page
};

BandInk inkOf(const BandImage& band) {
  BandInk ink;
  const QImage& img = band.image;
  const double seen = 0.15;
  int footRow = -1;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width() && footRow < y; ++x)
      if (darkness(img, x, y) > 0.5) footRow = y;
  if (footRow < 0) return ink;
  ink.foot = (band.topPx + footRow + 1) / kPx;
  const int lineTop = static_cast<int>(std::floor(footRow + 1 - (kDigitHeight + 10) * kPx));
  ink.lineTopRow = std::max(0, lineTop);
  ink.lineEndRow = std::min(img.height(), footRow + 4);
  for (int y = 0; y < img.height(); ++y) {
    if (y >= ink.lineTopRow && y < ink.lineEndRow) continue;
    for (int x = 0; x < img.width(); ++x)
      if (darkness(img, x, y) > seen) {
        if (ink.strayPixels++ == 0) ink.strayTop = (band.topPx + y) / kPx;
      }
  }
  std::vector<double> columns(img.width(), 0);
  for (int x = 0; x < img.width(); ++x)
    for (int y = ink.lineTopRow; y < ink.lineEndRow; ++y) columns[x] = std::max(columns[x], darkness(img, x, y));
  const int gap = static_cast<int>(28 * kPx);
  int start = -1, last = -1;
  auto close = [&] {
    if (start >= 0) ink.characters.push_back({(start + 1 - columns[start]) / kPx, (last + columns[last]) / kPx});
  };
  for (int x = 0; x < img.width(); ++x) {
    if (columns[x] <= seen) continue;
    if (start >= 0 && x - last > gap) {
      close();
      start = -1;
    }
    if (start < 0) start = x;
    last = x;
  }
  close();
  return ink;
}

// The position a character stands in, from its right ink edge.
double positionOf(const Found& c) { return (kCheckRight - kPositionOne - (c.right - kRightInk)) / kPitch; }

// Whether the character found is the one expected: the glyph drawn alone in
// the cell found matches the page's ink in that cell, in the line's rows, to
// within 5% of the glyph's ink.
bool looksLike(const BandImage& band, const BandInk& ink, const Found& c, char expected) {
  // The glyph drawn on a strip around its cell that starts on a whole pixel of the band.
  constexpr int kStep = 5;  // thousandths: three pixels
  const double cellLeft = c.right - kRightInk;
  const int origin = static_cast<int>(std::floor((cellLeft - 40) / kStep)) * kStep;
  report::Page strip;
  strip.width = 220;
  strip.height = static_cast<int>(std::lround(band.image.height() / kPx));
  const double top = band.topPx / kPx;
  const int y = static_cast<int>(std::lround(ink.foot - report::micr::kBaseline.inThousandths() - top));
  strip.items.push_back(report::TextRun{static_cast<int>(std::lround(cellLeft)) - origin, y, 200, 271,
                                        std::string(1, expected), report::Font{"MICR 012 BT", 18}});
  const QImage ref = report::renderImage(strip, kMicrDpi);
  const int shift = static_cast<int>(std::lround(origin * kPx));
  auto inked = [](const QImage& img, int px, int py) {
    return px >= 0 && py >= 0 && px < img.width() && py < img.height() && qGray(img.pixel(px, py)) < 128;
  };
  auto inkedNear = [&](const QImage& img, int px, int py) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (inked(img, px + dx, py + dy)) return true;
    return false;
  };
  // Within the cell, a pixel or two to spare on either side.
  const int cell0 = static_cast<int>(std::floor((cellLeft - origin) * kPx)) - 2;
  const int cell1 = static_cast<int>(std::ceil((cellLeft - origin + kPitch) * kPx)) + 2;
  int reference = 0, differing = 0;
  for (int py = ink.lineTopRow; py < ink.lineEndRow; ++py)
    for (int rx = cell0; rx < cell1; ++rx) {
      const bool a = inked(band.image, shift + rx, py), b = inked(ref, rx, py);
      reference += b;
      if (a != b) differing += a ? !inkedNear(ref, rx, py) : !inkedNear(band.image, shift + rx, py);
    }
  return reference > 0 && differing <= reference / 20;
}

const char* fieldOf(int position) { return position >= 45 ? "aux on-us" : position >= 33 ? "transit" : "on-us"; }

class MicrPositions : public PrintOnStockTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    PrintOnStockTest::SetUp();
    report_ = GetParam();
  }

  // Four checks, one per sample, in last-name order as the samples go.
  void addChecksToPrint(const std::string& done) {
    const char* lasts[] = {"Adams", "Baker", "Clark", "Drake"};
    std::vector<int64_t> pointers = addRecords(CHECKS, std::vector<size_t>{0, 1, 2, 3}, [&](size_t i) {
      CHECKS.FirstName = "Pat";
      CHECKS.LastName = lasts[i];
      CHECKS.CheckName = std::string("Pat ") + lasts[i];
      CHECKS.Address = "1200 Quincy Parkway";
      CHECKS.City = "Peoria";
      CHECKS.State = "IL";
      CHECKS.Zip = "61602";
      CHECKS.Phone = "(309) 555-1234";
      CHECKS.BankName = "Prairie Youngs Bank";
      CHECKS.BankAddress = "400 Gray Avenue";
      CHECKS.BankCityStateZip = "Springfield, IL 62701";
      CHECKS.CheckMemo = "Quarterly supply, paying by agreement";
      CHECKS.Funds = "Payable In U.S. Funds";
      CHECKS.PayTo = "Jeppy Supply";
      CHECKS.Amount.setText("1234.56");
      CHECKS.CheckDate = date::fromMDY(3, 15, 2024);
      CHECKS.CheckNumber = kSamples[i].number;
      CHECKS.CheckID.setNumber(Decimal(static_cast<int64_t>(i) + 1));
      CHECKS.Transit = kTransit;
      CHECKS.AccountNumber = kSamples[i].account;
      CHECKS.CkSign = "C";
      CHECKS.ANSign = "A";
      CHECKS.Done = done;
      // The same faces as drafts: monthly drafts of the drafts face alone.
      if (std::string(report_) == "PrintTaggedDrafts") {
        CHECKS.CheckNumber = "1";  // last month's: the run numbers it anew
        CHECKS.DraftDay = "5";
        CHECKS.CheckDate = date::fromMDY(2, 15, 2024);  // drawn last month
      }
      CHECKS.DraftsLeft = "5";
    });
    pointers_ = pointers;
  }
  void addBlankChecks() {
    const char* firsts[] = {"Ann", "Ben", "Cat", "Dan"};
    addRecords(BLANK, std::vector<size_t>{0, 1, 2, 3}, [&](size_t i) {
      BLANK.FirstName = firsts[i];
      BLANK.LastName = "Quigley";
      BLANK.CheckName = std::string(firsts[i]) + " Quigley";
      BLANK.Address = "1200 Quincy Parkway";
      BLANK.City = "Peoria";
      BLANK.State = "IL";
      BLANK.Zip = "61602";
      BLANK.BankName = "Prairie Youngs Bank";
      BLANK.BankAddress = "400 Gray Avenue";
      BLANK.BankCityStateZip = "Springfield, IL 62701";
      BLANK.FedNumber1 = "70-1234/719";
      BLANK.Funds = "Payable In U.S. Funds";
      BLANK.CheckNumber = kSamples[i].number;
      BLANK.CheckID.setNumber(Decimal(static_cast<int64_t>(i) + 1));
      BLANK.Transit = kTransit;
      BLANK.AccountNumber = kSamples[i].account;
      BLANK.CkSign = "C";
      BLANK.ANSign = "A";
    });
  }
  void print(const char* report, const std::string& pdf) {
    Script script;
    choose(script, false, 1, pdf);
    call(script, report);
  }

  // Prints the four checks with the report; each face printed.
  std::vector<Face> printAll() {
    const std::string r = report_;
    const std::string pdf = path("faces.pdf");
    std::vector<Face> faces;
    auto oneUp = [&](double checkBottom, bool payeeCopy) {
      for (size_t i = 0; i < kSamples.size(); ++i) {
        faces.push_back({pdf, static_cast<int>(i) + 1, kTop + checkBottom, i, "check"});
        if (payeeCopy) faces.push_back({pdf, static_cast<int>(i) + 1, kTop + 10240, i, "payee copy"});
      }
    };
    auto threeUp = [&](double labelHeight, double checkBottom) {
      for (size_t i = 0; i < kSamples.size(); ++i)
        faces.push_back({pdf, static_cast<int>(i / 3) + 1,
                         kTop + static_cast<double>(i % 3) * labelHeight + checkBottom, i, "check"});
    };
    if (r == "PrintTaggedChecks") {
      addChecksToPrint("");
      tag(ChecksToPrintTagTable, pointers_);
      print("PrintTaggedChecks", pdf);
      oneUp(3385, true);
    } else if (r == "PrintChecksStyle1") {
      addChecksToPrint("N");
      print("PrintChecksStyle1", pdf);
      oneUp(3385, true);
    } else if (r == "PrintChecksStyle2") {
      definition.labelHeight = "3.458";
      addChecksToPrint("");
      print("PrintChecksStyle2", pdf);
      threeUp(3458, 3385);
    } else if (r == "ReprintTaggedChecks") {
      addChecksToPrint("Y");
      tag(PrintedChecksTagTable, pointers_);
      print("ReprintTaggedChecks", pdf);
      oneUp(3375, true);
    } else if (r == "PrintTaggedDrafts") {
      // The number comes from the one typed: one draft a run.
      addChecksToPrint("");
      for (size_t i = 0; i < kSamples.size(); ++i) {
        AcquireFile(TagFile_);
        NewTag_(DraftsTagTable);
        ReleaseFile(TagFile_);
        tag(DraftsTagTable, {pointers_[i]});
        globals().LastCheckNumber = kSamples[i].number;
        const std::string file = path("draft" + std::to_string(i) + ".pdf");
        print("PrintTaggedDrafts", file);
        faces.push_back({file, 1, kTop + 3375, i, "check"});
        faces.push_back({file, 1, kTop + 10240, i, "payee copy"});
      }
    } else {
      // Blank checks: the face stands 0.01 inch lower in its label.
      addBlankChecks();
      if (r == "PrintBlankChecks3Up") {
        definition.labelHeight = "3.5";
        print(report_, pdf);
        threeUp(3500, 10 + 3375);
      } else {
        definition.labelHeight = "10.875";
        print(report_, pdf);
        oneUp(10 + 3375, false);
      }
    }
    return faces;
  }

  const char* report_ = "";
  std::vector<int64_t> pointers_;
};

TEST_P(MicrPositions, EachFieldStandsAtItsStandardPositionsWithNothingElseInTheClearBand) {
  const std::vector<Face> faces = printAll();
  std::vector<std::string> table;  // the positions measured, one line a face
  for (const Face& face : faces) {
    const Sample& sample = kSamples[face.sample];
    SCOPED_TRACE(std::string(report_) + " " + face.part + " " + std::to_string(face.sample) + ": number " +
                 sample.number + ", account " + sample.account);
    const BandImage band = readBand(face.file, face.page, face.bottom);
    ASSERT_FALSE(band.image.isNull()) << "pdftoppm read nothing from " << face.file;
    const BandInk ink = inkOf(band);
    EXPECT_EQ(ink.strayPixels, 0) << "ink in the clear band outside the MICR line, from "
                                  << (ink.strayTop - (face.bottom - kClearBand)) << " thousandths below its top";

    // The characters expected, left to right (the highest position first).
    const std::map<int, char> line = standardLine(sample);
    std::vector<std::pair<int, char>> expected(line.rbegin(), line.rend());
    std::string row = std::string(report_) + " " + face.part + " number " + std::to_string(sample.number.size()) +
                      " digits, account " + std::to_string(sample.account.size()) + ":";
    if (ink.characters.size() != expected.size()) {
      ADD_FAILURE() << ink.characters.size() << " characters found in the MICR line, " << expected.size()
                    << " expected";
      char text[64];
      std::snprintf(text, sizeof text, " %zu characters found, from %.2f to %.2f", ink.characters.size(),
                    ink.characters.empty() ? 0 : positionOf(ink.characters.front()),
                    ink.characters.empty() ? 0 : positionOf(ink.characters.back()));
      table.push_back(row + text);
      continue;
    }
    // Each field's first and last character, measured.
    std::map<std::string, std::pair<double, double>> fields;
    for (size_t k = 0; k < expected.size(); ++k) {
      const auto [position, c] = expected[k];
      const double measured = positionOf(ink.characters[k]);
      EXPECT_NEAR(measured, position, 0.25) << "'" << c << "' of the " << fieldOf(position) << " field";
      EXPECT_TRUE(looksLike(band, ink, ink.characters[k], c))
          << "position " << position << " does not show '" << c << "'";
      auto [it, added] = fields.emplace(fieldOf(position), std::pair{measured, measured});
      if (!added) it->second.second = measured;
    }
    for (const char* f : {"aux on-us", "transit", "on-us"}) {
      char text[64];
      std::snprintf(text, sizeof text, " %s %.2f-%.2f", f, fields[f].first, fields[f].second);
      row += text;
    }
    table.push_back(row);
  }
  std::ofstream out(std::string("micr_positions_") + report_ + ".txt");
  for (const std::string& r : table) out << r << "\n";
}

// Each amount line of every face reads "Dollars And Cents " and its slashes to
// the box's edge (4.604 inches in Arial 12 bold italic), so that nothing can
// be written in after the amount.
TEST_P(MicrPositions, EveryAmountLineRunsItsSlashesToTheEdgeOfItsBox) {
  if (std::string(report_).starts_with("PrintBlankChecks")) GTEST_SKIP() << "a blank check has no amount line";
  const report::Font font{.face = "Arial", .size = 12, .bold = true, .italic = true};
  std::string whole = "Dollars And Cents ";
  while (report::textWidth(font, whole + "/") <= 4604) whole += "/";
  ASSERT_GT(whole.size(), 80u) << "the box holds the words and over sixty slashes";
  std::set<std::string> files;
  for (const Face& face : printAll()) files.insert(face.file);
  int lines = 0;
  for (const std::string& file : files) {
    const std::vector<PdfWordsPage> pages = PdfWords(file);
    for (size_t p = 0; p < pages.size(); ++p) {
      const std::vector<PdfWord>& words = pages[p].words;
      for (size_t i = 0; i < words.size(); ++i) {
        if (words[i].text != "Dollars") continue;
        SCOPED_TRACE(file + " page " + std::to_string(p + 1) + " at " + std::to_string(words[i].y0) + " in");
        std::string line = words[i].text;
        for (size_t k = i + 1; k < words.size() && std::fabs(words[k].y0 - words[i].y0) < 0.02; ++k)
          line += " " + words[k].text;
        EXPECT_EQ(line, whole);
        ++lines;
      }
    }
  }
  // The check and its two copies on a full face, the check alone on a sheet of three.
  EXPECT_EQ(lines, std::string(report_) == "PrintChecksStyle2" ? 4 : 12);
}

INSTANTIATE_TEST_SUITE_P(Faces, MicrPositions,
                         ::testing::Values("PrintTaggedChecks", "PrintChecksStyle1", "PrintChecksStyle2",
                                           "ReprintTaggedChecks", "PrintTaggedDrafts", "PrintBlankChecks3Up",
                                           "PrintBlankChecks1Up", "PrintBlankChecks1UpNoRegister"));

}  // namespace
}  // namespace tolve::testing

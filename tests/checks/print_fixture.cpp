/*
 * Drives the check-stock reports without a person or a real printer, then examines what was
 * printed. Set-up answers the label choice and installs a fake printer, whose stored jobs are read
 * back as page texts. For MICR lines, an expected line is built cell by cell, drawn alone as a
 * reference image and compared with the page under test. Two-station runs start the same test
 * again in a child process; environment variables tell it its role, and files in a shared folder
 * carry the start signal and the child's results back.
 */
#include "print_fixture.h"

#include "page_measure.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <thread>

#include "platform/os/secret.h"
#include "platform/report/micr/micr_glyphs.h"
#include "platform/report/printer.h"
#include "platform/report/render.h"
#include "tests/support/gui_app.h"
#include "tests/support/this_test.h"

namespace tolve::testing {

namespace fs = std::filesystem;

void PrintOnStockTest::SetUp() {
  ensureGuiApp();
  report::registerMicrFaces();  // as the program does at start
  ChecksTest::SetUp();
  // Stands in for the label window: it loads the stock definition set below and reports
  // completion, so a report that calls it goes on without a script answer.
  registry.registerProcedure("BrowseDynaLbls", [this] {
    definition.load();
    globals().ProcedureResponse = Response::Completed;
  });
  printer = report::FakePrinter::install();
  // Check stock: one face to a letter-size page.
  definition.labelWidth = "8.25";
  definition.labelHeight = "10.427";
  definition.left = "0.25";
  definition.top = "0.125";
  globals().CheckPayeeName = "Prairie Goods Co";
}

void PrintOnStockTest::TearDown() {
  refusal_.reset();  // while the data set is still there
  ChecksTest::TearDown();
  report::PrinterTarget::instance().reset();
}

void PrintOnStockTest::choose(ui::headless::Script& s, bool preview, int copies, const std::string& toFile,
                              const std::string& from) {
  ui::PrinterChoice c;
  c.printer = "Fake Laser";
  c.copies = copies;
  c.toFile = !toFile.empty();
  c.fileName = toFile;
  s.on(from).answerPrinter(c).answerMessage(preview ? ui::ButtonYes : ui::ButtonNo, "PREVIEW");
}

void PrintOnStockTest::tag(int table, const std::vector<int64_t>& pointers) {
  AcquireFile(TagFile_);
  for (int64_t p : pointers) SetTag_(table, p, "x");
  ReleaseFile(TagFile_);
}

void PrintOnStockTest::refuseWritesOf(const std::string& lastName) {
  // One refusal is held at a time: emplace ends an earlier one before installing the next.
  refusal_.emplace("CHECKS.TPS", "UPDATE", "NEW." + CHECKS.column(CHECKS.LastName) + " = '" + lastName + "'");
}

// Page order is kept but job boundaries are lost: jobs of two and three pages give five texts.
std::vector<std::string> PrintOnStockTest::pageTexts() const {
  std::vector<std::string> out;
  for (const auto& job : printer->jobs)
    for (const auto& page : job.pages) out.push_back(report::pageText(page));
  return out;
}

std::vector<std::string> PrintOnStockTest::firstOnEachPage(const std::string& pattern) const {
  std::vector<std::string> out;
  const std::regex re(pattern);
  for (const std::string& text : pageTexts()) {
    std::smatch m;
    // Pages without a match add nothing, so an index in the result is not a page number. The whole
    // match is kept, not a capture group.
    if (std::regex_search(text, m, re)) out.push_back(m.str());
  }
  return out;
}

// With -singlefile the output is exactly the prefix plus ".png", without a page number, so another
// page of the same PDF overwrites it. A failed command gives a null image, which expectMicrLines
// rejects.
QImage pdfPage(const std::string& file, int page, int dpi) {
  const std::string prefix = file + "-page";
  const std::string command = "pdftoppm -png -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " +
                              std::to_string(page) + " -singlefile '" + file + "' '" + prefix + "'";
  if (std::system(command.c_str()) != 0) return {};
  return QImage(QString::fromStdString(prefix + ".png"));
}

// For "4417", "071000013" and "12D345" this gives 6 blanks and "C4417C", a blank, the 11-character
// transit field, a blank, then "12D345C" and 11 blanks: 43 cells, positions 56 to 14. The number
// must fit in 10 characters and the account in 17, because the blank counts are unsigned.
std::string placedMicrLine(const std::string& number, const std::string& transit, const std::string& account) {
  const std::string aux = "C" + number + "C", tr = "A" + transit + "A", onUs = account + "C";
  // From 56: blanks, the number's field ending at 45, a blank at 44, the
  // transit field 43 to 33, a blank at 32, the account from 31 and its symbol
  // right after it, blanks down to 14.
  std::string line(56 - 45 + 1 - aux.size(), ' ');
  line += aux + " " + tr + " " + onUs;
  line += std::string(31 - 14 + 1 - onUs.size(), ' ');
  return line;
}

void expectMicrLines(const QImage& img, double dpi, const std::string& line, const std::vector<LinePlace>& places,
                     int slack) {
  ASSERT_FALSE(img.isNull());
  const double px = dpi / 1000;  // pixels per thousandth
  // A reference: the same line drawn alone, to compare each cell with.
  report::Page reference;
  for (const LinePlace& place : places)
    reference.items.push_back(report::TextRun{place.x, place.y, 125 * static_cast<int>(line.size()), 271, line,
                                              report::Font{"MICR 012 BT", 18}});
  const QImage expected = report::renderImage(reference, dpi);
  ASSERT_EQ(expected.size(), img.size());

  for (const LinePlace& place : places) {
    SCOPED_TRACE(place.y);
    const double x = place.x * px, top = place.y * px;
    // At 300 dpi a cell is 37.5 pixels wide, a glyph's right edge lies 32.4 pixels into it, a
    // digit's foot is 60 below the top and the tolerance is 3.
    const double pitch = 125 * px, rightEdge = 108 * px, foot = top + 200 * px, tolerance = 10 * px;
    const int y0 = static_cast<int>(top - 10 * px), y1 = static_cast<int>(top + 271 * px);
    std::optional<Ink> first, last;
    for (size_t i = 0; i < line.size(); ++i) {
      SCOPED_TRACE("cell " + std::to_string(i) + " '" + line[i] + "'");
      // Edges are computed from the line's start, not by adding a rounded width, so rounding never
      // builds up; neighbouring cells share an edge and no pixel column is skipped.
      const int c0 = static_cast<int>(std::floor(x + pitch * static_cast<double>(i))),
                c1 = static_cast<int>(std::floor(x + pitch * static_cast<double>(i + 1)));
      const std::optional<Ink> ink = inkIn(img, c0, c1, y0, y1);
      if (line[i] == ' ') {
        EXPECT_FALSE(ink.has_value());
        continue;
      }
      ASSERT_TRUE(ink.has_value());
      EXPECT_NEAR(ink->right, x + pitch * static_cast<double>(i) + rightEdge, tolerance);
      // Only digits are held to the common foot; the symbols' vertical place is covered by the
      // pixel comparison below.
      if (std::isdigit(static_cast<unsigned char>(line[i]))) {
        EXPECT_NEAR(ink->bottom, foot, tolerance);
      }
      // The cell holds the character expected there, pixel for pixel (give
      // or take `slack` pixels).
      auto inkedNear = [slack](const QImage& in, int xx, int yy) {
        // The search square is clamped to the image. With a slack of 0 it is the pixel itself, so
        // every mismatch counts.
        for (int y = std::max(0, yy - slack); y <= std::min(in.height() - 1, yy + slack); ++y)
          for (int x = std::max(0, xx - slack); x <= std::min(in.width() - 1, xx + slack); ++x)
            if (qGray(in.pixel(x, y)) < 128) return true;
        return false;
      };
      int differing = 0, inked = 0;
      for (int yy = y0; yy < y1; ++yy)
        for (int xx = c0; xx < c1; ++xx) {
          const bool a = qGray(img.pixel(xx, yy)) < 128, b = qGray(expected.pixel(xx, yy)) < 128;
          inked += b;
          // Checked both ways: extra ink needs reference ink nearby, and missing ink needs page
          // ink nearby.
          if (a != b) differing += a ? !inkedNear(expected, xx, yy) : !inkedNear(img, xx, yy);
        }
      // Keeps an empty reference cell from passing as a match. The limit below is 5% rounded down:
      // 150 inked pixels allow 7 to differ.
      EXPECT_GT(inked, 0);
      EXPECT_LE(differing, inked / 20);
      if (!first) first = ink;
      last = ink;
    }
    ASSERT_TRUE(first && last);
    // Averaging over the whole span evens out pixel rounding that would blur a single cell's
    // width. The line needs at least two inked characters, or the divisor is zero.
    const double measured =
        (last->right - first->right) / static_cast<double>(line.find_last_not_of(' ') - line.find_first_not_of(' '));
    EXPECT_NEAR(measured, pitch, pitch * 0.02);
  }
}

// Set in the second station's environment: the folder of the first station's
// data, where the second leaves "ready" and what it printed; and the first
// station's key file, which opens the bank numbers sealed in that data.
constexpr const char* kSecondStation = "TOLVE_TEST_SECOND_STATION";
constexpr const char* kSecondStationKey = "TOLVE_TEST_SECOND_STATION_KEY";

bool isSecondStation() { return std::getenv(kSecondStation) != nullptr; }

// The file's existence is the signal; the waiting side never reads its content.
void tellOtherStation(const fs::path& dir, const std::string& name) { std::ofstream(dir / name) << name; }

bool heardFromOtherStation(const fs::path& dir, const std::string& name, int seconds) {
  for (int i = 0;; ++i) {
    // Looks before testing the limit, so even 0 seconds gives one look; after that, 100 looks for
    // each second.
    if (fs::exists(dir / name)) return true;
    if (i >= seconds * 100) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void onTwoStations(const fs::path& dir, const std::function<void()>& here,
                   const std::function<void(const fs::path&)>& there) {
  // Done in both processes before the roles part, so the second station holds no file open from
  // its own folder when it switches to the shared one.
  for (data::RecordFile* f : dictionary().recordFiles())
    if (f->isOpen()) f->close();
  if (const char* shared = std::getenv(kSecondStation)) {
    // The second station: the first one's data folder.
    ClearTaggingData();
    data::setDataFolder((fs::path(shared) / "data").string());
    if (const char* key = std::getenv(kSecondStationKey)) os::setSecretKeyFileForTesting(key);
    // Sent only after the folder and key are set, since the first station begins its own work on
    // hearing it.
    tellOtherStation(shared, "ready");
    there(shared);
    return;
  }
  const pid_t child = startThisTestAgain(
      {std::string(kSecondStation) + "=" + dir.string(), std::string(kSecondStationKey) + "=" + os::secretKeyFile()});
  EXPECT_GT(child, 0) << "the second station could not be started";
  if (child <= 0) return;
  // Both start together.
  EXPECT_TRUE(heardFromOtherStation(dir, "ready", 30)) << "the second station did not start";
  // Runs even when "ready" never came; that failure is already recorded, and the child's end must
  // still be checked.
  here();
  EXPECT_TRUE(endedWell(child)) << "the second station's run failed";
}

std::optional<PrintedOnTwo> printOnTwoStations(const fs::path& dir,
                                               const std::function<std::vector<std::string>()>& printHere) {
  PrintedOnTwo out;
  onTwoStations(
      dir, [&] { out.here = printHere(); },
      [&](const fs::path& shared) {
        // Results cross between the processes one per line, so a text containing a line break
        // would come back as several entries. The stream closes as this lambda ends, before the
        // process finishes.
        std::ofstream file(shared / "second.txt");
        for (const std::string& n : printHere()) file << n << "\n";
      });
  // Tells the caller it is in the second process and has nothing to compare.
  if (isSecondStation()) return std::nullopt;
  std::ifstream in(dir / "second.txt");
  for (std::string n; std::getline(in, n);) out.there.push_back(n);
  return out;
}

}  // namespace tolve::testing

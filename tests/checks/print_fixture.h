#pragma once
// The fixture of the reports printed on check stock: the checks fixture with
// the MICR faces registered, a fake printer, check stock as the chosen label
// definition and the business name; the printer dialog and the preview
// question answered; the face read back from a PDF file and its MICR lines
// measured on the page; and two stations printing at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QImage>

#include "checks/check_lines.h"
#include "checks_fixture.h"
#include "platform/report/fake_printer.h"
#include "platform/values/distance.h"
#include "shell/registry/procedure_registry.h"
#include "tests/support/shell/stock_fixture.h"

namespace tolve::testing {

class PrintOnStockTest : public ChecksTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The printer dialog (the fake laser with `copies`, or print to the file
  // `toFile`) and the preview question.
  // `from`: the window that opens the report, when not the report itself.
  static void choose(ui::headless::Script& s, bool preview, int copies = 1, const std::string& toFile = {},
                     const std::string& from = {});
  static void tag(int table, const std::vector<int64_t>& pointers);
  // The texts of every page the fake printer was given, job by job.
  std::vector<std::string> pageTexts() const;
  // CHECKS.TPS, as another station's file might, refuses every write of the
  // records of this last name.
  void refuseWritesOf(const std::string& lastName);
  // The first text matching `pattern` on each of those pages that has one.
  std::vector<std::string> firstOnEachPage(const std::string& pattern) const;

  std::shared_ptr<report::FakePrinter> printer;
  Definition definition;
  std::optional<StoredRefusal> refusal_;
};

// A page of a PDF as pdftoppm renders it at `dpi`.
QImage pdfPage(const std::string& file, int page, int dpi);

// Where a MICR line's first cell begins on the page, in thousandths.
struct LinePlace {
  int x, y;
};

// Checks that a page rendered at `dpi` carries `line` as the MICR line at each
// of `places` (its top left), to within 0.01 inch; eight characters to the
// inch within 2%; every character, symbols and blanks included, in its own
// cell and drawn as the E-13B glyph (to the pixel, or within `slack` pixels
// for a page another program drew).
void expectMicrLines(const QImage& page, double dpi, const std::string& line, const std::vector<LinePlace>& places,
                     int slack = 0);

// The MICR line as the faces print it, from position 56 (where a ten-digit
// check number opens) to position 14, for a check number, the transit and an
// account (dashes given as "D"): "C4417C A071000013A", a blank, "12D345C",
// the blanks.
std::string placedMicrLine(const std::string& number, const std::string& transit, const std::string& account);

// Two stations at once: `here` runs on this station and, at the same moment,
// `there` on a second one, the running test started again in another
// process over this test's folder `dir` (its data files, its bank numbers
// opened with this station's key; `there` is given that folder). In the
// second process the call returns once `there` is done, and the test returns
// at once (isSecondStation()). The test prepares its data only when
// !isSecondStation().
bool isSecondStation();
void onTwoStations(const std::filesystem::path& dir, const std::function<void()>& here,
                   const std::function<void(const std::filesystem::path& dir)>& there);
// What the stations tell each other through the shared folder `dir`: a file
// `name` made, or waited for (false when it did not come within `seconds`).
void tellOtherStation(const std::filesystem::path& dir, const std::string& name);
bool heardFromOtherStation(const std::filesystem::path& dir, const std::string& name, int seconds = 60);

// Two stations printing at once: `printHere` runs on both. Returns what each
// printed; in the second process, nothing once its part is done.
struct PrintedOnTwo {
  std::vector<std::string> here, there;
};
std::optional<PrintedOnTwo> printOnTwoStations(const std::filesystem::path& dir,
                                               const std::function<std::vector<std::string>()>& printHere);

}  // namespace tolve::testing

// The shipped label definitions: a new definitions file starts with the
// sheets the program prints on, an existing one is left alone, and on each of
// them, printed to PDF, the labels, envelopes and cards lie where the sheet's
// published dimensions put them (within 0.01 in), moved by the shifts.
#include <QImage>
#include <cmath>
#include <fstream>

#include "labels_fixture.h"
#include "tests/support/pdf_text.h"
#include "platform/report/render.h"
#include "shell/labels/label_definition.h"
#include "windows/SelectCompanyEnvelope.h"

namespace tolve::testing {
namespace {

constexpr const char* kLabels30 = "Letter 30 Labels 2.625 x 1";
constexpr const char* kCards10 = "Letter 10 Cards 3.5 x 2";
constexpr const char* kEnvelope10 = "No. 10 Envelope 9.5 x 4.125";

struct Word {
  std::string text;
  double x, y;  // top left, inches
  int page;
};

// The words of a PDF, pages from 0.
std::vector<Word> pdfWords(const std::string& file) {
  std::vector<Word> out;
  const std::vector<PdfWordsPage> pages = PdfWords(file);
  for (size_t p = 0; p < pages.size(); ++p)
    for (const PdfWord& w : pages[p].words) out.push_back({w.text, w.x0, w.y0, static_cast<int>(p)});
  return out;
}

class SheetsTest : public LabelsAreaTest {
 protected:
  void SetUp() override {
    LabelsAreaTest::SetUp();
    // The browse chooses the stored definition named `sheet`, shifted by `shift`.
    registry.registerProcedure("BrowseDynaLbls", [this] {
      AcquireFile(DYNALBLS);
      DYNALBLS.clear();
      DYNALBLS.LabelName = sheet;
      const int rc = DYNALBLS.get(DYNALBLS.LabelNameKey);
      ReleaseFile(DYNALBLS);
      EXPECT_EQ(rc, 0) << sheet;
      DYNALBLS.XPrintAdj.setText(shiftX);
      DYNALBLS.YPrintAdj.setText(shiftY);
      globals().ProcedureResponse = rc == 0 ? Response::Completed : Response::Cancelled;
    });
  }
  // Runs the report printed to a PDF file; returns its words.
  std::vector<Word> printToPdf(const char* report, Request request = Request::None, const char* browse = nullptr) {
    const std::string pdf = path(std::string(report) + ".pdf");
    std::filesystem::remove(pdf);
    ui::PrinterChoice c;
    c.printer = "Fake Laser";
    c.toFile = true;
    c.fileName = pdf;
    Script script;
    const std::string at = browse ? browse : "";
    if (browse) script.on(browse).press(win::SelectCompanyEnvelope::Select);  // the one browse passed
    script.on(at).answerPrinter(c).answerMessage(ui::ButtonNo, "PREVIEW");
    call(script, browse ? browse : report, request);
    return pdfWords(pdf);
  }
  static const Word* word(const std::vector<Word>& words, const std::string& text) {
    for (const Word& w : words)
      if (w.text == text) return &w;
    return nullptr;
  }

  std::string sheet = kLabels30;
  std::string shiftX = "0", shiftY = "0";
};

TEST_F(SheetsTest, ANewDefinitionsFileStartsWithTheShippedSheetsAndAnExistingOneIsLeftAlone) {
  AcquireFile(DYNALBLS);
  EXPECT_EQ(DYNALBLS.records(), 7);  // labels, cards, shipping labels, the envelope, checks and the invoice
  DYNALBLS.clear();
  DYNALBLS.LabelName = kCards10;
  ASSERT_EQ(DYNALBLS.get(DYNALBLS.LabelNameKey), 0);
  EXPECT_EQ(DYNALBLS.erase(), 0);
  ReleaseFile(DYNALBLS);
  AcquireFile(DYNALBLS);
  EXPECT_EQ(DYNALBLS.records(), 6);
  ReleaseFile(DYNALBLS);
}

// Within 0.01 in of where the sheet puts it.
#define EXPECT_AT(w, ex, ey)                      \
  do {                                            \
    ASSERT_NE((w), nullptr);                      \
    EXPECT_NEAR((w)->x, (ex), 0.01) << (w)->text; \
    EXPECT_NEAR((w)->y, (ey), 0.01) << (w)->text; \
  } while (0)

TEST_F(SheetsTest, MailingLabelsLieOnTheThirtyLabelSheetAndMoveByTheShifts) {
  std::vector<Name> names;
  names.reserve(4);
  for (int i = 0; i < 4; ++i)
    names.push_back(
        {"F" + std::to_string(i), "L", "Co" + std::to_string(i), "A", "C", "ST", "1000" + std::to_string(i)});
  addNames(names);
  for (const auto& [dx, dy] : {std::pair{0.0, 0.0}, std::pair{0.1, -0.05}}) {
    SCOPED_TRACE(dx);
    shiftX = std::to_string(dx);
    shiftY = std::to_string(dy);
    const auto words = printToPdf("PrintLabelsByZip");
    // Labels 2.625 in wide, 2.75 in apart, left margin 0.1875 in, top 0.5 in,
    // 1 in high; the company line at (0.344, 0.104) in the label.
    for (int i = 0; i < 4; ++i) {
      const int column = i % 3, row = i / 3;  // three across
      const double left = 0.1875 + column * 2.75, top = 0.5 + row * 1.0;
      EXPECT_AT(word(words, "Co" + std::to_string(i)), left + 0.344 + dx, top + 0.104 + dy);
    }
  }
}

TEST_F(SheetsTest, EnvelopesLieOnTheNumberTenEnvelope) {
  addNames({{"Ann", "Lee", "Lee", "Main", "Troy", "NY", "12180"}});
  addCompanies({{"Sender", "", "", "0", "0", "0"}});
  sheet = kEnvelope10;
  const auto words = printToPdf("SelectCompanyEnvelope", Request::Select, "SelectCompanyEnvelope");
  // The envelope is printed from half an inch in and a quarter down, as its
  // report is drawn: the return address clear of the printer's dead margin.
  EXPECT_AT(word(words, "Ann"), 0.5 + 0.010 + 3.365, 0.25 + 1.448);
  EXPECT_AT(word(words, "Sender"), 0.5 + 0.010 + 0.042, 0.25 + 0.031);
}

TEST_F(SheetsTest, CardsAndTheirPhotographsLieOnTheTenCardSheet) {
  QImage red(40, 30, QImage::Format_RGB32);
  red.fill(Qt::red);
  const std::string photo = path("red.bmp");
  ASSERT_TRUE(red.save(QString::fromStdString(photo), "BMP"));
  std::ifstream in(photo, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  addRecords(CARDS, std::vector<int>{0, 1, 2}, [&](int i) {
    CARDS.BusinessName = "Firm" + std::to_string(i);
    CARDS.Name = "Person" + std::to_string(i);
    CARDS.Photograph.setText(bytes);
  });
  sheet = kCards10;
  const auto words = printToPdf("PrintCardsStyle3");
  // Cards 3.5 x 2 in from (0.75, 0.5); the name at (0.177, 0.677) in the card.
  for (int i = 0; i < 3; ++i) {
    const int column = i % 2, row = i / 2;  // two across
    const double left = 0.75 + column * 3.5, top = 0.5 + row * 2.0;
    EXPECT_AT(word(words, "Person" + std::to_string(i)), left + 0.177, top + 0.677);
  }
  // The photographs on a 300 dpi rendering: in a half-inch square at (0.219, 1.375).
  ASSERT_EQ(printedPages().size(), 1u);
  const QImage page = report::renderImage(printedPages()[0], 300);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const int column = i % 2, row = i / 2;
    const double left = 0.75 + column * 3.5 + 0.219, top = 0.5 + row * 2.0 + 1.375;
    auto red = [&](double x, double y) {
      const QColor c = page.pixelColor(static_cast<int>(std::lround(x * 300)), static_cast<int>(std::lround(y * 300)));
      return c.red() > 200 && c.green() < 60 && c.blue() < 60;
    };
    // The 40 x 30 photograph keeps its shape: 0.5 across, 0.375 down,
    // centred in the square. Red just inside each edge, not just outside it.
    for (double e : {0.005, 0.495}) EXPECT_TRUE(red(left + e, top + 0.25));
    for (double e : {0.0625 + 0.005, 0.4375 - 0.005}) EXPECT_TRUE(red(left + 0.25, top + e));
    for (double e : {-0.01, 0.51}) EXPECT_FALSE(red(left + e, top + 0.25));
    for (double e : {0.0625 - 0.01, 0.4375 + 0.01}) EXPECT_FALSE(red(left + 0.25, top + e));
  }
}

}  // namespace
}  // namespace tolve::testing

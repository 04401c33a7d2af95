// The MICR faces on screen: the font built from the printed outlines holds
// those very outlines at the printed pitch, and an entry whose face is a MICR
// face shows them on the Qt backend, not a system face.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QRawFont>

#include "platform/report/micr/micr_font.h"
#include "platform/report/micr/micr_glyphs.h"
#include "platform/ui/qt/qt_backend.h"
#include "platform/ui/runtime.h"
#include "platform/ui/window.h"
#include "platform/values/variable.h"
#include "tests/support/gui_app.h"

namespace tolve::report {
namespace {

// Pixels per thousandth of an inch of the nominal size, for a font whose em
// is `emPx` pixels: the em is the MICR line's height, 250 thousandths.
double pxPerThousandth(double emPx) { return emPx / 250.0; }

// The printed outlines of a text, scaled to an em of `emPx` pixels, the line's
// top at y = 0 and the first cell at x = 0.
QPainterPath printedText(const std::string& text, double emPx) {
  QPainterPath all;
  for (size_t i = 0; i < text.size(); ++i)
    all.addPath(micr::outline(text[i]).translated(micr::kPitch.inThousandths() * static_cast<double>(i), 0));
  return QTransform::fromScale(pxPerThousandth(emPx), pxPerThousandth(emPx)).map(all);
}

QImage fill(const QPainterPath& path, QSize size) {
  QImage img(size, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(path, Qt::black);
  return img;
}

bool inked(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 128; }

// The dark pixels' bounding box within `area`.
QRect inkBox(const QImage& img, QRect area) {
  QRect box;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (inked(img, x, y)) box |= QRect(x, y, 1, 1);
  return box;
}

// Intersection over union of the dark pixels of two areas of the same size.
double overlap(const QImage& a, QRect inA, const QImage& b, QRect inB) {
  int both = 0, either = 0;
  const int w = std::max(inA.width(), inB.width()), h = std::max(inA.height(), inB.height());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto at = [](const QImage& img, QRect r, int dx, int dy) {
        const int px = r.left() + dx, py = r.top() + dy;
        return px < img.width() && py < img.height() && dx < r.width() && dy < r.height() && inked(img, px, py);
      };
      const bool inkA = at(a, inA, x, y), inkB = at(b, inB, x, y);
      both += inkA && inkB;
      either += inkA || inkB;
    }
  return either ? static_cast<double>(both) / either : 0;
}

TEST(MicrScreenFont, HoldsThePrintedOutlinesAtThePrintedPitch) {
  tolve::testing::ensureGuiApp();
  constexpr double kEmPx = 500;  // two pixels to the thousandth
  const QRawFont font(micrFontData(), kEmPx, QFont::PreferNoHinting);
  ASSERT_TRUE(font.isValid());
  EXPECT_EQ(font.familyName(), kMicrScreenFamily);
  EXPECT_DOUBLE_EQ(font.ascent() + font.descent(), kEmPx);
  const double pitchPx = micr::kPitch.inThousandths() * pxPerThousandth(kEmPx);
  const QSize cell(static_cast<int>(pitchPx), static_cast<int>(kEmPx));

  for (char c : std::string("0123456789ABCD")) {
    SCOPED_TRACE(std::string("glyph ") + c);
    const auto glyphs = font.glyphIndexesForString(QString(QChar(c)));
    ASSERT_EQ(glyphs.size(), 1);
    ASSERT_NE(glyphs[0], 0u);
    EXPECT_NEAR(font.advancesForGlyphIndexes(glyphs)[0].x(), pitchPx, 0.01);
    // The font's glyph stands on the baseline; the printed outline hangs from the line's top.
    const QImage fromFont = fill(font.pathForGlyph(glyphs[0]).translated(0, font.ascent()), cell);
    const QImage printed = fill(printedText(std::string(1, c), kEmPx), cell);
    EXPECT_GT(overlap(fromFont, fromFont.rect(), printed, printed.rect()), 0.99);
  }
  // Every other character of Latin-1 is a blank of one pitch, as printed.
  for (QChar other : {QChar('x'), QChar(' '), QChar('-'), QChar('c'), QChar(0xE9)}) {
    const auto glyphs = font.glyphIndexesForString(QString(other));
    ASSERT_EQ(glyphs.size(), 1);
    EXPECT_NE(glyphs[0], 0u) << "a blank, not the missing glyph: " << int(other.unicode());
    EXPECT_TRUE(font.pathForGlyph(glyphs[0]).isEmpty()) << int(other.unicode());
    EXPECT_NEAR(font.advancesForGlyphIndexes(glyphs)[0].x(), pitchPx, 0.01) << int(other.unicode());
  }
}

struct MicrEntryOnScreen : ::testing::Test {
  MicrEntryOnScreen() {
    installed = installMicrScreenFont();
    ui::SetBackend(&backend);
  }
  ~MicrEntryOnScreen() override {
    ui::CloseAllWindows();
    ui::SetBackend(nullptr);
  }
  QApplication* app = tolve::testing::ensureGuiApp();
  bool installed = false;
  ui::qt::QtBackend backend;
};

TEST_F(MicrEntryOnScreen, ShowsTheCharactersTheCheckPrints) {
  ASSERT_TRUE(installed);
  StringVariable account{20};
  account = "A0123D";
  auto w = ui::LoadWindow("TestMicrEntry", {.inOrder = {&account}});
  ui::OpenWindowStructure(*w);
  ui::DisplayControls(*w, 0, 0);
  auto* edit = qobject_cast<QLineEdit*>(backend.widget(*w, w->find("TST:Account")));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(QFontInfo(edit->font()).family(), kMicrScreenFamily);

  // The entry's text against the printed outlines at the entry's size, each
  // placed by its ink's top left corner.
  const QImage shot = edit->grab().toImage();
  const QRect inside = edit->rect().adjusted(3, 3, -3, -3);
  const QRect shown = inkBox(shot, inside);
  ASSERT_FALSE(shown.isEmpty());
  const double emPx = QFontInfo(edit->font()).pixelSize();
  const QImage printed = fill(printedText("A0123D", emPx),
                              QSize(static_cast<int>(6 * 125 * pxPerThousandth(emPx)) + 2, static_cast<int>(emPx) + 2));
  const QRect expected = inkBox(printed, printed.rect());
  EXPECT_NEAR(shown.width(), expected.width(), 2);
  EXPECT_NEAR(shown.height(), expected.height(), 2);
  EXPECT_GT(overlap(shot, shown, printed, expected), 0.9);
  if (qEnvironmentVariableIsSet("TOLVE_KEEP_PNG_DIR"))
    shot.save(qEnvironmentVariable("TOLVE_KEEP_PNG_DIR") + "/micr_entry.png");
}

}  // namespace
}  // namespace tolve::report

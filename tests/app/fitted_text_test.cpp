// Text too long for its place even condensed (a list's cell, a heading): cut
// after a whole letter with the cut marked, never through a letter at the
// place's edge.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>

#include "platform/ui/qt/fitted_text.h"
#include "tests/support/gui_app.h"

namespace tolve::ui::qt {
namespace {

// How many dark pixels the column `x` of `img` holds.
int darkIn(const QImage& img, int x) {
  int dark = 0;
  for (int y = 0; y < img.height(); ++y) dark += qGray(img.pixel(x, y)) < 128;
  return dark;
}

TEST(FittedText, ATextTooLongIsCutAfterAWholeLetterWithTheCutMarked) {
  tolve::testing::ensureGuiApp();
  for (int width = 30; width <= 120; width += 9) {
    SCOPED_TRACE(width);
    QImage img(200, 24, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
      QPainter p(&img);
      p.setFont(QFont(QStringLiteral("Liberation Sans"), 10));
      p.setPen(Qt::black);
      drawFitted(p, QRect(0, 0, width, 24), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                 QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"));
    }
    EXPECT_EQ(darkIn(img, width - 1), 0) << "a letter cut at the edge";
    int inked = 0;
    for (int x = 0; x < width; ++x) inked += darkIn(img, x) > 0;
    EXPECT_GT(inked, width / 3) << "the text is drawn";
    for (int x = width; x < img.width(); ++x) ASSERT_EQ(darkIn(img, x), 0) << "past the place at " << x;
  }
}

}  // namespace
}  // namespace tolve::ui::qt

// The levels browse on a real display: each level's count stands under its
// heading, as drawn (the headings 1 to 10 and the ten counts line up).
#include <QImage>

#include "tests/desktop/desktop_fixture.h"
#include "windows/BrowseLevels.h"

namespace tolve::testing {
namespace {

namespace levels = win::BrowseLevels;

// The runs of dark pixels across a strip of the image (rows `top` to
// `bottom`, columns `left` to `right`): each run's first and last column, runs
// closer than `gap` columns joined (the digits of one number).
std::vector<std::pair<int, int>> inkRuns(const QImage& image, int top, int bottom, int left, int right, int gap) {
  std::vector<std::pair<int, int>> runs;
  for (int x = left; x <= right && x < image.width(); ++x) {
    bool ink = false;
    for (int y = std::max(0, top); y <= bottom && y < image.height() && !ink; ++y) ink = qGray(image.pixel(x, y)) < 128;
    if (!ink) continue;
    if (!runs.empty() && x - runs.back().second <= gap)
      runs.back().second = x;
    else
      runs.push_back({x, x});
  }
  return runs;
}

class LevelsOnScreen : public DesktopTest {};

TEST_F(LevelsOnScreen, EachCountStandsUnderItsLevelsHeading) {
  addRecords(MAIL, std::vector<int>{1}, [](int) {
    MAIL.FirstName = "Ann";
    MAIL.Level = 1;
    MAIL.Date = 80000;
    const char* counts[] = {"1", "22", "3", "444", "5", "6", "7", "8", "9", "10"};
    DecimalVariable* fields[] = {&MAIL.LevelCount1, &MAIL.LevelCount2, &MAIL.LevelCount3, &MAIL.LevelCount4,
                                 &MAIL.LevelCount5, &MAIL.LevelCount6, &MAIL.LevelCount7, &MAIL.LevelCount8,
                                 &MAIL.LevelCount9, &MAIL.LevelCount10};
    for (int i = 0; i < 10; ++i) fields[i]->setText(counts[i]);
  });
  std::vector<std::pair<int, int>> headings, counts;
  play({{"BrowseLevels",
         [&](ui::Window& w) {
           QWidget* first = widget(w, levels::MAI_L1);
           QWidget* last = widget(w, levels::MAI_L10);
           QWidget* heading = widget(w, levels::CountsHeading);
           ASSERT_TRUE(first && last && heading);
           QWidget* client = first->parentWidget();
           const QImage image = client->grab().toImage();
           // From the first count's left edge to the last one's right edge.
           const int left = first->geometry().left(), right = last->geometry().right() + 4;
           const int rowOfHeadings = heading->geometry().center().y();
           headings = inkRuns(image, rowOfHeadings - 4, rowOfHeadings + 4, left, right, 3);
           counts = inkRuns(image, first->geometry().top(), first->geometry().bottom(), left, right, 3);
           click(w, levels::Close);
         }}},
       [] { CallProcedure("BrowseLevels"); });
  ASSERT_EQ(headings.size(), 10u);
  ASSERT_EQ(counts.size(), 10u);
  for (size_t i = 0; i < 10; ++i)
    EXPECT_NEAR(headings[i].second, counts[i].second, 2)
        << "level " << i + 1 << ": the count ends away from its heading";
}

}  // namespace
}  // namespace tolve::testing

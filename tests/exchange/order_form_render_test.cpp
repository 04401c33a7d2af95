// The order-form windows, filled, rendered by the Qt backend offscreen: the
// list shows the file's lines in its own order with "&Select" for a caller that
// chooses; the record's form shows the first tab's entries with their texts
// and the five tabs.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "exchange_fixture.h"
#include "platform/ui/qt/list_view.h"
#include "platform/ui/qt/qt_backend.h"
#include "tests/support/qt_render.h"
#include "windows/CheckASCII.h"
#include "windows/UpdateVEKForm.h"

namespace tolve::testing {
namespace {

namespace form = win::UpdateVEKForm;
namespace listing = win::CheckASCII;

using OrderFormRender = RenderTest<ExchangeTest>;

TEST_F(OrderFormRender, TheFormShowsTheOrderOnItsFirstTab) {
  writeFile("data/VEKFORM",
            "\"Ann\",\"Baker\",\"\",\"12\"\" Pine St\",\"Salem\",\"OR\",\"97301\",\"(503) 555-0100\","
            "\"\",\"USA\",\"ann@example.com\"\r\n");
  AcquireFile(VEKFORM);
  ASSERT_EQ(VEKFORM.setRecordOrder(), 0);
  ASSERT_EQ(VEKFORM.next(), 0);
  render("UpdateVEKForm", Request::Change, [&](ui::Window& w) {
    const QImage shot = shoot(w, "UpdateVEKForm.png");
    ASSERT_FALSE(shot.isNull());
    const std::pair<int, const char*> fields[] = {{form::VEK_FirstName, "Ann"},
                                                  {form::VEK_Address, "12\" Pine St"},
                                                  {form::VEK_ZipCode, "97301"},
                                                  {form::VEK_Email, "ann@example.com"}};
    for (const auto& [control, value] : fields) {
      auto* edit = qobject_cast<QLineEdit*>(backend.widget(w, control));
      ASSERT_NE(edit, nullptr) << value;
      EXPECT_EQ(edit->text().trimmed().toStdString(), value);
      const QRect area(edit->mapTo(backend.frame(w), QPoint(0, 0)), edit->size());
      EXPECT_GT(ink(shot, area.adjusted(2, 2, -2, -2)), 10) << value;
    }
    auto* sheet = qobject_cast<QTabWidget*>(backend.widget(w, form::Sheet));
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->count(), 5);
    EXPECT_EQ(sheet->tabText(4).toStdString(), "General (cont. 4 )");
  });
  ReleaseFile(VEKFORM);
}

TEST_F(OrderFormRender, TheListShowsTheLinesInFileOrderAndOffersSelectToAChooser) {
  // An accented name (UTF-8) and a last name holding a comma inside its quotes.
  writeFile("data/VEKFORM",
            "\"Zo\xC3\xAB\",\"Young\",\"\",\"1 Elm\",\"Peoria\",\"IL\",\"61602\"\r\n"
            "\"Ann\",\"Baker, Jr.\",\"\",\"12 Pine\",\"Salem\",\"OR\",\"97301\"\r\n"
            "\"Carl\",\"Dunn\",\"\",\"2 Oak\",\"Boston\",\"MA\",\"02101\"\r\n");
  render("CheckASCII", Request::Select, [&](ui::Window& w) {
    auto* list = dynamic_cast<ui::qt::ListView*>(backend.widget(w, listing::List));
    ASSERT_NE(list, nullptr);
    const QImage shot = shoot(w, "CheckASCII.png");
    ASSERT_FALSE(shot.isNull());
    const QStringList expected[] = {{"Zo\u00EB", "Young", "1 Elm", "Peoria", "IL", "61602"},
                                    {"Ann", "Baker, Jr.", "12 Pine", "Salem", "OR", "97301"},
                                    {"Carl", "Dunn", "2 Oak", "Boston", "MA", "02101"}};
    ASSERT_EQ(list->rows().size(), 3u);
    const QPoint origin = list->viewport()->mapTo(backend.frame(w), QPoint(0, 0));
    for (int row = 1; row <= 3; ++row) {
      QStringList shown;
      for (const QString& c : list->rows()[row - 1].cells.mid(0, 6)) shown << c.trimmed();
      EXPECT_EQ(shown, expected[row - 1]) << "row " << row;
      EXPECT_GT(ink(shot, list->rowRect(row).translated(origin)), 30) << "row " << row;
    }
    // The band under the last line is empty: no row drawn twice or left over.
    EXPECT_EQ(ink(shot, list->rowRect(4).translated(origin).adjusted(2, 0, -20, 0)), 0);
    auto* select = qobject_cast<QPushButton*>(backend.widget(w, listing::Select));
    ASSERT_NE(select, nullptr);
    EXPECT_TRUE(select->isVisibleTo(backend.frame(w)));
    EXPECT_TRUE(select->isEnabled());
    EXPECT_EQ(select->text().toStdString(), "&Select");
  });
}

}  // namespace
}  // namespace tolve::testing

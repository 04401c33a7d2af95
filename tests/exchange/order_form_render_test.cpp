// The order-form record's form, filled, rendered by the Qt backend offscreen:
// the PNG shows the first tab's entries with their texts and the five tabs.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTabWidget>

#include "exchange_fixture.h"
#include "platform/ui/qt/qt_backend.h"
#include "tests/support/qt_render.h"
#include "windows/UpdateVEKForm.h"

namespace tolve::testing {
namespace {

namespace form = win::UpdateVEKForm;

using OrderFormRender = RenderTest<ExchangeTest>;

TEST_F(OrderFormRender, TheFormShowsTheOrderOnItsFirstTab) {
  writeFile("data/VEKFORM", "\"Ann\",\"Baker\",\"\",\"12\"\" Pine St\",\"Salem\",\"OR\",\"97301\",\"(503) 555-0100\","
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

}  // namespace
}  // namespace tolve::testing

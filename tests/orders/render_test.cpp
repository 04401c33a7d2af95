// The invoice form, filled, and the invoice list rendered by the Qt backend
// offscreen: the PNGs show the form's fields and the list's rows.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "orders_fixture.h"
#include "windows/InvoiceBrowse.h"
#include "platform/ui/qt/list_view.h"
#include "platform/ui/qt/qt_backend.h"
#include "tests/support/qt_render.h"

namespace tolve::testing {
namespace {

class OrdersRender : public RenderTest<OrdersTest> {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    pointers = addOrders({{1001, "Anna", "Smith", "Smith Bakery", 80005, "59.97", "39.97"},
                          {1002, "Carl", "Ames", "Ames Tools", 80006, "12.00", "0"}});
    AcquireFile(ORDERS);
    ASSERT_EQ(ORDERS.getByPointer(pointers[0]), 0);
    ORDERS.ItemNo1 = "A1";
    ORDERS.Disc1 = "Apple crate";
    ORDERS.Q1 = 3;
    ORDERS.P1.setText("19.99");
    ORDERS.T1.setText("59.97");
    ORDERS.SubTotal.setText("59.97");
    ORDERS.Paid = "20";
    ORDERS.CardNumber = "4111111111111111";
    ASSERT_EQ(ORDERS.put(), 0);
    ReleaseFile(ORDERS);
  }

  std::vector<int64_t> pointers;
};

TEST_F(OrdersRender, TheInvoiceFormShowsTheOrder) {
  AcquireFile(ORDERS);
  ASSERT_EQ(ORDERS.getByPointer(pointers[0]), 0);
  render("UpdateOrders", Request::Change, [&](ui::Window& w) {
    const QImage shot = shoot(w, "UpdateOrders.png");
    ASSERT_FALSE(shot.isNull());
    const std::pair<int, const char*> fields[] = {{form::ORD_FirstName, "Anna"},
                                                  {form::ORD_Company, "Smith Bakery"},
                                                  {form::ORD_InvoiceNumber, "1,001"},
                                                  {form::ORD_Disc1, "Apple crate"},
                                                  {form::ORD_T1, "59.97"},
                                                  {form::ORD_CardNumber, "4111111111111111"}};
    for (const auto& [use, value] : fields) {
      auto* edit = qobject_cast<QLineEdit*>(backend.widget(w, use));
      ASSERT_NE(edit, nullptr) << use;
      EXPECT_EQ(edit->text().trimmed().toStdString(), value);
      const QRect area(edit->mapTo(backend.frame(w), QPoint(0, 0)), edit->size());
      EXPECT_GT(ink(shot, area.adjusted(2, 2, -2, -2)), 10) << use;
    }
  });
  ReleaseFile(ORDERS);
}

TEST_F(OrdersRender, TheInvoiceListShowsItsRows) {
  render("InvoiceBrowse", Request::None, [&](ui::Window& w) {
    auto* list = static_cast<ui::qt::ListView*>(backend.widget(w, win::InvoiceBrowse::List));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rows().size(), 2u);
    EXPECT_EQ(list->rows()[0].cells[1].trimmed().toStdString(), "Anna");
    EXPECT_EQ(list->rows()[0].cells[6].trimmed().toStdString(), "39.97");
    const QImage shot = shoot(w, "InvoiceBrowse.png");
    ASSERT_FALSE(shot.isNull());
    const QPoint origin = list->viewport()->mapTo(backend.frame(w), QPoint(0, 0));
    for (int row = 1; row <= 2; ++row) EXPECT_GT(ink(shot, list->rowRect(row).translated(origin)), 30) << row;
  });
}

}  // namespace
}  // namespace tolve::testing

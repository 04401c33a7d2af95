// The branded import panel rendered by the Qt backend offscreen: every button
// is there with its text and inside the window, the brand's title and the two
// question-mark pictures are drawn.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "exchange_fixture.h"
#include "platform/ui/qt/qt_backend.h"
#include "tests/support/qt_render.h"
#include "windows/Corvane.h"

namespace tolve::testing {
namespace {

namespace ctl = win::Corvane;

using CorvaneRender = RenderTest<ExchangeTest>;

TEST_F(CorvaneRender, ThePanelShowsEveryButtonInsideItAndItsBrand) {
  render("Corvane", Request::None, [&](ui::Window& w) {
    const QImage shot = shoot(w, "Corvane.png");
    ASSERT_FALSE(shot.isNull());
    QWidget* frame = backend.frame(w);
    const auto place = [&](int control) {
      QWidget* widget = backend.widget(w, control);
      return widget ? QRect(widget->mapTo(frame, QPoint(0, 0)), widget->size()) : QRect();
    };
    const std::pair<int, const char*> buttons[] = {
        {ctl::Download, "Corvane Download/Upload From Your Web Site"},
        {ctl::CartChecks, "Corvane VEK Cart Checks"},
        {ctl::ChecksHelp, "?"},
        {ctl::CorvaneName, "Corvane Name File"},
        {ctl::CartInvoices, "Corvane VEK Cart Invoice"},
        {ctl::InvoicesHelp, "?"},
        {ctl::CorvaneCheck, "Corvane Check File"},
        {ctl::CartNames, "Corvane VEK Cart Names"},
        {ctl::NamesHelp, "?"},
        {ctl::CorvaneInvoice, "Corvane Invoice File"},
        {ctl::ImportExport, "Import/Export"},
        {ctl::Close, "Close"},
        {ctl::OrderForms, ""},
        {ctl::Manual, ""},
        {ctl::OtherHelp, ""},
    };
    for (const auto& [control, text] : buttons) {
      auto* button = qobject_cast<QPushButton*>(backend.widget(w, control));
      ASSERT_NE(button, nullptr) << text;
      EXPECT_EQ(button->text().toStdString(), text);
      EXPECT_TRUE(button->isVisibleTo(frame)) << text;
      EXPECT_TRUE(frame->rect().contains(place(control))) << text;
      if (*text) {
        EXPECT_GT(ink(shot, place(control).adjusted(3, 3, -3, -3)), 10) << text;
      }
    }
    // The brand: its bold title and the manual's and help's question marks.
    EXPECT_GT(ink(shot, place(ctl::Title)), 30);
    for (int picture : {ctl::Manual, ctl::OtherHelp}) {
      auto* button = qobject_cast<QPushButton*>(backend.widget(w, picture));
      ASSERT_NE(button, nullptr);
      EXPECT_FALSE(button->icon().isNull()) << picture;
      EXPECT_GT(ink(shot, place(picture).adjusted(3, 3, -3, -3)), 10) << picture;
    }
  });
}

}  // namespace
}  // namespace tolve::testing

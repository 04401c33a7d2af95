// How windows read on the Qt backend (offscreen): places by their edges in
// the font's whole cell, texts that end before their neighbours also after a
// resize, list values whole in narrow columns, controls of a column of lines
// that meet instead of covering each other, a text before a blank icon, a
// picture kept inside its window, tabs down the left, and where windows open.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCheckBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>

#include "platform/ui/qt/fitted_text.h"
#include "platform/ui/qt/list_view.h"
#include "platform/ui/qt/qt_backend.h"
#include "platform/ui/runtime.h"
#include "platform/ui/window.h"
#include "platform/values/variable.h"
#include "tests/support/gui_app.h"
#include "windows/TestLook.h"

namespace tolve::ui::qt {
namespace {

namespace look = win::TestLook;

struct LookVars {
  StringVariable state{2}, line3{10}, line4{10}, heading{1};
  Bindings bindings() {
    return {
        .byLabel = {{"LOK:State", &state}, {"LOK:Line3", &line3}, {"LOK:Line4", &line4}, {"LOK:Heading", &heading}}};
  }
};

class Values : public ListSource {
 public:
  int rows() const override { return 1; }
  int columns() const override { return 4; }
  std::string cell(int, int column) const override {
    static const char* values[] = {"NM", "62701", "$****25.50", "Northern Lights Distributing"};
    return values[column - 1];
  }
};

struct Look : ::testing::Test {
  Look() { SetBackend(&backend); }
  ~Look() override {
    CloseAllWindows();
    SetBackend(nullptr);
  }
  std::unique_ptr<Window> open(const std::string& label = {}) {
    auto w = LoadWindow("TestLook", label.empty() ? vars.bindings() : Bindings{}, label);
    if (label.empty()) w->setListSource(look::List, &values);
    OpenWindowStructure(*w);
    DisplayControls(*w, 0, 0);
    backend.processPending();
    return w;
  }
  QApplication* app = tolve::testing::ensureGuiApp();
  QtBackend backend;
  LookVars vars;
  Values values;
};

TEST_F(Look, PlacesThatMeetInDialogUnitsMeetInPixels) {
  // The whole cell of the 8-point face: ascent and descent each rounded up.
  const DialogUnits du(QtBackend::fontFor("MS Sans Serif", 8, 0));
  EXPECT_EQ(du.charHeight(), 13);
  for (int top : {97, 109, 120, 129, 141, 153, 164, 173})
    for (int height : {9, 10, 11, 12}) {
      SCOPED_TRACE(std::to_string(top) + " + " + std::to_string(height));
      EXPECT_EQ(du.toPixels(17, top, 13, height).bottom() + 1, du.toPixels(17, top + height, 13, 11).top());
      EXPECT_EQ(du.toPixels(17, top, height, 11).right() + 1, du.toPixels(17 + height, top, 13, 11).left());
    }
}

TEST_F(Look, AListShowsShortValuesWholeAndKeepsLongOnesInTheirColumns) {
  auto w = open();
  auto* list = dynamic_cast<ListView*>(backend.widget(*w, look::List));
  ASSERT_NE(list, nullptr);
  const QFontMetrics fm(list->font());
  // A state, a zip code and an amount whole (condensed at most as far as a text may be).
  for (int column = 1; column <= 3; ++column) {
    const QString value = list->rows()[0].cells[column - 1];
    const QRect room = list->cellTextRect(1, column);
    EXPECT_LE(fittedWidth(fm, value, room.width()), room.width()) << value.toStdString();
  }
  // Every cell's text inside its column: never into the next one.
  for (int column = 1; column < 4; ++column)
    EXPECT_LE(list->cellTextRect(1, column).right(), list->cellTextRect(1, column + 1).left()) << column;
}

TEST_F(Look, ATextEndsBeforeItsNeighbourWhereverAResizePutsThem) {
  auto w = open();
  QLabel* prompt = qobject_cast<QLabel*>(backend.widget(*w, look::StatePrompt));
  ASSERT_NE(prompt, nullptr);
  // As a resize moves the controls, one by one and the prompt first: it
  // meets its entry where that was.
  SetControlPosition(*w, look::StatePrompt, {20, 8, DefaultExtent, DefaultExtent});
  SetControlPosition(*w, look::LOK_State, {85, 8, 25, 10});
  backend.processPending();
  const int need = fittedWidth(prompt->fontMetrics(), prompt->text(), prompt->contentsRect().width());
  EXPECT_LE(need, prompt->contentsRect().width());
  EXPECT_LT(prompt->geometry().right(), backend.widget(*w, look::LOK_State)->geometry().left());
}

TEST_F(Look, LinesThatRunALittleIntoEachOtherMeetHalfway) {
  auto w = open();
  const QRect line3 = backend.widget(*w, look::LOK_Line3)->geometry();
  const QRect line4 = backend.widget(*w, look::LOK_Line4)->geometry();
  EXPECT_EQ(line3.bottom() + 1, line4.top());
  const DialogUnits du = backend.units(*w);
  EXPECT_GE(line3.height(), du.toPixelsY(10));
  EXPECT_GE(line4.height(), du.toPixelsY(10));
}

TEST_F(Look, ACheckBoxEndsBeforeTheButtonOnItsLine) {
  auto w = open();
  QWidget* check = backend.widget(*w, look::LOK_Heading);
  QWidget* ok = backend.widget(*w, look::OK);
  EXPECT_LT(check->geometry().right(), ok->geometry().left());
}

// Its ink: pixels darker than any the style draws a button with.
int ink(QWidget* w) {
  const QImage image = w->grab().toImage();
  int dark = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 64;
  return dark;
}

TEST_F(Look, AButtonWithNoRoomForItsIconAndTextShowsItsText) {
  auto w = open();
  auto* button = qobject_cast<QPushButton*>(backend.widget(*w, look::CompanyNames));
  ASSERT_NE(button, nullptr);
  ASSERT_FALSE(button->icon().isNull());
  const int withText = ink(button);
  const QString text = button->text();
  button->setText(QString());
  const int without = ink(button);
  button->setText(text);
  EXPECT_GT(withText, without + 20) << "the text \"Company Names\" is not drawn";
}

TEST_F(Look, APictureMadeLargerStaysInsideItsWindowAndOffTheButtonBelow) {
  auto w = open();
  QImage photo(200, 200, QImage::Format_RGB32);
  photo.fill(Qt::darkGreen);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  photo.save(&buffer, "PNG");
  SetProperty(*w, look::Photograph, PropImageData, png.toStdString());
  SetProperty(*w, look::Photograph, PropWidth, 100L);
  SetProperty(*w, look::Photograph, PropHeight, 100L);
  backend.processPending();
  const QRect picture = backend.widget(*w, look::Photograph)->geometry();
  EXPECT_TRUE(backend.client(*w)->rect().contains(picture)) << "past the window's edge";
  EXPECT_FALSE(picture.intersects(backend.widget(*w, look::Help)->geometry())) << "over Help";
  EXPECT_LE(std::abs(picture.width() -
                     picture.height() * backend.units(*w).toPixelsX(100) / backend.units(*w).toPixelsY(100)),
            2)
      << "its shape";
}

TEST_F(Look, TabsGoDownTheLeftWhenAskedAndAreNoTallerThanTheirText) {
  auto w = open();
  auto* sheet = qobject_cast<QTabWidget*>(backend.widget(*w, look::Sheet));
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->tabPosition(), QTabWidget::West);
  // Across the tab's text: its height and a little room.
  EXPECT_LE(sheet->tabBar()->tabRect(0).width(), sheet->fontMetrics().height() + 10);
}

TEST_F(Look, AWindowPlacedByItsStructureOpensOverTheWindowBeneath) {
  auto under = open();
  auto placed = open("Placed");
  const DialogUnits du = backend.units(*placed);
  const QPoint want = backend.client(*under)->mapToGlobal(QPoint(0, 0)) + QPoint(du.toPixelsX(10), du.toPixelsY(6));
  EXPECT_LE((backend.frame(*placed)->geometry().topLeft() - want).manhattanLength(), 2);
}

TEST_F(Look, APlaceWhereTheWindowIsNotWholeOnTheScreenCentresIt) {
  auto w = open();
  // As kept from a larger screen or a smaller scale factor.
  SetProperty(*w, 0, PropXPos, 5000L);
  SetProperty(*w, 0, PropYPos, 4000L);
  const QRect frame = backend.frame(*w)->geometry();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 2);
  EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 30);  // the title bar's room aside
}

TEST_F(Look, AWindowTheProgramHidesLeavesTheScreenAndComesBack) {
  auto w = open();
  SetProperty(*w, 0, PropHide, 1L);
  EXPECT_FALSE(backend.frame(*w)->isVisible());
  SetProperty(*w, 0, PropHide, 0L);
  EXPECT_TRUE(backend.frame(*w)->isVisible());
}

}  // namespace
}  // namespace tolve::ui::qt

// The backend's parts that stand on their own: picture decoding, the browse
// list, and the texts of popups and file dialogs.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <cstdio>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

#include "platform/ui/keys.h"
#include "platform/ui/qt/dialog_text.h"
#include "platform/ui/qt/key_map.h"
#include "platform/ui/qt/list_view.h"
#include "platform/ui/qt/picture_loader.h"
#include "platform/ui/qt/spin_box.h"
#include "tests/support/gui_app.h"

namespace tolve::ui::qt {
namespace {

// A small JPEG: left half red, right half blue.
std::string encodeJpeg(int w, int h) {
  // The result is built wholly in memory. The order of the libjpeg calls matters: error handler,
  // create, destination, image facts, defaults, quality, start.
  jpeg_compress_struct info{};
  jpeg_error_mgr err{};
  // The handler must be in place before jpeg_create_compress, which can already report an error
  // through it.
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  // A null buffer of size 0 makes jpeg_mem_dest allocate its own with malloc, so this function has
  // to free it.
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(w);
  info.image_height = static_cast<JDIMENSION>(h);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults are chosen from in_color_space, so that must be set first. They also reset the
  // quality, which is why jpeg_set_quality follows.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  // One row is enough, since every line of the picture is the same; each pixel takes three bytes
  // in the order red, green, blue.
  std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
  for (int x = 0; x < w; ++x) {
    // With w = 40, x from 0 to 19 is red and x from 20 to 39 is blue.
    bool left = x < w / 2;
    row[static_cast<size_t>(x) * 3] = left ? 255 : 0;
    row[static_cast<size_t>(x) * 3 + 1] = 0;
    row[static_cast<size_t>(x) * 3 + 2] = left ? 0 : 255;
  }
  // jpeg_write_scanlines advances next_scanline itself, so the loop ends after image_height rows.
  while (info.next_scanline < info.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  // Only finishing writes out the last bytes and sets the final `out` and `size`; they must not be
  // read before this.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The bytes are copied with their length, as JPEG data holds zeros, and the copy must come
  // before the free.
  std::string bytes(reinterpret_cast<char*>(out), size);
  free(out);
  return bytes;
}

TEST(QtPictures, JpegDecodesAndDamagedBytesGiveNoImage) {
  tolve::testing::ensureGuiApp();
  const std::string jpeg = encodeJpeg(40, 20);
  QImage img = decodePicture(jpeg);
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.size(), QSize(40, 20));
  // JPEG is lossy, so the colours are tested against a threshold and not for equality. Columns 5
  // and 35 lie well away from the edge at 20, where the two colours bleed into each other.
  EXPECT_GT(qRed(img.pixel(5, 10)), 200);
  EXPECT_GT(qBlue(img.pixel(35, 10)), 200);

  // A cut-off file, a header with garbage after it, and not a picture at all:
  // no image and no abort (libjpeg's default error handler would exit).
  for (const std::string& bad :
       {jpeg.substr(0, 40), jpeg.substr(0, 4) + std::string(200, 'x'), std::string("not a picture"), std::string()}) {
    EXPECT_TRUE(decodePicture(bad).isNull());
  }
}

TEST(QtPictures, PngGoesThroughQImage) {
  tolve::testing::ensureGuiApp();
  QImage src(8, 6, QImage::Format_RGB32);
  src.fill(Qt::green);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(src.save(&buffer, "PNG"));
  // The view only points into `png`, which must outlive the call. The length is passed because PNG
  // data contains zero bytes.
  QImage img = decodePicture(std::string_view(png.constData(), static_cast<size_t>(png.size())));
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.size(), QSize(8, 6));
}

TEST(QtDialogText, TextsConvertAtTheEdge) {
  struct Case {
    std::string in;
    QString window;
  };
  // "%%" collapses to one percent sign while "|" passes unchanged. Bytes above 0x7F become their
  // Unicode signs, so 0x80 turns into U+20AC.
  const Case cases[] = {
      {"Line one|Line two", QStringLiteral("Line one|Line two")},
      {"50%% off", QStringLiteral("50% off")},
      {"Caf\xE9 \x80", QStringLiteral("Caf\u00E9 \u20AC")},
  };
  for (const Case& c : cases) EXPECT_EQ(windowText(c.in), c.window) << c.in;
  EXPECT_EQ(fromQt(QStringLiteral("Caf\u00E9")), "Caf\xE9");
}

TEST(QtDialogText, FileFilters) {
  // Each pattern is followed by its twin in the other case, the given spelling first. "*.*" has no
  // letters, so it appears once.
  EXPECT_EQ(fileFilter({{"PDF Files", "*.PDF"}, {"All Files", "*.*"}}),
            QStringLiteral("PDF Files (*.PDF *.pdf);;All Files (*.*)"));
  // Semicolons between patterns become spaces, and each pattern gets its own twin directly after
  // it.
  EXPECT_EQ(fileFilter({{"Text", "*.txt;*.csv"}}), QStringLiteral("Text (*.txt *.TXT *.csv *.CSV)"));
  EXPECT_EQ(fileFilter({}), QString());
}

TEST(QtKeys, QtKeysAreTheRuntimesKeyCodes) {
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    int want;
  };
  // Letters, digits and function keys count up from their first code, so B is KeyA + 1 and F5 is
  // KeyF1 + 4, with Shift and Alt added as bits. Return and the keypad's Enter share one base
  // code, and the keypad modifier adds nothing.
  const Case cases[] = {
      {Qt::Key_B, Qt::NoModifier, KeyA + 1},
      {Qt::Key_B, Qt::ShiftModifier, KeyShift | (KeyA + 1)},
      {Qt::Key_7, Qt::NoModifier, Key0 + 7},
      {Qt::Key_Return, Qt::ControlModifier, KeyCtrlEnter},
      {Qt::Key_Enter, Qt::KeypadModifier, KeyEnter},
      {Qt::Key_Apostrophe, Qt::ControlModifier, KeyCtrlQuote},
      {Qt::Key_Backtab, Qt::ShiftModifier, KeyShiftTab},
      {Qt::Key_Home, Qt::ControlModifier, KeyCtrlHome},
      {Qt::Key_F5, Qt::AltModifier, KeyAlt | (KeyF1 + 4)},
      {Qt::Key_Exclam, Qt::ShiftModifier, KeyShift | (Key0 + 1)},  // Shift+1 on the usual layout
      {Qt::Key_Insert, Qt::NoModifier, KeyInsert},
      {Qt::Key_Shift, Qt::ShiftModifier, 0},  // a modifier alone is no key
  };
  for (const Case& c : cases) EXPECT_EQ(keyCode(c.key, c.mods), c.want) << c.key;

  tolve::testing::ensureGuiApp();
  // The character comes from the event's text, so a key Qt cannot name still yields the single
  // byte 0xE9.
  QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u00E9"));
  EXPECT_EQ(keyChar(&typed), '\xE9');
  QKeyEvent control(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
  // Ctrl+C carries the control character 3 as its text, which must not count as a typed character.
  EXPECT_EQ(keyChar(&control), 0);
  EXPECT_EQ(mouseKeyCode(Qt::LeftButton, true, Qt::NoModifier), KeyMouseLeftDouble);
  EXPECT_EQ(mouseKeyCode(Qt::RightButton, false, Qt::ShiftModifier), KeyShift | KeyMouseRightClick);
}

// The callbacks record what the list asks for and do nothing else, so any change in selection or
// thumb seen by a test was made by the list itself.
struct ListFixture : ::testing::Test {
  void SetUp() override {
    tolve::testing::ensureGuiApp();
    list.resize(200, 10 * 18 + 10);
    list.show();
    list.onScroll = [this](ListScroll s) { scrolls.push_back(s); };
    // A key is kept as its text when it has one, otherwise as its Qt number in decimal.
    list.onKey = [this](QKeyEvent* e) { keys.push_back(e->text().isEmpty() ? QString::number(e->key()) : e->text()); };
    list.onThumbDrag = [this](int p) { drags.push_back(p); };
    // A double click is stored as the negative row, so one vector holds both kinds: -3 is a double
    // click on row 3.
    list.onClick = [this](int row, Qt::MouseButton, bool dbl) { clicks.push_back(dbl ? -row : row); };
    std::vector<ListRow> rows;
    for (int i = 1; i <= 3; ++i) rows.push_back({QStringList{QStringLiteral("Row %1").arg(i)}, {}});
    list.setRows(rows);
    list.setThumb(30);
  }
  // Members are initialised in order, and a QWidget needs an application. This one must stay above
  // `list`, because SetUp runs too late for that.
  QApplication* app = tolve::testing::ensureGuiApp();
  ListView list;
  std::vector<ListScroll> scrolls;
  std::vector<QString> keys;
  std::vector<int> drags, clicks;
};

TEST_F(ListFixture, NavigationKeysBecomeScrollRequestsAndNeverMoveTheList) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    ListScroll want;
  };
  const Case cases[] = {
      {Qt::Key_Up, Qt::NoModifier, ListScroll::Up},
      {Qt::Key_Down, Qt::NoModifier, ListScroll::Down},
      {Qt::Key_PageUp, Qt::NoModifier, ListScroll::PageUp},
      {Qt::Key_PageDown, Qt::NoModifier, ListScroll::PageDown},
      {Qt::Key_Home, Qt::NoModifier, ListScroll::Top},
      {Qt::Key_End, Qt::NoModifier, ListScroll::Bottom},
      {Qt::Key_PageUp, Qt::ControlModifier, ListScroll::Top},
      {Qt::Key_PageDown, Qt::ControlModifier, ListScroll::Bottom},
  };
  for (const Case& c : cases) {
    // Clearing first lets the size check prove that one key press gives exactly one request.
    scrolls.clear();
    QTest::keyClick(&list, c.key, c.mods);
    ASSERT_EQ(scrolls.size(), 1u) << c.key;
    EXPECT_EQ(scrolls[0], c.want) << c.key;
    EXPECT_EQ(list.selected(), 1);
    EXPECT_EQ(list.thumb(), 30);
  }
  // The same keys must not reach onKey as well, or the program would act on them twice.
  EXPECT_TRUE(keys.empty());
}

TEST_F(ListFixture, EveryOtherKeyIsHandedOn) {
  QTest::keyClicks(&list, "s m");
  QTest::keyClick(&list, Qt::Key_Backspace);
  QTest::keyClick(&list, Qt::Key_Insert);
  QTest::keyClick(&list, Qt::Key_Shift);  // a modifier alone is no key
  // Three typed characters, Backspace and Insert make five; a sixth entry would mean that Shift
  // was passed on.
  ASSERT_EQ(keys.size(), 5u);
  EXPECT_EQ(keys[0], QStringLiteral("s"));
  EXPECT_EQ(keys[1], QStringLiteral(" "));
  EXPECT_EQ(keys[2], QStringLiteral("m"));
  EXPECT_EQ(keys[4], QString::number(Qt::Key_Insert));
  EXPECT_TRUE(scrolls.empty());
}

TEST_F(ListFixture, ScrollBarAsksAndOnlyTheProgramMovesTheThumb) {
  QScrollBar* bar = list.verticalScrollBar();
  // These actions stand for a click on the bar's arrow and on its trough.
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  ASSERT_EQ(scrolls.size(), 2u);
  EXPECT_EQ(scrolls[0], ListScroll::Down);
  EXPECT_EQ(scrolls[1], ListScroll::PageUp);
  EXPECT_EQ(list.thumb(), 30);

  // A drag reports where the thumb was let go.
  bar->setSliderDown(true);
  bar->setSliderPosition(75);
  list.setThumb(10);  // ignored while the user holds the thumb
  bar->setSliderDown(false);
  // A single entry shows that the refused setThumb(10) was not reported as a drag.
  ASSERT_EQ(drags, std::vector<int>{75});
  list.setThumb(140);
  // Positions are held to the bar's upper end, so 140 becomes 100.
  EXPECT_EQ(list.thumb(), 100);
}

TEST_F(ListFixture, ClicksSelectTheRowUnderTheMouse) {
  const QPoint second = list.rowRect(2).center();
  // Mouse events go to the viewport, the child widget that receives them in a Qt scroll area.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, second);
  EXPECT_EQ(list.selected(), 2);
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, list.rowRect(3).center());
  EXPECT_EQ(list.selected(), 3);
  // rowRect is asked for row 8 of a three-row list; a click there is reported as row 0 and leaves
  // the selection alone.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, list.rowRect(8).center());  // below the rows
  EXPECT_EQ(list.selected(), 3);
  ASSERT_FALSE(clicks.empty());
  EXPECT_EQ(clicks.front(), 2);
  // A simulated double click also sends ordinary presses, so -3 is searched for and not expected
  // at a fixed index.
  EXPECT_NE(std::find(clicks.begin(), clicks.end(), -3), clicks.end());
  EXPECT_EQ(clicks.back(), 0);
  // Integer division: a row cut off at the bottom does not count as visible.
  EXPECT_EQ(list.visibleRows(), list.viewport()->height() / list.rowHeight());
}

// A spin box holding more digits than a number holds reads as no number: its
// arrows, painting and stepping go on without an exception through Qt.
TEST(QtSpinBox, DigitsBeyondAnyNumberReadAsNone) {
  tolve::testing::ensureGuiApp();
  // The limit must hold both without a picture and with one.
  for (const char* picture : {"", "@n3"}) {
    SpinBox spin;
    spin.setPicture(picture);
    spin.setRange(Decimal(1), Decimal(10));
    spin.setShown(QStringLiteral("123456789012345678901"));
    EXPECT_FALSE(spin.number().has_value()) << picture;
    // grab() renders the widget, which forces a paint without showing it.
    EXPECT_NO_THROW(spin.grab()) << picture;  // asks which arrows are on
    EXPECT_NO_THROW(spin.stepBy(1)) << picture;
  }
  SpinBox top;
  // Eighteen nines can still be read as a number, so here stepBy does its arithmetic on a very
  // large value; only the absence of an exception is checked.
  top.setShown(QStringLiteral("999999999999999999"));
  ASSERT_TRUE(top.number().has_value());
  EXPECT_NO_THROW(top.stepBy(1));
}

}  // namespace
}  // namespace tolve::ui::qt

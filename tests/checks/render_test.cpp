// The list of checks to print and the check form rendered by the Qt backend
// offscreen: the list's rows and total, the form's fields, and the MICR
// strings and entries drawn in the E-13B glyphs the check prints.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QPainterPath>

#include "checks_fixture.h"
#include "platform/report/micr/micr_font.h"
#include "platform/report/micr/micr_glyphs.h"
#include "platform/ui/qt/list_view.h"
#include "platform/ui/qt/qt_backend.h"
#include "shell/registry/procedure_registry.h"
#include "tests/support/picture_files.h"
#include "tests/support/qt_render.h"
#include "windows/BankInformation.h"
#include "windows/MonthlyDrafts.h"
#include "windows/PrintedChecks.h"
#include "windows/SearchChecks.h"
#include "windows/UpdateChecks1.h"

namespace tolve::testing {
namespace {

namespace bank_information = win::BankInformation;

// The dark pixels' bounding box within `area`.
QRect inkBox(const QImage& img, QRect area) {
  QRect box;
  area &= img.rect();
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (qGray(img.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
  return box;
}

// The ink of a text as the check prints it, in pixels for an em of `emPx`
// (the em is the MICR line's height, 250 thousandths).
QSizeF printedInk(const std::string& text, double emPx) {
  QPainterPath all;
  for (size_t i = 0; i < text.size(); ++i)
    all.addPath(report::micr::outline(text[i]).translated(125.0 * static_cast<double>(i), 0));
  return all.boundingRect().size() * (emPx / 250.0);
}

class ChecksRender : public RenderTest<ChecksTest> {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    ASSERT_TRUE(report::installMicrScreenFont());
    addChecks({{.first = "Anna", .last = "Smith", .amount = "1250.00", .number = "1001", .id = 1},
               {.first = "Carl", .last = "Ames", .amount = "99000.00", .number = "1002", .id = 2},
               {.first = "Mia", .last = "Lopez", .amount = "10.25", .done = "Y", .id = 3}});
  }
  // A MICR control shows `text` in the E-13B glyphs at the printed proportions.
  void expectGlyphs(ui::Window& w, int control, const std::string& text) {
    SCOPED_TRACE(control);
    QWidget* widget = backend.widget(w, control);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(QFontInfo(widget->font()).family(), report::kMicrScreenFamily);
    const QImage shot = widget->grab().toImage();
    const QRect shown = inkBox(shot, shot.rect().adjusted(2, 2, -2, -2));
    ASSERT_FALSE(shown.isEmpty());
    const QSizeF printed = printedInk(text, QFontInfo(widget->font()).pixelSize());
    EXPECT_NEAR(shown.width(), printed.width(), 2.5);
    EXPECT_NEAR(shown.height(), printed.height(), 2.5);
  }
};

TEST_F(ChecksRender, TheListShowsTheUnprintedChecksTheirTotalAndTheMicrLine) {
  render("PostChecks", Request::None, [&](ui::Window& w) {
    auto* list = static_cast<ui::qt::ListView*>(backend.widget(w, checksList::List));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rows().size(), 2u);
    EXPECT_EQ(list->rows()[0].cells[1].trimmed().toStdString(), "Anna");
    EXPECT_EQ(list->rows()[1].cells[1].trimmed().toStdString(), "Carl");
    auto* total = qobject_cast<QLineEdit*>(backend.widget(w, checksList::Loc_ChecksToPrintTotal));
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->text().trimmed().toStdString(), "$100,250.00");
    expectGlyphs(w, checksList::CHE_Transit, "071000013");
    expectGlyphs(w, checksList::CHE_AccountNumber, "123456");
  });
}

TEST_F(ChecksRender, TheFormShowsTheCheckWithItsMicrEntriesInTheGlyphs) {
  // The caller's record: Anna's check in the buffer.
  AcquireFile(CHECKS);
  ASSERT_EQ(CHECKS.getByPointer(1), 0);
  ReleaseFile(CHECKS);
  render("UpdateChecks", Request::Change, [&](ui::Window& w) {
    auto* first = qobject_cast<QLineEdit*>(backend.widget(w, checkForm::CHE_FirstName));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text().trimmed().toStdString(), "Anna");
    expectGlyphs(w, checkForm::CHE_Transit, "071000013");
    expectGlyphs(w, checkForm::CHE_AccountNumber, "123456");
    expectGlyphs(w, checkForm::CHE_CkSign, "C");
  });
}

TEST_F(ChecksRender, TheDraftsListShowsTheDraftsWithDraftsLeft) {
  // Carl's check becomes a draft with two left; Anna's has none.
  AcquireFile(CHECKS);
  ASSERT_EQ(CHECKS.getByPointer(2), 0);
  CHECKS.DraftDay = "15";
  CHECKS.DraftsLeft = "2";
  ASSERT_EQ(CHECKS.put(), 0);
  ReleaseFile(CHECKS);
  render("MonthlyDrafts", Request::None, [&](ui::Window& w) {
    auto* list = static_cast<ui::qt::ListView*>(backend.widget(w, win::MonthlyDrafts::List));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rows().size(), 1u);
    EXPECT_EQ(list->rows()[0].cells[1].trimmed().toStdString(), "Carl");
    EXPECT_EQ(list->rows()[0].cells[3].trimmed().toStdString(), "15");
  });
}

TEST_F(ChecksRender, TheRegisterShowsThePrintedChecks) {
  render("PrintedChecks", Request::None, [&](ui::Window& w) {
    auto* list = static_cast<ui::qt::ListView*>(backend.widget(w, win::PrintedChecks::List));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rows().size(), 1u);
    EXPECT_EQ(list->rows()[0].cells[1].trimmed().toStdString(), "Mia");
    EXPECT_EQ(list->rows()[0].cells[5].trimmed().toStdString(), "$****10.25");
    EXPECT_TRUE(backend.widget(w, win::PrintedChecks::Search)->isVisible());
  });
}

// The search window after a first name was typed: the "Begins with" glyph
// drawn in red in the Symbol face, left of the entry.
TEST_F(ChecksRender, TheCheckSearchShowsItsMatchGlyphs) {
  int waits = 0;
  bool checked = false;
  backend.setWaitHook([&](ui::Window& w) {
    if (w.name() == "SearchChecks" && waits++ == 0) {
      // The user types a first name and leaves the entry.
      auto* edit = qobject_cast<QLineEdit*>(backend.widget(w, win::SearchChecks::CHE_FirstName));
      ASSERT_NE(edit, nullptr);
      edit->setText("Ann");
      edit->setModified(true);
      QFocusEvent out(QEvent::FocusOut);
      QCoreApplication::sendEvent(edit, &out);
      return;
    }
    if (w.name() == "SearchChecks" && !checked) {
      checked = true;
      EXPECT_EQ(ui::GetProperty(w, 0, ui::PropText), "Enter Search Criteria");
      EXPECT_FALSE(backend.widget(w, win::SearchChecks::OK)->isVisible());
      const ui::ControlPosition entry = ui::GetControlPosition(w, win::SearchChecks::CHE_FirstName);
      int glyph = 0;
      for (const ui::Control& c : w.controls())
        if (c.number > win::SearchChecks::SearchType + 1 && ui::GetControlPosition(w, c.number).x == entry.x - 11 &&
            ui::GetControlPosition(w, c.number).y == entry.y)
          glyph = c.number;
      ASSERT_NE(glyph, 0);
      EXPECT_EQ(ui::GetProperty(w, glyph, ui::PropText), "\xAE");
      QWidget* shown = backend.widget(w, glyph);
      ASSERT_NE(shown, nullptr);
      EXPECT_TRUE(shown->isVisible());
      EXPECT_EQ(shown->palette().color(QPalette::WindowText), QColor(Qt::red));
      const QImage shot = shown->grab().toImage();
      int red = 0;
      for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
          if (QColor(shot.pixel(x, y)).red() > 200 && QColor(shot.pixel(x, y)).green() < 80) ++red;
      EXPECT_GT(red, 0) << "the glyph is drawn";
    }
    backend.frame(w)->close();
  });
  globals().ProcedureRequest = Request::Search;
  CallProcedure("SearchChecks");
  backend.setWaitHook({});
  EXPECT_TRUE(checked);
}

TEST_F(ChecksRender, TheBankWindowShowsTheClientsBankDataWithTheMicrEntriesInTheGlyphs) {
  MAIL.clear();
  MAIL.CkeckName = "Nina Smith";
  MAIL.Transit = "071000013";
  MAIL.AccountNumber = "98765";
  MAIL.MonthlyAmount.setText("125.50");
  render("BankInformation", Request::None, [&](ui::Window& w) {
    auto* name = qobject_cast<QLineEdit*>(backend.widget(w, bank_information::MAI_CkeckName));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text().trimmed().toStdString(), "Nina Smith");
    auto* amount = qobject_cast<QLineEdit*>(backend.widget(w, bank_information::MAI_MonthlyAmount));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->text().trimmed().toStdString(), "$125.50");
    expectGlyphs(w, bank_information::MAI_Transit, "071000013");
    expectGlyphs(w, bank_information::MAI_AccountNumber, "98765");
  });
}

// The blank check form shows the check's stored picture, fitted into its
// place with its proportions kept (a 60 x 30 picture at 60 x 30 dialog units,
// red on the left, blue on the right).
TEST_F(ChecksRender, TheBlankCheckFormShowsItsPictureFitted) {
  const std::string picture = MakePictureFile(PictureKind::Pcx, 60, 30);
  addRecords(BLANK, std::vector<int>{1}, [&](int) {
    BLANK.FirstName = "Anna";
    BLANK.CheckID.setNumber(Decimal(1));
    BLANK.Photograph.setText(picture);
  });
  AcquireFile(BLANK);
  ASSERT_EQ(BLANK.getByPointer(1), 0);
  ReleaseFile(BLANK);
  render("UpdateChecks1", Request::Change, [&](ui::Window& w) {
    QWidget* shown = backend.widget(w, win::UpdateChecks1::Picture);
    ASSERT_NE(shown, nullptr);
    EXPECT_NEAR(static_cast<double>(shown->width()) / shown->height(), 2.0, 0.1);
    const QImage shot = shown->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QColor left = shot.pixelColor(shot.width() / 4, shot.height() / 2);
    const QColor right = shot.pixelColor(3 * shot.width() / 4, shot.height() / 2);
    EXPECT_GT(left.red(), 200);
    EXPECT_LT(left.blue(), 60);
    EXPECT_GT(right.blue(), 200);
    EXPECT_LT(right.red(), 60);
  });
}

}  // namespace
}  // namespace tolve::testing

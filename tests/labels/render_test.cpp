// The company browse and the card form rendered by the Qt backend offscreen:
// the companies in the list, the card's fields and its photograph.
#include <QBuffer>
#include <QLineEdit>
#include <QTemporaryDir>

#include "labels_fixture.h"
#include "platform/ui/qt/list_view.h"
#include "platform/ui/qt/qt_backend.h"
#include "tests/support/gui_app.h"
#include "tests/support/qt_render.h"
#include "windows/CompanyForm.h"
#include "windows/UpdatePrintCards.h"

namespace tolve::testing {
namespace {

// Runs the procedures on real Qt widgets, then checks both the widgets' contents and a picture of
// the window.
class LabelsRender : public LabelsAreaTest {
 protected:
  LabelsRender() : app_(ensureGuiApp()) {}
  void SetUp() override {
    LabelsAreaTest::SetUp();
    ui::SetBackend(&backend);
    ASSERT_TRUE(shots.isValid());
  }
  // The global backend pointer is reset before the base teardown, because the backend is a member
  // and dies with the fixture.
  void TearDown() override {
    backend.setWaitHook({});
    ui::SetBackend(nullptr);
    LabelsAreaTest::TearDown();
  }
  // Saves the picture and loads it again, so a null image means that the file could not be written
  // or read.
  QImage shoot(ui::Window& w, const char* name) {
    const QString path = shots.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(backend.frame(w)->grab().toImage().save(path));
    return QImage(path);
  }

  // Declared before the backend because members are built in this order, and Qt needs its
  // application object before any widget.
  QApplication* app_;
  ui::qt::QtBackend backend;
  QTemporaryDir shots;
};

TEST_F(LabelsRender, TheCompanyBrowseListsTheCompanies) {
  addCompanies({{"Acme Supply", "5 Mill Rd", "Troy, NY 12180", "5185551234", "0", "0.08"},
                {"Beta Goods", "7 Bay St", "Erie, PA 16501", "8005550199", "0", "0.065"}});
  renderProcedure(backend, "CompanyForm", Request::Select, [&](ui::Window& w) {
    auto* list = static_cast<ui::qt::ListView*>(backend.widget(w, win::CompanyForm::List));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rows().size(), 2u);
    EXPECT_EQ(list->rows()[1].cells[0].trimmed().toStdString(), "Beta Goods");
    // Rows and cells count from 0 here. The phone is shown as a number, with its digits grouped in
    // thousands.
    EXPECT_EQ(list->rows()[1].cells[3].trimmed().toStdString(), "8,005,550,199");
    EXPECT_FALSE(shoot(w, "CompanyForm.png").isNull());
  });
}

TEST_F(LabelsRender, TheCardFormShowsTheCardAndItsPhotograph) {
  QImage red(60, 40, QImage::Format_RGB32);
  red.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(red.save(&buffer, "BMP"));
  addRecords(CARDS, std::vector<int>{0}, [&](int) {
    CARDS.BusinessName = "Acme Supply";
    // The length is passed explicitly because BMP data contains zero bytes, which would cut a
    // plain C string short.
    CARDS.Photograph.setText(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
  });
  // The form changes the record in the buffer, so the one card is read first and the file stays
  // acquired until the form is done.
  AcquireFile(CARDS);
  CARDS.setRecordOrder();
  ASSERT_EQ(CARDS.next(), 0);
  renderProcedure(backend, "UpdatePrintCards", Request::Change, [&](ui::Window& w) {
    auto* edit = qobject_cast<QLineEdit*>(backend.widget(w, win::UpdatePrintCards::CAR_BUSINESSNAME));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text().trimmed().toStdString(), "Acme Supply");
    const QImage shot = shoot(w, "UpdatePrintCards.png");
    QWidget* photo = backend.widget(w, win::UpdatePrintCards::Photograph);
    ASSERT_NE(photo, nullptr);
    // The picture is of the whole frame, so the control's corner is mapped to frame coordinates.
    const QRect area(photo->mapTo(backend.frame(w), QPoint(0, 0)), photo->size());
    int reds = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) {
        const QColor c = shot.pixelColor(x, y);
        reds += c.red() > 200 && c.green() < 60 && c.blue() < 60;
      }
    // A quarter is enough, leaving room for a border or blank space around the photograph: an area
    // of 100 by 80 needs more than 2000 red pixels.
    EXPECT_GT(reds, area.width() * area.height() / 4);
  });
  ReleaseFile(CARDS);
}

}  // namespace
}  // namespace tolve::testing

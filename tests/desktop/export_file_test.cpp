// The export's save dialog as a new user meets it on a real display: it
// offers a file name in the data folder, and a name typed without an
// extension is saved with ".csv", so that the import's dialog, which lists
// the comma-separated files, shows the file just written. The print dialog's
// "Browse..." does the same for ".pdf".
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "platform/ui/qt/printer_dialog.h"
#include "shell/csv/csv_engine.h"
#include "tests/desktop/desktop_fixture.h"

namespace tolve::testing {
namespace {

class ExportFile : public DesktopTest {
 protected:
  // While this lives, each save dialog shown gets `name` typed and Enter.
  class SaveAs {
   public:
    SaveAs(const QString& name, const std::string& screen) {
      QObject::connect(&watch_, &QTimer::timeout, [this, name, screen] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible() || d == answered_) return;
        answered_ = d;
        auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!edit) {
          ADD_FAILURE() << "the save dialog has no file name entry";
          d->reject();
          return;
        }
        offered = edit->text().toStdString();
        keepScreen(d, screen);
        edit->selectAll();
        QTest::keyClicks(edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
      });
      watch_.start(50);
    }
    std::string offered;

   private:
    QTimer watch_;
    QPointer<QWidget> answered_;
  };
};

TEST_F(ExportFile, TheSaveDialogOffersANameAndANameWithoutExtensionGetsCsv) {
  SaveAs answer(QStringLiteral("my names"), "export_save_dialog");
  // (The program offers it in the data folder, its current directory.)
  ASSERT_TRUE(CsvCreateExportFile("", path("Names.csv")));
  EXPECT_EQ(answer.offered, "Names.csv") << "the name offered";
  const std::string written = path("my names.csv");
  EXPECT_EQ(CsvFilePath(), written);
  CsvClearLine();
  ASSERT_TRUE(CsvAddLine());
  ASSERT_TRUE(CsvCloseExport());
  EXPECT_TRUE(std::filesystem::exists(written));
}

// "Browse..." in the print dialog: a name typed without an extension is the
// PDF file "<name>.pdf".
TEST_F(ExportFile, ThePrintDialogsBrowseGivesANameWithoutExtensionPdf) {
  ui::PrinterRequest request;
  request.title = "Print";
  request.current.toFile = true;
  request.current.fileName = path("Names.pdf");
  ui::qt::PrinterDialog dialog(request, nullptr);
  dialog.show();
  SaveAs answer(QStringLiteral("my report"), "print_browse_save_dialog");
  auto* browse = dialog.findChild<QPushButton*>(QStringLiteral("browse"));
  ASSERT_NE(browse, nullptr);
  QTest::mouseClick(browse, Qt::LeftButton);
  EXPECT_EQ(answer.offered, "Names.pdf");
  EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("file"))->text().toStdString(), path("my report.pdf"));
  dialog.reject();
}

}  // namespace
}  // namespace tolve::testing

// The export's save dialog as a new user meets it on a real display: it
// offers a file name in the data folder, and a name typed without an
// extension is saved with ".csv", so that the import's dialog, which lists
// the comma-separated files, shows the file just written.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "shell/csv/csv_engine.h"
#include "tests/desktop/desktop_fixture.h"

namespace tolve::testing {
namespace {

class ExportFile : public DesktopTest {};

TEST_F(ExportFile, TheSaveDialogOffersANameAndANameWithoutExtensionGetsCsv) {
  std::string offered;
  QPointer<QWidget> answered;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!d || !d->isVisible() || d == answered) return;
    answered = d;
    auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name) {
      ADD_FAILURE() << "the save dialog has no file name entry";
      d->reject();
      return;
    }
    offered = name->text().toStdString();
    keepScreen(d, "export_save_dialog");
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("my names"));
    QTest::keyClick(name, Qt::Key_Return);
  });
  watch.start(50);
  // (The program offers it in the data folder, its current directory.)
  ASSERT_TRUE(CsvCreateExportFile("", path("Names.csv")));
  watch.stop();
  EXPECT_EQ(offered, "Names.csv") << "the name offered";
  const std::string written = path("my names.csv");
  EXPECT_EQ(CsvFilePath(), written);
  CsvClearLine();
  ASSERT_TRUE(CsvAddLine());
  ASSERT_TRUE(CsvCloseExport());
  EXPECT_TRUE(std::filesystem::exists(written));
}

}  // namespace
}  // namespace tolve::testing

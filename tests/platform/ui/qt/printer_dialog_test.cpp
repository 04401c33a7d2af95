// The Qt printer dialog: the printers listed and the one current chosen, the
// PDF file's entry open only while the file is chosen and refused without a
// name, and with no printer the note said and the file the one choice.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/ui/qt/printer_dialog.h"
#include "tests/support/gui_app.h"

namespace tolve::ui::qt {
namespace {

TEST(QtPrinterDialog, ChoosesAPrinterOrANamedPdfFileAndSaysWhyWhenThereIsNoPrinter) {
  tolve::testing::ensureGuiApp();
  PrinterRequest r;
  r.title = "Report Destination";
  r.printers = {"Office Laser", "Label Writer"};
  r.current.printer = "Label Writer";
  r.current.copies = 2;
  {
    PrinterDialog d(r, nullptr);
    auto* printers = d.findChild<QComboBox*>("printer");
    auto* file = d.findChild<QLineEdit*>("file");
    ASSERT_TRUE(printers && file);
    EXPECT_EQ(printers->count(), 3);
    EXPECT_EQ(printers->currentText(), "Label Writer");
    EXPECT_FALSE(file->isEnabled());
    EXPECT_EQ(d.findChild<QLabel*>("note"), nullptr);
    PrinterChoice c = d.choice();
    EXPECT_EQ(c.printer, "Label Writer");
    EXPECT_FALSE(c.toFile);
    EXPECT_EQ(c.copies, 2);

    printers->setCurrentText(PrinterDialog::pdfFileItem());
    EXPECT_TRUE(file->isEnabled());
    // OK without a name says so and keeps the dialog open.
    bool told = false;
    QTimer::singleShot(0, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        told = box->text().contains("name of the PDF file");
        box->accept();
      }
    });
    d.accept();
    EXPECT_TRUE(told);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    file->setText("/home/ann/checks.pdf");
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    c = d.choice();
    EXPECT_TRUE(c.toFile);
    EXPECT_EQ(c.fileName, "/home/ann/checks.pdf");
  }
  r.printers.clear();
  r.note = "No printer is installed.";
  {
    PrinterDialog d(r, nullptr);
    auto* note = d.findChild<QLabel*>("note");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), "No printer is installed.");
    auto* printers = d.findChild<QComboBox*>("printer");
    EXPECT_EQ(printers->count(), 1);
    EXPECT_EQ(printers->currentText(), PrinterDialog::pdfFileItem());
    EXPECT_TRUE(d.findChild<QLineEdit*>("file")->isEnabled());
  }
  r.kind = PrinterRequest::Setup;  // a printer's choice alone: nothing to choose
  {
    PrinterDialog d(r, nullptr);
    EXPECT_EQ(d.findChild<QComboBox*>("printer")->count(), 0);
    EXPECT_EQ(d.findChild<QLineEdit*>("file"), nullptr);
    EXPECT_FALSE(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
  }
}

// The file offered may be the report's last print: replaced only when the user says so.
TEST(QtPrinterDialog, AFileThereIsReplacedOnlyWhenTheUserSaysSo) {
  tolve::testing::ensureGuiApp();
  QTemporaryDir dir;
  const QString there = dir.filePath(QStringLiteral("Check Register.pdf"));
  {
    QFile f(there);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  PrinterRequest r;
  r.current.toFile = true;
  r.current.fileName = there.toStdString();
  PrinterDialog d(r, nullptr);
  for (auto answer : {QMessageBox::No, QMessageBox::Yes}) {
    QString asked;
    QTimer::singleShot(0, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        asked = box->text();
        box->button(answer)->click();
      }
    });
    d.accept();
    EXPECT_TRUE(asked.contains(there)) << asked.toStdString();
    EXPECT_EQ(d.result(), answer == QMessageBox::Yes ? QDialog::Accepted : QDialog::Rejected);
  }
  // A new file is not asked about.
  d.findChild<QLineEdit*>("file")->setText(dir.filePath(QStringLiteral("new.pdf")));
  d.setResult(QDialog::Rejected);
  d.accept();
  EXPECT_EQ(d.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace tolve::ui::qt

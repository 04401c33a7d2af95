/*
 * Builds a form from a PrinterRequest and turns the state of its widgets back into a
 * PrinterChoice. The PDF entry of the printer list steers the rest: fileChosen() works it out from
 * the list's current text each time, chosen() adjusts the file widgets to it, and accept() and
 * choice() ask it again. The file, copies and collate widgets are created for a Print request
 * alone; in a printer setup their pointers stay null.
 */
#include "platform/ui/qt/printer_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/ui/qt/dialog_text.h"

namespace tolve::ui::qt {

// The text is also the entry's identity: fileChosen() compares the list's current text with it, so
// the entry must be added with exactly this string.
QString PrinterDialog::pdfFileItem() { return QStringLiteral("PDF file"); }

PrinterDialog::PrinterDialog(const PrinterRequest& request, QWidget* parent) : QDialog(parent), request_(request) {
  setObjectName(QStringLiteral("printerDialog"));
  setWindowTitle(toQt(request.title));
  auto* column = new QVBoxLayout(this);
  if (!request.note.empty()) {
    auto* note = new QLabel(toQt(request.note), this);
    note->setObjectName(QStringLiteral("note"));
    note->setWordWrap(true);
    column->addWidget(note);
  }
  auto* form = new QFormLayout;
  column->addLayout(form);

  printer_ = new QComboBox(this);
  printer_->setObjectName(QStringLiteral("printer"));
  for (const std::string& p : request.printers) printer_->addItem(toQt(p));
  const bool printing = request.kind == PrinterRequest::Print;
  // Must stay the last entry, since the preselection below finds it at count() - 1: with two
  // printers it is index 2.
  if (printing) printer_->addItem(pdfFileItem());
  int current = 0;
  if (printing && (request.current.toFile || request.printers.empty())) {
    current = printer_->count() - 1;
  } else if (!request.current.printer.empty()) {
    // findText gives -1 for a printer no longer listed; the first entry then stays selected.
    const int found = printer_->findText(toQt(request.current.printer));
    if (found >= 0) current = found;
  }
  printer_->setCurrentIndex(current);
  printer_->setEnabled(printer_->count() > 0);
  form->addRow(QStringLiteral("&Printer:"), printer_);

  if (printing) {
    auto* row = new QHBoxLayout;
    file_ = new QLineEdit(toQt(request.current.fileName), this);
    file_->setObjectName(QStringLiteral("file"));
    file_->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    browse_ = new QPushButton(QStringLiteral("&Browse..."), this);
    browse_->setObjectName(QStringLiteral("browse"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // Browse instead of OK.
    browse_->setAutoDefault(false);
    row->addWidget(file_, 1);
    row->addWidget(browse_);
    // A label of a row of widgets needs its buddy for its access key.
    auto* fileLabel = new QLabel(QStringLiteral("PDF &file:"), this);
    fileLabel->setBuddy(file_);
    form->addRow(fileLabel, row);

    copies_ = new QSpinBox(this);
    copies_->setObjectName(QStringLiteral("copies"));
    copies_->setRange(1, 999);
    // A request for 0 copies starts at 1, and one for 5000 is clipped to 999 by the range set
    // above.
    copies_->setValue(std::max(1, request.current.copies));
    form->addRow(QStringLiteral("&Copies:"), copies_);
    collate_ = new QCheckBox(QStringLiteral("C&ollate"), this);
    collate_->setObjectName(QStringLiteral("collate"));
    collate_->setChecked(request.current.collate);
    form->addRow(QString(), collate_);

    // Going to a file, not to paper, is said in plain words while it is chosen.
    toFile_ = new QLabel(QStringLiteral("Nothing goes to a printer: the pages are written to the PDF file."), this);
    toFile_->setObjectName(QStringLiteral("toFile"));
    toFile_->setWordWrap(true);
    QFont bold = toFile_->font();
    bold.setBold(true);
    toFile_->setFont(bold);
    form->addRow(toFile_);

    connect(browse_, &QPushButton::clicked, this, [this] { browse(); });
    connect(printer_, &QComboBox::currentIndexChanged, this, [this] { chosen(); });
    // The list's index was set before the signal was connected, so the first state is applied by
    // hand, once the widgets chosen() touches exist.
    chosen();
  }

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // Without a printer a printer setup has nothing to choose.
  buttons->button(QDialogButtonBox::Ok)->setEnabled(printer_->count() > 0);
  // accept() is virtual, so this reaches PrinterDialog::accept() and its checks.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  column->addWidget(buttons);
}

// The test of file_ keeps this false in a printer setup, whatever its printers are called.
bool PrinterDialog::fileChosen() const { return file_ && printer_->currentText() == pdfFileItem(); }

void PrinterDialog::chosen() {
  const bool toFile = fileChosen();
  file_->setEnabled(toFile);
  browse_->setEnabled(toFile);
  toFile_->setVisible(toFile);
  if (toFile) file_->setFocus();
}

void PrinterDialog::browse() {
  // "report" typed there is "report.pdf".
  const QString chosen = chooseFileToSave(this, QStringLiteral("Save the Report As"), file_->text(),
                                          {{"PDF Files", "*.PDF"}, {"All Files", "*.*"}});
  // A cancelled file dialog leaves the name and replaceAsked_ as they were. After a pick, accept()
  // compares the field with replaceAsked_, so a name edited later is asked about again if that
  // file exists.
  if (!chosen.isEmpty()) {
    file_->setText(chosen);
    replaceAsked_ = chosen;  // the file dialog asked before a file is replaced
  }
}

void PrinterDialog::accept() {
  // A name of spaces counts as none. Returning before QDialog::accept() keeps the dialog open with
  // what was entered.
  if (fileChosen() && file_->text().trimmed().isEmpty()) {
    QMessageBox::warning(this, windowTitle(), QStringLiteral("Enter the name of the PDF file to print to."));
    file_->setFocus();
    return;
  }
  // A file already there (the report's last print, as offered) is replaced only when the user says so.
  const QString path = file_->text().trimmed();
  if (fileChosen() && path != replaceAsked_ && QFileInfo::exists(path) &&
      QMessageBox::question(this, windowTitle(), QStringLiteral("The file %1 already exists.\nReplace it?").arg(path),
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
    file_->setFocus();
    return;
  }
  QDialog::accept();
}

PrinterChoice PrinterDialog::choice() const {
  // Starting from the request's own choice keeps what is not chosen here: with the PDF file taken,
  // the printer stays the requested one; with a printer taken, the file name stays as requested,
  // even if the field was edited.
  PrinterChoice out = request_.current;
  out.toFile = fileChosen();
  if (out.toFile) {
    out.fileName = fromQt(file_->text().trimmed());
  } else if (printer_->count() > 0) {
    out.printer = fromQt(printer_->currentText());
  }
  // Null in a printer setup, where the requested copies and collation pass through unchanged.
  if (copies_) out.copies = copies_->value();
  if (collate_) out.collate = collate_->isChecked();
  return out;
}

}  // namespace tolve::ui::qt

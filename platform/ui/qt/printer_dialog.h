#pragma once
// The printer dialog of the Qt backend: the printers the print service lists
// and, in a print dialog, a PDF file with its name, copies and collation. The
// request's note (why no printer can be chosen) stands above the choice; with
// no printer the PDF file is the choice made. OK with the PDF file chosen and
// no name says so and waits for one; a PDF file already there is replaced
// only when the user says so (asked once, by the dialog or the file dialog).
// While the PDF file is chosen a line in bold says that nothing goes to a
// printer. Its widgets carry object names ("note", "printer", "file",
// "browse", "toFile", "copies", "collate") for tests.
//
//   PrinterDialog d(request, parent);
//   if (d.exec() == QDialog::Accepted) use(d.choice());
#include <QDialog>
#include <QString>

#include "platform/ui/backend.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tolve::ui::qt {

class PrinterDialog : public QDialog {
 public:
  PrinterDialog(const PrinterRequest& request, QWidget* parent);

  // The choice the dialog stands at.
  PrinterChoice choice() const;
  // The text of the PDF file's entry in the printer list.
  static QString pdfFileItem();

  void accept() override;

 private:
  void chosen();
  void browse();
  bool fileChosen() const;

  PrinterRequest request_;
  QComboBox* printer_ = nullptr;
  QLineEdit* file_ = nullptr;
  QPushButton* browse_ = nullptr;
  QLabel* toFile_ = nullptr;
  QSpinBox* copies_ = nullptr;
  QCheckBox* collate_ = nullptr;
  QString replaceAsked_;  // the file the file dialog confirmed
};

}  // namespace tolve::ui::qt

// Printing as a user does on a real display where no print service runs:
// two checks, an invoice and a label sheet go to PDF files through the
// definitions window, the printer dialog and the preview, and the files are
// read back: each page on the definition's paper, one check to a page on a
// full-page definition, the business printed as the payee. Monthly drafts
// posted and printed stay out of the checks to print.
#include <cups/cups.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "app/procedures.h"
#include "platform/report/micr/micr_glyphs.h"
#include "platform/report/printer.h"
#include "platform/values/text.h"
#include "platform/ui/qt/list_view.h"
#include "shell/tagging/tagging.h"
#include "tests/desktop/desktop_fixture.h"
#include "tests/support/cups/cups_server.h"
#include "tests/support/pdf_text.h"
#include "tests/support/picture_files.h"
#include "platform/ui/qt/sheet_widget.h"
#include "windows/BrowseDynaLbls.h"
#include "windows/BrowseMAIL.h"
#include "windows/LabelSortWindow.h"
#include "windows/EnterCheckNumber.h"
#include "windows/MonthlyDrafts.h"
#include "windows/PostChecks.h"
#include "windows/PostMonthlyDrafts.h"
#include "windows/PrintChecksAllsForm.h"
#include "windows/PrintPreview.h"
#include "windows/ReportPreviewKit.h"
#include "windows/UpdateChecks.h"
#include "windows/UpdateMAIL.h"

namespace tolve::testing {
namespace {

namespace definitions = win::BrowseDynaLbls;
namespace preview = win::PrintPreview;
namespace kit = win::ReportPreviewKit;
namespace checks = win::PostChecks;
namespace checkForm = win::UpdateChecks;
namespace draftClients = win::PostMonthlyDrafts;
namespace drafts = win::MonthlyDrafts;
namespace startNumber = win::EnterCheckNumber;
namespace styles = win::PrintChecksAllsForm;

constexpr const char* kFullPage = "Full Page 8.5 x 11";
constexpr const char* kLabelSheet = "Letter 30 Labels 2.625 x 1";

class PrintToPdf : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped()) return;
    // No print service: the printer target asks one that is not there.
    cupsSetServer(path("no-print-service.sock").c_str());
    report::PrinterTarget::instance().setBackend(report::makeCupsPrintBackend());
    report::registerMicrFaces();
    RegisterProgramProcedures(registry);
    globals().BusinessName = "Prairie Goods Co";
  }
  // Beside the sheets a new definitions file starts with, a full letter page.
  void addFullPage() {
    AcquireFile(DYNALBLS);
    DYNALBLS.clear();
    DYNALBLS.LabelName = kFullPage;
    DYNALBLS.LabelType = 2;
    DYNALBLS.PaperName = "1    8.5x11";
    for (auto [field, value] : {std::pair{&DYNALBLS.PaperWidth, "8.5"},
                                {&DYNALBLS.PaperHeight, "11"},
                                {&DYNALBLS.LabelWidth, "8.5"},
                                {&DYNALBLS.LabelHeight, "11"}})
      field->setText(value);
    ASSERT_EQ(DYNALBLS.add(), 0);
    ReleaseFile(DYNALBLS);
  }
  void TearDown() override {
    if (backend) {
      cupsSetServer(nullptr);
      report::PrinterTarget::instance().setBackend(report::makeCupsPrintBackend());
    }
    DesktopTest::TearDown();
  }

  void tag(int table, const std::vector<int64_t>& pointers) {
    AcquireFile(TagFile_);
    for (int64_t p : pointers) SetTag_(table, p, "x");
    ReleaseFile(TagFile_);
  }
  // A check of $125.50 on one bank account, printed ("Y") or not; its pointer.
  static int64_t addCheck(const std::string& first, const std::string& last, const std::string& number,
                          const std::string& done = "") {
    AcquireFile(CHECKS);
    CHECKS.clear();
    CHECKS.FirstName = first;
    CHECKS.LastName = last;
    CHECKS.CheckName = first + " " + last;
    CHECKS.CheckNumber = number;
    CHECKS.Amount.setText("125.50");
    CHECKS.Transit = "071000013";
    CHECKS.AccountNumber = "12345678";
    CHECKS.BankName = "First Prairie Bank";
    CHECKS.Done = done;
    EXPECT_EQ(CHECKS.add(), 0);
    const int64_t pointer = CHECKS.recordPointer();
    ReleaseFile(CHECKS);
    return pointer;
  }

  // Prints `report` to `pdf` as the user does: in the definitions window the
  // highlighted definition is `opensOn`; `choose` picks one (or leaves it)
  // and presses Print; the printer dialog gets the file's name typed in; the
  // report is previewed and printed from the preview.
  void printToPdf(const char* report, const std::string& opensOn, const std::function<void(ui::Window&)>& choose,
                  const std::string& pdf) {
    SCOPED_TRACE(report);
    std::string highlighted;
    PrinterDialogAnswer answer(*this, pdf);
    play(printSteps(choose, &highlighted, offersTextOutput(report)), [&] { CallProcedure(report); });
    EXPECT_EQ(highlighted, opensOn) << "the definition highlighted on opening";
    expectOneDialogOfferingThePdfFile();
  }

  // Whether the report offers its pages as a text file beside the printer
  // (the reports that record every page): a window after the preview asks.
  static bool offersTextOutput(const std::string& report) {
    return report != "PrintLabelsByFirstName" && report != "PrintOrderShippingLabels";
  }

  // The user's steps from the definitions window on: `choose` there (its
  // highlighted definition kept in `highlighted`), the preview asked for (it
  // opens on a whole page), printed from the preview, the kit's OK where the
  // report offers a text file.
  std::vector<Step> printSteps(const std::function<void(ui::Window&)>& choose, std::string* highlighted,
                               bool textOutput) {
    std::vector<Step> steps{
        {"BrowseDynaLbls",
         [this, choose, highlighted](ui::Window& w) {
           auto* list = dynamic_cast<ui::qt::ListView*>(widget(w, definitions::List));
           ASSERT_NE(list, nullptr);
           const int row = list->selected();
           if (highlighted && row >= 1 && row <= static_cast<int>(list->rows().size()))
             *highlighted = list->rows()[static_cast<size_t>(row) - 1].cells.value(0).trimmed().toStdString();
           choose(w);
         }},
        {"message", {}, "Yes"},  // preview
        {"PrintPreview",
         [this](ui::Window& w) {
           expectWholePageAtScreensHeight(w);
           click(w, preview::PrintButton);
         }},
        {"PrintPreview/PrintWindow", [this](ui::Window& w) { click(w, preview::PrintWindow::PrintOk); }}};
    if (textOutput) steps.push_back({"ReportPreviewKit", [this](ui::Window& w) { click(w, kit::KitOk); }});
    return steps;
  }

  // The printer dialog runs its own loop: while this lives, each one shown
  // gets the file's name typed in (and `copies`, when more than one) and is
  // accepted, and what it offered is kept.
  class PrinterDialogAnswer {
   public:
    PrinterDialogAnswer(PrintToPdf& test, const std::string& pdf, int copies = 1) {
      test.dialogs.clear();
      QObject::connect(&watch_, &QTimer::timeout, [this, &test, pdf, copies] {
        QWidget* d = QApplication::activeModalWidget();
        if (!d || d->objectName() != QStringLiteral("printerDialog") || !d->isVisible() || d == answered_) return;
        answered_ = d;
        Dialog seen;
        if (auto* note = d->findChild<QLabel*>(QStringLiteral("note"))) seen.note = note->text().toStdString();
        auto* printers = d->findChild<QComboBox*>(QStringLiteral("printer"));
        for (int i = 0; printers && i < printers->count(); ++i)
          seen.choices.push_back(printers->itemText(i).toStdString());
        test.dialogs.push_back(seen);
        auto* file = d->findChild<QLineEdit*>(QStringLiteral("file"));
        auto* buttons = d->findChild<QDialogButtonBox*>();
        if (!file || !buttons) {
          ADD_FAILURE() << "the printer dialog has no file entry or buttons";
          d->close();
          return;
        }
        QTest::mouseClick(file, Qt::LeftButton);
        file->selectAll();
        QTest::keyClicks(file, QString::fromStdString(pdf));
        if (auto* spin = d->findChild<QSpinBox*>(QStringLiteral("copies")); spin && copies > 1) {
          spin->setFocus();
          spin->selectAll();
          QTest::keyClicks(spin, QString::number(copies));
        }
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
      });
      watch_.start(50);
    }

   private:
    QTimer watch_;
    QPointer<QWidget> answered_;
  };

  // One printer dialog was shown, offering the PDF file alone, and saying why.
  void expectOneDialogOfferingThePdfFile() {
    ASSERT_EQ(dialogs.size(), 1u) << "the printer dialog";
    EXPECT_EQ(dialogs[0].choices, std::vector<std::string>{"PDF file"});
    EXPECT_NE(dialogs[0].note.find("no print service (CUPS) answers"), std::string::npos) << dialogs[0].note;
  }

  struct Dialog {
    std::string note;
    std::vector<std::string> choices;
  };
  std::vector<Dialog> dialogs;
};

// The text of each page of a PDF file.
std::vector<std::string> pagesOf(const std::string& pdf) {
  std::vector<std::string> pages;
  std::string all = PdfText(pdf);
  for (size_t at = 0; at < all.size();) {
    const size_t end = all.find('\f', at);
    pages.push_back(all.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  while (!pages.empty() && pages.back().find_first_not_of(" \n") == std::string::npos) pages.pop_back();
  return pages;
}

TEST_F(PrintToPdf, ChecksAnInvoiceAndALabelSheetPrintToPdfWithNoPrintService) {
  addFullPage();
  const PdfPageSize letter{8.5, 11};
  auto pressPrint = [&](ui::Window& w) { click(w, definitions::Print); };
  // The full page chosen by typing the start of its name.
  auto fullPage = [&](ui::Window& w) {
    type(QStringLiteral("Full"));
    click(w, definitions::Print);
  };

  {
    tag(ChecksToPrintTagTable, {addCheck("Anna", "Ames", "1001"), addCheck("Bert", "Berg", "1002")});
    const std::string pdf = path("checks.pdf");
    printToPdf("PrintTaggedChecks", "Letter Check With Stubs", fullPage, pdf);
    EXPECT_EQ(PdfPageSizes(pdf), (std::vector<PdfPageSize>{letter, letter}));
    const std::vector<std::string> pages = pagesOf(pdf);
    ASSERT_EQ(pages.size(), 2u) << "one check to a page";
    for (size_t i = 0; i < pages.size(); ++i) {
      EXPECT_NE(pages[i].find("Prairie Goods Co"), std::string::npos) << "the payee, page " << i + 1;
      EXPECT_NE(pages[i].find(i == 0 ? "Anna Ames" : "Bert Berg"), std::string::npos) << pages[i];
    }
    EXPECT_EQ(stationRows<ChecksFile>({"LastName", "Done"}), (Rows{"Ames|Y", "Berg|Y"})) << "marked printed";
  }
  {
    AcquireFile(ORDERS);
    ORDERS.clear();
    ORDERS.InvoiceNumber = 5001;
    ORDERS.FirstName = "Cora";
    ORDERS.LastName = "Cole";
    ORDERS.Taxable = "N";
    ORDERS.Total.setText("42.00");
    ASSERT_EQ(ORDERS.add(), 0);
    const int64_t order = ORDERS.recordPointer();
    ReleaseFile(ORDERS);
    tag(InvoicesTagTable, {order});
    const std::string pdf = path("invoice.pdf");
    printToPdf("PrintTaggedInvoices", "Letter Invoice", fullPage, pdf);
    EXPECT_EQ(PdfPageSizes(pdf), std::vector<PdfPageSize>{letter});
    const std::vector<std::string> pages = pagesOf(pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("5,001"), std::string::npos) << pages[0];
    EXPECT_NE(pages[0].find("Cora"), std::string::npos) << pages[0];
  }
  {
    std::vector<int64_t> names = addNames({{"Dora", "Dunn", "", "Springfield", "IL", "62701"},
                                           {"Emil", "Eck", "", "Springfield", "IL", "62702"},
                                           {"Fay", "Fox", "", "Springfield", "IL", "62703"}});
    tag(NamesTagTable, names);
    const std::string pdf = path("labels.pdf");
    // The label sheet (where it opens) chosen by typing the start of its name.
    printToPdf(
        "PrintLabelsByFirstName", kLabelSheet,
        [&](ui::Window& w) {
          type(QStringLiteral("Letter 3"));
          click(w, definitions::Print);
        },
        pdf);
    EXPECT_EQ(PdfPageSizes(pdf), std::vector<PdfPageSize>{letter});
    const std::vector<std::string> pages = pagesOf(pdf);
    ASSERT_EQ(pages.size(), 1u);
    for (const char* name : {"Dora Dunn", "Emil Eck", "Fay Fox"})
      EXPECT_NE(pages[0].find(name), std::string::npos) << pages[0];
    // The report opens on the sheet it used last.
    const std::string again = path("labels-again.pdf");
    printToPdf("PrintLabelsByFirstName", kLabelSheet, pressPrint, again);
    EXPECT_EQ(PdfPageSizes(again), std::vector<PdfPageSize>{letter});
  }
}

// A new user with no print service prints a list report and a check as the
// windows offer: the default button everywhere, the one print dialog with the
// PDF file the only choice and its file offered in the documents folder,
// named after the report.
class NewUserPrintsToPdf : public PrintToPdf {
 protected:
  void SetUp() override {
    PrintToPdf::SetUp();
    if (IsSkipped()) return;
    // A home of the test's own, with the documents folder a desktop makes.
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"})
      if (const char* value = std::getenv(name)) saved_[name] = value;
    std::filesystem::create_directories(dir_ / "home" / "Documents");
    ::setenv("HOME", (dir_ / "home").c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
  }
  void TearDown() override {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"})
      if (auto it = saved_.find(name); it != saved_.end())
        ::setenv(name, it->second.c_str(), 1);
      else
        ::unsetenv(name);
    PrintToPdf::TearDown();
  }
  std::filesystem::path documents() const { return dir_ / "home" / "Documents"; }

  // What the print dialog showed before the user pressed Enter on it.
  struct Shown {
    std::vector<std::string> choices;
    std::string title, current, file, copies;
  };
  // Runs `steps` with every print dialog answered by its default button.
  std::vector<Shown> printWithDefaults(std::vector<Step> steps, const std::function<void()>& start) {
    std::vector<Shown> shown;
    QTimer dialogWatch;
    QObject::connect(&dialogWatch, &QTimer::timeout, [&] {
      QWidget* d = QApplication::activeModalWidget();
      if (!d || d->objectName() != QStringLiteral("printerDialog") || !d->isVisible() || !d->isActiveWindow()) return;
      Shown seen;
      seen.title = d->windowTitle().toStdString();
      auto* printers = d->findChild<QComboBox*>(QStringLiteral("printer"));
      for (int i = 0; printers && i < printers->count(); ++i)
        seen.choices.push_back(printers->itemText(i).toStdString());
      if (printers) seen.current = printers->currentText().toStdString();
      if (auto* file = d->findChild<QLineEdit*>(QStringLiteral("file"))) seen.file = file->text().toStdString();
      if (auto* copies = d->findChild<QSpinBox*>(QStringLiteral("copies"))) seen.copies = copies->text().toStdString();
      shown.push_back(seen);
      dialogWatch.stop();
      keepScreen(d, "print_dialog_" + std::to_string(++kept_));
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, Qt::Key_Return);
      dialogWatch.start(50);
    });
    dialogWatch.start(50);
    play(std::move(steps), start);
    dialogWatch.stop();
    return shown;
  }
  void expectOneDialogOffering(const std::vector<Shown>& shown, const std::string& file) {
    ASSERT_EQ(shown.size(), 1u) << "the one print dialog";
    EXPECT_EQ(shown[0].title, "Print") << "the one title of the print dialog";
    EXPECT_EQ(shown[0].choices, std::vector<std::string>{"PDF file"});
    EXPECT_EQ(shown[0].current, "PDF file");
    EXPECT_EQ(shown[0].file, (documents() / file).string());
    EXPECT_EQ(shown[0].copies, "1");
  }

 private:
  std::map<std::string, std::string> saved_;  // the environment the test changed
  int kept_ = 0;                              // print dialogs kept as pictures
};

TEST_F(NewUserPrintsToPdf, TheRegisterTheNamesReportAndACheckGoThroughTheOneDialog) {
  auto enter = [&](ui::Window&) { key(Qt::Key_Return); };
  // A list report viewed first, as the destination window proposes, and
  // printed from its preview.
  auto viewedThenPrinted = [&](const char* report) {
    SCOPED_TRACE(report);
    return printWithDefaults({{"ReportDestination", enter},
                              {"PrintPreview", [&](ui::Window& w) { click(w, preview::PrintButton); }},
                              {"PrintPreview/PrintWindow", enter}},
                             [&] { CallProcedure(report); });
  };
  {
    const int64_t check = addCheck("Anna", "Ames", "1001", "Y");
    tag(PrintedChecksTagTable, {check});
    expectOneDialogOffering(viewedThenPrinted("PrintCheckRegister"), "Check Register.pdf");
    const std::vector<std::string> pages = pagesOf((documents() / "Check Register.pdf").string());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("1001"), std::string::npos) << pages[0];
  }
  {
    tag(NamesTagTable, addNames({{"Dora", "Dunn", "", "Springfield", "IL", "62701"}}));
    expectOneDialogOffering(viewedThenPrinted("PrintTaggedNames"), "Report By Search Selection.pdf");
    const std::vector<std::string> pages = pagesOf((documents() / "Report By Search Selection.pdf").string());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("Dunn"), std::string::npos) << pages[0];
  }
  {
    const int64_t check = addCheck("Bert", "Berg", "1002");
    tag(ChecksToPrintTagTable, {check});
    // The check stock the definitions window opens on, chosen by Enter; then
    // Enter on the print dialog, Yes (the default) to the preview, its Print,
    // and the default buttons after.
    const std::vector<Shown> shown = printWithDefaults({{"BrowseDynaLbls", enter},
                                                        {"message", {}, "Yes"},
                                                        {"PrintPreview",
                                                         [&](ui::Window& w) {
                                                           keepScreen(frame(w), "check_preview");
                                                           expectWholePageAtScreensHeight(w);
                                                           click(w, preview::PrintButton);
                                                         }},
                                                        {"PrintPreview/PrintWindow", enter},
                                                        {"ReportPreviewKit", enter}},
                                                       [] { CallProcedure("PrintTaggedChecks"); });
    expectOneDialogOffering(shown, "Checks.pdf");
    const std::vector<std::string> pages = pagesOf((documents() / "Checks.pdf").string());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("Bert Berg"), std::string::npos) << pages[0];
    EXPECT_EQ(stationRows<ChecksFile>({"LastName", "Done"}), (Rows{"Ames|Y", "Berg|Y"})) << "marked printed";
  }
}

// Cancel in the print dialog that the preview's Print opened goes back to the
// preview, which prints from there the next time.
TEST_F(NewUserPrintsToPdf, CancelInThePrintDialogGoesBackToThePreview) {
  tag(PrintedChecksTagTable, {addCheck("Anna", "Ames", "1001", "Y")});
  int dialogs = 0;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QWidget* d = QApplication::activeModalWidget();
    if (!d || d->objectName() != QStringLiteral("printerDialog") || !d->isVisible() || !d->isActiveWindow()) return;
    auto* buttons = d->findChild<QDialogButtonBox*>();
    if (!buttons) {
      ADD_FAILURE() << "the print dialog has no buttons";
      d->close();
      return;
    }
    // The first is cancelled, the second taken as it opens.
    QTest::mouseClick(buttons->button(dialogs++ == 0 ? QDialogButtonBox::Cancel : QDialogButtonBox::Ok),
                      Qt::LeftButton);
  });
  watch.start(50);
  auto enter = [&](ui::Window&) { key(Qt::Key_Return); };
  int previews = 0;
  auto print = [&](ui::Window& w) {
    ++previews;
    click(w, preview::PrintButton);
  };
  play({{"ReportDestination", enter},
        {"PrintPreview", print},
        {"PrintPreview/PrintWindow", enter},
        {"PrintPreview", print},
        {"PrintPreview/PrintWindow", enter}},
       [] { CallProcedure("PrintCheckRegister"); });
  watch.stop();
  EXPECT_EQ(dialogs, 2);
  EXPECT_EQ(previews, 2) << "the preview was not there after the Cancel";
  const std::vector<std::string> pages = pagesOf((documents() / "Check Register.pdf").string());
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find("1001"), std::string::npos) << pages[0];
}

// A new user adds "Élodie" and "Ødegaard" among plain names: each sorts with
// its base letter in the list, is found by typing its first letters into the
// locator, and prints on the mailing labels by last name, in that order and
// spelled as typed.
TEST_F(NewUserPrintsToPdf, AccentedNamesSortLocateAndPrintWithTheirBaseLetters) {
  namespace list = win::BrowseMAIL;
  namespace form = win::UpdateMAIL;
  addNames({{"Edgar", "Dahl", "", "Peoria", "IL", "61602"},
            {"Eliza", "Olsen", "", "Peoria", "IL", "61602"},
            {"Emil", "Nash", "", "Peoria", "IL", "61602"},
            {"Oscar", "Ortiz", "", "Peoria", "IL", "61602"}});
  // The list's names as shown, top to bottom, and the one highlighted.
  auto shownNames = [&](ui::Window& w) {
    std::vector<std::string> out;
    auto* view = dynamic_cast<ui::qt::ListView*>(widget(w, list::List));
    if (!view) return out;
    for (const ui::qt::ListRow& row : view->rows())
      out.push_back((row.cells.value(1).trimmed() + " " + row.cells.value(2).trimmed()).toStdString());
    return out;
  };
  auto highlighted = [&](ui::Window& w) {
    auto* view = dynamic_cast<ui::qt::ListView*>(widget(w, list::List));
    const std::vector<std::string> names = shownNames(w);
    const int row = view ? view->selected() : 0;
    return row >= 1 && row <= static_cast<int>(names.size()) ? names[static_cast<size_t>(row) - 1] : std::string();
  };
  auto addName = [&](const QString& first, const QString& last) {
    return std::vector<Step>{{"BrowseMAIL", [&](ui::Window& w) { click(w, list::Insert); }},
                             {"UpdateMAIL", [&, first, last](ui::Window& w) {
                                click(w, form::MAI_FirstName);
                                type(first);
                                click(w, form::MAI_LastName);
                                type(last);
                                click(w, form::OK);
                              }}};
  };
  // The user's clicks on a tab of the list's sheet, and the locator typed into, then Tab.
  auto chooseTab = [&](ui::Window& w, int index) {
    auto* sheet = dynamic_cast<ui::qt::SheetWidget*>(widget(w, list::Sheet));
    ASSERT_NE(sheet, nullptr);
    const QPoint at = sheet->tabArea(index).center();
    QWidget* tabs = sheet->childAt(at);
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->mapFrom(sheet, at));
  };
  auto locate = [&](ui::Window& w, int entry, const QString& typed) {
    click(w, entry);
    key(Qt::Key_A, Qt::ControlModifier);
    type(typed);
    key(Qt::Key_Tab);
  };
  std::vector<std::string> byFirst, byLast;
  std::string foundElodie, foundOdegaard, foundO;
  std::vector<Step> steps = addName(QStringLiteral("Élodie"), QStringLiteral("Dupont"));
  for (Step& s : addName(QStringLiteral("Lars"), QStringLiteral("Ødegaard"))) steps.push_back(std::move(s));
  auto onList = [&](std::function<void(ui::Window&)> act) { steps.push_back({"BrowseMAIL", std::move(act)}); };
  onList([&](ui::Window& w) {
    byFirst = shownNames(w);
    locate(w, list::MAI_FirstName, QStringLiteral("Élo"));
  });
  onList([&](ui::Window& w) {
    foundElodie = highlighted(w);
    chooseTab(w, 1);
  });
  onList([&](ui::Window& w) {
    byLast = shownNames(w);
    locate(w, list::MAI_LastName, QStringLiteral("Ød"));
  });
  onList([&](ui::Window& w) {
    foundOdegaard = highlighted(w);
    chooseTab(w, 0);  // away and back: the plain letter found from the top
  });
  onList([&](ui::Window& w) { chooseTab(w, 1); });
  onList([&](ui::Window& w) { locate(w, list::MAI_LastName, QStringLiteral("o")); });
  onList([&](ui::Window& w) {
    foundO = highlighted(w);
    keepScreen(frame(w), "names_accented");
    click(w, list::Close);
  });
  play(std::move(steps), [] { CallProcedure("BrowseMAIL"); });
  EXPECT_EQ(byFirst, (std::vector<std::string>{"Edgar Dahl", "Eliza Olsen", "Élodie Dupont", "Emil Nash",
                                               "Lars Ødegaard", "Oscar Ortiz"}));
  EXPECT_EQ(byLast, (std::vector<std::string>{"Edgar Dahl", "Élodie Dupont", "Emil Nash", "Lars Ødegaard",
                                              "Eliza Olsen", "Oscar Ortiz"}));
  EXPECT_EQ(foundElodie, "Élodie Dupont");
  EXPECT_EQ(foundOdegaard, "Lars Ødegaard");
  EXPECT_EQ(foundO, "Lars Ødegaard") << "a plain O finds the Ø that sorts first among the O's";

  // Every name tagged, the labels by last name printed as the windows offer.
  AcquireFile(MAIL);
  std::vector<int64_t> everyName;
  EXPECT_EQ(MAIL.setRecordOrder(), 0);
  while (MAIL.next() == 0) everyName.push_back(MAIL.recordPointer());
  ReleaseFile(MAIL);
  tag(NamesTagTable, everyName);
  std::vector<Step> printing{{"LabelSortWindow", [&](ui::Window& w) { click(w, win::LabelSortWindow::ByFirstName); }}};
  for (Step& s : printSteps([&](ui::Window& w) { click(w, definitions::Print); }, nullptr, false))
    printing.push_back(std::move(s));
  const std::vector<Shown> shown = printWithDefaults(std::move(printing), [] { CallProcedure("LabelSortWindow"); });
  ASSERT_EQ(shown.size(), 1u) << "the one print dialog";
  const std::vector<std::string> pages = pagesOf(shown[0].file);
  ASSERT_EQ(pages.size(), 1u);
  size_t last = 0;
  for (const char* name : {"Edgar Dahl", "Élodie Dupont", "Emil Nash", "Lars Ødegaard", "Eliza Olsen", "Oscar Ortiz"}) {
    const size_t at = pages[0].find(name);
    EXPECT_NE(at, std::string::npos) << name << " in:\n" << pages[0];
    if (at == std::string::npos) continue;
    EXPECT_GE(at, last) << name << " out of its place in:\n" << pages[0];
    last = at;
  }
}

// A logo of 200 x 120 pixels on a new user's blank check, read back from the
// PDF: drawn whole inside its half-inch square, as wide as the square and
// three fifths as high: its shape kept.
TEST_F(NewUserPrintsToPdf, ALogoOnABlankCheckKeepsItsShapeInItsBox) {
  addRecords(BLANK, std::vector<int>{1}, [](int) {
    BLANK.FirstName = "Anna";
    BLANK.LastName = "Lee";
    BLANK.CheckName = "Anna Lee";
    BLANK.BankName = "Prairie State Bank";
    BLANK.CheckNumber = "1001";
    BLANK.Transit = "071000013";
    BLANK.AccountNumber = "12-345";
    BLANK.Photograph.setText(MakePictureFile(PictureKind::Bmp, 200, 120));
  });
  auto enter = [&](ui::Window&) { key(Qt::Key_Return); };
  const std::vector<Shown> shown = printWithDefaults({{"BrowseDynaLbls", enter},
                                                      {"message", {}, "Yes"},
                                                      {"PrintPreview",
                                                       [&](ui::Window& w) {
                                                         keepScreen(frame(w), "blank_check_logo_preview");
                                                         click(w, preview::PrintButton);
                                                       }},
                                                      {"PrintPreview/PrintWindow", enter},
                                                      {"ReportPreviewKit", enter}},
                                                     [] { CallProcedure("PrintBlankChecks3Up"); });
  ASSERT_EQ(shown.size(), 1u) << "the one print dialog";
  // The first page at 200 dots to the inch: where the logo's red and blue lie.
  constexpr int kDpi = 200;
  const std::string prefix = path("logo");
  const std::vector<std::string> render{"pdftoppm", "-r", std::to_string(kDpi), "-png",        "-f",  "1",
                                        "-l",       "1",  "-singlefile",        shown[0].file, prefix};
  std::string said;
  ASSERT_EQ(runCommand(render, &said, std::chrono::seconds(30)), 0) << said;
  const QImage page(QString::fromStdString(prefix + ".png"));
  ASSERT_FALSE(page.isNull());
  QRect logo;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      const QColor c = page.pixelColor(x, y);
      const bool red = c.red() > 200 && c.green() < 80 && c.blue() < 80;
      const bool blue = c.blue() > 200 && c.green() < 80 && c.red() < 80;
      if (red || blue) logo |= QRect(x, y, 1, 1);
    }
  ASSERT_FALSE(logo.isEmpty()) << "no logo on the page";
  const double width = static_cast<double>(logo.width()) / kDpi, height = static_cast<double>(logo.height()) / kDpi;
  EXPECT_NEAR(width / height, 200.0 / 120.0, 0.06) << logo.width() << " x " << logo.height() << " px";
  EXPECT_NEAR(width, 0.5, 0.015) << "as wide as its box";
  EXPECT_NEAR(height, 0.3, 0.015) << "three fifths of its box's height";
}

// A new user with a print service prints a check to the PDF file, then the
// next check to the print service's printer, then a third: each print dialog
// opens on what the user chose the time before, and says plainly, while the
// PDF file is chosen, that nothing goes to a printer.
class NewUserPrintsThroughThePrintService : public NewUserPrintsToPdf {
 protected:
  void SetUp() override {
    NewUserPrintsToPdf::SetUp();
    if (IsSkipped()) return;
    cupsSetServer(nullptr);
    if (!cups_.start({{kQueue}})) GTEST_SKIP() << cups_.whyNot();
    report::PrinterTarget::instance().setBackend(report::makeCupsPrintBackend());
  }
  static constexpr const char* kQueue = "Tolve_PDF";

  // What a print dialog opened on, and whether it said the pages go to a file.
  struct Opened {
    std::string current;
    bool saysFile = false;
    friend bool operator==(const Opened&, const Opened&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Opened& o) {
      return os << o.current << (o.saysFile ? " (says: to a file)" : "");
    }
  };
  // A check printed as a new user does (the definition and preview as they
  // open), `choice` picked in the print dialog; what the dialog opened on.
  Opened printCheck(const std::string& last, const std::string& number, const std::string& choice) {
    SCOPED_TRACE(choice);
    tag(ChecksToPrintTagTable, {addCheck("Anna", last, number)});
    Opened opened;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      QWidget* d = QApplication::activeModalWidget();
      if (!d || d->objectName() != QStringLiteral("printerDialog") || !d->isVisible() || !d->isActiveWindow()) return;
      watch.stop();
      auto* printers = d->findChild<QComboBox*>(QStringLiteral("printer"));
      auto* toFile = d->findChild<QLabel*>(QStringLiteral("toFile"));
      auto* buttons = d->findChild<QDialogButtonBox*>();
      if (!printers || !toFile || !buttons) {
        ADD_FAILURE() << "the print dialog lacks its printer list, its line on the file or its buttons";
        d->close();
        return;
      }
      opened = {printers->currentText().toStdString(), toFile->isVisible()};
      keepScreen(d, "print_dialog_on_" + opened.current);
      // The user picks the choice from the list.
      printers->setFocus();
      while (printers->currentText().toStdString() != choice && printers->currentIndex() + 1 < printers->count())
        QTest::keyClick(printers, Qt::Key_Down);
      while (printers->currentText().toStdString() != choice && printers->currentIndex() > 0)
        QTest::keyClick(printers, Qt::Key_Up);
      EXPECT_EQ(printers->currentText().toStdString(), choice);
      EXPECT_EQ(toFile->isVisible(), choice == "PDF file") << "the line on the file while it is chosen";
      QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    watch.start(50);
    auto enter = [&](ui::Window&) { key(Qt::Key_Return); };
    play({{"BrowseDynaLbls", enter},
          {"message", {}, "Yes"},
          {"PrintPreview", [&](ui::Window& w) { click(w, preview::PrintButton); }},
          {"PrintPreview/PrintWindow", enter},
          {"ReportPreviewKit", enter}},
         [] { CallProcedure("PrintTaggedChecks"); });
    watch.stop();
    return opened;
  }

  CupsServer cups_;
};

TEST_F(NewUserPrintsThroughThePrintService, EachPrintDialogOpensOnTheChoiceMadeBefore) {
  // The first dialog opens on the print service's default printer.
  EXPECT_EQ(printCheck("Ames", "1001", "PDF file"), (Opened{kQueue, false}));
  EXPECT_NE(PdfText((documents() / "Checks.pdf").string()).find("Anna Ames"), std::string::npos);
  EXPECT_EQ(printCheck("Berg", "1002", kQueue), (Opened{"PDF file", true}));
  const std::optional<report::JobSent> job = report::PrinterTarget::instance().lastJob();
  ASSERT_TRUE(job && job->printer == kQueue && job->id > 0) << "the second check went to the print service";
  ASSERT_TRUE(cups_.waitForJob(job->id)) << cups_.whyNot();
  EXPECT_NE(PdfText(cups_.outputOf(kQueue)).find("Anna Berg"), std::string::npos);
  EXPECT_EQ(printCheck("Cole", "1003", kQueue), (Opened{kQueue, false}));
  EXPECT_EQ(stationRows<ChecksFile>({"LastName", "Done"}), (Rows{"Ames|Y", "Berg|Y", "Cole|Y"}));
}

// Copies are asked once, in the print dialog: two copies of two checks on
// the PDF file (which makes no copies itself) are each page twice, not
// collated, and no window after the preview asks again.
TEST_F(PrintToPdf, CopiesChosenInTheDialogAreThePrintedCopies) {
  addFullPage();
  tag(ChecksToPrintTagTable, {addCheck("Anna", "Ames", "1001"), addCheck("Bert", "Berg", "1002")});
  const std::string pdf = path("two-copies.pdf");
  PrinterDialogAnswer answer(*this, pdf, 2);
  std::vector<Step> steps = printSteps(
      [&](ui::Window& w) {
        type(QStringLiteral("Full"));
        click(w, definitions::Print);
      },
      nullptr, true);
  // The window after the preview asks where the pages go, not how many.
  steps.back().act = [this](ui::Window& w) {
    keepScreen(frame(w), "report_preview_kit");
    for (int n : w.order())
      EXPECT_EQ(qobject_cast<QSpinBox*>(widget(w, n)), nullptr) << "copies asked again: " << w.control(n)->use;
    click(w, kit::KitOk);
  };
  play(steps, [] { CallProcedure("PrintTaggedChecks"); });
  expectOneDialogOfferingThePdfFile();
  const std::vector<std::string> pages = pagesOf(pdf);
  ASSERT_EQ(pages.size(), 4u) << "two copies of two checks";
  for (size_t i = 0; i < pages.size(); ++i)
    EXPECT_NE(pages[i].find(i < 2 ? "Anna Ames" : "Bert Berg"), std::string::npos) << "page " << i + 1;
  EXPECT_EQ(stationRows<ChecksFile>({"LastName", "Done"}), (Rows{"Ames|Y", "Berg|Y"})) << "marked printed once";
}

// A new user prints a check style, a reprint and the order shipping labels
// from the definitions window as it opens (the highlighted definition, the
// Print button): each opens on a definition whose label holds its face. A
// card definition chosen by hand instead is refused with both sizes and the
// window stays: nothing prints and nothing is posted.
TEST_F(PrintToPdf, ANewUsersDefinitionHoldsEachFaceAndACardDefinitionIsRefused) {
  addCheck("Anna", "Ames", "1001");
  addCheck("Bert", "Berg", "1002");
  tag(PrintedChecksTagTable, {addCheck("Cara", "Cole", "1000", "Y")});
  AcquireFile(ORDERS);
  ORDERS.clear();
  ORDERS.InvoiceNumber = 5001;
  ORDERS.FirstName = "Dale";
  ORDERS.LastName = "Dunn";
  ORDERS.Address = "4 Elm Street";
  ORDERS.City = "Peoria";
  ORDERS.State = "IL";
  ORDERS.Zip = "61602";
  ASSERT_EQ(ORDERS.add(), 0);
  tag(InvoicesTagTable, {ORDERS.recordPointer()});
  ReleaseFile(ORDERS);

  const PdfPageSize letter{8.5, 11};
  const struct {
    const char* report;
    std::string opensOn, refusal;
    std::vector<std::string> pages;  // what each page shows
  } cases[] = {
      {"PrintChecksStyle2",
       "Letter Three Checks 8.25 x 3.5",
       "Letter 10 Cards 3.5 x 2 holds labels of 3.5 x 2 in; a check needs 8.25 x 3.385 in.",
       {"Anna Ames|Bert Berg"}},
      {"ReprintTaggedChecks",
       "Letter Check With Stubs",
       "Letter 10 Cards 3.5 x 2 holds labels of 3.5 x 2 in; a check needs 8.25 x 10.24 in.",
       {"Cara Cole"}},
      {"PrintOrderShippingLabels",
       "Letter 6 Shipping Labels 4 x 3.33",
       "Letter 10 Cards 3.5 x 2 holds labels of 3.5 x 2 in; a shipping label needs 2.573 x 2.384 in.",
       {"Dale|Dunn|4 Elm Street|Peoria|IL 61602"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    const Rows checksBefore = stationRows<ChecksFile>({"LastName", "Done"});
    // The cards chosen by hand: refused, the window stays, then closed.
    std::string highlighted;
    messages.clear();
    play({{"BrowseDynaLbls",
           [&](ui::Window& w) {
             type(QStringLiteral("Letter 1"));
             click(w, definitions::Print);
           }},
          {"message", {}, "OK"},
          {"BrowseDynaLbls", [&](ui::Window& w) { click(w, definitions::Close); }}},
         [&] { CallProcedure(c.report); });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].substr(0, messages[0].find('\n')), c.refusal);
    EXPECT_EQ(stationRows<ChecksFile>({"LastName", "Done"}), checksBefore) << "nothing posted";

    // As it opens: printed, each page showing what it should.
    const std::string pdf = path(std::string(c.report) + ".pdf");
    printToPdf(
        c.report, c.opensOn, [&](ui::Window& w) { click(w, definitions::Print); }, pdf);
    EXPECT_EQ(PdfPageSizes(pdf), std::vector<PdfPageSize>(c.pages.size(), letter));
    const std::vector<std::string> pages = pagesOf(pdf);
    ASSERT_EQ(pages.size(), c.pages.size());
    for (size_t p = 0; p < pages.size(); ++p) {
      std::string expected = c.pages[p];
      for (size_t at = 0, end; at <= expected.size(); at = end + 1) {
        end = std::min(expected.find('|', at), expected.size());
        const std::string shown = expected.substr(at, end - at);
        EXPECT_NE(pages[p].find(shown), std::string::npos) << shown << " on page " << p + 1 << ":\n" << pages[p];
      }
    }
  }
  EXPECT_EQ(stationRows<ChecksFile>({"LastName", "Done"}), (Rows{"Ames|Y", "Berg|Y", "Cole|Y"}));
}

// Monthly drafts posted through the check form's "Post Monthly Draft" and
// printed from the drafts list are no checks to print: Post And Print Checks
// neither lists nor totals them, and "Print All Checks" prints the one check
// alone, as a new user meets the windows (the default definition, the
// default buttons).
TEST_F(PrintToPdf, PostedAndPrintedDraftsAreNeitherListedNorTotalledNorPrintedWithTheChecks) {
  addDraftClient();
  addRecords(CHECKS, std::vector<int>{1}, [](int) {
    CHECKS.FirstName = "Bert";
    CHECKS.LastName = "Berg";
    CHECKS.CheckName = "Bert Berg";
    CHECKS.CheckNumber = "2001";
    CHECKS.Amount.setText("20.00");
    CHECKS.Transit = "071000013";
    CHECKS.AccountNumber = "12345678";
  });
  // The checks list as shown: each row's names, and the total.
  auto expectChecksListed = [](ui::Window& w, const std::vector<std::string>& names, const std::string& total) {
    std::vector<std::string> rows;
    ui::ListSource* list = w.listSource(checks::List);
    for (int r = 1; list && r <= list->rows(); ++r)
      rows.push_back(std::string(text::trim(list->cell(r, 2))) + " " + std::string(text::trim(list->cell(r, 3))));
    EXPECT_EQ(rows, names);
    EXPECT_EQ(text::trim(w.property(checks::Loc_ChecksToPrintTotal, ui::PropScreenText)), total);
  };
  // Posted: two drafts of Nina's through the check form.
  std::vector<Step> posting;
  for (int i = 0; i < 2; ++i) {
    posting.push_back({"PostChecks", [this](ui::Window& w) { click(w, checks::Insert); }});
    posting.push_back({"UpdateChecks", [this](ui::Window& w) { click(w, checkForm::PostMonthlyDraft); }});
    posting.push_back({"PostMonthlyDrafts", [this](ui::Window& w) { click(w, draftClients::Select); }});
    posting.push_back({"UpdateChecks", [this](ui::Window& w) { click(w, checkForm::OK); }});
  }
  posting.push_back({"PostChecks", [&](ui::Window& w) {
                       expectChecksListed(w, {"Bert Berg"}, "$20.00");
                       click(w, checks::Close);
                     }});
  play(posting, [] { CallProcedure("PostChecks"); });
  // Printed from the drafts list, from 7001.
  {
    const std::string pdf = path("drafts.pdf");
    PrinterDialogAnswer answer(*this, pdf);
    std::vector<Step> steps{{"MonthlyDrafts",
                             [this](ui::Window& w) {
                               click(w, drafts::TagAll);
                               click(w, drafts::PrintTagged);
                             }},
                            {"EnterCheckNumber", [this](ui::Window& w) {
                               click(w, startNumber::Glo_LastCheckNumber);
                               key(Qt::Key_A, Qt::ControlModifier);
                               type(QStringLiteral("7001"));
                               click(w, startNumber::Continue);
                             }}};
    for (Step& s : printSteps([this](ui::Window& w) { click(w, definitions::Print); }, nullptr, true))
      steps.push_back(std::move(s));
    steps.push_back({"MonthlyDrafts", [this](ui::Window& w) { click(w, drafts::Close); }});
    play(steps, [] { CallProcedure("MonthlyDrafts"); });
    expectOneDialogOfferingThePdfFile();
    const std::vector<std::string> pages = pagesOf(pdf);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pages[0].find("7001"), std::string::npos) << pages[0];
    EXPECT_NE(pages[1].find("7002"), std::string::npos) << pages[1];
  }
  EXPECT_EQ(stationRows<ChecksFile>({"LastName", "X2", "Done"}), (Rows{"Berg||", "Smith|11|", "Smith|11|"}));
  // The checks list again, and every check printed in style 1.
  {
    const std::string pdf = path("checks.pdf");
    PrinterDialogAnswer answer(*this, pdf);
    std::vector<Step> steps{{"PostChecks",
                             [&](ui::Window& w) {
                               expectChecksListed(w, {"Bert Berg"}, "$20.00");
                               click(w, checks::PrintAll);
                             }},
                            {"PrintChecksAllsForm", [this](ui::Window& w) { click(w, styles::Style1); }}};
    for (Step& s : printSteps([this](ui::Window& w) { click(w, definitions::Print); }, nullptr, true))
      steps.push_back(std::move(s));
    steps.push_back({"PostChecks", [&](ui::Window& w) {
                       expectChecksListed(w, {}, "$0.00");
                       click(w, checks::Close);
                     }});
    play(steps, [] { CallProcedure("PostChecks"); });
    expectOneDialogOfferingThePdfFile();
    const std::vector<std::string> pages = pagesOf(pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("Bert Berg"), std::string::npos) << pages[0];
    EXPECT_EQ(pages[0].find("Nina Smith"), std::string::npos) << pages[0];
  }
  EXPECT_EQ(stationRows<ChecksFile>({"LastName", "X2", "Done"}), (Rows{"Berg||Y", "Smith|11|", "Smith|11|"}));
}

}  // namespace
}  // namespace tolve::testing

// What the X keyboard does to what is typed, on a real display: Alt with any
// letter never types into a field (it moves to the field its key names, or
// does nothing), in the names form, the starting-number window and the check
// form; and an amount too large for its field is said, and stays as typed for
// correction instead of becoming $0.00.
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <fstream>
#include <functional>
#include <map>

#include "app/procedures.h"
#include "platform/ui/qt/list_view.h"
#include "platform/values/text.h"
#include "tests/desktop/desktop_fixture.h"
#include "windows/BrowseDynaLbls.h"
#include "windows/EnterCheckNumber.h"
#include "windows/Import.h"
#include "windows/PostChecks.h"
#include "windows/SelectClient.h"
#include "windows/UpdateChecks.h"
#include "windows/UpdateDynaLbls.h"

namespace tolve::testing {
namespace {

namespace checkList = win::PostChecks;
namespace checkForm = win::UpdateChecks;
namespace startNumber = win::EnterCheckNumber;

// Counts the keys pressed with Alt that reach the program's widgets.
class AltKeys : public QObject {
 public:
  int seen = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::KeyPress && qobject_cast<QWidget*>(o) &&
        (static_cast<QKeyEvent*>(e)->modifiers() & Qt::AltModifier))
      ++seen;
    return false;
  }
};

class EntryKeys : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped()) return;
    RegisterProgramProcedures(registry);
  }
  // Alt with every letter from a to z, from the X keyboard to the window that
  // has it; back once the program has had each one.
  void altWithEveryLetter() {
    AltKeys counter;
    qApp->installEventFilter(&counter);
    std::vector<std::string> keys{"xdotool", "key", "--clearmodifiers"};
    for (char c = 'a'; c <= 'z'; ++c) keys.push_back(std::string("alt+") + c);
    EXPECT_EQ(runCommand(keys), 0) << "xdotool";
    EXPECT_TRUE(waitUntil([&] { return counter.seen >= 26; }, std::chrono::seconds(10)))
        << counter.seen << " of the 26 keys came";
    qApp->removeEventFilter(&counter);
  }
  // What every field of the window shows: its entries' texts and its drop lists' choices.
  std::map<int, QString> shown(ui::Window& w) {
    std::map<int, QString> out;
    for (int n : w.order()) {
      if (auto* e = qobject_cast<QLineEdit*>(widget(w, n))) out[n] = e->text();
      if (auto* c = qobject_cast<QComboBox*>(widget(w, n))) out[n] = c->currentText();
    }
    return out;
  }
  // Types `text` into the entry `control`, as a user clicking into it does.
  void typeInto(ui::Window& w, int control, const QString& text) {
    click(w, control);
    type(text);
  }
  // From the list `list` (its Insert and Close buttons), a new record's form
  // `form` where `act` is done; then Esc, and Yes to leaving it unsaved.
  void inANewForm(const std::string& list, int insert, int close, const std::string& form,
                  const std::function<void(ui::Window&)>& act) {
    play({{list, [&](ui::Window& w) { click(w, insert); }},
          {form,
           [&](ui::Window& w) {
             act(w);
             key(Qt::Key_Escape);
           }},
          {"message", {}, "Yes"},
          {list, [&](ui::Window& w) { click(w, close); }}},
         [&] { CallProcedure(list); });
  }
  // Types into the fields, presses Alt with every letter, and expects every field as it was.
  void noLetterTypes(ui::Window& w, const std::vector<std::pair<int, QString>>& typed) {
    for (const auto& [control, text] : typed) typeInto(w, control, text);
    const std::map<int, QString> before = shown(w);
    for (const auto& [control, text] : typed) EXPECT_EQ(before.at(control), text) << "control " << control;
    altWithEveryLetter();
    const std::map<int, QString> after = shown(w);
    for (const auto& [control, text] : before)
      EXPECT_EQ(after.at(control), text) << w.name() << ": control " << w.control(control)->use;
  }
};

TEST_F(EntryKeys, AltWithEveryLetterTypesNothingInTheNamesForm) {
  inANewForm("BrowseMAIL", browse::Insert, browse::Close, "UpdateMAIL", [&](ui::Window& w) {
    noLetterTypes(w, {{form::MAI_FirstName, "Gina"},
                      {form::MAI_LastName, "Moss"},
                      {form::MAI_CompanyName, "Acme"},
                      {form::MAI_City, "Joliet"},
                      {form::MAI_Note1, "Call Monday"}});
  });
}

TEST_F(EntryKeys, AltWithEveryLetterTypesNothingInTheStartingNumber) {
  play({{"EnterCheckNumber",
         [&](ui::Window& w) {
           noLetterTypes(w, {{startNumber::Glo_LastCheckNumber, "7001"}});
           click(w, startNumber::Cancel);
         }}},
       [] { CallProcedure("EnterCheckNumber"); });
}

TEST_F(EntryKeys, AltWithEveryLetterTypesNothingInTheCheckForm) {
  inANewForm("PostChecks", checkList::Insert, checkList::Close, "UpdateChecks", [&](ui::Window& w) {
    noLetterTypes(w, {{checkForm::CHE_FirstName, "Mia"},
                      {checkForm::CHE_LastName, "Lopez"},
                      {checkForm::CHE_Transit, "071000013"},
                      {checkForm::CHE_AccountNumber, "123456"},
                      {checkForm::CHE_CheckMemo, "Rent"}});
  });
}

// A name longer than its entry: each character the full entry refuses beeps,
// and what it kept is the entry's width.
TEST_F(EntryKeys, AFullEntryBeepsAtEachCharacterItRefuses) {
  int beeps = -1;
  QString kept;
  inANewForm("BrowseMAIL", browse::Insert, browse::Close, "UpdateMAIL", [&](ui::Window& w) {
    const int before = backend->beeps();
    typeInto(w, form::MAI_LastName, QStringLiteral("Vandenberghe-Oosterhuis"));
    EXPECT_TRUE(waitUntil([&] { return backend->beeps() - before >= 8; }));
    beeps = backend->beeps() - before;
    kept = qobject_cast<QLineEdit*>(widget(w, form::MAI_LastName))->text();
  });
  EXPECT_EQ(kept, QStringLiteral("Vandenberghe-Oo"));
  EXPECT_EQ(beeps, 8);
}

// Alt+T in the check form reaches the transit number its prompt names, not
// the one-character symbol box before it: the digits typed land there.
TEST_F(EntryKeys, AltTReachesTheTransitNumber) {
  std::map<int, QString> after;
  inANewForm("PostChecks", checkList::Insert, checkList::Close, "UpdateChecks", [&](ui::Window& w) {
    const std::map<int, QString> before = shown(w);
    key(Qt::Key_T, Qt::AltModifier);
    type(QStringLiteral("071000013"));
    after = shown(w);
    EXPECT_EQ(after.at(checkForm::CHE_ANSign), before.at(checkForm::CHE_ANSign));
    typeInto(w, checkForm::CHE_AccountNumber, QStringLiteral("123456"));  // the form saves a whole check
  });
  EXPECT_EQ(after.at(checkForm::CHE_Transit), QStringLiteral("071000013"));
}

// Back from Select Client with a client chosen, Enter goes on with the check
// (to the amount left to fill) and never opens the client list again.
TEST_F(EntryKeys, EnterAfterSelectClientNeverOpensTheListAgain) {
  addRecords(MAIL, std::vector<int>{1}, [](int) {
    MAIL.FirstName = "Nina";
    MAIL.LastName = "Smith";
    MAIL.Transit = "071000013";
    MAIL.AccountNumber = "98765";
    MAIL.CheckNumber = "1001";
  });
  int listsOpened = 0;
  bool onAmount = false;
  play({{"PostChecks", [&](ui::Window& w) { click(w, checkList::Insert); }},
        {"UpdateChecks", [&](ui::Window& w) { click(w, checkForm::SelectClient); }},
        {"SelectClient",
         [&](ui::Window& w) {
           ++listsOpened;
           click(w, win::SelectClient::Select);
         }},
        {"UpdateChecks",
         [&](ui::Window& w) {
           EXPECT_TRUE(waitUntil([&] { return widget(w, checkForm::CHE_Amount)->hasFocus(); }));
           onAmount = widget(w, checkForm::CHE_Amount)->hasFocus();
           key(Qt::Key_Return);  // the amount taken as it is: on to OK, which saves
         }},
        {"PostChecks", [&](ui::Window& w) { click(w, checkList::Close); }}},
       [] { CallProcedure("PostChecks"); });
  EXPECT_EQ(listsOpened, 1);
  EXPECT_TRUE(onAmount);
}

// 999999.99 in the check's amount: said when the field is left, naming it by
// its prompt and the largest amount it takes, kept as typed with the focus on
// it, and said again by OK rather than saved as $0.00.
TEST_F(EntryKeys, ATooLargeAmountIsSaidAndKeptAsTyped) {
  auto amountKept = [&](ui::Window& w) {
    auto* amount = qobject_cast<QLineEdit*>(widget(w, checkForm::CHE_Amount));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->text(), QStringLiteral("999999.99"));
    EXPECT_TRUE(amount->hasFocus());
  };
  play({{"PostChecks", [&](ui::Window& w) { click(w, checkList::Insert); }},
        {"UpdateChecks",
         [&](ui::Window& w) {
           click(w, checkForm::CHE_Amount);
           key(Qt::Key_A, Qt::ControlModifier);  // over the $0.00 it shows
           type(QStringLiteral("999999.99"));
           key(Qt::Key_Tab);
         }},
        {"message", {}, "OK"},
        {"UpdateChecks",
         [&](ui::Window& w) {
           amountKept(w);
           click(w, checkForm::OK);
         }},
        {"message", {}, "OK"},
        // Nothing was taken into the check: Esc leaves it without a question.
        {"UpdateChecks",
         [&](ui::Window& w) {
           amountKept(w);
           key(Qt::Key_Escape);
         }},
        {"PostChecks", [&](ui::Window& w) { click(w, checkList::Close); }}},
       [] { CallProcedure("PostChecks"); });
  ASSERT_GE(messages.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_NE(messages[i].find("999999.99"), std::string::npos) << messages[i];
    EXPECT_NE(messages[i].find("Pay Exactly takes at most $99,999.99."), std::string::npos) << messages[i];
  }
}

// Enter presses the default button in the label definitions: in the list
// it opens the highlighted definition, in its form it saves from any field
// (a spin box's included), as a new user with a fresh definitions file meets
// them.
TEST_F(EntryKeys, EnterPressesTheDefaultButtonInTheLabelDefinitions) {
  namespace definitions = win::BrowseDynaLbls;
  namespace definition = win::UpdateDynaLbls;
  std::string opened;
  play({{"BrowseDynaLbls", [&](ui::Window&) { key(Qt::Key_Return); }},
        {"UpdateDynaLbls",
         [&](ui::Window& w) {
           opened = text::trim(w.property(definition::DYN_LabelName, ui::PropScreenText));
           click(w, definition::DYN_LabelWidth);
           key(Qt::Key_A, Qt::ControlModifier);
           type(QStringLiteral("2.75"));
           key(Qt::Key_Return);
         }},
        {"BrowseDynaLbls", [&](ui::Window& w) { click(w, definitions::Close); }}},
       [] { CallProcedure("BrowseDynaLbls"); });
  ASSERT_FALSE(opened.empty()) << "Enter opened no definition";
  AcquireFile(DYNALBLS);
  DYNALBLS.LabelName = opened;
  ASSERT_EQ(DYNALBLS.get(DYNALBLS.LabelNameKey), 0);
  DecimalVariable typed{5, 3};
  typed.setText("2.75");
  EXPECT_EQ(DYNALBLS.LabelWidth.text(), typed.text()) << "saved by Enter";
  ReleaseFile(DYNALBLS);
}

// Alt+T and Alt+U from the X keyboard in the column assignment of an import
// press Auto and Unassign, the buttons whose letters they are: Auto assigns
// the two columns named as fields, Unassign clears the highlighted first one.
TEST_F(EntryKeys, AltTAndAltUPressAutoAndUnassignInTheImport) {
  namespace assignment = win::Import;
  const std::string csv = path("names.csv");
  {
    std::ofstream out(csv, std::ios::binary);
    out << "\"MAI:FirstName\",\"MAI:LastName\"\r\n\"Ann\",\"Lee\"\r\n";
  }
  // The file dialog the import opens with: the file chosen.
  QTimer chooser;
  QObject::connect(&chooser, &QTimer::timeout, [&] {
    if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); d && d->isVisible()) {
      d->selectFile(QString::fromStdString(csv));
      QMetaObject::invokeMethod(d, "accept");
    }
  });
  chooser.start(50);
  auto assigned = [&](ui::Window& w) {
    int n = 0;
    if (auto* list = dynamic_cast<ui::qt::ListView*>(widget(w, assignment::TargetList)))
      for (const ui::qt::ListRow& row : list->rows()) n += row.cells.value(2).trimmed().isEmpty() ? 0 : 1;
    return n;
  };
  // One key from the X keyboard, back once the program has had it.
  auto altKey = [&](const char* k) {
    AltKeys counter;
    qApp->installEventFilter(&counter);
    EXPECT_EQ(runCommand({"xdotool", "key", "--clearmodifiers", k}), 0);
    EXPECT_TRUE(waitUntil([&] { return counter.seen >= 1; })) << k << " did not come";
    qApp->removeEventFilter(&counter);
  };
  int atFirst = -1, afterAuto = -1, afterUnassign = -1;
  play({{"Import",
         [&](ui::Window& w) {
           atFirst = assigned(w);
           altKey("alt+t");
         }},
        {"Import",
         [&](ui::Window& w) {
           afterAuto = assigned(w);
           altKey("alt+u");
         }},
        {"Import",
         [&](ui::Window& w) {
           afterUnassign = assigned(w);
           click(w, assignment::CancelButton);
         }}},
       [] { CallProcedure("Import"); });
  chooser.stop();
  EXPECT_EQ(atFirst, 0);
  EXPECT_EQ(afterAuto, 2) << "Alt+T did not press Auto";
  EXPECT_EQ(afterUnassign, 1) << "Alt+U did not press Unassign";
}

}  // namespace
}  // namespace tolve::testing

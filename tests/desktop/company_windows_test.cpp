// The return-address company task on a real display: the companies list and
// the company form open where their structures put them, counted from the
// window each opens over (not from the screen's corner), and closing them
// leaves the choice of a company open, where the task goes on.
#include "app/procedures.h"
#include "platform/ui/runtime.h"
#include "tests/desktop/desktop_fixture.h"
#include "windows/CompanyName.h"
#include "windows/SelectCompanyEnvelope.h"
#include "windows/UpdateCompany.h"

namespace tolve::testing {
namespace {

class CompanyWindows : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped()) return;
    RegisterProgramProcedures(registry);
    addRecords(COMPANY, std::vector<int>{1}, [](int) { COMPANY.CompanyName = "Acme Supply"; });
  }
  // Where a window's own area is on the screen, and its client area's corner.
  QPoint corner(ui::Window& w) { return backend->client(w)->mapToGlobal(QPoint(0, 0)); }
};

TEST_F(CompanyWindows, TheCompanyListAndFormOpenOverTheChoiceAndLeaveItOpen) {
  QPoint choice, list, listCorner, form;
  QRect listFrame, formFrame;
  ui::qt::DialogUnits du;
  bool backToTheChoice = false;
  play({{"SelectCompanyEnvelope",
         [&](ui::Window& w) {
           choice = corner(w);
           click(w, win::SelectCompanyEnvelope::Add);
         }},
        {"CompanyName",
         [&](ui::Window& w) {
           list = frame(w)->geometry().topLeft();
           listFrame = frame(w)->frameGeometry();
           listCorner = corner(w);
           click(w, win::CompanyName::Insert);
         }},
        {"UpdateCompany",
         [&](ui::Window& w) {
           form = frame(w)->geometry().topLeft();
           formFrame = frame(w)->frameGeometry();
           du = backend->units(w);
           click(w, win::UpdateCompany::Cancel);
         }},
        {"CompanyName", [&](ui::Window& w) { click(w, win::CompanyName::Close); }},
        {"SelectCompanyEnvelope",
         [&](ui::Window& w) {
           backToTheChoice = true;
           click(w, win::SelectCompanyEnvelope::Close);
         }}},
       [] {
         globals().ProcedureRequest = Request::Select;
         CallProcedure("SelectCompanyEnvelope");
       });
  // "Add Your Company Name" at 0, 0 of the choice; "Enter Your Company Name"
  // at 18, 5 of the list (a dialog unit's rounding either way).
  EXPECT_LE((list - choice).manhattanLength(), 4)
      << "list at " << list.x() << "," << list.y() << ", choice at " << choice.x() << "," << choice.y();
  const QPoint offset(du.toPixelsX(18), du.toPixelsY(5));
  EXPECT_LE((form - listCorner - offset).manhattanLength(), 4)
      << "form at " << form.x() << "," << form.y() << ", list's corner at " << listCorner.x() << "," << listCorner.y();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(screen.contains(listFrame)) << "the list is not whole on the screen";
  EXPECT_TRUE(screen.contains(formFrame)) << "the form is not whole on the screen";
  EXPECT_TRUE(backToTheChoice) << "closing the list closed the choice as well";
}

}  // namespace
}  // namespace tolve::testing

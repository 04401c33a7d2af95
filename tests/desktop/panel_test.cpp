// The control panel's right-hand buttons on a real display: each one opens
// its window, or says in a message why it cannot, with a name highlighted.
#include "app/all_in_one.h"
#include "exchange/exchange.h"
#include "tests/desktop/desktop_fixture.h"
#include "windows/AllInOne.h"
#include "windows/Corvane.h"
#include "windows/ImportWindow.h"
#include "windows/Phones.h"

namespace tolve::testing {
namespace {

namespace panel = win::AllInOne;

class Panel : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped()) return;
    RegisterPopupProcedures(registry);
    RegisterExchangeProcedures(registry);
    addNames({{"Anna", "Smith", "", "Peoria", "IL", "61602"}});
    AcquireFile(MAIL);
    ASSERT_EQ(MAIL.setRecordOrder(), 0);
    ASSERT_EQ(MAIL.next(), 0);
    MAIL.EMail = "anna@example.com";
    MAIL.WebSite = "www.example.com";
    ASSERT_EQ(MAIL.put(), 0);
    ReleaseFile(MAIL);
    // A desktop with no program for mail and web links.
    os::setLinkOpenerForTesting([](const std::string&) { return false; });
  }
};

TEST_F(Panel, EachRightHandButtonOpensItsWindowOrSaysWhyItCannot) {
  auto press = [&](int control) { return [this, control](ui::Window& w) { click(w, control); }; };
  play({{"AllInOne", press(panel::DialPhone)},
        {"Phones", press(win::Phones::Close)},
        {"AllInOne", press(panel::SendEMail)},
        {"message", {}, "OK"},
        {"AllInOne", press(panel::WebPage)},
        {"message", {}, "OK"},
        {"AllInOne", press(panel::ImportExport)},
        {"ImportWindow", press(win::ImportWindow::Close)},
        {"AllInOne", press(panel::Corvane)},
        {"Corvane", press(win::Corvane::Close)},
        {"AllInOne", press(panel::ChecksClose)}},
       [] { CallProcedure("AllInOne"); });
  EXPECT_EQ(messages, (std::vector<std::string>{"The link could not be opened.", "The link could not be opened."}));
}

}  // namespace
}  // namespace tolve::testing

// A window beneath the one the user works in, brought forward by the window
// manager (a click on it, its title in the task bar), hands the front back:
// the list already open comes up again with the keyboard, above its caller,
// and the caller's button pressed again opens no second one.
#include <QApplication>
#include <sstream>

#include "app/start_windows.h"
#include "tests/desktop/desktop_fixture.h"
#include "windows/MainMenu.h"

namespace tolve::testing {
namespace {

namespace mainMenu = win::MainMenu;

// The program's X windows from the bottom of the screen's stack to its top,
// as the window manager keeps them.
std::vector<WId> stacking() {
  std::string out;
  runCommand({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"}, &out);
  std::vector<WId> ids;
  const auto hash = out.find('#');
  std::istringstream in(hash == std::string::npos ? std::string() : out.substr(hash + 1));
  for (std::string item; std::getline(in, item, ',');) ids.push_back(std::stoul(item, nullptr, 16));
  return ids;
}

bool above(QWidget* upper, QWidget* lower) {
  const std::vector<WId> ids = stacking();
  const auto u = std::find(ids.begin(), ids.end(), upper->winId()),
             l = std::find(ids.begin(), ids.end(), lower->winId());
  return u != ids.end() && l != ids.end() && u > l;
}

class Front : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped()) return;
    RegisterStartWindows(registry);
    addNames({{"Anna", "Smith", "", "Peoria", "IL", "61602"}});
  }
};

TEST_F(Front, TheListAlreadyOpenComesToTheFrontWhenItsCallerIsChosen) {
  for (const bool minimised : {false, true}) {
    SCOPED_TRACE(minimised ? "the list minimised" : "the main window brought forward");
    QWidget* caller = nullptr;
    QPoint namesButton;
    int listsOpened = 0;
    bool listInFront = false, listHasTheKeyboard = false;
    play({{"MainMenu",
           [&](ui::Window& w) {
             caller = frame(w);
             QWidget* button = widget(w, mainMenu::ToolNames);
             ASSERT_NE(button, nullptr);
             namesButton = button->mapToGlobal(button->rect().center());
             click(w, mainMenu::ToolNames);
           }},
          {"BrowseMAIL",
           [&](ui::Window& w) {
             ++listsOpened;
             QWidget* list = frame(w);
             // The user puts the list away with its minimise button, or brings
             // the main window forward, and presses its Names button again.
             if (minimised) {
               runCommand({"xdotool", "windowminimize", "--sync", std::to_string(list->winId())});
               EXPECT_TRUE(waitUntil([&] { return list->isMinimized(); })) << "the list was not minimised";
             } else {
               runCommand({"xdotool", "windowactivate", "--sync", std::to_string(caller->winId())});
               EXPECT_TRUE(waitUntil([&] { return above(caller, list); }, std::chrono::seconds(3)))
                   << "the main window did not come forward";
             }
             // The pointer may already stand on the button: the new main window
             // opens where the first one was clicked.
             EXPECT_TRUE(clickAt(namesButton));
             listInFront =
                 waitUntil([&] { return !list->isMinimized() && above(list, caller); }, std::chrono::seconds(5));
             listHasTheKeyboard =
                 waitUntil([&] { return QApplication::activeWindow() == list; }, std::chrono::seconds(5));
             click(w, browse::Close);
           }},
          {"MainMenu", [&](ui::Window& w) { frame(w)->close(); }}},
         [] { CallProcedure("MainMenu"); });
    EXPECT_EQ(listsOpened, 1);
    EXPECT_TRUE(listInFront) << "the list stayed behind the main window";
    EXPECT_TRUE(listHasTheKeyboard) << "the list did not get the keyboard back";
  }
}

}  // namespace
}  // namespace tolve::testing

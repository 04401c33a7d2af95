// The program's start as a whole process, as start_bench times it: the
// program as its main runs it (app/program_run.h) in DATA-FOLDER with the
// settings of SETTINGS-FOLDER, its splash clicked away as soon as it is
// shown and its main window closed as soon as it is shown; then the process
// ends as the program's does.
//
//   tolve_start DATA-FOLDER SETTINGS-FOLDER
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "app/program_run.h"
#include "app/start_windows.h"
#include "platform/ui/runtime.h"

namespace {

using namespace tolve;

// Closes its window once the window is shown, as a user's click or close does.
template <class Window>
class ClosedOnceShown : public Window {
 protected:
  ui::AfterEvent HandleEvent() override {
    if (ui::CurrentEvent() == ui::Event::OpenWindow) ui::PostEvent(*this->window(), ui::Event::CloseWindow);
    return Window::HandleEvent();
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || ::chdir(argv[1]) != 0 || ::setenv("TOLVE_CONFIG_DIR", argv[2], 1) != 0) {
    std::fprintf(stderr, "usage: %s DATA-FOLDER SETTINGS-FOLDER\n", argv[0]);
    return 2;
  }
  int qtArgc = 1;
  return RunTolve(qtArgc, argv, [](ui::Registry& registry) {
    registerProcedure<ClosedOnceShown<Splash>>(registry, "Splash");
    registerProcedure<ClosedOnceShown<MainMenu>>(registry, "MainMenu");
  });
}

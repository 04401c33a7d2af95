#pragma once
// The whole program on the Qt backend, as a user starts it: no core dumps,
// the heap kept for reuse, the program's resources and MICR faces, the data
// folder (the current directory), every procedure built so far, then the run
// from the splash to the main window's close. The program's main is this
// call; a program that starts Tolve otherwise (the start's benchmark) passes
// `alsoRegister`, which registers over the program's own procedures.
//
//   int main(int argc, char** argv) { return tolve::RunTolve(argc, argv); }
#include <functional>

#include "platform/ui/registry.h"

namespace tolve {

// The process's exit code: 0, or that of a fatal stop (program.h).
int RunTolve(int& argc, char** argv, const std::function<void(ui::Registry&)>& alsoRegister = {});

}  // namespace tolve

#pragma once
// The program's start on the Qt backend.
#include <functional>

namespace tolve::ui::qt {

// Makes the QApplication, installs the Qt backend as the runtime's backend,
// runs `programMain` and then closes every window still open. Returns 0 when
// the main code returned; an exception that escaped it is shown in a message
// box and gives 1, so a failure never ends as a success.
int runOnQt(int argc, char** argv, const std::function<void()>& programMain);

}  // namespace tolve::ui::qt

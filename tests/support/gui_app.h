#pragma once
// One QApplication for the whole test program, on the offscreen platform so
// that no display is needed. Made on the first call.
#include <QApplication>

namespace tolve::testing {

QApplication* ensureGuiApp();

}  // namespace tolve::testing

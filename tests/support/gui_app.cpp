#include "gui_app.h"

#include <QApplication>

namespace tolve::testing {

QApplication* ensureGuiApp() {
  static int argc = 1;
  static char name[] = "tolve_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return existing;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return app;
}

}  // namespace tolve::testing

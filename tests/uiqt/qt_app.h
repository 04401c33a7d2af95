#pragma once
// One QApplication for the whole test program (offscreen platform).
#include <QApplication>

namespace tolve::ui::qt::testing {

inline QApplication* app() {
  static int argc = 1;
  static char name[] = "uiqt_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* instance = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return instance;
}

}  // namespace tolve::ui::qt::testing

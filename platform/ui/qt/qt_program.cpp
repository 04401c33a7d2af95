#include "platform/ui/qt/qt_program.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>

#include "platform/ui/qt/dialog_text.h"
#include "platform/ui/qt/qt_backend.h"
#include "platform/ui/runtime.h"

namespace tolve::ui::qt {

int runOnQt(int argc, char** argv, const std::function<void()>& programMain) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tolve"));
  QtBackend backend;
  SetBackend(&backend);
  int code = 0;
  try {
    programMain();
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, QStringLiteral("Tolve"), toQt(e.what()));
    code = 1;
  }
  CloseAllWindows();
  SetBackend(nullptr);
  return code;
}

}  // namespace tolve::ui::qt

// The start's twin as a whole process: a bare Qt window shown and closed as
// soon as it is shown, in a process that starts as the program's does (its
// heap kept for reuse).
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "platform/os/heap.h"

int main(int argc, char** argv) {
  tolve::os::keepFreedMemory();
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("Tolve");
  window.resize(640, 480);
  window.show();
  QTimer::singleShot(0, &window, &QWidget::close);
  return QApplication::exec();
}

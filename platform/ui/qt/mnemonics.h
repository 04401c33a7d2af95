#pragma once
// Access keys that two or more controls of a window share ("&Company Name:"
// and "&City:", the tab "&Name & Address File" and "&Note :"), as the
// platform's dialogs treat them: each press moves to the next control with
// that key after the one that has the focus, in the window's order, wrapping
// round; it never presses a button. A prompt's key goes to the control after
// it, a group box's to the first control in it, a tab's chooses the tab.
// A key only one control has stays Qt's (a button's presses it). Installed on
// the application, it catches Qt's ambiguous shortcut events for our windows.
//
//   qApp->installEventFilter(new MnemonicCycler(backend));
#include <QObject>

namespace tolve::ui::qt {

class QtBackend;

class MnemonicCycler : public QObject {
 public:
  explicit MnemonicCycler(QtBackend* backend) : backend_(backend) {}

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QtBackend* backend_;
};

}  // namespace tolve::ui::qt

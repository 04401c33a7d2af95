#pragma once
// Alt with a letter or digit in the program's windows goes to the runtime,
// which carries out the access key (platform/ui/access_keys.h) as on every
// backend: Qt's own shortcuts for the widgets' "&" keys never fire there, and
// the key never types. What the user typed is handed over first, as before
// any action. In Qt's own dialogs (message boxes, the printer dialog) the
// keys stay Qt's, but one none takes does not type either. Installed on the
// application, it sees every key before a widget does.
//
//   qApp->installEventFilter(new AccessKeyFilter(backend));
#include <QObject>

namespace tolve::ui::qt {

class QtBackend;

class AccessKeyFilter : public QObject {
 public:
  explicit AccessKeyFilter(QtBackend* backend) : backend_(backend) {}

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QtBackend* backend_;
};

}  // namespace tolve::ui::qt

// SPIN: a number field with arrows. Typed text goes to the runtime on Enter,
// Tab or leaving the box; a step of the arrows at once.
#include <QLineEdit>

#include "platform/ui/qt/control_adapter.h"
#include "platform/ui/qt/controls/adapters.h"
#include "platform/ui/qt/dialog_text.h"
#include "platform/ui/qt/spin_box.h"
#include "platform/values/text.h"

namespace tolve::ui::qt {
namespace {

// Carries a number between the runtime and an editable box. Sync sets the picture, the typing
// limit and the text from the window; the other way, typed offers the text only if the box was
// edited, and typedTaken clears that mark. Until it is cleared, the same text is offered again.
class SpinAdapter : public ControlAdapter {
 public:
  QWidget* create(View& v, int n, QWidget* parent) const override {
    auto* spin = new SpinBox(parent);
    spin->onStepped([&v, n] {
      // A step that comes while the View is being synced is not the user's, so it is not
      // committed.
      if (v.syncing == 0) commitIfEdited(v, n);
    });
    return spin;
  }
  QWidget* mousePart(QWidget* widget) const override { return widget->findChild<QLineEdit*>(); }
  void sync(View& v, int n, QWidget* widget) const override {
    // The runtime's text as its picture shows it: a blank value stays blank.
    if (auto* s = dynamic_cast<SpinBox*>(widget)) {
      s->setPicture(v.window->property(n, PropPicture));
      limitTyping(s->findChild<QLineEdit*>(), v.window->property(n, PropPicture));
      s->setShown(toQt(text::trim(v.window->control(n)->shown)));
    }
  }
  bool property(View& v, int n, Prop p, QWidget* widget) const override {
    auto* s = dynamic_cast<SpinBox*>(widget);
    if (!s) return false;
    const Window& w = *v.window;
    switch (p) {
      case PropReadOnly:
        s->setReadOnly(isSet(w, n, PropReadOnly));
        break;
      case PropRangeLow:
      case PropRangeHigh:
        // Without a high end there is no range at all: a low of 5 alone does not bound the box.
        if (w.hasProperty(n, PropRangeHigh))
          s->setRange(Decimal(w.propertyInt(n, PropRangeLow)), Decimal(w.propertyInt(n, PropRangeHigh)));
        else
          s->setRange(std::nullopt, std::nullopt);
        break;
      case PropPicture:
        // The picture governs the typing limit as well as the box, so the whole control is synced
        // again.
        ViewAccess::sync(v, n);
        break;
      default:
        break;
    }
    return false;
  }
  std::optional<QString> typed(QWidget* widget) const override {
    auto* s = dynamic_cast<SpinBox*>(widget);
    if (!s || !s->edited()) return std::nullopt;
    return s->text();
  }
  void typedTaken(QWidget* widget) const override {
    if (auto* s = dynamic_cast<SpinBox*>(widget)) s->clearEdited();
  }
  void detach(QWidget* widget) const override {
    // The step callback refers to the View, so it must not outlive the tie to it.
    if (auto* s = dynamic_cast<SpinBox*>(widget)) s->onStepped(nullptr);
  }
};

}  // namespace

const ControlAdapter& spinAdapter() {
  static const SpinAdapter a;
  return a;
}

}  // namespace tolve::ui::qt

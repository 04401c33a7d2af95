#pragma once
// One kind of control on Qt: how its widget is made, shows its value, takes
// the properties only it knows, and gives back what the user typed. The
// backend does what every kind shares (naming, focus, the input filter,
// placing, visibility, tips, fonts, plain colours, cursors) and asks the
// kind's adapter for the rest. A new kind is a new adapter: a small file in
// controls/ and one line in controls/adapters.cpp.
//
//   class BoxAdapter : public ControlAdapter {
//     QWidget* create(View&, int, QWidget* parent) const override { return new BoxWidget(parent); }
//     bool property(View& v, int n, Prop p, QWidget* w) const override;  // its colours
//   };
#include <QRect>
#include <QString>
#include <optional>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/props.h"
#include "platform/ui/qt/view.h"

class QWidget;

namespace tolve::ui::qt {

class ControlAdapter {
 public:
  virtual ~ControlAdapter() = default;

  // Makes the control's widget on `parent`; the backend then names it, gives
  // it its focus policy and filter and records it. nullptr: the kind keeps
  // what it made itself (a menu, a menu item, a tab, the toolbar) or makes
  // nothing.
  virtual QWidget* create(View& v, int n, QWidget* parent) const = 0;
  // A part of the widget that takes the mouse in the control's place (a
  // scroll area's viewport by default, a spin box's typing field).
  virtual QWidget* mousePart(QWidget* widget) const;
  // Shows the control's current value: its text, rows, state.
  virtual void sync(View& v, int n, QWidget* widget) const;
  // A property changed (widget may be nullptr): true when the kind has done
  // all there is to do, so that the shared handling is left out.
  virtual bool property(View& v, int n, Prop p, QWidget* widget) const;
  // A property the widget knows better than the runtime (a list's visible rows).
  virtual std::optional<std::string> read(View& v, int n, Prop p, QWidget* widget) const;
  // Where the widget goes, in pixels on its parent, from the control's place.
  virtual QRect placement(View& v, int n, QWidget* widget) const;
  // What the user typed and has not handed over yet, and forgetting it once handed over.
  virtual std::optional<QString> typed(QWidget* widget) const;
  virtual void typedTaken(QWidget* widget) const;
  // The window closes: nothing the widget still reports may reach its freed state.
  virtual void detach(QWidget* widget) const;
};

// The adapter of a kind; nullptr for a kind Qt shows nothing for.
const ControlAdapter* adapterFor(ControlKind kind);

}  // namespace tolve::ui::qt

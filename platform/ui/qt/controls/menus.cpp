// MENUBAR, MENU and ITEM: the window's menu bar, its menus and their items.
// An item chosen (by the mouse or its shortcut) hands typed text over first,
// then is pressed: EVENT:Accepted.
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "platform/ui/input.h"
#include "platform/ui/qt/control_adapter.h"
#include "platform/ui/qt/controls/adapters.h"

namespace tolve::ui::qt {
namespace {

// Builds the menu tree on the main window's own bar. These controls have no widget of their own,
// so each create returns null and the menus and actions are kept in the View's maps under their
// control number, where property looks them up again. A menu or item finds its parent through the
// same maps, which is why a menu has to be created before what it holds.
class MenuBarAdapter : public ControlAdapter {
 public:
  QWidget* create(View& v, int, QWidget*) const override {
    v.menuBar = v.mainWindow->menuBar();
    return nullptr;
  }
};

class MenuAdapter : public ControlAdapter {
 public:
  QWidget* create(View& v, int n, QWidget*) const override {
    auto parentMenu = v.menus.find(v.window->control(n)->parent);
    // A parent that is not a menu in the map puts this one on the bar itself. The title is empty
    // until property sets it.
    v.menus[n] = parentMenu != v.menus.end() ? parentMenu->second->addMenu(QString())
                                             : v.mainWindow->menuBar()->addMenu(QString());
    return nullptr;
  }
  bool property(View& v, int n, Prop p, QWidget*) const override {
    if (auto m = v.menus.find(n); m != v.menus.end() && p == PropText)
      m->second->setTitle(controlText(*v.window, n, v.window->property(n, PropText)));
    return false;
  }
};

class ItemAdapter : public ControlAdapter {
 public:
  QWidget* create(View& v, int n, QWidget*) const override {
    auto parentMenu = v.menus.find(v.window->control(n)->parent);
    QAction* a = parentMenu != v.menus.end() ? parentMenu->second->addAction(QString())
                                             : v.mainWindow->menuBar()->addAction(QString());
    v.actions[n] = a;
    QtBackend* backend = v.backend;
    // The action keeps the backend and window rather than the View, and asks for the live View
    // each time it fires; without one, nothing happens.
    Window* window = v.window;
    QObject::connect(a, &QAction::triggered, v.mainWindow, [backend, window, n] {
      View* live = ViewAccess::live(backend, *window);
      if (!live || !commitEdits(*live)) return;  // a refused text: the program says why
      deliver(*live, [n](Window& win) { input::press(win, n, KeyMouseLeftClick); });
    });
    return nullptr;
  }
  bool property(View& v, int n, Prop p, QWidget*) const override {
    auto it = v.actions.find(n);
    if (it == v.actions.end()) return false;
    QAction* action = it->second;
    const Window& w = *v.window;
    if (p == PropText) {
      action->setText(controlText(w, n, w.property(n, PropText)));
    } else if (p == PropChecked) {
      // Must come before setChecked: Qt ignores a check on an action that is not checkable.
      action->setCheckable(hasAttribute(*w.control(n), "CHECK") || w.hasProperty(n, PropChecked));
      action->setChecked(isSet(w, n, PropChecked));
    }
    return false;
  }
};

}  // namespace

const ControlAdapter& menuBarAdapter() {
  static const MenuBarAdapter a;
  return a;
}
const ControlAdapter& menuAdapter() {
  static const MenuAdapter a;
  return a;
}
const ControlAdapter& itemAdapter() {
  static const ItemAdapter a;
  return a;
}

}  // namespace tolve::ui::qt

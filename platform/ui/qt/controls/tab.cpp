// TAB: one tab of its SHEET. Its controls sit on the client area at their
// window places; the tab's page itself stays empty. A sheet whose tabs all
// lack a caption is a frame alone: it shows no tab bar.
#include <QCoreApplication>
#include <QEvent>
#include <QTabBar>
#include <QTabWidget>

#include "platform/ui/qt/control_adapter.h"
#include "platform/ui/qt/controls/adapters.h"
#include "platform/ui/qt/sheet_widget.h"

namespace tolve::ui::qt {
namespace {

QTabWidget* sheetOf(View& v, int n) {
  const Control* c = v.window->control(n);
  auto it = c ? v.widgets.find(c->parent) : v.widgets.end();
  return it == v.widgets.end() ? nullptr : dynamic_cast<QTabWidget*>(it->second);
}

// Hides the tab bar of a sheet whose tabs are all blank, and shows it again
// once one has a caption (the sheet then lays its tabs out as it will).
void showTabBarOf(QTabWidget* sheet) {
  bool blank = true;
  for (int i = 0; i < sheet->count(); ++i) blank = blank && sheet->tabText(i).trimmed().isEmpty();
  if (blank == sheet->property("tolveBlank").toBool()) return;
  sheet->setProperty("tolveBlank", blank);
  sheet->tabBar()->setVisible(!blank);
  QEvent relayout(QEvent::LayoutRequest);  // the pane takes the bar's room, or gives it back
  QCoreApplication::sendEvent(sheet, &relayout);
}

class TabAdapter : public ControlAdapter {
 public:
  QWidget* create(View& v, int n, QWidget*) const override {
    if (QTabWidget* sheet = sheetOf(v, n)) {
      Syncing guard(v);
      auto* page = new QWidget;
      page->setProperty("tolveTab", n);
      sheet->addTab(page, QString());
      showTabBarOf(sheet);
    }
    return nullptr;
  }
  bool property(View& v, int n, Prop p, QWidget*) const override {
    QTabWidget* sheet = p == PropText ? sheetOf(v, n) : nullptr;
    if (!sheet) return false;
    const QString shown = controlText(*v.window, n, v.window->property(n, PropText));
    for (int i = 0; i < sheet->count(); ++i)
      if (sheet->widget(i)->property("tolveTab").toInt() == n) sheet->setTabText(i, shown);
    showTabBarOf(sheet);
    if (auto* laidOut = dynamic_cast<SheetWidget*>(sheet)) laidOut->layOutTabs();
    return false;
  }
};

}  // namespace

const ControlAdapter& tabAdapter() {
  static const TabAdapter a;
  return a;
}

}  // namespace tolve::ui::qt

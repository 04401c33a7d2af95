// What lies on top where controls overlap, on a real display: every list,
// entry and button a window shows, and every tab of its sheets, is in sight
// and takes its own clicks; no sheet, group box, panel, picture or text
// covers a control, whichever the structure declares first. Each window is kept as a picture in
// screenshots/stacking/ for the reader.
#include <QDir>

#include "labels/dynalbls_procedures.h"
#include "platform/ui/qt/list_view.h"
#include "platform/ui/qt/sheet_widget.h"
#include "platform/ui/structure.h"
#include "resources/resources.h"
#include "tests/desktop/desktop_fixture.h"
#include "tests/support/shell/stock_fixture.h"
#include "windows/BrowseDynaLbls.h"

namespace tolve::testing {
namespace {

// Kinds the user works: each must be in sight and take its own clicks.
bool worked(ui::ControlKind k) {
  switch (k) {
    case ui::ControlKind::Entry:
    case ui::ControlKind::Text:
    case ui::ControlKind::Button:
    case ui::ControlKind::Check:
    case ui::ControlKind::Radio:
    case ui::ControlKind::List:
    case ui::ControlKind::Combo:
    case ui::ControlKind::Spin:
    case ui::ControlKind::Region:
      return true;
    default:
      return false;
  }
}

class Stacking : public DesktopTest {
 protected:
  // The controls of `w` shown now whose place is covered (in part) by a
  // frame or a text, added to `covered`. Two worked controls overlapping is
  // the structure's own doing, not looked at here.
  void coveredControls(ui::Window& w, const std::string& view, std::vector<std::string>& covered) {
    QWidget* client = backend->client(w);
    // The tabs of a sheet the user chooses among, in sight and taking their clicks.
    for (int n : w.order()) {
      auto* sheet = dynamic_cast<ui::qt::SheetWidget*>(widget(w, n));
      if (!sheet || !sheet->isVisible() || sheet->count() < 2) continue;
      for (int t = 0; t < sheet->count(); ++t) {
        if (sheet->tabText(t).trimmed().isEmpty()) continue;         // (a sheet of blank tabs shows none)
        const QRect tab = sheet->tabArea(t).adjusted(3, 3, -3, -3);  // empty: scrolled out of sight
        for (const QPoint& at : {tab.topLeft(), tab.topRight(), tab.center(), tab.bottomLeft(), tab.bottomRight()}) {
          if (tab.isEmpty()) break;
          QWidget* top = client->childAt(sheet->mapTo(client, at));
          while (top && top->parentWidget() != client) top = top->parentWidget();
          if (top == sheet) continue;
          const int other = top ? top->objectName().mid(7).toInt() : 0;  // "control<n>"
          covered.push_back(view + " the tab \"" + sheet->tabText(t).toStdString() + "\" of " + w.control(n)->use +
                            " is under " + (other && w.control(other) ? w.control(other)->use : std::string("?")));
          break;
        }
      }
    }
    for (int n : w.order()) {
      QWidget* c = widget(w, n);
      if (!c || !worked(w.control(n)->kind) || !w.isVisible(n) || c->parentWidget() != client) continue;
      if (!c->isVisible()) {
        covered.push_back(view + " " + w.control(n)->use + " is not shown");
        continue;
      }
      // A grid of points over the control's place, a little inside its edges.
      const QRect place = c->geometry().adjusted(2, 2, -2, -2) & client->rect();
      for (int i = 0; i <= 4 && !place.isEmpty(); ++i)
        for (int j = 0; j <= 4; ++j) {
          const QPoint p(place.left() + (place.width() - 1) * i / 4, place.top() + (place.height() - 1) * j / 4);
          QWidget* top = client->childAt(p);
          while (top && top->parentWidget() != client) top = top->parentWidget();
          if (top == c) continue;
          const int other = top ? top->objectName().mid(7).toInt() : 0;  // "control<n>"
          if (other && w.control(other) && worked(w.control(other)->kind)) continue;
          covered.push_back(view + " " + w.control(n)->use + " is under " +
                            (other && w.control(other) ? w.control(other)->use : std::string("the window")));
          i = 5;
          break;
        }
    }
  }
  void keepPicture(ui::Window& w, const std::string& view) {
    QDir().mkpath(QStringLiteral("screenshots/stacking"));
    QString name = QString::fromStdString(view);
    for (QChar& c : name)
      if (!c.isLetterOrNumber()) c = QLatin1Char('_');
    frame(w)->grab().save(QStringLiteral("screenshots/stacking/") + name + QStringLiteral(".png"));
  }
};

// Every window of the program, each tab of each of its sheets in turn.
TEST_F(Stacking, NoFrameOrTextCoversAControlTheUserWorks) {
  std::vector<std::string> covered;
  int windows = 0;
  for (const std::string& path : resources::list("windows/")) {
    const std::string procedure = path.substr(8, path.size() - 8 - 4);       // "windows/" ... ".win"
    if (procedure.rfind("Test", 0) == 0 || procedure == "Sample") continue;  // the tests' own structures
    for (const ui::Record& r : ui::parseWindows(*resources::read(path), path)) {
      const ui::Attribute* label = r.attribute("LABEL");
      auto w = ui::LoadWindow(procedure, {}, label ? label->arg(0) : std::string());
      ui::OpenWindowStructure(*w);
      ui::DisplayControls(*w, 0, 0);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(frame(*w), int(patient(std::chrono::seconds(5)).count()))) << w->name();
      ++windows;
      std::vector<std::pair<int, int>> tabs;  // (sheet, tab) of every sheet
      for (int n : w->order())
        if (w->control(n)->kind == ui::ControlKind::Sheet) {
          int count = 0;
          for (int m : w->order())
            if (w->control(m)->kind == ui::ControlKind::Tab && w->control(m)->parent == n)
              tabs.emplace_back(n, ++count);
        }
      if (tabs.empty()) tabs.emplace_back(0, 0);
      for (const auto& [sheet, tab] : tabs) {
        if (sheet) ui::SetProperty(*w, sheet, ui::PropSelected, static_cast<long>(tab));
        QCoreApplication::processEvents();
        const std::string view = w->name() + (sheet && tabs.size() > 1 ? " tab " + std::to_string(tab) : "");
        coveredControls(*w, view, covered);
        keepPicture(*w, view);
      }
      ui::CloseWindowStructure(*w);
    }
  }
  EXPECT_GT(windows, 80);
  std::string all;
  for (const std::string& c : covered) all += "\n  " + c;
  EXPECT_TRUE(covered.empty()) << covered.size() << " controls are covered:" << all;
}

// The label definitions list, declared before the sheet drawn around it, takes
// a click from the X server on its second row.
TEST_F(Stacking, TheDefinitionsListTakesAClickOnARow) {
  RegisterLabelDefinitionProcedures(registry);
  DYNALBLS.create();
  ASSERT_EQ(DYNALBLS.open(), 0);
  for (const char* name : {"Avery 5160", "Avery 5163", "Check 1-Up"}) {
    Definition d;
    d.load();
    DYNALBLS.LabelName = name;
    DYNALBLS.LabelType = 1;
    ASSERT_EQ(DYNALBLS.add(), 0);
  }
  DYNALBLS.close();
  namespace dyn = win::BrowseDynaLbls;
  long before = 0, after = 0;
  play({{"BrowseDynaLbls",
         [&](ui::Window& w) {
           before = w.propertyInt(dyn::List, ui::PropSelected);
           auto* list = static_cast<ui::qt::ListView*>(widget(w, dyn::List));
           const QPoint at = list->viewport()->mapToGlobal(list->rowRect(2).center());
           clickAt(at);
           waitUntil([&] { return w.propertyInt(dyn::List, ui::PropSelected) == 2; }, std::chrono::seconds(3));
         }},
        {"BrowseDynaLbls",
         [&](ui::Window& w) {
           after = w.propertyInt(dyn::List, ui::PropSelected);
           click(w, dyn::Close);
         }}},
       [] { CallProcedure("BrowseDynaLbls"); });
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 2) << "the click did not reach the list";
}

}  // namespace
}  // namespace tolve::testing

// Every window structure of the program opens on the Qt backend with a widget
// (or a menu action) for each of its controls, and its pictures decode.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "platform/ui/qt/picture_loader.h"
#include "platform/ui/qt/qt_backend.h"
#include "platform/ui/runtime.h"
#include "platform/ui/window.h"
#include "tests/support/gui_app.h"
#include "resources/resources.h"

namespace tolve::ui::qt {
namespace {

TEST(QtResources, EveryWindowOpensWithAWidgetForEachControl) {
  tolve::testing::ensureGuiApp();
  QtBackend backend;
  SetBackend(&backend);
  const bool keep = qEnvironmentVariableIsSet("TOLVE_KEEP_PNG_DIR");
  for (const std::string& path : resources::list("windows/")) {
    SCOPED_TRACE(path);
    std::string procedure = path.substr(8, path.size() - 8 - 4);  // "windows/" ... ".win"
    // A structure that does not load is the loader's tests' business; here
    // every window that loads must build on Qt.
    std::vector<Record> records;
    try {
      records = parseWindows(*resources::read(path), path);
    } catch (const StructureError&) {
      continue;
    }
    for (const Record& r : records) {
      const Attribute* label = r.attribute("LABEL");
      std::unique_ptr<Window> w;
      try {
        w = LoadWindow(procedure, {}, label ? label->arg(0) : std::string());
      } catch (const StructureError&) {
        continue;
      }
      OpenWindowStructure(*w);
      for (int n : w->order()) {
        const Control* c = w->control(n);
        SCOPED_TRACE(std::to_string(n) + " " + c->use);
        switch (c->kind) {
          case ControlKind::MenuBar:
          case ControlKind::Menu:
          case ControlKind::Tab:
            break;
          case ControlKind::Item:
            EXPECT_NE(backend.action(*w, n), nullptr);
            break;
          default:
            EXPECT_NE(backend.widget(*w, n), nullptr);
        }
        // An image without a file is filled by its procedure at run time.
        if (c->kind == ControlKind::Image && !w->property(n, PropText).empty()) {
          EXPECT_FALSE(loadPicture(w->property(n, PropText)).isNull()) << w->property(n, PropText);
        }
      }
      if (keep)
        backend.frame(*w)->grab().save(qEnvironmentVariable("TOLVE_KEEP_PNG_DIR") + "/" +
                                       QString::fromStdString(w->name()).replace('/', '_') + ".png");
      CloseWindowStructure(*w);
    }
  }
  SetBackend(nullptr);
}

}  // namespace
}  // namespace tolve::ui::qt

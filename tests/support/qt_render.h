#pragma once
// Rendering a procedure's window on the Qt backend in a test: the procedure is
// called with `request`, its window handed to `check` once when it waits for
// the user, then closed by its close box (any window it opens on the way too).
//
//   renderProcedure(backend, "UpdateChecks", Request::Change, [&](ui::Window& w) {
//     EXPECT_EQ(lineText(w, ctl::CHE_FirstName), "Carl");
//   });
//
// An area's fixture rendered on Qt: `RenderTest<NamesTest>` sets the area's
// fixture up, then puts the Qt backend in place for the test and takes it
// away after; shoot() keeps a window's picture in a folder of the test's
// (and in $TOLVE_KEEP_PNG_DIR when set, to look at).
//
//   class NamesRender : public RenderTest<NamesTest> { ... };
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QRect>
#include <QTemporaryDir>

#include <functional>

#include "platform/ui/qt/qt_backend.h"
#include "platform/ui/runtime.h"
#include "shell/dictionary/globals.h"
#include "shell/registry/procedure_registry.h"
#include "tests/support/gui_app.h"

namespace tolve::testing {

inline void renderProcedure(ui::qt::QtBackend& backend, const char* name, Request request,
                            const std::function<void(ui::Window&)>& check) {
  bool checked = false;
  backend.setWaitHook([&](ui::Window& w) {
    if (w.name() == name && !checked) {
      checked = true;
      check(w);
    }
    backend.frame(w)->close();
  });
  globals().ProcedureRequest = request;
  CallProcedure(name);
  backend.setWaitHook({});
  EXPECT_TRUE(checked) << name;
}

// Pixels of ink (not the light field background) in a part of an image.
inline int ink(const QImage& image, const QRect& area) {
  int n = 0;
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qGray(image.pixel(x, y)) < 160) ++n;
  return n;
}

template <class AreaTest>
class RenderTest : public AreaTest {
 protected:
  RenderTest() : app_(ensureGuiApp()) {}
  void SetUp() override {
    AreaTest::SetUp();
    ui::SetBackend(&backend);
    ASSERT_TRUE(shots.isValid());
  }
  void TearDown() override {
    backend.setWaitHook({});
    ui::SetBackend(nullptr);
    AreaTest::TearDown();
  }
  void render(const char* name, Request request, const std::function<void(ui::Window&)>& check) {
    renderProcedure(backend, name, request, check);
  }
  // The window's frame saved as the PNG `name` and read back.
  QImage shoot(ui::Window& w, const char* name) {
    const QImage image = backend.frame(w)->grab().toImage();
    const QString path = shots.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(image.save(path));
    if (qEnvironmentVariableIsSet("TOLVE_KEEP_PNG_DIR"))
      image.save(qEnvironmentVariable("TOLVE_KEEP_PNG_DIR") + "/" + name);
    return QImage(path);
  }

  QApplication* app_;
  ui::qt::QtBackend backend;
  QTemporaryDir shots;
};

}  // namespace tolve::testing

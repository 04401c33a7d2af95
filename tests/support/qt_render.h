#pragma once
// Rendering a procedure's window on the Qt backend in a test: the procedure is
// called with `request`, its window handed to `check` once when it waits for
// the user, then closed by its close box (any window it opens on the way too).
//
//   renderProcedure(backend, "UpdateChecks", Request::Change, [&](ui::Window& w) {
//     EXPECT_EQ(lineText(w, ctl::CHE_FirstName), "Carl");
//   });
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/qt/qt_backend.h"
#include "shell/dictionary/globals.h"
#include "shell/registry/procedure_registry.h"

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

}  // namespace tolve::testing

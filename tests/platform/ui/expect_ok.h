// expectOk(outcome): the check the modal-loop tests make of a headless run,
// a failure naming what went wrong, e.g.
//   expectOk(headless::run(script, [&] { ... }));
#pragma once

#include <gtest/gtest.h>

#include "platform/ui/headless/headless.h"

namespace tolve::ui {

inline void expectOk(const headless::Outcome& o) { EXPECT_TRUE(o.ok) << o.failure; }

}  // namespace tolve::ui

#pragma once
// Binds the controls of a window whose USE names a field of a file
// ("MAI:FirstName") to that field, as forms do for their own file.
#include <memory>

#include "platform/data/record_file.h"
#include "platform/ui/window.h"

namespace tolve {

inline void BindFileFields(ui::Window& w, data::RecordFile& file) {
  for (const ui::Control& c : w.controls()) {
    if (c.separator || c.variable || c.use.empty() || c.use[0] == '?') continue;
    if (data::Field* f = file.findField(c.use)) w.bind(c.number, f->variable);
  }
}

}  // namespace tolve

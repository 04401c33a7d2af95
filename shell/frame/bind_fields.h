#pragma once
// Binds each control of a window that uses a field of a file by the file's
// prefix ("MAI:FirstName" for MAIL) and has no variable yet to that field, as
// forms and browses do for their own file:
//
//   BindFileFields(*w, PLF);   // PLF:ProductName shows the product's name
#include "platform/data/record_file.h"
#include "platform/ui/window.h"
#include "platform/values/text.h"

namespace tolve {

inline void BindFileFields(ui::Window& w, data::RecordFile& file) {
  for (const ui::Control& c : w.controls()) {
    if (c.separator || c.variable || c.use.empty() || c.use[0] == '?') continue;
    const size_t colon = c.use.find(':');
    if (colon == std::string::npos || text::compareNoCase(c.use.substr(0, colon), file.prefix()) != 0) continue;
    if (data::Field* f = file.findField(c.use)) w.bind(c.number, f->variable);
  }
}

}  // namespace tolve

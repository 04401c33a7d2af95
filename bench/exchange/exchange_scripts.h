#pragma once
// The names export and import as a user runs them. Shared by exchange_bench
// and the whole-process program (tolve_exchange_names).
//
//   bench::timeProcedure("Export", RegisterExchangeProcedures, exportScript(path));
//   bench::timeProcedure("Import", RegisterExchangeProcedures, importScript(path));
#include <functional>
#include <string>

#include "platform/ui/headless/headless.h"
#include "platform/ui/keys.h"
#include "windows/Export.h"

namespace tolve::bench {

constexpr int kExportColumns = 7;  // first name to zip

// The first seven fields of the field chooser (first name to zip) added, the
// heading line asked for, OK, the file named, and the count said at the end
// answered.
inline std::function<void(ui::headless::Script&)> exportScript(const std::string& path) {
  return [path](ui::headless::Script& s) {
    auto& w = s.on("Export").selectRow(win::Export::AllFields, 1);
    for (int i = 1; i < kExportColumns; ++i) w.key(win::Export::AllFields, ui::KeyShift | ui::KeyDown);
    w.press("&Add ->")
        .press(win::Export::LOC_Heading)
        .press("&OK")
        .answerFile(path)
        .answerMessage(ui::ButtonOk, "records were exported");
  };
}

// "Au&to" (the heading line's names matched to the fields), OK, the file
// named, and the count said at the end answered.
inline std::function<void(ui::headless::Script&)> importScript(const std::string& path) {
  return [path](ui::headless::Script& s) {
    s.on("Import").press("Au&to").press("&OK").answerMessage(ui::ButtonOk, "records were imported");
    s.on("").answerFile(path);
  };
}

}  // namespace tolve::bench

/*
 * Finds the manual's file and starts the word processor on it. The name comes from the settings
 * and is made into an absolute path, which must be a regular file before anything is started.
 * Either failure shows a message and returns false.
 */
#include "reference/manual.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/data/record_file.h"
#include "platform/os/program.h"
#include "platform/ui/runtime.h"
#include "platform/values/ini.h"
#include "platform/values/text.h"

namespace tolve {

bool OpenManual() {
  std::string name(text::trim(ini::get("tolve.INI", "Settings", "Manual")));
  if (name.empty()) name = "MANUAL.DOC";
  // A name without a folder is in the data folder.
  std::filesystem::path path(name);
  // An absolute name is kept; without a data folder, a relative one resolves against the current
  // directory.
  if (path.is_relative() && !data::dataFolder().empty()) path = std::filesystem::path(data::dataFolder()) / path;
  std::error_code ec;
  path = std::filesystem::absolute(path, ec);
  if (ec || !std::filesystem::is_regular_file(path, ec)) {
    ui::ShowMessage("The manual \"" + path.string() +
                        "\" was not found. Set \"Manual\" in section [Settings] of tolve.INI to the manual's file.",
                    "Manual", ui::IconExclamation, ui::ButtonOk);
    return false;
  }
  const os::OsResult r = os::runWordProcessor({path.string()});
  if (!r) ui::ShowMessage(r.message, "Word Processor", ui::IconExclamation, ui::ButtonOk);
  return r.ok;
}

}  // namespace tolve

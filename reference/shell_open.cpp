#include "reference/shell_open.h"

#include "platform/os/links.h"
#include "platform/ui/runtime.h"
#include "platform/values/text.h"

namespace tolve {

bool ShellOpen(std::string_view address) {
  const std::string_view text = text::trimRight(address);
  if (text::isBlank(text)) return false;
  // A longer text would have been cut to another address: it is refused whole.
  const os::OsResult r = text.size() > kLongestWebAddress
                             ? os::OsResult::failure("This web address is too long to open.")
                             : os::openWebPage(text);
  if (!r) ui::ShowMessage(r.message, "", ui::IconExclamation, ui::ButtonOk);
  return r.ok;
}

}  // namespace tolve

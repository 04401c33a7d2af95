#include "platform/os/dial.h"

#include "platform/os/desktop_links.h"

#include <string>

namespace tolve::os {

OsResult dial(std::string_view number, std::string_view /*calledParty*/) {
  while (!number.empty() && number.back() == ' ') number.remove_suffix(1);
  while (!number.empty() && number.front() == ' ') number.remove_prefix(1);

  std::string digits;  // the number as dialled: blanks are only for the eye
  bool anyDigit = false;
  for (char c : number) {
    if (c >= '0' && c <= '9') {
      anyDigit = true;
    } else if (std::string_view("+*#(),.-").find(c) == std::string_view::npos) {
      if (c == ' ') continue;
      return OsResult::failure("The phone number may hold only digits, spaces and + * # ( ) , . -");
    }
    digits += c;
  }
  if (!anyDigit) return OsResult::failure("There is no phone number to dial.");

  QUrl url;
  url.setScheme(QStringLiteral("tel"));
  url.setPath(QString::fromLatin1(digits.data(), static_cast<qsizetype>(digits.size())), QUrl::DecodedMode);
  return detail::openCheckedLink(url);
}

}  // namespace tolve::os

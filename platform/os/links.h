#pragma once
// Web and mail links, opened by the desktop's handler for them and never
// through a shell. Only http, https and mailto links are opened.
//
//   if (os::OsResult r = os::openWebPage("www.example.com"); !r) show(r.message);
// Fields are program text (Windows-1252), as records hold them.
#include "platform/os/result.h"

#include <functional>
#include <string>
#include <string_view>

namespace tolve::os {

// Opens a web address held in a record's field. The field is trimmed; without a
// scheme it is taken as "http://" + field. Any other scheme (file:, javascript:...)
// and anything that looks like a path is refused.
OsResult openWebLink(std::string_view field);

// As openWebLink, for addresses that must be web pages (bookmarks, outside
// services): a mailto link is refused as well.
OsResult openWebPage(std::string_view field);

// Starts a mail message to `address` (trimmed; a leading "mailto:" is allowed).
// A blank address is refused, as a blank web address is. The address is one
// link path: "?", "&" and "#" in it are sent encoded, so a stored address cannot
// add headers, recipients or attachments to the message.
OsResult openMailLink(std::string_view address);

// Hands an encoded link to the desktop: true when it took it. Replaced in tests
// so that nothing is really opened; an empty function restores the desktop.
using LinkOpener = std::function<bool(const std::string& url)>;
void setLinkOpenerForTesting(LinkOpener opener);

}  // namespace tolve::os

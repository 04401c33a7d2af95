// The text of fields at rest: where an engine keeps text as UTF-8, every
// engine converts through here, so that they keep the very same bytes.
#include "platform/data/storage.h"
#include "platform/values/text.h"

namespace tolve::data::detail {

std::string textAtRest(std::string_view text) { return text::toUtf8(text); }

void textFromRest(std::string_view stored, std::string& out) { out = text::fromUtf8(stored); }

}  // namespace tolve::data::detail

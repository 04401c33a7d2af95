/*
 * Finds a text record's fields by label and blanks their variables in place.
 */
#include "shell/dictionary/text_record.h"

#include "platform/values/text.h"

namespace tolve {

TextRecord::TextRecord(std::string label, std::string prefix, std::string storageName)
    : label_(std::move(label)), prefix_(std::move(prefix)), storageName_(std::move(storageName)) {}

TextRecord::Field* TextRecord::findField(std::string_view label) {
  // The prefix may itself end in a colon ("M:" of "M::RECORD").
  std::string wanted = text::upper(label);
  std::string withColon = text::upper(prefix_) + ":";
  // Only this record's own prefix comes off: with prefix "VEK", "vek:FirstName" becomes
  // "FIRSTNAME", while "ABC:FIRSTNAME" stays whole.
  if (wanted.starts_with(withColon)) wanted.erase(0, withColon.size());
  for (auto& f : fields_)
    if (text::upper(f.label) == wanted) return &f;
  return nullptr;
}

void TextRecord::clear() {
  // The field list itself stays, so pointers from findField remain valid.
  for (auto& f : fields_) f.variable->clear();
}

}  // namespace tolve

#include "shell/dictionary/dictionary.h"

#include "platform/values/text.h"

namespace tolve {

Dictionary::Dictionary()
    : recordFiles_{&Mail,     &Checks,   &Blank, &Payee, &Orders,   &Inventor, &Company, &Cards,   &Dynalbls, &Zip,
                   &Areacode, &Informat, &Help,  &Web,   &Password, &Config,   &Plf,     &Vekform, &Tags},
      textFiles_{&CsvText} {}

data::RecordFile* Dictionary::recordFile(std::string_view label) const {
  for (auto* f : recordFiles_)
    if (text::upper(f->label()) == text::upper(label)) return f;
  return nullptr;
}

TextRecord* Dictionary::textFile(std::string_view label) const {
  for (auto* f : textFiles_)
    if (text::upper(f->label()) == text::upper(label)) return f;
  return nullptr;
}

void Dictionary::clearAllRecordBuffers() {
  for (auto* f : recordFiles_) f->clear();
  for (auto* f : textFiles_) f->clear();
}

Dictionary& dictionary() {
  // Never destroyed: a file still open when the process exits (a fatal stop)
  // is left to the storage's own recovery rather than closed while the rest
  // of the runtime is being torn down.
  static Dictionary* instance = new Dictionary;
  return *instance;
}

void ClearAllRecordBuffers() { dictionary().clearAllRecordBuffers(); }

}  // namespace tolve

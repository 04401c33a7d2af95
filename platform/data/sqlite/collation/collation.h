#pragma once
// The data files' collation "TOLVE" as SQLite calls it: keys compare as the
// program's text does (text::compareStoredNoCase: accented letters with their
// base letter, case and trailing spaces ignored), on the UTF-8 the files hold. The program
// registers it on every connection; the build also makes it a loadable SQLite
// extension (extension.cpp) for the sqlite3 program and other tools:
//
//   sqlite3_create_collation_v2(db, "TOLVE", SQLITE_UTF8, nullptr, collateStoredText, nullptr);
#include <string_view>

#include "platform/values/text.h"

namespace tolve::data {

inline int collateStoredText(void*, int n1, const void* p1, int n2, const void* p2) {
  return text::compareStoredNoCase(std::string_view(static_cast<const char*>(p1), static_cast<size_t>(n1)),
                                   std::string_view(static_cast<const char*>(p2), static_cast<size_t>(n2)));
}

}  // namespace tolve::data

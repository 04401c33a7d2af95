// The data files' collation as a loadable SQLite extension, so that the
// sqlite3 program (or any tool on SQLite) can check a data file and read it
// in key order:
//
//   sqlite3 -cmd '.load build/app/tolve-collation' MAIL.TPS 'PRAGMA integrity_check'
//
// It registers the very comparison the program uses (collation.h).
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include "platform/data/sqlite/collation/collation.h"

// The entry point the sqlite3 program derives from the file's name.
extern "C" int sqlite3_tolvecollation_init(sqlite3* db, char**, const sqlite3_api_routines* api) {
  SQLITE_EXTENSION_INIT2(api);
  return sqlite3_create_collation_v2(db, "TOLVE", SQLITE_UTF8, nullptr, tolve::data::collateStoredText, nullptr);
}

#include "platform/data/key_guard.h"

#include <sqlite3.h>

#include <chrono>

#include <cctype>
#include <filesystem>
#include <mutex>
#include <set>
#include <vector>

#include "platform/values/folder_lock.h"

namespace tolve::data::detail {
namespace {

// The text sealed into each file's key check.
constexpr std::string_view kCheckText = "Tolve key check";
constexpr int kBusyMillis = 2000;

// Folders whose files were found consistent with a key (folder, key fingerprint).
std::mutex gCheckedMutex;
std::set<std::pair<std::string, std::string>> gChecked;

std::string metaText(sqlite3* db, const char* name) {
  sqlite3_stmt* s = nullptr;
  std::string out;
  if (sqlite3_prepare_v2(db, "SELECT value FROM meta WHERE name=?1", -1, &s, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(s, 1, name, -1, SQLITE_STATIC);
    if (sqlite3_step(s) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(s, 0);
      if (t) out = reinterpret_cast<const char*>(t);
    }
  }
  sqlite3_finalize(s);
  return out;
}

// Up to `limit` sealed values of the columns (the first sealed value of each row).
std::vector<std::string> sealedValues(sqlite3* db, const std::vector<std::string>& columns, int limit) {
  std::vector<std::string> out;
  if (columns.empty()) return out;
  std::string sql = "SELECT coalesce(";
  std::string where;
  for (size_t i = 0; i < columns.size(); ++i) {
    const std::string test = "substr(" + columns[i] + ",1," + std::to_string(os::sealedMarker().size()) + ")=?1";
    sql += (i ? "," : "") + std::string("CASE WHEN ") + test + " THEN " + columns[i] + " END";
    where += (i ? " OR " : "") + test;
  }
  if (columns.size() == 1) sql += ",NULL";
  sql += ") FROM rec WHERE " + where + " LIMIT " + std::to_string(limit);
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
    const std::string_view marker = os::sealedMarker();
    sqlite3_bind_text(s, 1, marker.data(), static_cast<int>(marker.size()), SQLITE_STATIC);
    while (sqlite3_step(s) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(s, 0);
      if (t) out.emplace_back(reinterpret_cast<const char*>(t));
    }
  }
  sqlite3_finalize(s);
  return out;
}

// Every text column of a file's record table.
std::vector<std::string> textColumns(sqlite3* db) {
  std::vector<std::string> out;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('rec') WHERE type LIKE 'TEXT%'", -1, &s, nullptr) ==
      SQLITE_OK) {
    while (sqlite3_step(s) == SQLITE_ROW) {
      std::string name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      std::string quoted = "\"";
      for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
      out.push_back(quoted + "\"");
    }
  }
  sqlite3_finalize(s);
  return out;
}

bool opens(const std::string& sealed) { return os::openSecret(sealed).has_value(); }

// Whether the file's sealed values were sealed under the key in use: its key
// check opens, or (a file from before key checks) one of its first sealed values does.
bool matchesKey(sqlite3* db, const std::vector<std::string>& columns) {
  const std::string check = metaText(db, "keycheck");
  if (!check.empty()) return opens(check);
  const std::vector<std::string> values = sealedValues(db, columns, 8);
  if (values.empty()) return true;
  for (const std::string& v : values)
    if (opens(v)) return true;
  return false;
}

bool holdsSealed(sqlite3* db, const std::vector<std::string>& columns) {
  return !metaText(db, "keycheck").empty() || !sealedValues(db, columns, 1).empty();
}

// Each data file of the folder, opened for reading; `visit` returns false to stop.
template <typename Visit>
void eachDataFile(const std::string& folder, Visit visit) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() < 4 || name.find(".new-") != std::string::npos) continue;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (tail != ".TPS" || !entry.is_regular_file(ec)) continue;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(entry.path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_busy_timeout(db, kBusyMillis);
      const bool goOn = visit(name, db);
      sqlite3_close_v2(db);
      if (!goOn) return;
    } else {
      sqlite3_close_v2(db);
    }
  }
}

}  // namespace

// The key to seal with, checked against the file and the folder; made when
// none exists and nothing in the folder is sealed; the file's key check
// written with its first sealed value (see sealingKey).
static std::optional<std::string> checkedKey(RecordFile& file, sqlite3* db, std::string& why) {
  const std::string folder = dataFolderPath();
  const std::string keyFile = os::secretKeyFile();
  std::vector<std::string> ownColumns;
  for (const Field& f : file.fields())
    if (f.isProtected) ownColumns.push_back(file.column(*f.variable));

  os::SecretError error;
  std::optional<std::string> keyId = os::secretKeyId(&error);
  if (!keyId) {
    if (error.fault != os::SecretFault::KeyMissing) {
      why = error.message;
      return std::nullopt;
    }
    // No key: one is made only when nothing in the folder was sealed under a lost one.
    std::string holder = holdsSealed(db, ownColumns) ? file.storageName() : std::string();
    if (holder.empty())
      eachDataFile(folder, [&](const std::string& name, sqlite3* other) {
        if (holdsSealed(other, textColumns(other))) holder = name;
        return holder.empty();
      });
    if (!holder.empty()) {
      why = "The secret key file " + keyFile + " is missing, and the data folder " + folder +
            " holds values protected under it (" + holder +
            "). Put the key file back: until then no protected field is stored.";
      return std::nullopt;
    }
    if (!os::createSecretKey(&error) || !(keyId = os::secretKeyId(&error))) {
      why = error.message;
      return std::nullopt;
    }
  }

  const auto mismatch = [&](const std::string& name) {
    why = "The secret key file " + keyFile + " does not match the data folder " + folder + " (" + name +
          " holds values protected under another key). Put the right key file back: until then no protected "
          "field is stored.";
    return std::nullopt;
  };
  // This file on every seal (another station may have sealed into it since).
  if (!matchesKey(db, ownColumns)) return mismatch(file.storageName());
  // The other files once per key.
  bool checked;
  {
    std::lock_guard lock(gCheckedMutex);
    checked = gChecked.count({folder, *keyId}) != 0;
  }
  if (!checked) {
    std::string foreign;
    eachDataFile(folder, [&](const std::string& name, sqlite3* other) {
      const std::string check = metaText(other, "keycheck");
      if (!check.empty() && !opens(check)) foreign = name;
      return foreign.empty();
    });
    if (!foreign.empty()) return mismatch(foreign);
    std::lock_guard lock(gCheckedMutex);
    gChecked.insert({folder, *keyId});
  }
  if (metaText(db, "keycheck").empty()) {
    // The file's first sealed value: its key check goes with it (in the write's transaction, if any).
    if (auto check = os::sealSecret(kCheckText, &error, *keyId)) {
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO meta(name, value) VALUES('keycheck', ?1)", -1, &s, nullptr) ==
          SQLITE_OK) {
        sqlite3_bind_text(s, 1, check->data(), static_cast<int>(check->size()), SQLITE_TRANSIENT);
        sqlite3_step(s);
      }
      sqlite3_finalize(s);
    }
  }
  return keyId;
}

std::optional<std::string> sealingKey(RecordFile& file, sqlite3* db, std::string& why) {
  // The file's key check was written with its first sealed value, under a key
  // this station has: the checks read, and write nothing.
  if (!metaText(db, "keycheck").empty() && os::secretKeyId()) return checkedKey(file, db, why);
  // The folder's first key, or the file's first sealed value: one step for
  // every station. Under the data folder's lock, and in a write transaction
  // of the file (the caller's, else one of its own committed before the lock
  // is let go), the file and the folder are looked at, the key is made where
  // there is none and the key check written; another station doing the same
  // finds them after, and seals nothing under a key of its own.
  const std::string folder = dataFolderPath();
  const FolderLock lock(folder.c_str(), std::chrono::milliseconds(kBusyMillis));
  const auto busy = [&](const std::string& what) {
    why = what + " is in use at another station; nothing was stored. Please try again in a moment.";
    return std::nullopt;
  };
  if (lock.busy()) return busy("The data folder " + folder);
  const bool own = sqlite3_get_autocommit(db) != 0;
  if (own && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    return busy(file.storageName());
  std::optional<std::string> keyId = checkedKey(file, db, why);
  if (own && (!keyId || sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)) {
    if (keyId) why = "The key check of " + file.storageName() + " could not be written: " + sqlite3_errmsg(db) + ".";
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return std::nullopt;
  }
  return keyId;
}

std::string unreadableMessage(const os::SecretError& error) {
  const std::string folder = dataFolderPath();
  switch (error.fault) {
    case os::SecretFault::KeyMissing:
      return "The secret key file " + os::secretKeyFile() + " is missing: the protected values of the data folder " +
             folder + " cannot be read until it is put back.";
    case os::SecretFault::Unreadable:
      return "The value cannot be read: the secret key file " + os::secretKeyFile() +
             " does not match the data folder " + folder + ", or the value is damaged.";
    default:
      return error.message + " (data folder " + folder + ")";
  }
}

}  // namespace tolve::data::detail

#include "platform/data/key_guard.h"

#include <chrono>
#include <mutex>
#include <set>
#include <vector>

#include "platform/data/lost_connection.h"
#include "platform/data/record_file_impl.h"
#include "platform/values/folder_lock.h"

namespace tolve::data::detail {
namespace {

// The text sealed into each file's key check.
constexpr std::string_view kCheckText = "Tolve key check";
constexpr int kBusyMillis = kLockWaitMillis;

// Data sets whose files were found consistent with a key (where, key fingerprint).
std::mutex gCheckedMutex;
std::set<std::pair<std::string, std::string>> gChecked;

bool opens(const std::string& sealed) { return os::openSecret(sealed).has_value(); }

// Whether the file's sealed values were sealed under the key in use: its key
// check (`check`, as read) opens, or (a file from before key checks) one of
// its first sealed values does.
bool matchesKey(Connection& c, const std::vector<std::string>& columns, const std::string& check) {
  if (!check.empty()) return opens(check);
  const std::vector<std::string> values = sealedValues(c, columns, 8);
  if (values.empty()) return true;
  for (const std::string& v : values)
    if (opens(v)) return true;
  return false;
}

bool holdsSealed(Connection& c, const std::vector<std::string>& columns, const std::string& check) {
  return !check.empty() || !sealedValues(c, columns, 1).empty();
}

}  // namespace

std::string sealedValuesSql(const std::string& table, const std::vector<std::string>& columns, int limit) {
  std::string sql = "SELECT coalesce(";
  std::string where;
  for (size_t i = 0; i < columns.size(); ++i) {
    const std::string test = "substr(" + columns[i] + ",1," + std::to_string(os::sealedMarker().size()) + ")=?1";
    sql += (i ? "," : "") + std::string("CASE WHEN ") + test + " THEN " + columns[i] + " END";
    where += (i ? " OR " : "") + test;
  }
  if (columns.size() == 1) sql += ",NULL";
  return sql + ") FROM " + table + " WHERE " + where + " LIMIT " + std::to_string(limit);
}

std::vector<std::string> sealedValues(Connection& c, const std::vector<std::string>& columns, int limit) {
  std::vector<std::string> out;
  if (columns.empty()) return out;
  if (Statement* s = c.statement(sealedValuesSql(c.table(), columns, limit))) {
    s->bindText(1, os::sealedMarker());
    std::string value;
    while (s->step() == Step::Row)
      if (!s->isNull(0)) {
        s->text(0, value);
        out.push_back(value);
      }
    s->reset();
  }
  return out;
}

// The key to seal with, checked against the file (`check`: its key check as
// just read) and the data set; made when none exists and nothing in the data
// set is sealed; the file's key check written with its first sealed value
// (see sealingKey).
static std::optional<std::string> checkedKey(RecordFile& file, std::string check, std::string& why) {
  Connection& c = *file.impl().conn;
  // The file's engine, for the files it walks and the place it names: what
  // was checked is kept by that place.
  Engine& engine = engineOf(file);
  const std::string place = engine.dataSetPlace();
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
    clearError();
    std::string holder = holdsSealed(c, ownColumns, check) ? file.storageName() : std::string();
    if (holder.empty())
      engine.eachFile([&](const std::string& name, FileNotes& other) {
        if (other.holdsSealed()) holder = name;
        return holder.empty();
      });
    // A data set the server could not show is no empty one.
    if (errorIsConnectionLost()) {
      why = fileErrorText();
      return std::nullopt;
    }
    if (!holder.empty()) {
      why = "The secret key file " + keyFile + " is missing, and " + place + " holds values protected under it (" +
            holder + "). Put the key file back: until then no protected field is stored.";
      return std::nullopt;
    }
    if (!os::createSecretKey(&error) || !(keyId = os::secretKeyId(&error))) {
      why = error.message;
      return std::nullopt;
    }
  }

  const auto mismatch = [&](const std::string& name) {
    why = "The secret key file " + keyFile + " does not match " + place + " (" + name +
          " holds values protected under another key). Put the right key file back: until then no protected "
          "field is stored.";
    return std::nullopt;
  };
  // This file at every seal outside a write transaction (another station may
  // have sealed into it since), once in one.
  if (!matchesKey(c, ownColumns, check)) return mismatch(file.storageName());
  // The other files once per key.
  bool checked;
  {
    std::lock_guard lock(gCheckedMutex);
    checked = gChecked.count({place, *keyId}) != 0;
  }
  if (!checked) {
    std::string foreign;
    clearError();
    engine.eachFile([&](const std::string& name, FileNotes& other) {
      const std::string check = other.meta("keycheck");
      if (!check.empty() && !opens(check)) foreign = name;
      return foreign.empty();
    });
    if (!foreign.empty()) return mismatch(foreign);
    // Files the server could not show were not checked.
    if (errorIsConnectionLost()) {
      why = fileErrorText();
      return std::nullopt;
    }
    std::lock_guard lock(gCheckedMutex);
    gChecked.insert({place, *keyId});
  }
  if (check.empty()) {
    // The file's first sealed value: its key check goes with it (in the write's
    // transaction, if any), and is read back for the seals after it there.
    if (auto sealed = os::sealSecret(kCheckText, &error, *keyId)) c.addMeta("keycheck", *sealed);
    if (c.inTransaction()) check = c.meta("keycheck");
  }
  // Found, or written, in a write transaction: the seals after it there are not checked again.
  if (!check.empty() && c.inTransaction() && !errorIsConnectionLost()) file.impl().sealChecked = *keyId;
  return keyId;
}

std::optional<std::string> sealingKey(RecordFile& file, std::string& why) {
  Connection& c = *file.impl().conn;
  std::string& checked = file.impl().sealChecked;
  // Checked in this write transaction, under the key this station still has.
  if (!checked.empty() && c.inTransaction()) {
    if (std::optional<std::string> keyId = os::secretKeyId(); keyId && *keyId == checked) return keyId;
  }
  checked.clear();
  // The file's key check was written with its first sealed value, under a key
  // this station has: the checks read, and write nothing.
  if (std::string check = c.meta("keycheck"); !check.empty() && os::secretKeyId())
    return checkedKey(file, std::move(check), why);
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
  const bool own = !c.inTransaction();
  if (own && !c.control(Control::BeginImmediate, kBusyMillis)) {
    // The server out of reach is said as it is, not as a station holding the file.
    c.fail("PUT");
    if (errorIsConnectionLost()) {
      why = fileErrorText();
      return std::nullopt;
    }
    return busy(file.storageName());
  }
  std::optional<std::string> keyId = checkedKey(file, c.meta("keycheck"), why);
  if (own && (!keyId || !c.control(Control::Commit))) {
    if (keyId) {
      c.fail("PUT");
      why = "The key check of " + file.storageName() + " could not be written: " + fileErrorText() + ".";
    }
    c.control(Control::Rollback);
    return std::nullopt;
  }
  return keyId;
}

std::string unreadableMessage(const os::SecretError& error, Engine& engine) {
  const std::string place = engine.dataSetPlace();
  switch (error.fault) {
    case os::SecretFault::KeyMissing:
      return "The secret key file " + os::secretKeyFile() + " is missing: the protected values of " + place +
             " cannot be read until it is put back.";
    case os::SecretFault::Unreadable:
      return "The value cannot be read: the secret key file " + os::secretKeyFile() + " does not match " + place +
             ", or the value is damaged.";
    default:
      return error.message + " (" + place + ")";
  }
}

}  // namespace tolve::data::detail

namespace tolve::data {

std::string protectedUnreadableReason() {
  os::SecretError error;
  if (os::secretKeyId(&error)) error.fault = os::SecretFault::Unreadable;  // a key, but not the data's
  return detail::unreadableMessage(error, detail::dataSetEngine());
}

}  // namespace tolve::data

#pragma once
// The guard between protected fields and the secret key. It promises that no
// value is sealed under a key other than the one the data folder's values were
// sealed under, and that no key is made while the folder holds values sealed
// under a key that has gone missing. Each data file that holds sealed values
// keeps a key check in its meta table: a known text sealed under the key, which
// opens only under that key.
//
//   std::string why;
//   auto keyId = detail::sealingKey(file, db, why);  // before sealing into `file`
//   if (!keyId) return setError(kProtectedUnwritable, file.label(), "PUT", {}, why);
//   auto sealed = os::sealSecret(clear, &err, *keyId);
#include <optional>
#include <string>

#include "platform/data/record_file.h"
#include "platform/os/secret.h"

namespace tolve::data::detail {

// The fingerprint of the key to seal with in `file` (its open connection `db`),
// the key made first when none exists and no data file in the folder holds a
// sealed value. Nothing, with `why` naming the key file and the data folder,
// when the key is missing or does not match the folder's sealed values.
std::optional<std::string> sealingKey(RecordFile& file, sqlite3* db, std::string& why);

// The message for a protected value that did not open, naming the data folder.
std::string unreadableMessage(const os::SecretError& error);

}  // namespace tolve::data::detail

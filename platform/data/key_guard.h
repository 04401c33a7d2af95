#pragma once
// The guard between protected fields and the secret key. It promises that no
// value is sealed under a key other than the one the data folder's values were
// sealed under, and that no key is made while the folder holds values sealed
// under a key that has gone missing. Each data file that holds sealed values
// keeps a key check among its notes (Connection::meta): a known text sealed
// under the key, which opens only under that key.
//
//   std::string why;
//   auto keyId = detail::sealingKey(file, why);  // before sealing into `file`
//   if (!keyId) return setError(kProtectedUnwritable, file.label(), "PUT", {}, why);
//   auto sealed = os::sealSecret(clear, &err, *keyId);
#include <optional>
#include <string>
#include <vector>

#include "platform/data/record_file.h"
#include "platform/data/storage.h"
#include "platform/os/secret.h"

namespace tolve::data::detail {

// The fingerprint of the key to seal with in `file` (open), the key made
// first when none exists and no data file of the data set holds a sealed
// value. Nothing, with `why` naming the key file and the data set, when the
// key is missing or does not match the data set's sealed values.
std::optional<std::string> sealingKey(RecordFile& file, std::string& why);

// Up to `limit` sealed values of a file's `columns` (the first sealed value
// of each row), through its connection; the SQL of that query (the sealed
// marker bound as ?1).
std::vector<std::string> sealedValues(Connection& c, const std::vector<std::string>& columns, int limit);
std::string sealedValuesSql(const std::string& table, const std::vector<std::string>& columns, int limit);

// The message for a protected value that did not open, naming the data set
// of `engine` (its folder, or its schema on the data server): the file's.
std::string unreadableMessage(const os::SecretError& error, Engine& engine);

}  // namespace tolve::data::detail

namespace tolve::data {

// Why this station cannot open the data set's protected values (its key file
// missing, or not the data's), naming the key file and the data set: its
// folder, or its schema on the data server.
//
//   if (file.secretUnreadable(file.Transit)) ShowMessage(protectedUnreadableReason());
std::string protectedUnreadableReason();

}  // namespace tolve::data

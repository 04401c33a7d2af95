#pragma once
// Protection of secret fields at rest: XChaCha20-Poly1305 (libsodium) under a
// random per-user key kept in the settings folder ("secret.key", readable by the
// user alone). The key is made only on request (createSecretKey): whoever seals
// decides first that no value sealed under a lost key would be orphaned.
//
//   auto id = secretKeyId(&err);                // nothing: err.fault says why
//   auto sealed = sealSecret("4111 1111", &err, *id);
//   auto clear = openSecret(*sealed, &err);     // "4111 1111"
#include <optional>
#include <string>
#include <string_view>

namespace tolve::os {

enum class SecretFault {
  None,
  KeyMissing,  // there is no key file
  KeyRefused,  // the key file is unsafe, damaged or unreadable
  KeyChanged,  // the key is not the one the caller checked (sealSecret's keyId)
  Unreadable,  // a value that does not open: another key, or damaged
  Failed,      // the encryption library failed
};

struct SecretError {
  std::string message;
  SecretFault fault = SecretFault::None;
};

// The key file in use (the settings folder's, or the test's).
std::string secretKeyFile();

// A fingerprint of the key in use (a keyed hash: it tells keys apart and
// reveals nothing of them); nothing when the key cannot be had.
std::optional<std::string> secretKeyId(SecretError* error = nullptr);

// Makes the key file when none is there (an existing one is kept); false when
// it cannot be made.
bool createSecretKey(SecretError* error = nullptr);

// The sealed form of a clear value: a marker, the nonce and the ciphertext, as
// printable text. Nothing when the key is missing or cannot be had, when
// `keyId` is given and the key is no longer that one, or when encryption fails:
// the caller must then write nothing (`error`, when given, says why).
std::optional<std::string> sealSecret(std::string_view clear, SecretError* error = nullptr,
                                      std::string_view keyId = {});

// The marker every sealed value begins with.
std::string_view sealedMarker();

// True when the stored text is in the sealed form (anything else is a clear
// value stored before protection, read as it is).
bool isSealed(std::string_view stored);

// The clear value of a sealed text; an error when it does not decrypt (another
// key, damaged data), never the ciphertext or garbage.
std::optional<std::string> openSecret(std::string_view sealed, SecretError* error = nullptr);

// Within its scope, the values opened on this thread take the key as checked
// against its file at the first of them, instead of checking the file again
// at each (a path lookup and a stat per value): for one operation opening
// several values (a record's, a list row's). Every seal still checks the file
// itself. A key file changed, replaced or removed is noticed by the first
// value opened after the scope; within it a value sealed under a key that
// replaced the one checked fails to open (an error, never other text).
// Scopes nest: the outermost one counts.
//
//   { os::OneKeyCheck once; open(transit); open(account); }  // one check
class OneKeyCheck {
 public:
  OneKeyCheck();
  ~OneKeyCheck();
  OneKeyCheck(const OneKeyCheck&) = delete;
  OneKeyCheck& operator=(const OneKeyCheck&) = delete;
};

// For tests: use this key file instead of the settings folder's (empty: back to it).
void setSecretKeyFileForTesting(const std::string& path);

}  // namespace tolve::os

#pragma once
// Protection of secret fields at rest: XChaCha20-Poly1305 (libsodium) under a
// random per-user key kept in the settings folder ("secret.key", readable by the
// user alone, made on first use).
#include <optional>
#include <string>
#include <string_view>

namespace tolve::os {

struct SecretError {
  std::string message;
};

// The sealed form of a clear value: a marker, the nonce and the ciphertext, as
// printable text. Nothing when the key cannot be had or encryption fails: the
// caller must then write nothing (`error`, when given, says why).
std::optional<std::string> sealSecret(std::string_view clear, SecretError* error = nullptr);

// True when the stored text is in the sealed form (anything else is a clear
// value stored before protection, read as it is).
bool isSealed(std::string_view stored);

// The clear value of a sealed text; an error when it does not decrypt (another
// key, damaged data), never the ciphertext or garbage.
std::optional<std::string> openSecret(std::string_view sealed, SecretError* error = nullptr);

// For tests: use this key file instead of the settings folder's (empty: back to it).
void setSecretKeyFileForTesting(const std::string& path);

}  // namespace tolve::os

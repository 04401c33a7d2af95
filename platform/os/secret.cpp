#include "platform/os/secret.h"

#include "platform/values/ini.h"

#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

namespace tolve::os {
namespace {

// Not typeable by a user, so a clear value can never be taken for a sealed one.
constexpr std::string_view kMarker = "\x01TS1:";
// Bound into every ciphertext so a value of another format version cannot pass as this one.
constexpr std::string_view kAssociated = "TS1";
constexpr std::size_t kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr std::size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL;

std::mutex gMutex;
std::string gKeyFileForTesting;

// A key buffer that is wiped whatever way the scope is left.
struct KeyBuffer {
  std::array<unsigned char, kKeyBytes> bytes{};
  KeyBuffer() = default;
  KeyBuffer(const KeyBuffer&) = delete;
  KeyBuffer& operator=(const KeyBuffer&) = delete;
  ~KeyBuffer() { sodium_memzero(bytes.data(), bytes.size()); }
};

// Closes a descriptor on scope exit.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

bool sodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

void setError(SecretError* error, std::string message, SecretFault fault = SecretFault::Failed) {
  if (error) {
    error->message = std::move(message);
    error->fault = fault;
  }
}

std::filesystem::path keyFilePath() {
  if (!gKeyFileForTesting.empty()) return gKeyFileForTesting;
  return tolve::ini::settingsFolder() / "secret.key";
}

bool writeAll(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Creates each missing folder of `folder` readable by the user alone.
bool makeFolders(const std::filesystem::path& folder, std::string& why) {
  std::error_code ec;
  if (folder.empty() || std::filesystem::is_directory(folder, ec)) return true;
  if (!makeFolders(folder.parent_path(), why)) return false;
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    why = "The folder " + folder.string() + " could not be created: " + std::strerror(errno) + ".";
    return false;
  }
  return true;
}

enum class ReadResult { ok, missing, refused };

// The key last read, with the key file's state then: while the file stays as
// it was (identity, size, times: a change of its permissions or owner moves
// its change time), the key is taken from here instead of being read again,
// at every value sealed or opened (the file looked at each time, but for the
// values opened within a OneKeyCheck scope after its first). Held in locked
// memory (sodium_malloc).
struct KeptKey {
  unsigned char* bytes = nullptr;
  std::filesystem::path path;
  struct stat st {};
  bool valid = false;
  uint64_t generation = 1;  // moves whenever the key is kept anew or forgotten
};
KeptKey gKept;

// This thread's OneKeyCheck scopes: how deep, and the kept key's generation
// they checked against its file (0: none yet).
thread_local int tScopes = 0;
thread_local uint64_t tChecked = 0;

bool sameState(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

void keepKey(const std::filesystem::path& path, const struct stat& st, const KeyBuffer& key) {
  if (!gKept.bytes) gKept.bytes = static_cast<unsigned char*>(sodium_malloc(kKeyBytes));
  if (!gKept.bytes) return;
  std::memcpy(gKept.bytes, key.bytes.data(), kKeyBytes);
  gKept.path = path;
  gKept.st = st;
  gKept.valid = true;
  ++gKept.generation;
}

void forgetKey() {
  if (gKept.bytes) sodium_memzero(gKept.bytes, kKeyBytes);
  gKept.valid = false;
  ++gKept.generation;
}

// The kept key was checked against its file in this thread's scope (and is
// the same key since): an opening may take it as it is.
bool checkedInScope() { return tScopes > 0 && tChecked == gKept.generation && gKept.valid; }

void noteChecked() {
  if (tScopes > 0 && gKept.valid) tChecked = gKept.generation;
}

// Reads the key, refusing a file anyone but its owner could read, a file of
// another user, anything but a regular file (opened without waiting: a FIFO
// would block for ever), and a file of the wrong size.
ReadResult readKey(const std::filesystem::path& path, KeyBuffer& key, std::string& why) {
  if (struct stat now{};
      gKept.valid && gKept.path == path && ::lstat(path.c_str(), &now) == 0 && sameState(now, gKept.st)) {
    std::memcpy(key.bytes.data(), gKept.bytes, kKeyBytes);
    noteChecked();
    return ReadResult::ok;
  }
  forgetKey();
  Fd f(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (f.fd < 0) {
    if (errno == ENOENT) return ReadResult::missing;
    why = "The secret key file " + path.string() + " could not be opened: " + std::strerror(errno) + ".";
    return ReadResult::refused;
  }
  struct stat st {};
  if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "The secret key file " + path.string() + " is not a regular file.";
    return ReadResult::refused;
  }
  if (st.st_uid != ::geteuid()) {
    why = "The secret key file " + path.string() + " belongs to another user.";
    return ReadResult::refused;
  }
  if ((st.st_mode & 077) != 0) {
    why = "The secret key file " + path.string() +
          " can be read by other users; make it readable by its owner alone (chmod 600).";
    return ReadResult::refused;
  }
  if (st.st_size != static_cast<off_t>(kKeyBytes)) {
    why = "The secret key file " + path.string() + " is damaged (wrong size).";
    return ReadResult::refused;
  }
  std::size_t got = 0;
  while (got < kKeyBytes) {
    ssize_t n = ::read(f.fd, key.bytes.data() + got, kKeyBytes - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      why = "The secret key file " + path.string() + " could not be read.";
      return ReadResult::refused;
    }
    got += static_cast<std::size_t>(n);
  }
  keepKey(path, st, key);
  noteChecked();
  return ReadResult::ok;
}

// Makes a new key file. The key is written in full to a private temporary file
// and then linked under the final name, which fails when the name exists: two
// processes racing never see a half-written key, and the loser reads the winner's.
ReadResult createKey(const std::filesystem::path& path, KeyBuffer& key, std::string& why) {
  if (!makeFolders(path.parent_path(), why)) return ReadResult::refused;
  KeyBuffer fresh;
  crypto_aead_xchacha20poly1305_ietf_keygen(fresh.bytes.data());

  std::array<unsigned char, 8> salt{};
  randombytes_buf(salt.data(), salt.size());
  std::string suffix;
  for (unsigned char c : salt) suffix += "0123456789abcdef"[c & 15];
  std::filesystem::path temp = path;
  temp += ".new-" + std::to_string(::getpid()) + "-" + suffix;

  {
    Fd f(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (f.fd < 0) {
      why = "The secret key file " + path.string() + " could not be created: " + std::strerror(errno) + ".";
      return ReadResult::refused;
    }
    if (!writeAll(f.fd, fresh.bytes.data(), fresh.bytes.size()) || ::fsync(f.fd) != 0) {
      why = "The secret key file " + path.string() + " could not be written: " + std::strerror(errno) + ".";
      ::unlink(temp.c_str());
      return ReadResult::refused;
    }
  }
  const int linked = ::link(temp.c_str(), path.c_str());
  const int linkErr = errno;
  ::unlink(temp.c_str());
  if (linked != 0) {
    if (linkErr == EEXIST) return readKey(path, key, why);  // another process won
    why = "The secret key file " + path.string() + " could not be created: " + std::strerror(linkErr) + ".";
    return ReadResult::refused;
  }
  {
    Fd dir(::open(path.parent_path().empty() ? "." : path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd >= 0) ::fsync(dir.fd);
  }
  key.bytes = fresh.bytes;
  return ReadResult::ok;
}

// Reads the key; `fault` says why when it cannot be had. `opening`: for a
// value to open, which in a OneKeyCheck scope takes the key checked there.
bool loadKey(KeyBuffer& key, std::string& why, SecretFault& fault, bool opening = false) {
  fault = SecretFault::Failed;
  if (!sodiumReady()) {
    why = "The encryption library could not be started.";
    return false;
  }
  if (opening && checkedInScope()) {
    std::memcpy(key.bytes.data(), gKept.bytes, kKeyBytes);
    fault = SecretFault::None;
    return true;
  }
  const std::filesystem::path path = keyFilePath();
  switch (readKey(path, key, why)) {
    case ReadResult::ok:
      fault = SecretFault::None;
      return true;
    case ReadResult::refused:
      fault = SecretFault::KeyRefused;
      return false;
    case ReadResult::missing:
      break;
  }
  fault = SecretFault::KeyMissing;
  why = "The secret key file " + path.string() + " is missing.";
  return false;
}

// The fingerprint of a key: a hash keyed by the key itself over a fixed text.
std::string fingerprint(const KeyBuffer& key) {
  constexpr std::string_view kContext = "Tolve key fingerprint";
  std::array<unsigned char, 16> hash{};
  crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(kContext.data()), kContext.size(),
                     key.bytes.data(), key.bytes.size());
  std::string out;
  for (unsigned char c : hash) {
    out += "0123456789abcdef"[c >> 4];
    out += "0123456789abcdef"[c & 15];
  }
  return out;
}

}  // namespace

std::string secretKeyFile() {
  std::lock_guard lock(gMutex);
  return keyFilePath().string();
}

std::optional<std::string> secretKeyId(SecretError* error) {
  std::lock_guard lock(gMutex);
  KeyBuffer key;
  std::string why;
  SecretFault fault;
  if (!loadKey(key, why, fault)) {
    setError(error, why, fault);
    return std::nullopt;
  }
  return fingerprint(key);
}

bool createSecretKey(SecretError* error) {
  std::lock_guard lock(gMutex);
  if (!sodiumReady()) {
    setError(error, "The encryption library could not be started.");
    return false;
  }
  KeyBuffer key;
  std::string why;
  const std::filesystem::path path = keyFilePath();
  ReadResult got = readKey(path, key, why);
  if (got == ReadResult::missing) got = createKey(path, key, why);
  if (got != ReadResult::ok) {
    setError(error, why, SecretFault::KeyRefused);
    return false;
  }
  return true;
}

std::string_view sealedMarker() { return kMarker; }

std::optional<std::string> sealSecret(std::string_view clear, SecretError* error, std::string_view keyId) {
  std::lock_guard lock(gMutex);
  KeyBuffer key;
  std::string why;
  SecretFault fault;
  if (!loadKey(key, why, fault)) {
    setError(error, why, fault);
    return std::nullopt;
  }
  if (!keyId.empty() && fingerprint(key) != keyId) {
    setError(error, "The secret key file " + keyFilePath().string() + " was changed.", SecretFault::KeyChanged);
    return std::nullopt;
  }

  std::vector<unsigned char> box(kNonceBytes + clear.size() + kTagBytes);
  randombytes_buf(box.data(), kNonceBytes);
  unsigned long long written = 0;
  if (crypto_aead_xchacha20poly1305_ietf_encrypt(box.data() + kNonceBytes, &written,
                                                 reinterpret_cast<const unsigned char*>(clear.data()), clear.size(),
                                                 reinterpret_cast<const unsigned char*>(kAssociated.data()),
                                                 kAssociated.size(), nullptr, box.data(), key.bytes.data()) != 0) {
    setError(error, "The value could not be protected.");
    return std::nullopt;
  }
  box.resize(kNonceBytes + written);

  std::string text(sodium_base64_encoded_len(box.size(), kBase64), '\0');
  sodium_bin2base64(text.data(), text.size(), box.data(), box.size(), kBase64);
  text.resize(std::strlen(text.c_str()));
  return std::string(kMarker) + text;
}

bool isSealed(std::string_view stored) { return stored.substr(0, kMarker.size()) == kMarker; }

std::optional<std::string> openSecret(std::string_view sealed, SecretError* error) {
  if (!isSealed(sealed)) {
    setError(error, "The value is not in protected form.", SecretFault::Unreadable);
    return std::nullopt;
  }
  std::string_view body = sealed.substr(kMarker.size());
  // A fixed-width field may come back padded with blanks; base64 holds none.
  while (!body.empty() && body.back() == ' ') body.remove_suffix(1);
  if (body.empty()) {  // the marker alone: nothing to decode (and no buffer to decode into)
    setError(error, "The protected value is damaged and cannot be read.", SecretFault::Unreadable);
    return std::nullopt;
  }

  std::vector<unsigned char> box(body.size());
  std::size_t boxLen = 0;
  const char* end = nullptr;
  if (sodium_base642bin(box.data(), box.size(), body.data(), body.size(), nullptr, &boxLen, &end, kBase64) != 0 ||
      end != body.data() + body.size() || boxLen < kNonceBytes + kTagBytes) {
    setError(error, "The protected value is damaged and cannot be read.", SecretFault::Unreadable);
    return std::nullopt;
  }

  std::lock_guard lock(gMutex);
  KeyBuffer key;
  std::string why;
  SecretFault fault;
  if (!loadKey(key, why, fault, /*opening=*/true)) {
    setError(error, why, fault);
    return std::nullopt;
  }
  std::vector<unsigned char> clear(boxLen - kNonceBytes - kTagBytes + 1);
  unsigned long long clearLen = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(clear.data(), &clearLen, nullptr, box.data() + kNonceBytes,
                                                 boxLen - kNonceBytes,
                                                 reinterpret_cast<const unsigned char*>(kAssociated.data()),
                                                 kAssociated.size(), box.data(), key.bytes.data()) != 0) {
    setError(error, "The protected value cannot be read: it is damaged or was protected under another key.",
             SecretFault::Unreadable);
    return std::nullopt;
  }
  std::string result(reinterpret_cast<const char*>(clear.data()), clearLen);
  sodium_memzero(clear.data(), clear.size());
  return result;
}

OneKeyCheck::OneKeyCheck() { ++tScopes; }

OneKeyCheck::~OneKeyCheck() {
  if (--tScopes == 0) tChecked = 0;
}

void setSecretKeyFileForTesting(const std::string& path) {
  std::lock_guard lock(gMutex);
  gKeyFileForTesting = path;
  forgetKey();
}

}  // namespace tolve::os

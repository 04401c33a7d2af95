#include "platform/os/secret.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using tolve::os::createSecretKey;
using tolve::os::isSealed;
using tolve::os::openSecret;
using tolve::os::sealSecret;
using tolve::os::SecretError;
using tolve::os::SecretFault;
using tolve::os::setSecretKeyFileForTesting;
using tolve::testing::readBytes;
using tolve::testing::TempDir;

namespace {

mode_t modeOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 0777;
}

class SecretTest : public ::testing::Test {
 protected:
  void SetUp() override { useKey(dir.path / "secret.key"); }
  void TearDown() override { setSecretKeyFileForTesting(""); }
  void useKey(const fs::path& p) {
    keyFile = p;
    setSecretKeyFileForTesting(p.string());
  }
  std::string seal(std::string_view clear) {
    SecretError err;
    auto sealed = sealSecret(clear, &err);
    EXPECT_TRUE(sealed) << err.message;
    return sealed.value_or("");
  }
  TempDir dir;
  fs::path keyFile;
};

TEST_F(SecretTest, RoundTripsAnyValueInPrintableUncutForm) {
  ASSERT_TRUE(createSecretKey());
  const std::string values[] = {"", "hunter2", "p\xE9ss w\xF6rd  ", std::string("a\0b", 3), std::string(5000, 'x')};
  for (const std::string& clear : values) {
    const std::string sealed = seal(clear);
    ASSERT_TRUE(isSealed(sealed));
    EXPECT_EQ(sealed.find(clear.empty() ? "\x7f" : clear), std::string::npos);
    for (char c : sealed.substr(5))
      EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=') << sealed;
    SecretError err;
    auto opened = openSecret(sealed, &err);
    ASSERT_TRUE(opened) << err.message;
    EXPECT_EQ(*opened, clear);
    // A fixed-width field may hand the value back padded with blanks.
    EXPECT_EQ(openSecret(sealed + "     ").value_or("?"), clear);
  }
  // A fresh nonce each time: equal values do not give equal texts.
  EXPECT_NE(seal("same"), seal("same"));
  EXPECT_FALSE(isSealed("hunter2"));
  EXPECT_FALSE(isSealed("TS1:abc"));
}

TEST_F(SecretTest, KeyFileIsMadeOnRequestOnlyForTheUserAloneAndKept) {
  ASSERT_FALSE(fs::exists(keyFile));
  SecretError err;
  EXPECT_FALSE(sealSecret("pin", &err));  // a seal never makes the key
  EXPECT_EQ(err.fault, SecretFault::KeyMissing);
  EXPECT_FALSE(tolve::os::secretKeyId());
  EXPECT_FALSE(fs::exists(keyFile));
  ASSERT_TRUE(createSecretKey());
  const std::string sealed = seal("pin");
  ASSERT_TRUE(fs::exists(keyFile));
  EXPECT_EQ(modeOf(keyFile), 0600u);
  EXPECT_EQ(fs::file_size(keyFile), 32u);
  const std::string key = readBytes(keyFile);
  const auto id = tolve::os::secretKeyId();
  ASSERT_TRUE(createSecretKey());
  seal("again");
  EXPECT_EQ(readBytes(keyFile), key);
  EXPECT_EQ(tolve::os::secretKeyId(), id);
  // Nothing but the key is left in the folder (no temporary files).
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

TEST_F(SecretTest, SettingsFolderIsCreatedPrivateWhenMissing) {
  setSecretKeyFileForTesting("");
  const char* old = std::getenv("TOLVE_CONFIG_DIR");
  const std::string saved = old ? old : "";
  const fs::path folder = dir.path / "config" / "tolve";
  ::setenv("TOLVE_CONFIG_DIR", folder.c_str(), 1);
  const bool sealedOk = createSecretKey() && sealSecret("x").has_value();
  if (old)
    ::setenv("TOLVE_CONFIG_DIR", saved.c_str(), 1);
  else
    ::unsetenv("TOLVE_CONFIG_DIR");
  ASSERT_TRUE(sealedOk);
  EXPECT_EQ(modeOf(folder), 0700u);
  EXPECT_EQ(modeOf(folder / "secret.key"), 0600u);
}

TEST_F(SecretTest, ValueUnderAnotherKeyOrDamagedIsAnErrorNeverText) {
  ASSERT_TRUE(createSecretKey());
  const auto firstId = tolve::os::secretKeyId();
  const std::string sealed = seal("card 4111");

  std::string flipped = sealed;
  flipped[20] = flipped[20] == 'A' ? 'B' : 'A';
  const std::string cases[] = {
      flipped,                              // a changed ciphertext byte
      sealed.substr(0, sealed.size() - 8),  // cut short
      std::string("\x01TS1:"),              // marker alone
      std::string("\x01TS1:not base64!!"),  // not base64
      "hunter2",                            // clear text is not a sealed value
  };
  for (const std::string& bad : cases) {
    SecretError err;
    EXPECT_FALSE(openSecret(bad, &err)) << bad;
    EXPECT_FALSE(err.message.empty()) << bad;
  }

  useKey(dir.path / "other.key");
  ASSERT_TRUE(createSecretKey());
  SecretError err;
  EXPECT_FALSE(openSecret(sealed, &err));
  EXPECT_NE(err.message.find("another key"), std::string::npos) << err.message;
  EXPECT_EQ(err.fault, SecretFault::Unreadable);
  // A seal meant for the first key is refused under this one.
  err = {};
  EXPECT_FALSE(sealSecret("x", &err, *firstId));
  EXPECT_EQ(err.fault, SecretFault::KeyChanged);
}

TEST_F(SecretTest, UnsafeOrDamagedKeyFileIsRefusedAndNeverReplaced) {
  struct Case {
    const char* what;
    std::string content;
    mode_t mode;
  };
  const Case cases[] = {
      {"readable by others", std::string(32, 'k'), 0644},
      {"readable by group", std::string(32, 'k'), 0640},
      {"wrong size", std::string(31, 'k'), 0600},
      {"empty", std::string(), 0600},
  };
  for (const Case& c : cases) {
    { std::ofstream(keyFile, std::ios::binary | std::ios::trunc) << c.content; }
    ASSERT_EQ(::chmod(keyFile.c_str(), c.mode), 0);
    SecretError err;
    EXPECT_FALSE(sealSecret("x", &err)) << c.what;
    EXPECT_FALSE(err.message.empty()) << c.what;
    err = {};
    EXPECT_FALSE(openSecret("\x01TS1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", &err)) << c.what;
    EXPECT_FALSE(err.message.empty()) << c.what;
    EXPECT_EQ(readBytes(keyFile), c.content) << c.what;
    EXPECT_EQ(modeOf(keyFile), c.mode) << c.what;
  }
}

// The key is read again whenever its file changed, also in place and as long
// as before: a value sealed under the old key no longer opens.
TEST_F(SecretTest, AKeyFileChangedInPlaceIsReadAgain) {
  ASSERT_TRUE(createSecretKey());
  const std::string sealed = seal("card 4111");
  ASSERT_TRUE(openSecret(sealed));
  std::string other = readBytes(keyFile);
  for (char& c : other) c = static_cast<char>(c ^ 0x5a);
  { std::ofstream(keyFile, std::ios::binary | std::ios::trunc) << other; }
  SecretError err;
  EXPECT_FALSE(openSecret(sealed, &err));
  EXPECT_EQ(err.fault, SecretFault::Unreadable);
}

// Within one operation (a OneKeyCheck scope) the values opened take the key
// as checked at the first of them; a key file removed, replaced or made
// unsafe meanwhile is noticed by every seal at once, and by the first value
// opened after the operation.
TEST_F(SecretTest, OneKeyCheckPerOperationStillNoticesAChangedKeyFile) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> change;
    bool sealsInScope;  // under the key the file holds now
    SecretFault after;  // opening the old value after the operation
  };
  const Case cases[] = {
      {"removed", [](const fs::path& p) { fs::remove(p); }, false, SecretFault::KeyMissing},
      {"replaced",
       [](const fs::path& p) {
         std::string other = readBytes(p);
         for (char& c : other) c = static_cast<char>(c ^ 0x5a);
         const fs::path temp = p.string() + ".tmp";
         { std::ofstream(temp, std::ios::binary) << other; }
         fs::permissions(temp, fs::perms::owner_read | fs::perms::owner_write);
         fs::rename(temp, p);
       },
       true, SecretFault::Unreadable},
      {"readable by others", [](const fs::path& p) { ::chmod(p.c_str(), 0644); }, false, SecretFault::KeyRefused},
  };
  for (const Case& c : cases) {
    fs::remove(keyFile);
    ASSERT_TRUE(createSecretKey()) << c.what;
    const std::string sealed = seal("acct 4455");
    std::optional<std::string> sealedInScope;
    {
      tolve::os::OneKeyCheck once;
      ASSERT_EQ(openSecret(sealed).value_or("?"), "acct 4455") << c.what;
      c.change(keyFile);
      EXPECT_EQ(openSecret(sealed).value_or("?"), "acct 4455") << c.what << ": the operation's key";
      SecretError err;
      sealedInScope = sealSecret("new 1", &err);
      EXPECT_EQ(sealedInScope.has_value(), c.sealsInScope) << c.what << ": " << err.message;
    }
    SecretError err;
    EXPECT_FALSE(openSecret(sealed, &err)) << c.what;
    EXPECT_EQ(err.fault, c.after) << c.what << ": " << err.message;
    if (sealedInScope) {
      EXPECT_EQ(openSecret(*sealedInScope).value_or("?"), "new 1") << c.what;
    }
  }
}

// A FIFO in the key file's place is refused at once, never waited on for a
// writer that never comes.
TEST_F(SecretTest, AFifoInPlaceOfTheKeyFileIsRefusedWithoutWaiting) {
  ASSERT_EQ(::mkfifo(keyFile.c_str(), 0600), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(10);  // a process that waits on the FIFO ends here
    SecretError err;
    const bool refused = !tolve::os::secretKeyId(&err) && err.fault == SecretFault::KeyRefused &&
                         err.message.find("is not a regular file") != std::string::npos;
    err = {};
    const bool notMade = !createSecretKey(&err) && err.fault == SecretFault::KeyRefused;
    ::_exit(refused && notMade ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_FALSE(WIFSIGNALED(status)) << "the key file's FIFO was waited on";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(SecretTest, MissingKeyIsReportedOnReadAndNotMadeThere) {
  ASSERT_TRUE(createSecretKey());
  const std::string sealed = seal("secret");
  fs::remove(keyFile);
  SecretError err;
  EXPECT_FALSE(openSecret(sealed, &err));
  EXPECT_NE(err.message.find("missing"), std::string::npos) << err.message;
  EXPECT_FALSE(fs::exists(keyFile));
}

// Several processes making the key at once all end up with the one key on disk.
TEST_F(SecretTest, ProcessesRacingToMakeTheKeyShareTheWinnersKey) {
  constexpr int kProcesses = 6;
  std::vector<std::pair<pid_t, int>> children;
  for (int i = 0; i < kProcesses; ++i) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      auto sealed = createSecretKey() ? sealSecret("value " + std::to_string(i)) : std::nullopt;
      if (sealed) (void)!::write(fds[1], sealed->data(), sealed->size());
      ::_exit(sealed ? 0 : 1);
    }
    ::close(fds[1]);
    children.emplace_back(pid, fds[0]);
  }
  for (int i = 0; i < kProcesses; ++i) {
    auto [pid, fd] = children[i];
    std::string sealed;
    char buf[256];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) sealed.append(buf, n);
    ::close(fd);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << i;
    SecretError err;
    EXPECT_EQ(openSecret(sealed, &err).value_or("<" + err.message + ">"), "value " + std::to_string(i));
  }
}

}  // namespace

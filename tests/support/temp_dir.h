#pragma once
// A fresh temporary folder per test, removed with everything in it when its
// holder goes; the program's temporary folder pointed elsewhere; small file
// helpers.
#include <filesystem>
#include <optional>
#include <string>

namespace tolve::testing {

class TempDir {
 public:
  // A new folder "tolve-<tag>-XXXXXX" in the system's temporary folder; the
  // path stays empty (and the test fails) when it cannot be made.
  explicit TempDir(const std::string& tag = "test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The full path of `name` in the folder.
  std::string file(const std::string& name) const { return (path / name).string(); }
  // Writes `bytes` to `name` in the folder; its full path.
  std::string write(const std::string& name, const std::string& bytes) const;

  std::filesystem::path path;
};

// Points TMPDIR at `folder` (made when missing) for the holder's life, the
// earlier value back after: what the code under test leaves in its temporary
// folder is the test's to see and goes with the test's folder.
class TemporaryFolderAt {
 public:
  explicit TemporaryFolderAt(const std::filesystem::path& folder);
  ~TemporaryFolderAt();
  TemporaryFolderAt(const TemporaryFolderAt&) = delete;
  TemporaryFolderAt& operator=(const TemporaryFolderAt&) = delete;

 private:
  std::optional<std::string> saved_;
};

// The temporary folder the test program started with, wherever
// TemporaryFolderAt points TMPDIR now: for folders another user must reach
// (a print server's filters run as the server's own user), which a test's own
// folder (its owner's alone) does not let through.
std::filesystem::path SystemTemporaryFolder();

// The whole content of a file ("" when it cannot be read).
std::string readBytes(const std::filesystem::path& path);

}  // namespace tolve::testing

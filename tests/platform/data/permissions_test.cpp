// Who may read a data file: its owner, or the folder's group where the folder
// is shared through its group; never others, whatever the umask.
#include <sys/stat.h>

#include "fixture.h"

namespace tolve::data::testing {
namespace {

mode_t modeOf(const std::filesystem::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 0777;
}

// Restores the process's umask.
struct Umask {
  explicit Umask(mode_t m) : saved(::umask(m)) {}
  ~Umask() { ::umask(saved); }
  mode_t saved;
};

class PermissionsTest : public DataTest {
 protected:
  // Every file of PEOPLE.TPS in the folder and its mode, after a write with the file open.
  std::vector<std::pair<std::string, mode_t>> filesAfterAWrite() {
    People f;
    createOpen(f);
    addPerson(f, "Ann");
    std::vector<std::pair<std::string, mode_t>> out;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      if (entry.path().filename().string().rfind("PEOPLE.TPS", 0) == 0)
        out.emplace_back(entry.path().filename().string(), modeOf(entry.path()));
    return out;
  }
};

TEST_F(PermissionsTest, FilesAreTheOwnersAloneOrTheSharedFoldersGroups) {
  TOLVE_SQLITE_ONLY("file modes");
  const struct {
    const char* what;
    mode_t umask;
    bool sharedFolder;
    mode_t expected;
  } cases[] = {
      {"usual umask", 022, false, 0600},
      {"no umask", 0, false, 0600},
      {"set-group-ID folder", 022, true, 0660},
      {"set-group-ID folder, strict umask", 077, true, 0660},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) std::filesystem::remove(entry.path());
    ASSERT_EQ(::chmod(dir_.c_str(), c.sharedFolder ? 02770 : 0700), 0);
    Umask umask(c.umask);
    const auto files = filesAfterAWrite();
    ASSERT_GE(files.size(), 3u);  // the file, its WAL and its shared memory
    for (const auto& [name, mode] : files) EXPECT_EQ(mode, c.expected) << name;
  }
}

TEST_F(PermissionsTest, AFileReadableByOthersFromBeforeIsNarrowedWhenOpened) {
  TOLVE_SQLITE_ONLY("file modes");
  People f;
  createOpen(f);
  addPerson(f, "Ann");
  ASSERT_EQ(f.close(), 0);
  const std::filesystem::path path = dir_ / "PEOPLE.TPS";
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  ASSERT_EQ(f.open(), 0);
  EXPECT_EQ(modeOf(path), 0600u);
}

}  // namespace
}  // namespace tolve::data::testing

// Which file systems count as network ones, by statfs()'s magic number and,
// for FUSE, the program serving it.
#include "platform/os/file_system.h"

#include <gtest/gtest.h>

namespace tolve::os {
namespace {

TEST(FileSystem, NetworkFileSystemsAreToldFromLocalOnes) {
  const struct {
    long type;
    const char* fuse;
    const char* expected;  // nullptr: local
  } cases[] = {
      {0x6969, "", "NFS"},
      {static_cast<long>(0xFF534D42), "", "SMB/CIFS"},
      {static_cast<long>(0xFE534D42), "", "SMB/CIFS"},
      {0x517B, "", "SMB/CIFS"},
      {0x65735546, "sshfs", "sshfs (FUSE)"},
      {0x65735546, "ntfs-3g", nullptr},  // a local disk served through FUSE
      {0xEF53, "", nullptr},             // ext4
      {0x58465342, "", nullptr},         // XFS
      {0x01021994, "", nullptr},         // tmpfs
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    setFileSystemProbeForTesting([&](const std::string&) { return FileSystemProbe{c.type, c.fuse}; });
    const auto found = networkFileSystem("/somewhere");
    if (c.expected)
      EXPECT_EQ(found.value_or("local"), c.expected);
    else
      EXPECT_FALSE(found) << *found;
  }
  setFileSystemProbeForTesting({});
  // A folder that cannot be probed is not taken for a network one.
  EXPECT_FALSE(networkFileSystem("/no/such/folder"));
}

}  // namespace
}  // namespace tolve::os

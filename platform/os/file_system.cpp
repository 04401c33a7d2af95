#include "platform/os/file_system.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <fstream>
#include <mutex>
#include <sstream>

namespace tolve::os {
namespace {

std::mutex gMutex;
std::function<std::optional<FileSystemProbe>(const std::string&)> gProbeForTesting;

// statfs() magic numbers (linux/magic.h and the file systems' own headers).
struct Known {
  long type;
  const char* name;
};
constexpr Known kNetwork[] = {
    {0x6969, "NFS"},
    {0x517B, "SMB/CIFS"},
    {static_cast<long>(0xFF534D42), "SMB/CIFS"},
    {static_cast<long>(0xFE534D42), "SMB/CIFS"},
    {0x564C, "NetWare"},
    {0x5346414F, "AFS"},
    {0x73757245, "Coda"},
    {0x01021997, "9P"},
    {0x00C36400, "Ceph"},
    {0x0BD00BD0, "Lustre"},
};
constexpr long kFuse = 0x65735546;
// FUSE programs that serve another machine's files.
constexpr const char* kNetworkFuse[] = {"sshfs", "rclone", "s3fs", "gcsfuse", "curlftpfs", "smbnetfs", "davfs"};

// The FUSE subtype of the mount holding `folder`, from /proc/self/mountinfo
// ("fuse.sshfs" gives "sshfs").
std::string fuseSubtype(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return {};
  const std::string device = std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
  std::ifstream in("/proc/self/mountinfo");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string id, parent, dev;
    fields >> id >> parent >> dev;
    if (dev != device) continue;
    const size_t dash = line.find(" - ");
    if (dash == std::string::npos) continue;
    std::istringstream rest(line.substr(dash + 3));
    std::string type;
    rest >> type;
    if (type.rfind("fuse.", 0) == 0) return type.substr(5);
    if (type.rfind("fuseblk", 0) == 0) return {};
  }
  return {};
}

std::optional<FileSystemProbe> probe(const std::string& folder) {
  {
    std::lock_guard lock(gMutex);
    if (gProbeForTesting) return gProbeForTesting(folder);
  }
  struct statfs fs {};
  if (::statfs(folder.c_str(), &fs) != 0) return std::nullopt;
  FileSystemProbe out;
  out.type = static_cast<long>(fs.f_type);
  if ((static_cast<unsigned long>(out.type) & 0xFFFFFFFFul) == static_cast<unsigned long>(kFuse))
    out.fuseSubtype = fuseSubtype(folder);
  return out;
}

}  // namespace

std::optional<std::string> networkFileSystem(const std::string& folder) {
  const std::optional<FileSystemProbe> p = probe(folder.empty() ? "." : folder);
  if (!p) return std::nullopt;
  // f_type is a 32-bit magic number, whatever the width of its field.
  const auto magic = [](long t) { return static_cast<unsigned long>(t) & 0xFFFFFFFFul; };
  for (const Known& k : kNetwork)
    if (magic(k.type) == magic(p->type)) return std::string(k.name);
  if (magic(p->type) == magic(kFuse))
    for (const char* name : kNetworkFuse)
      if (p->fuseSubtype == name) return p->fuseSubtype + " (FUSE)";
  return std::nullopt;
}

void setFileSystemProbeForTesting(std::function<std::optional<FileSystemProbe>(const std::string&)> probe) {
  std::lock_guard lock(gMutex);
  gProbeForTesting = std::move(probe);
}

}  // namespace tolve::os

#pragma once
// The kind of file system a folder lies on. Stations share the data folder
// through SQLite's file locks, which hold on a local disk but cannot be trusted
// over a network file system: a folder there is found here so the program can
// refuse it before two stations damage a file.
//
//   if (auto fs = os::networkFileSystem("/srv/tolve"))   // "NFS"
//     ... refuse the folder, naming *fs
#include <functional>
#include <optional>
#include <string>

namespace tolve::os {

// What statfs() and the mount table say of a folder: the file system's magic
// number (f_type) and, for FUSE, the program serving it ("sshfs").
struct FileSystemProbe {
  long type = 0;
  std::string fuseSubtype;
};

// The name of the network file system holding `folder` ("NFS", "SMB/CIFS",
// "sshfs (FUSE)"...); nothing on a local one or when it cannot be told.
std::optional<std::string> networkFileSystem(const std::string& folder);

// For tests: answers the probe in place of statfs() and the mount table
// (an empty function: back to them).
void setFileSystemProbeForTesting(std::function<std::optional<FileSystemProbe>(const std::string&)> probe);

}  // namespace tolve::os

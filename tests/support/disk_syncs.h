#pragma once
// What SQLite asks of the disk, and a disk that is full, for tests of
// durability and of failed writes. While a DiskSyncs
// lives, the files of every connection opened after it was made go through
// SQLite's own file layer behind a thin watch that counts each file's syncs
// and knows whether a file holds writes that no sync has made durable yet
// (what a power failure could take). Files are named by their file name
// ("ORDERS.TPS-wal"); counts start at zero with each DiskSyncs.
//
//   DiskSyncs disk;           // before the file is opened
//   ORDERS.open();
//   ORDERS.add();
//   EXPECT_EQ(disk.syncs("ORDERS.TPS-wal"), 1);
//   EXPECT_FALSE(disk.unsynced("ORDERS.TPS-wal"));
//
// A FullDisk puts the same layer under the connections opened after it was
// made; once fill() was called, every write to a file whose name begins with
// the given text is refused as a full disk refuses it (SQLITE_FULL).
//
//   FullDisk disk;
//   TagFile_.open();
//   disk.fill("TagFile_.TPS");  // the file and its log
//   EXPECT_EQ(TagFile_.add(), data::kFileSystemError);  // data::errorIsDiskFull()
//   disk.empty();               // room again
//
// Every data folder of a test (data_folder.h, ProgramTest) puts the layer
// under its connections for the rest of the process, and there a sync goes
// no further than the page cache: no test can tell it reached the disk (none
// cuts the power), and waiting for a shared disk was most of a SQLite run's
// time, as it would be on the test server, which runs with fsync=off.
#include <string>

namespace tolve::testing {

// Puts the layer under the connections opened from now on, for good.
void keepSyncsOffTheDisk();

class DiskSyncs {
 public:
  DiskSyncs();
  ~DiskSyncs();
  DiskSyncs(const DiskSyncs&) = delete;
  DiskSyncs& operator=(const DiskSyncs&) = delete;

  // Syncs of the file since this DiskSyncs was made (or since reset()).
  int syncs(const std::string& fileName) const;
  // Whether the file was written since its last sync.
  bool unsynced(const std::string& fileName) const;
  // Counts start again from zero; what is unsynced stays so.
  void reset();
};

class FullDisk {
 public:
  FullDisk();
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  void fill(const std::string& prefix);
  void empty();
  // Writes refused since the disk was filled.
  int refused() const;
};

}  // namespace tolve::testing

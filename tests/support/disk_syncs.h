#pragma once
// What SQLite asks of the disk, for tests of durability. While a DiskSyncs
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
#include <string>

namespace tolve::testing {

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

}  // namespace tolve::testing

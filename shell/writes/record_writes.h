#pragma once
// The per-file delete and write routines through which forms (and a few
// processes) delete a record or write back a record they changed. One routine
// pair is written here once and described per file by a table row (its display
// name for the warnings and the key by whose position the delete re-reads);
// the named entry points (DeleteMAILRecord, PutMAILRecord, PrepareEditMAIL...)
// are thin wrappers over that row.
//
//   if (PutMAILRecord() == WriteResult::ChangedElsewhere) ...  // the buffer holds theirs
//
// Each answers a WriteResult: Done, Failed (a warning was shown),
// HeldForPrinting (a run of another station is printing the record to post
// it: the user was told, nothing was written, the buffer is as it was) or,
// for a put only, ChangedElsewhere (another station changed the record: a
// warning was shown and the record buffer now holds that station's version,
// watched again).
//
// Each runs in its own short transaction (2 seconds to begin), ended by a
// commit or by the rollback of SaveErrorState; none leaves one open. The
// order-form file's pair runs without one (its writes are outside any), and
// its delete takes the record as it was read: the driver finds whether the
// cart changed it since.
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/record_file.h"
#include "platform/values/variable.h"

namespace tolve {

enum class WriteResult : int {
  Done = 0,
  Failed = 1,            // not done; a warning was shown
  ChangedElsewhere = 2,  // a put not done: another station's version is in the buffer
  HeldForPrinting = 3,   // not done: another station's run holds the record (the user was told)
};

// The file position of the record last written by a Put routine, kept for the
// re-read after another station's change.
StringVariable& SavedRecordPosition();

// One file's row of the family.
struct FileRoutines {
  data::RecordFile* file = nullptr;
  std::string displayName;               // "Zip", "MAIL", "Information"...
  const data::Key* deleteKey = nullptr;  // the delete re-reads by its position; nullptr: the file position
  bool transaction = true;
  bool rereadBeforeDelete = true;  // false: the record read is deleted, unless changed since (89)
};

// The row of a file (nullptr for a file without routines: PLF, CONFIG, the tag file).
const FileRoutines* RoutinesFor(const data::RecordFile& file);
// Every row, in the order of the family's table.
const std::vector<FileRoutines>& AllFileRoutines();

// The routines over a row.
WriteResult DeleteRecordOf(const FileRoutines& routines);
WriteResult PutRecordOf(const FileRoutines& routines, int offerRecall);
void PrepareEditOf(const FileRoutines& routines);

// Named entry points, one trio per file.
// The files that have their own routines, for declaring and defining them once each.
// clang-format off
#define TOLVE_FOR_EACH_WRITTEN_FILE(X) \
  X(ZIP) X(WEB) X(PAYEE) X(PASSWORD) X(ORDERS) X(MAIL) X(INFORMAT) X(INVENTOR) \
  X(HELP) X(DYNALBLS) X(CHECKS) X(CARDS) X(COMPANY) X(BLANK) X(AREACODE) X(VEKFORM)
// clang-format on
#define TOLVE_FILE_ROUTINES(F)                     \
  WriteResult Delete##F##Record();                 \
  WriteResult Put##F##Record(int offerRecall = 0); \
  void PrepareEdit##F();
TOLVE_FOR_EACH_WRITTEN_FILE(TOLVE_FILE_ROUTINES)
#undef TOLVE_FILE_ROUTINES

// ---- Record buffers -----------------------------------------------------------

// A copy of a file's record buffer: every field, memo and blob, byte for byte.
class RecordCopy {
 public:
  RecordCopy() = default;
  explicit RecordCopy(const data::RecordFile& file) { take(file); }
  void take(const data::RecordFile& file);
  // Puts the copy back into the buffer (an empty copy blanks the buffer).
  void restore(data::RecordFile& file) const;
  // The buffer differs from the copy in any field, memo or blob.
  bool differs(const data::RecordFile& file) const;
  // The copy's value of one field (by its place in the record); "" when empty.
  std::string value(int index) const;
  bool empty() const { return values_.empty(); }

 private:
  std::vector<std::string> values_;
};

// Makes `pointer` the file's current record again without touching the
// buffer: when another read moved the current record elsewhere, a write would
// otherwise land on that other record. Returns the read's error (35 when the
// record is gone); 0 at once when it is already current.
int PointAtRecord(data::RecordFile& file, int64_t pointer);

// The unique key on which the buffer's values collide with another record than
// `self` (0 for a record not yet added), nullptr when none. The buffer and the
// current record are left as they were.
const data::Key* DuplicateKeyOf(data::RecordFile& file, int64_t self);

}  // namespace tolve

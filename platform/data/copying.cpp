// Moving a data set between engines: every record of a file copied as stored.
#include "platform/data/record_file.h"
#include "platform/data/record_file_impl.h"

namespace tolve::data {

using detail::Control;
using detail::Step;

namespace {

// The number of records held in memory at once. A file of 2500 records is read as 1000, 1000 and
// 500, and a fourth, empty read ends the loop.
constexpr int kBatch = 1000;

}  // namespace

// All writes go into one transaction on the target, begun after the checks, so a failure during
// the loop rolls back to the empty target. Record numbers and versions are carried over unchanged.
int copyRecords(RecordFile& source, RecordFile& target) {
  RecordFile::Impl& from = source.impl();
  RecordFile::Impl& to = target.impl();
  if (!from.conn) return setError(kFileNotOpen, source.label(), "COPY");
  if (!to.conn) return setError(kFileNotOpen, target.label(), "COPY");
  if (to.readOnly) return setError(kAccessDenied, target.label(), "COPY");
  if (from.backing || to.backing) return setError(kUnsupported, target.label(), "COPY");
  // Cells are matched to columns by position alone further down, which holds only while both
  // layouts are equal.
  if (detail::layoutOf(source) != detail::layoutOf(target))
    return setError(kInvalidRecordDeclaration, target.label(), "COPY", {},
                    source.storageName() + " and " + target.storageName() + " hold records of different layouts.");
  from.resolve();
  to.resolve();
  from.endReadScope();
  to.endReadScope();
  if (to.conn->inTransaction()) return setError(kTransactionActive, target.label(), "COPY");
  if (!to.conn->control(Control::BeginImmediate, detail::kLockWaitMillis)) return to.conn->fail("COPY");
  // The error is copied out before the rollback, which may set one of its own, and is put back
  // afterwards for the caller.
  auto fail = [&](int code) {
    const std::string fc = fileErrorCode(), ft = fileErrorText(), op = errorOperation(), file = errorFile();
    to.conn->control(Control::Rollback);
    return setError(code, file, op, fc, ft);
  };
  // A count of 0 is believed only when no error came with it; a failed count is passed on as its
  // own error.
  if (target.records() != 0 || errorCode() != kNoError) {
    if (errorCode() != kNoError) return fail(errorCode());
    return fail(setError(kUnsupported, target.label(), "COPY", {}, target.storageName() + " is not empty."));
  }
  std::string insert = "INSERT INTO " + to.table() + "(rec,ver";
  std::string values = "?1,?2";
  for (size_t i = 0; i < to.columns.size(); ++i) {
    insert += "," + to.columns[i];
    values += ",?" + std::to_string(i + 3);
  }
  insert += ")" + to.conn->givenPointer() + " VALUES(" + values + ")";
  // Each batch starts after the last record number read, so gaps in the numbers do no harm: after
  // record 1007 the next batch asks for rec>1007.
  const std::string read = "SELECT " + from.columnList + " FROM " + from.table() + " WHERE rec>?1 ORDER BY rec LIMIT " +
                           std::to_string(kBatch);
  std::vector<detail::Row> rows;
  int64_t after = 0;
  for (;;) {
    // A batch read, then written: each engine's statement runs alone.
    detail::Statement* r = from.conn->statement(read);
    if (!r) return fail(errorCode());
    r->bindInt(1, after);
    rows.clear();
    Step step;
    while ((step = r->step()) == Step::Row) {
      rows.emplace_back();
      r->row(rows.back(), from);
    }
    r->reset();
    // A failed read also ends the inner loop. Unless it is told apart from the last row here, a
    // partial copy would be committed.
    if (step == Step::Failed) return fail(from.conn->fail("COPY"));
    if (rows.empty()) break;
    for (const detail::Row& row : rows) {
      detail::Statement* w = to.conn->statement(insert);
      if (!w) return fail(errorCode());
      w->bindInt(1, row.rec);
      w->bindInt(2, row.ver);
      for (size_t i = 0; i < row.cells.size(); ++i) {
        const detail::Cell& c = row.cells[i];
        const int index = static_cast<int>(i) + 3;
        if (!c.isText)
          w->bindInt(index, c.i);
        else if (to.types[i] == ValueType::Blob)
          w->bindBlob(index, c.s);
        else if (!c.atRest.empty())
          w->bindStoredText(index, c.atRest);  // as stored, also what the program could not hold
        else
          w->bindText(index, c.s);
      }
      if (to.conn->write(*w) != Step::Done) return fail(to.conn->fail("COPY"));
    }
    after = rows.back().rec;
  }
  // Numbers given out may run past the last record copied: with 120 given and 117 the last one
  // left, the target skips to 120 and does not reuse 118.
  const int64_t given = from.conn->pointersGiven();
  if (!to.conn->skipPointers(std::max(given, after))) return fail(errorCode());
  // Sealed values are copied still sealed, so the check that tells which key opens them goes
  // along, in the same transaction.
  if (const std::string check = from.conn->meta("keycheck"); !check.empty()) to.conn->addMeta("keycheck", check);
  if (!to.conn->control(Control::Commit)) return to.conn->fail("COPY");
  ++to.generation;
  return setError(kNoError, target.label(), "COPY");
}

}  // namespace tolve::data

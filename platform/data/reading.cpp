// Reading: a record by key, pointer or position, the file's own cursor, and
// the lookups that read values without the buffer.
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "platform/data/record_file_impl.h"

namespace tolve::data {

using detail::Row;
using detail::Step;
using detail::Term;

// Gives 0 for a failure as well as for an empty table, so a caller tells the two apart by the
// error code.
int64_t RecordFile::records() {
  if (!impl_->conn) {
    setError(kFileNotOpen, label_, "RECORDS");
    return 0;
  }
  if (impl_->sync()) return 0;
  detail::Statement* s = impl_->conn->statement("SELECT count(*) FROM " + impl_->table());
  if (!s) return 0;
  const Step step = s->step();
  // count(*) yields one row even when the table is empty, so a step other than Row means failure,
  // not a count of zero. The number is taken out before reset() gives up the row.
  const int64_t n = step == Step::Row ? s->integer(0) : 0;
  s->reset();
  if (step != Step::Row)
    impl_->conn->fail("RECORDS");
  else
    setError(kNoError, label_, "RECORDS");
  return n;
}

// A closed file gives 0. The generation goes into the count because open() and the set writes
// raise it.
uint64_t RecordFile::changeCount() {
  if (!impl_->conn) return 0;
  impl_->sync();
  return impl_->conn->changeCount(impl_->generation);
}

// Just sets a flag, which open() and close() clear, so the call has to come after the opening.
void RecordFile::watch() { impl_->watchNext = true; }

// Looks up the record whose key components equal those now in the buffer. A two-part unique key
// gives WHERE (a,b)=(?1,?2) LIMIT 1, with the values bound in component order.
int RecordFile::get(const Key& key) {
  if (!impl_->conn) return setError(kFileNotOpen, label_, "GET");
  Impl& im = *impl_;
  // The terms, the column list and the optional condition below all come from the layout that
  // resolve() works out.
  im.resolve();
  const std::vector<Term> terms = im.terms(&key);
  std::string sql = "SELECT " + im.columnList + " FROM " + im.table() + " WHERE (";
  // Both loops stop at the key's own components: for a key that is not unique, terms() adds a last
  // term for rec, which has no value in the buffer.
  for (size_t i = 0; i < key.components().size(); ++i) sql += (i ? "," : "") + terms[i].column;
  sql += ")=(";
  for (size_t i = 0; i < key.components().size(); ++i)
    sql += (i ? "," : "") + terms[i].param("?" + std::to_string(i + 1));
  sql += ")";
  // A record with all its components blank or zero is not in an optional key, so looking for such
  // values ends in kRecordNotFound even if the table holds one.
  if (key.isOptional()) sql += " AND " + im.optionalCondition(key);
  if (!key.isUnique()) sql += " ORDER BY " + detail::orderBy(terms, true);  // the first of equal values
  sql += " LIMIT 1";
  detail::Statement* s = im.conn->statement(sql);
  if (!s) return errorCode();
  const std::vector<SqlValue> values = im.bufferKeyValues(key);
  for (size_t i = 0; i < values.size(); ++i) RecordFile::Impl::bindValue(*s, static_cast<int>(i) + 1, values[i]);
  const Step step = s->step();
  // Done means that the query ran and nothing matched; what is left is a failure of the
  // connection, which reports its own error.
  if (step != Step::Row) {
    s->reset();
    if (step == Step::Done) return setError(kRecordNotFound, label_, "GET");
    return im.conn->fail("GET");
  }
  // The row is copied into `fetched` before the statement is reset, since load() and took() still
  // work from it afterwards.
  s->row(im.fetched, im);
  s->reset();
  const int lrc = im.load(im.fetched);
  im.took(im.fetched);
  return im.readResult(lrc, "GET");
}

int RecordFile::getByPointer(int64_t pointer) {
  if (!impl_->conn) return setError(kFileNotOpen, label_, "GET");
  impl_->resolve();
  return impl_->readWhole(pointer, "GET");
}

// Only the record pointer in the position counts here; its order and key values are decoded and
// left unused, so a position taken in a key's order serves as well as a record position.
int RecordFile::reget(std::string_view position) {
  if (!impl_->conn) return setError(kFileNotOpen, label_, "REGET");
  int order = 0;
  std::vector<SqlValue> values;
  int64_t rec = 0;
  if (!detail::decodePosition(position, order, values, rec)) return setError(kRecordNotAvailable, label_, "REGET");
  impl_->resolve();
  return impl_->readWhole(rec, "REGET");
}

// ---- The file's own cursor ---------------------------------------------------------------

static View& cursorOf(RecordFile& file, RecordFile::Impl& impl) {
  // The cursor is made at first use. close() drops it, so a file opened again starts with a new
  // one.
  if (!impl.cursor) {
    impl.cursor = std::make_unique<View>(file);
    impl.cursor->open();
  } else if (!impl.cursor->isOpen()) {
    impl.cursor->open();
  }
  return *impl.cursor;
}

int RecordFile::setKeyOrder(const Key& key) {
  if (!impl_->conn) return setError(kFileNotOpen, label_, "SET");
  View& c = cursorOf(*this, *impl_);
  // The order is set before the cursor is placed, because the start depends on the order.
  c.setOrder(&key);
  return c.setStart();
}

int RecordFile::setKeyOrderAt(const Key& key) {
  if (!impl_->conn) return setError(kFileNotOpen, label_, "SET");
  View& c = cursorOf(*this, *impl_);
  c.setOrder(&key);
  return c.setAt();
}

int RecordFile::setRecordOrder() {
  if (!impl_->conn) return setError(kFileNotOpen, label_, "SET");
  View& c = cursorOf(*this, *impl_);
  // A null key stands for record order.
  c.setOrder(nullptr);
  return c.setStart();
}

int RecordFile::setRecordOrderAt(int64_t pointer) {
  if (!impl_->conn) return setError(kFileNotOpen, label_, "SET");
  View& c = cursorOf(*this, *impl_);
  c.setOrder(nullptr);
  // Goes through a position of order 0 without key values, the same form recordPosition() gives.
  // Pointers below 1 are raised to 1, so 0 and -5 both start at record 1.
  return c.reset(detail::encodePosition(0, {}, pointer < 1 ? 1 : pointer));
}

int RecordFile::reset(std::string_view position) {
  if (!impl_->conn) return setError(kFileNotOpen, label_, "RESET");
  int order = 0;
  std::vector<SqlValue> values;
  int64_t rec = 0;
  // Key numbers run from 1 to the number of keys. An order() is numbered after them, so with three
  // keys a position of order 4 is refused here; resetKey() takes such a position with its order
  // named.
  if (!detail::decodePosition(position, order, values, rec) || order > static_cast<int>(keys_.size()))
    return setError(kRecordNotAvailable, label_, "RESET");
  View& c = cursorOf(*this, *impl_);
  // Order 0 is record order; order 2 is keys_[1].
  c.setOrder(order ? keys_[static_cast<size_t>(order) - 1].get() : nullptr);
  return c.reset(position);
}

int RecordFile::resetKey(const Key& key, std::string_view position) {
  if (!impl_->conn) return setError(kFileNotOpen, label_, "RESET");
  View& c = cursorOf(*this, *impl_);
  c.setOrder(&key);
  return c.reset(position);
}

int RecordFile::next() {
  if (!impl_->conn) return setError(kFileNotOpen, label_, "NEXT");
  // Works without an earlier set(): cursorOf() makes and opens the cursor if there is none.
  return cursorOf(*this, *impl_).next();
}

int RecordFile::previous() {
  if (!impl_->conn) return setError(kFileNotOpen, label_, "PREVIOUS");
  return cursorOf(*this, *impl_).previous();
}

int RecordFile::skip(int count) {
  if (!impl_->conn) return setError(kFileNotOpen, label_, "SKIP");
  return cursorOf(*this, *impl_).skip(count);
}

std::string RecordFile::position() const {
  // The cursor's position is used only while it stands on the file's current record. After a get()
  // of another record it would name the wrong one, so the plain record position is given instead.
  // A current_ of 0 means no record.
  if (impl_->cursor && impl_->cursor->impl_->hasCurrent && impl_->cursor->impl_->currentRec == current_ && current_)
    return impl_->cursor->position();
  return recordPosition();
}

std::string RecordFile::position(const Key& key) const {
  // An order() gets its number in resolve(), and the key's field indexes are filled there too.
  impl_->resolve();
  std::vector<SqlValue> values = impl_->bufferKeyValues(key);
  Impl::atRest(values);
  // Without a current record the position carries pointer 1: for the second key that is order 2,
  // the buffer's values and record 1.
  return detail::encodePosition(key.number(), values, current_ ? current_ : 1);
}

std::string RecordFile::recordPosition() const { return detail::encodePosition(0, {}, current_ ? current_ : 1); }

// ---- Lookups ---------------------------------------------------------------------------

// "SELECT <what> FROM <table> WHERE a=?1 AND b=?2": the `where` fields'
// conditions, compared as keys compare, their values bound from ?1 on by bindWhere().
static std::string selectWhere(RecordFile& file, const std::string& what, const RecordFile::FieldValues& where) {
  RecordFile::Impl& im = file.impl();
  // Starting from TRUE lets each condition be added with AND, and makes an empty `where` match the
  // whole table.
  std::string sql = "SELECT " + what + " FROM " + im.table() + " WHERE TRUE";
  int n = 0;
  for (const auto& [field, value] : where) {
    // termOf() throws for a variable that is not a field of this file.
    const Term t = im.termOf(*field);
    sql += " AND " + t.column + "=" + t.param("?" + std::to_string(++n));
  }
  return sql;
}

// Binds selectWhere's values to its parameters 1, 2, ...; `n`: the parameters bound.
static void bindWhere(detail::Statement& s, const RecordFile::FieldValues& where, int& n) {
  // Ends at the last number used, so a caller goes on with ++n: after two conditions its own
  // parameters start at 3.
  n = 0;
  for (const auto& [field, value] : where) RecordFile::Impl::bindValue(s, ++n, value);
}

// Steps a statement giving one integer a row, into `found`; false on failure.
static bool integers(detail::Statement& s, std::vector<int64_t>& found) {
  Step step;
  while ((step = s.step()) == Step::Row) found.push_back(s.integer(0));
  // The last step is kept over the reset, so that the end of the rows can be told from a failure.
  // On failure `found` may hold part of the rows, and the callers clear it.
  s.reset();
  return step == Step::Done;
}

// Finds which of `values` occur in the field among the records that meet `where`, as a sorted list
// without repeats.
int RecordFile::valuesAmong(const Variable& field, const FieldValues& where, const std::vector<int64_t>& values,
                            std::vector<int64_t>& found) {
  found.clear();
  Impl& im = *impl_;
  if (!im.conn) return setError(kFileNotOpen, label_, "GET");
  // Nothing asked for is a success with nothing found, and spares a query with an empty IN list.
  if (values.empty()) return setError(kNoError, label_, "GET");
  const std::string column = this->column(field);
  std::string sql = selectWhere(*this, column, where) + " AND " + column + " IN (";
  for (size_t i = 0; i < values.size(); ++i) sql += i ? ",?" : "?";
  sql += ")";
  detail::Statement* s = im.conn->statement(sql);
  if (!s) return errorCode();
  int n = 0;
  bindWhere(*s, where, n);
  // The list's values follow the conditions': two conditions and three values make parameters 3, 4
  // and 5.
  for (int64_t v : values) s->bindInt(++n, v);
  if (!integers(*s, found)) {
    found.clear();
    return im.conn->fail("GET");
  }
  std::sort(found.begin(), found.end());
  // unique() drops only neighbouring repeats, hence the sort before it: 7,3,7 becomes 3,7.
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return setError(kNoError, label_, "GET");
}

int RecordFile::anyRecord(const FieldValues& where, bool& found) {
  found = false;
  Impl& im = *impl_;
  if (!im.conn) return setError(kFileNotOpen, label_, "GET");
  detail::Statement* s = im.conn->statement(selectWhere(*this, "1", where) + " LIMIT 1");
  if (!s) return errorCode();
  int n = 0;
  bindWhere(*s, where, n);
  const Step step = s->step();
  s->reset();
  if (step == Step::Failed) return im.conn->fail("GET");
  // No match is a success with `found` false; only Failed is an error.
  found = step == Step::Row;
  return setError(kNoError, label_, "GET");
}

// Counts in the table as it is, without the sync() that records() does first.
int RecordFile::countRecords(const FieldValues& where, int64_t& count) {
  count = 0;
  Impl& im = *impl_;
  if (!im.conn) return setError(kFileNotOpen, label_, "RECORDS");
  detail::Statement* s = im.conn->statement(selectWhere(*this, "count(*)", where));
  if (!s) return errorCode();
  int n = 0;
  bindWhere(*s, where, n);
  const Step step = s->step();
  if (step == Step::Row) count = s->integer(0);
  s->reset();
  if (step != Step::Row) return im.conn->fail("RECORDS");
  return setError(kNoError, label_, "RECORDS");
}

// With an empty `where` the condition is just TRUE, so the deletion takes in every record of the
// table.
int RecordFile::removeWhere(const FieldValues& where, int64_t& removed) {
  removed = 0;
  Impl& im = *impl_;
  if (!im.conn) return setError(kFileNotOpen, label_, "DELETE");
  if (im.readOnly) return setError(kAccessDenied, label_, "DELETE");
  if (im.backing) return setError(kUnsupported, label_, "DELETE");
  im.endReadScope();
  im.resolve();
  // The lookups' condition, as a deletion's.
  std::string sql = selectWhere(*this, "rec", where);
  // Swaps the ten characters "SELECT rec" at the front: SELECT rec FROM t WHERE TRUE AND a=?1
  // becomes DELETE FROM t WHERE TRUE AND a=?1.
  sql.replace(0, std::string_view("SELECT rec").size(), "DELETE");
  detail::Statement* s = im.conn->statement(sql);
  if (!s) return errorCode();
  int n = 0;
  bindWhere(*s, where, n);
  return writeSet(*s, "DELETE", removed);
}

// Collects the field's values in the key's order, at most `limit` of them. Unlike valuesAmong() it
// keeps repeats and leaves the order alone.
int RecordFile::valuesInKeyOrder(const Key& key, const Variable& field, const FieldValues& where, size_t limit,
                                 std::vector<int64_t>& found) {
  found.clear();
  Impl& im = *impl_;
  if (!im.conn) return setError(kFileNotOpen, label_, "NEXT");
  im.resolve();
  // An optional key's index holds only the records it keys: its condition
  // lets the query go through it.
  std::string sql = selectWhere(*this, column(field), where);
  if (key.isOptional()) sql += " AND " + im.optionalCondition(key);
  // The limit takes the number after the conditions, ?3 after two of them, which is what ++n
  // reaches below.
  sql += " ORDER BY " + detail::orderBy(im.terms(&key), true) + " LIMIT ?" + std::to_string(where.size() + 1);
  detail::Statement* s = im.conn->statement(sql);
  if (!s) return errorCode();
  int n = 0;
  bindWhere(*s, where, n);
  // Capped before the cast: the largest 64-bit size_t would otherwise turn into -1.
  s->bindInt(++n, static_cast<int64_t>(std::min<size_t>(limit, std::numeric_limits<int64_t>::max())));
  if (!integers(*s, found)) {
    found.clear();
    return im.conn->fail("NEXT");
  }
  return setError(kNoError, label_, "NEXT");
}

int64_t RecordFile::lastPointer() {
  if (!impl_->conn) {
    setError(kFileNotOpen, label_, "RECORDS");
    return 0;
  }
  detail::Statement* s = impl_->conn->statement("SELECT max(rec) FROM " + impl_->table());
  if (!s) return 0;
  const Step step = s->step();
  // max() over an empty table yields a row holding null, which becomes 0 here; a failure gives 0
  // too, with the error set.
  const int64_t last = step == Step::Row && !s->isNull(0) ? s->integer(0) : 0;
  s->reset();
  if (step != Step::Row)
    impl_->conn->fail("RECORDS");
  else
    setError(kNoError, label_, "RECORDS");
  return last;
}

}  // namespace tolve::data

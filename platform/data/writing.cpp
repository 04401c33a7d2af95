// Writing: the values of a write (protected fields sealed, only what
// changed), and add, put, erase, a set's put and empty.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/key_guard.h"
#include "platform/data/lost_connection.h"
#include "platform/data/record_file_impl.h"
#include "platform/os/secret.h"
#include "platform/values/text.h"

namespace tolve::data {

using detail::Cell;
using detail::Step;

namespace {

// The clear text of a protected field as it is sealed (a string without its padding).
std::string secretText(const Field& f) {
  return f.kind == FieldKind::Memo ? f.variable->text() : std::string(text::trimRight(f.variable->text()));
}

}  // namespace

bool detail::sealedValue(RecordFile& file, const std::string& clearText, std::optional<std::string>& keyId,
                         SqlValue& out, std::string& why) {
  if (text::isBlank(clearText)) {
    out = std::string();
    return true;
  }
  if (!keyId && !(keyId = detail::sealingKey(file, why))) return false;
  os::SecretError error;
  auto sealed = os::sealSecret(clearText, &error, *keyId);
  if (!sealed) {
    why = error.message;
    return false;
  }
  out = std::move(*sealed);
  return true;
}

namespace {

// Whether a plain field's buffer value is the stored one (as bufferValue() would
// store it), without copying it.
bool sameAsStored(const Variable& v, const Cell& c) {
  switch (v.type()) {
    case ValueType::String:
      return c.isText && text::trimRight(static_cast<const StringVariable&>(v).value()) == c.s;
    case ValueType::Memo:
      return c.isText && static_cast<const MemoVariable&>(v).value() == c.s;
    case ValueType::Blob:
      return c.isText && static_cast<const BlobVariable&>(v).value() == c.s;
    case ValueType::Decimal:
      return !c.isText && static_cast<const DecimalVariable&>(v).value().rounded(v.places()).units() == c.i;
    default:
      return !c.isText && static_cast<const IntegerVariable&>(v).value() == c.i;
  }
}

// Whether a protected field must be written: its value differs from the one
// read, or it is stored in the clear from before (it is sealed now). A value
// that would not open was read as blank: it is kept while the field stays blank.
bool secretChanged(const detail::Secret& was, const std::string& clearText) {
  switch (was.state) {
    case detail::SecretState::Clear:
      return true;
    case detail::SecretState::Unreadable:
      return !text::isBlank(clearText);
    case detail::SecretState::Blank:
      return !text::isBlank(clearText);
    case detail::SecretState::Sealed:
      return clearText != was.clear;
  }
  return true;
}

// A text holding a NUL character: the server's text (and a text file) cannot
// keep it, and a value is kept whole everywhere or refused everywhere, never cut.
bool isText(const Field& f) {
  const ValueType t = f.variable->type();
  return !f.isProtected && (t == ValueType::String || t == ValueType::Memo);
}
int refuseNul(const RecordFile& file, const Field& f, const char* operation) {
  return setError(kFileSystemError, file.label(), operation, {},
                  "The field " + f.label + " of " + file.storageName() +
                      " holds a NUL character, which a text field cannot keep; nothing was stored");
}
// The refusal of a write to a text file (the order-form file) whose buffer holds a NUL anywhere; 0 none.
int refuseNulAnywhere(const RecordFile& file, const char* operation) {
  for (const Field& f : file.fields())
    if (isText(f) && f.variable->text().find('\0') != std::string::npos) return refuseNul(file, f, operation);
  return kNoError;
}

// The values of a write: every field, or (put) those whose value differs from
// the stored record; protected fields sealed. `columns` gets the fields'
// places, `secrets` the clear text of protected ones. 0, or the error of
// `operation` set: a seal that failed (92, or the server out of reach), a
// text holding a NUL (90).
int writeValues(RecordFile& file, RecordFile::Impl& impl, const detail::Stored* stored, std::vector<size_t>& columns,
                std::vector<SqlValue>& out, std::vector<std::string>& secrets, const char* operation,
                const std::vector<bool>* known = nullptr) {
  clearError();  // a seal stopped by the server's lost connection says so (below)
  std::string why;
  std::optional<std::string> keyId;
  columns.clear();
  out.clear();
  secrets.clear();
  columns.reserve(file.fields().size());
  out.reserve(file.fields().size());
  secrets.reserve(file.fields().size());
  for (const Field& f : file.fields()) {
    const size_t i = static_cast<size_t>(f.index);
    if (known && !(*known)[i]) continue;  // not read: the buffer holds another record's value
    if (f.isProtected) {
      std::string clearText = secretText(f);
      if (stored && !secretChanged(stored->secrets[i], clearText)) continue;
      SqlValue v;
      if (!detail::sealedValue(file, clearText, keyId, v, why))
        return errorIsConnectionLost() ? errorCode() : setError(kProtectedUnwritable, file.label(), operation, {}, why);
      columns.push_back(i);
      out.push_back(std::move(v));
      secrets.push_back(std::move(clearText));
    } else {
      if (stored && sameAsStored(*f.variable, stored->cells[i])) continue;
      columns.push_back(i);
      out.push_back(impl.bufferValue(f.index));
      secrets.emplace_back();
      if (const auto* text = std::get_if<std::string>(&out.back());
          text && isText(f) && text->find('\0') != std::string::npos)
        return refuseNul(file, f, operation);
    }
  }
  return kNoError;
}

// Binds a write's value without a copy: `value` outlives the write's step.
void bindColumn(const Field& field, detail::Statement& s, int index, const SqlValue& value) {
  if (field.kind == FieldKind::Blob)
    s.bindKeptBlob(index, std::get<std::string>(value));
  else if (const auto* str = std::get_if<std::string>(&value))
    s.bindKeptText(index, *str);
  else
    s.bindInt(index, std::get<int64_t>(value));
}

// Records what a write stored, so the next put compares with it.
void noteWritten(const RecordFile& file, detail::Stored& stored, const std::vector<size_t>& columns,
                 std::vector<SqlValue>& values, std::vector<std::string>& secrets) {
  const size_t n = file.fields().size();
  stored.cells.resize(n);
  stored.secrets.resize(n);
  for (size_t k = 0; k < columns.size(); ++k) {
    const size_t i = columns[k];
    Cell& c = stored.cells[i];
    if (auto* str = std::get_if<std::string>(&values[k])) {
      c.isText = true;
      c.s = std::move(*str);
      c.atRest.clear();
    } else {
      c.isText = false;
      c.i = std::get<int64_t>(values[k]);
    }
    if (file.fields()[i].isProtected) {
      detail::Secret& secret = stored.secrets[i];
      secret.state = c.s.empty() ? detail::SecretState::Blank : detail::SecretState::Sealed;
      secret.clear = std::move(secrets[k]);
    }
  }
}

}  // namespace

int RecordFile::add() {
  Impl& im = *impl_;
  if (!im.conn) return setError(kFileNotOpen, label_, "ADD");
  if (im.readOnly) return setError(kAccessDenied, label_, "ADD");
  im.endReadScope();
  if (im.backing) {
    if (const int rc = refuseNulAnywhere(*this, "ADD")) return rc;
    return im.backing->add(*this);
  }
  im.resolve();
  std::vector<size_t> columns;
  std::vector<SqlValue> values;
  std::vector<std::string> secrets;
  if (const int rc = writeValues(*this, im, nullptr, columns, values, secrets, "ADD")) return rc;
  detail::Statement* s = im.conn->statement("INSERT INTO " + im.table() + im.insertSql + im.conn->returningRec());
  if (!s) return errorCode();
  for (size_t k = 0; k < values.size(); ++k) bindColumn(fields_[columns[k]], *s, static_cast<int>(k) + 1, values[k]);
  if (im.conn->write(*s) != Step::Done) return im.conn->fail("ADD");
  ++im.generation;
  current_ = im.conn->addedRec();
  im.partial = 0;
  im.watched = im.watchNext = false;
  noteWritten(*this, im.stored, columns, values, secrets);
  im.stored.rec = current_;
  return setError(kNoError, label_, "ADD");
}

// Only the columns whose value differs from the record as this station last
// read or wrote it are written (each column written costs its indexes); the
// version counter is raised by every put, also one that changed nothing, so
// other stations' watches see that a write happened. When the stored record
// is not known (nothing read since, or a transaction was rolled back) every
// column is written.
int RecordFile::put() {
  Impl& im = *impl_;
  if (!im.conn) return setError(kFileNotOpen, label_, "PUT");
  if (!current_) return setError(kRecordNotAvailable, label_, "PUT");
  if (im.readOnly) return setError(kAccessDenied, label_, "PUT");
  im.endReadScope();
  if (im.backing) {
    if (const int rc = refuseNulAnywhere(*this, "PUT")) return rc;
    return im.backing->put(*this);
  }
  im.resolve();
  const bool known = im.stored.rec == current_ && im.stored.cells.size() == fields_.size() &&
                     im.stored.secrets.size() == fields_.size();
  std::vector<size_t> columns;
  std::vector<SqlValue> values;
  std::vector<std::string> secrets;
  const bool partial = im.partial != 0 && im.partial == current_ && im.known.size() == fields_.size();
  if (const int rc = writeValues(*this, im, known ? &im.stored : nullptr, columns, values, secrets, "PUT",
                                 partial ? &im.known : nullptr))
    return rc;
  const bool check = im.watched && im.watchedRec == current_;
  const size_t n = columns.size();
  std::string sql = "UPDATE " + im.table() + " SET ";
  for (size_t k = 0; k < n; ++k) sql += im.columns[columns[k]] + "=?" + std::to_string(k + 1) + ",";
  sql += "ver=ver+1 WHERE rec=?" + std::to_string(n + 1);
  if (check) sql += " AND ver=?" + std::to_string(n + 2);
  detail::Statement* s = im.conn->statement(sql);
  if (!s) return errorCode();
  for (size_t k = 0; k < n; ++k) bindColumn(fields_[columns[k]], *s, static_cast<int>(k) + 1, values[k]);
  s->bindInt(static_cast<int>(n) + 1, current_);
  if (check) s->bindInt(static_cast<int>(n) + 2, im.watchedVer);
  if (im.conn->write(*s) != Step::Done) return im.conn->fail("PUT");
  if (im.conn->changes() == 0) {
    // Nothing written: another station changed the watched record, or it is gone.
    if (check && im.exists(current_)) return setError(kRecordChanged, label_, "PUT");
    return setError(kRecordNotAvailable, label_, "PUT");
  }
  ++im.generation;
  if (check) {
    if (!im.watchedInTransaction && im.conn->inTransaction()) {
      im.watchedInTransaction = true;
      im.watchedVerBefore = im.watchedVer;
    }
    ++im.watchedVer;
  }
  im.lastPut.generation = im.generation;
  im.lastPut.rec = current_;
  im.lastPut.columns = columns;
  noteWritten(*this, im.stored, columns, values, secrets);
  im.stored.rec = current_;
  return setError(kNoError, label_, "PUT");
}

int RecordFile::erase() {
  Impl& im = *impl_;
  if (!im.conn) return setError(kFileNotOpen, label_, "DELETE");
  if (!current_) return setError(kRecordNotAvailable, label_, "DELETE");
  if (im.readOnly) return setError(kAccessDenied, label_, "DELETE");
  im.endReadScope();
  if (im.backing) return im.backing->erase(*this);
  const bool check = im.watched && im.watchedRec == current_;
  detail::Statement* s =
      im.conn->statement("DELETE FROM " + im.table() + (check ? " WHERE rec=?1 AND ver=?2" : " WHERE rec=?1"));
  if (!s) return errorCode();
  s->bindInt(1, current_);
  if (check) s->bindInt(2, im.watchedVer);
  if (im.conn->write(*s) != Step::Done) return im.conn->fail("DELETE");
  if (im.conn->changes() == 0) {
    if (check && im.exists(current_)) return setError(kRecordChanged, label_, "DELETE");
    return setError(kRecordNotAvailable, label_, "DELETE");
  }
  ++im.generation;
  im.watched = false;
  current_ = 0;
  return setError(kNoError, label_, "DELETE");
}

// One UPDATE over the set: each value bound once, the filter's own values
// numbered on after them; `ver` moves in every row as a put() moves it.
int RecordFile::putWhere(const std::vector<const Variable*>& fields, const Key* order, const Filter& filter,
                         int64_t& changed) {
  changed = 0;
  Impl& im = *impl_;
  if (!im.conn) return setError(kFileNotOpen, label_, "PUT");
  if (im.readOnly) return setError(kAccessDenied, label_, "PUT");
  if (im.backing || (filter.predicate && !filter.sqlExact)) return setError(kUnsupported, label_, "PUT");
  im.endReadScope();
  im.resolve();
  std::vector<std::pair<const Field*, SqlValue>> values;
  std::string sql = "UPDATE " + im.table() + " SET ";
  for (const Variable* v : fields) {
    const auto f =
        std::find_if(fields_.begin(), fields_.end(), [v](const Field& field) { return field.variable == v; });
    if (f == fields_.end() || f->isProtected) return setError(kUnsupported, label_, "PUT");
    values.emplace_back(&*f, im.bufferValue(f->index));
    if (const auto* text = std::get_if<std::string>(&values.back().second);
        text && isText(*f) && text->find('\0') != std::string::npos)
      return refuseNul(*this, *f, "PUT");
    sql += im.columns[static_cast<size_t>(f->index)] + "=?" + std::to_string(values.size()) + ",";
  }
  sql += "ver=ver+1";
  std::string where = order ? im.optionalCondition(*order) : std::string();
  if (!filter.sql.empty()) {
    const std::string condition = im.conn->condition(filter.sql, true);
    if (condition.empty()) return setError(kUnsupported, label_, "PUT");
    where += (where.empty() ? "(" : " AND (") + condition + ")";
  }
  if (!where.empty()) sql += " WHERE " + where;
  detail::Statement* s = im.conn->statement(sql);
  if (!s) return errorCode();
  int index = 1;
  for (const auto& [field, value] : values) bindColumn(*field, *s, index++, value);
  for (const SqlValue& p : filter.params) Impl::bindValue(*s, index++, p);
  return writeSet(*s, "PUT", changed);
}

int RecordFile::writeSet(detail::Statement& s, const char* operation, int64_t& count) {
  Impl& im = *impl_;
  if (im.conn->write(s) != Step::Done) return im.conn->fail(operation);
  count = im.conn->changes();
  ++im.generation;
  current_ = 0;
  im.watched = false;
  return setError(kNoError, label_, operation);
}

int RecordFile::empty() {
  Impl& im = *impl_;
  if (!im.conn) return setError(kFileNotOpen, label_, "EMPTY");
  if (im.readOnly) return setError(kAccessDenied, label_, "EMPTY");
  im.endReadScope();
  if (im.backing) return im.backing->empty(*this);
  // The engine keeps the highest pointer ever given, so none comes back.
  detail::Statement* s = im.conn->statement("DELETE FROM " + im.table());
  if (!s) return errorCode();
  const Step step = s->step();
  s->reset();
  if (step != Step::Done) return im.conn->fail("EMPTY");
  ++im.generation;
  current_ = 0;
  im.watched = false;
  return setError(kNoError, label_, "EMPTY");
}

}  // namespace tolve::data

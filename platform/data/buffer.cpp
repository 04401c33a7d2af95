// The record buffer: rows loaded into the fields, the record as last read,
// protected fields opened or kept unopened, the buffer's values for SQL.
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/data/key_guard.h"
#include "platform/data/record_file_impl.h"
#include "platform/os/secret.h"
#include "platform/values/text.h"

namespace tolve::data {

using detail::Cell;
using detail::Row;
using detail::Step;

// Sets a protected field from its stored form: blank, a clear value stored
// before the field was protected, or a sealed one opened. `clear` gets the
// value set; a value that does not open leaves the field blank, never the
// sealed text or garbage, and gives 91 (`message` says why, naming the data
// set of `file`).
static int setStoredSecret(const RecordFile& file, const Field& f, const std::string& stored, std::string& clear,
                           std::string& message) {
  if (!os::isSealed(stored)) {
    f.variable->setText(stored);
    clear = stored;
    return kNoError;
  }
  os::SecretError why;
  auto opened = os::openSecret(stored, &why);
  if (!opened) {
    f.variable->clear();
    clear.clear();
    message = f.label + ": " + detail::unreadableMessage(why, detail::engineOf(file));
    return kProtectedUnreadable;
  }
  f.variable->setText(*opened);
  clear = std::move(*opened);
  return kNoError;
}

int RecordFile::Impl::load(const Row& row, const detail::Projection& projection) {
  os::OneKeyCheck once;  // the record's secrets open under one look at the key file
  int rc = kNoError;
  secretMessage.clear();
  auto& fields = self->fields_;
  loadedSecrets.resize(fields.size());
  const size_t count = projection.empty() ? fields.size() : projection.size();
  for (size_t k = 0; k < count; ++k) {
    const size_t i = projection.empty() ? k : static_cast<size_t>(projection[k]);
    Field& f = fields[i];
    const Cell& c = row.cells[i];
    if (f.isProtected) {
      detail::Secret& secret = loadedSecrets[i];
      secret.clear.clear();
      secret.state = text::isBlank(c.s)  ? detail::SecretState::Blank
                     : os::isSealed(c.s) ? detail::SecretState::Sealed
                                         : detail::SecretState::Clear;
    }
    try {
      switch (types[i]) {
        case ValueType::Decimal:
          f.variable->setNumber(Decimal::fromUnits(c.i, f.variable->places()));
          break;
        case ValueType::Long:
        case ValueType::Short:
        case ValueType::Byte:
          static_cast<IntegerVariable*>(f.variable)->set(c.i);
          break;
        default:
          if (f.isProtected) {
            if (setStoredSecret(*self, f, c.s, loadedSecrets[i].clear, secretMessage) != kNoError) {
              rc = kProtectedUnreadable;  // the rest of the record is read
              loadedSecrets[i].state = detail::SecretState::Unreadable;
            }
          } else {
            // Set over, not compared first: a text is written in place, and
            // a blank over a blank writes nothing.
            f.variable->setText(c.s);
          }
      }
    } catch (const std::exception&) {
      f.variable->clear();  // a number that does not fit its field
    }
  }
  return rc;
}

int RecordFile::Impl::readResult(int code, const char* operation) {
  return setError(code, self->label_, operation, {}, code == kProtectedUnreadable ? secretMessage : std::string());
}

void RecordFile::Impl::took(Row& row, const detail::Projection& projection, const detail::Projection& unopened) {
  stored.rec = row.rec;
  stored.ver = row.ver;
  stored.cells.swap(row.cells);  // the row is spent: its cells are not read again
  stored.secrets.swap(loadedSecrets);
  this->unopened.clear();
  if (projection.empty()) {
    partial = 0;
  } else {
    partial = row.rec;
    // A walk reads every row through one projection: its fields are marked once.
    if (known.size() != self->fields_.size() || knownFrom != projection) {
      known.assign(self->fields_.size(), false);
      for (int i : projection) known[static_cast<size_t>(i)] = true;
      knownFrom = projection;
    }
    if (!unopened.empty()) {
      this->unopened.assign(self->fields_.size(), false);
      for (int i : unopened) this->unopened[static_cast<size_t>(i)] = true;
    }
  }
  self->current_ = row.rec;
  self->lastRecordBytes_ = backing ? backing->recordBytes(row.rec) : recordBytes;
  watched = watchNext;
  watchNext = false;
  watchedInTransaction = false;
  if (watched) {
    watchedRec = row.rec;
    watchedVer = row.ver;
  }
}

// A text cell's value as stored, into `out` (which keeps its room).
static void assignAtRest(std::string& out, const Cell& c) {
  if (!c.atRest.empty()) {
    out.assign(c.atRest);
  } else if (text::isAscii(c.s)) {
    out.assign(c.s);
  } else {
    out.clear();
    text::appendStoredText(out, c.s);
  }
}

void RecordFile::Impl::keyValuesInto(const Key* key, const Row& row, std::vector<SqlValue>& out) const {
  out.resize(key ? key->fieldIndexes().size() : 0);
  if (!key) return;
  size_t i = 0;
  for (int fi : key->fieldIndexes()) {
    const Cell& c = row.cells[static_cast<size_t>(fi)];
    if (c.isText) {
      if (!std::holds_alternative<std::string>(out[i])) out[i] = std::string();
      assignAtRest(std::get<std::string>(out[i]), c);
    } else {
      out[i] = c.i;
    }
    ++i;
  }
}

std::vector<SqlValue> RecordFile::Impl::keyValues(const Key* key, const Row& row) const {
  std::vector<SqlValue> out;
  keyValuesInto(key, row, out);
  return out;
}

void RecordFile::Impl::atRest(std::vector<SqlValue>& values) {
  for (SqlValue& v : values)
    if (auto* str = std::get_if<std::string>(&v); str && !text::isAscii(*str)) {
      std::string stored;
      text::appendStoredText(stored, *str);
      *str = std::move(stored);
    }
}

SqlValue RecordFile::Impl::bufferValue(int field) const {
  const Variable& v = *self->fields_[static_cast<size_t>(field)].variable;
  switch (v.type()) {
    case ValueType::String:  // trimmed from the value in place: one copy
      return std::string(text::trimRight(static_cast<const StringVariable&>(v).value()));
    case ValueType::Decimal:
      return static_cast<const DecimalVariable&>(v).value().rounded(v.places()).units();
    case ValueType::Long:
    case ValueType::Short:
    case ValueType::Byte:
      return static_cast<const IntegerVariable&>(v).value();
    default:
      return v.text();
  }
}

std::vector<SqlValue> RecordFile::Impl::bufferKeyValues(const Key& key) const {
  std::vector<SqlValue> out;
  for (int fi : key.fieldIndexes()) out.push_back(bufferValue(fi));
  return out;
}

void RecordFile::Impl::bindValue(detail::Statement& s, int index, const SqlValue& v) {
  if (const auto* str = std::get_if<std::string>(&v))
    s.bindText(index, *str);
  else if (const auto* i = std::get_if<int64_t>(&v))
    s.bindInt(index, *i);
  else
    s.bindNull(index);
}

void RecordFile::Impl::bindAtRest(detail::Statement& s, int index, const SqlValue& v) {
  if (const auto* str = std::get_if<std::string>(&v))
    s.bindStoredText(index, *str);
  else
    bindValue(s, index, v);
}

int RecordFile::Impl::fetchByRec(int64_t rec, Row& row, const char* operation) {
  if (int rc = sync()) return rc;
  // Its text is made once for the layout and the connection's table.
  if (fetchSql.empty() || fetchTable != table()) {
    fetchTable = table();
    fetchSql = "SELECT " + columnList + " FROM " + fetchTable + " WHERE rec=?1";
  }
  detail::Statement* s = conn->statement(fetchSql);
  if (!s) return errorCode();
  s->bindInt(1, rec);
  const Step step = s->step();
  if (step == Step::Row) {
    s->row(row, *this);
    s->reset();
    return kNoError;
  }
  s->reset();
  if (step == Step::Done) return setError(kRecordNotFound, self->label_, operation);
  return conn->fail(operation);
}

int RecordFile::Impl::readWhole(int64_t rec, const char* operation) {
  if (int rc = fetchByRec(rec, fetched, operation)) return rc;
  const int lrc = load(fetched);
  took(fetched);
  return readResult(lrc, operation);
}

bool RecordFile::Impl::exists(int64_t rec) {
  detail::Statement* s = conn->statement("SELECT 1 FROM " + table() + " WHERE rec=?1");
  if (!s) return false;
  s->bindInt(1, rec);
  const bool found = s->step() == Step::Row;
  s->reset();
  return found;
}

// Writes rolled back leave the record as it was before them: put() no longer
// knows what is stored and writes every column. A rollback also takes a
// watched record back to the version read before this station's own writes
// in the transaction.
void RecordFile::Impl::rolledBack() {
  stored.rec = 0;
  if (watchedInTransaction) watchedVer = watchedVerBefore;
  watchedInTransaction = false;
  sealChecked.clear();
}

// ---- Protected fields kept for later ---------------------------------------------------------

bool RecordFile::secretUnreadable(const Variable& variable) const {
  const Impl& im = *impl_;
  for (size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].variable == &variable) {
      const bool notRead = im.partial != 0 && im.partial == current_ && i < im.known.size() && !im.known[i];
      return fields_[i].isProtected && !notRead && im.stored.rec != 0 && im.stored.rec == current_ &&
             i < im.stored.secrets.size() && im.stored.secrets[i].state == detail::SecretState::Unreadable;
    }
  return false;
}

void RecordFile::keepSecret(const Variable& field, KeptSecret& out) const {
  const Impl& im = *impl_;
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].variable != &field) continue;
    if (!fields_[i].isProtected)
      throw std::logic_error("record file " + label_ + ": " + fields_[i].label + " is not protected");
    out.field_ = static_cast<int>(i);
    out.stored_ = im.partial != 0 && im.partial == current_ && im.stored.rec == current_ && i < im.unopened.size() &&
                  im.unopened[i] && i < im.stored.cells.size();
    if (out.stored_)
      out.text_.assign(im.stored.cells[i].s);
    else if (field.type() == ValueType::String)
      out.text_.assign(static_cast<const StringVariable&>(field).value());
    else
      out.text_ = field.text();
    return;
  }
  throw std::logic_error("record file " + label_ + ": a kept secret must be a field of the file");
}

int RecordFile::restoreSecret(Variable& field, KeptSecret& kept) {
  if (kept.field_ < 0 || static_cast<size_t>(kept.field_) >= fields_.size() ||
      fields_[static_cast<size_t>(kept.field_)].variable != &field)
    throw std::logic_error("record file " + label_ + ": a kept secret goes back only into its own field");
  const Field& f = fields_[static_cast<size_t>(kept.field_)];
  if (!kept.stored_) {
    field.setText(kept.text_);
    return setError(kNoError, label_, "GET");
  }
  std::string clear, message;
  const int rc = setStoredSecret(*this, f, kept.text_, clear, message);
  if (rc == kNoError) {  // opened once: the row's next turn in the buffer costs no decryption
    kept.text_ = std::move(clear);
    kept.stored_ = false;
  }
  return setError(rc, label_, "GET", {}, rc == kProtectedUnreadable ? message : std::string());
}

// ---- The buffer --------------------------------------------------------------------------------

void RecordFile::clear() {
  for (Field& f : fields_) f.variable->clear();
  // Every field is blank now: a put writes them all.
  if (impl_->partial) impl_->stored.rec = 0;
  impl_->partial = 0;
}

int64_t RecordFile::recordVersion() const { return impl_->stored.ver; }

int64_t RecordFile::recordSize() const {
  int64_t total = 0;
  for (const Field& f : fields_) {
    if (f.kind != FieldKind::Field) continue;
    const Variable& v = *f.variable;
    switch (v.type()) {
      case ValueType::String:
        total += v.size();
        break;
      case ValueType::Decimal:
        total += v.size() / 2 + 1;
        break;
      case ValueType::Long:
        total += 4;
        break;
      case ValueType::Short:
        total += 2;
        break;
      case ValueType::Byte:
        total += 1;
        break;
      default:
        break;
    }
  }
  return total;
}

int64_t RecordFile::fileSizeBytes() {
  if (impl_->backing) return impl_->conn ? impl_->backing->fileBytes(*this) : 0;
  const int64_t n = records();
  return errorCode() ? 0 : n * recordSize();
}

}  // namespace tolve::data

#include "platform/data/record_file.h"
#include "platform/data/view.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>

#include "platform/data/key_guard.h"
#include "platform/data/record_file_impl.h"
#include "platform/values/folder_lock.h"
#include "platform/os/secret.h"
#include "platform/values/text.h"

namespace tolve::data {

using detail::Cell;
using detail::Row;
using detail::Term;

namespace {

std::string& folderSetting() {
  static std::string folder;
  return folder;
}

constexpr int kFormatVersion = 1;
constexpr int kBusyMillis = 2000;
constexpr size_t kMaxPosition = 512;
constexpr size_t kMaxStatements = 200;

bool sameLabel(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string upperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

void checkLabel(const std::string& label, const std::string& file) {
  bool ok = !label.empty();
  for (char c : label) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
  if (!ok) throw std::logic_error("record file " + file + ": label \"" + label + "\" is not a plain name");
}

int collate(void*, int n1, const void* p1, int n2, const void* p2) {
  return text::compareNoCase(std::string_view(static_cast<const char*>(p1), static_cast<size_t>(n1)),
                             std::string_view(static_cast<const char*>(p2), static_cast<size_t>(n2)));
}

bool isTextField(const Field& f) { return f.variable->type() == ValueType::String; }
bool isNumberField(const Field& f) {
  switch (f.variable->type()) {
    case ValueType::Decimal:
    case ValueType::Long:
    case ValueType::Short:
    case ValueType::Byte:
      return true;
    default:
      return false;
  }
}

std::string typeCode(const Field& f) {
  const Variable& v = *f.variable;
  switch (v.type()) {
    case ValueType::String:
      return "S" + std::to_string(v.size());
    case ValueType::Decimal:
      return "D" + std::to_string(v.size()) + "." + std::to_string(v.places());
    case ValueType::Long:
      return "L";
    case ValueType::Short:
      return "H";
    case ValueType::Byte:
      return "B";
    case ValueType::Memo:
      return "M" + std::to_string(v.size());
    case ValueType::Blob:
      return "X";
  }
  return "?";
}

std::string columnType(const Field& f) {
  switch (f.variable->type()) {
    case ValueType::String:
      return "TEXT COLLATE TOLVE NOT NULL DEFAULT ''";
    case ValueType::Memo:
      return "TEXT NOT NULL DEFAULT ''";
    case ValueType::Blob:
      return "BLOB NOT NULL DEFAULT x''";
    default:
      return "INTEGER NOT NULL DEFAULT 0";
  }
}

std::string quoteName(std::string_view prefix, std::string_view label) {
  return "\"" + std::string(prefix) + upperAscii(label) + "\"";
}

int execSql(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// The transaction of this thread (logout .. commit/rollback).
thread_local std::vector<RecordFile*> threadTransaction;

}  // namespace

void setDataFolder(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  folderSetting() = std::move(folder);
}
const std::string& dataFolder() { return folderSetting(); }

std::string dataFolderPath() {
  std::error_code ec;
  const std::string& folder = dataFolder();
  const std::filesystem::path p = std::filesystem::absolute(folder.empty() ? "." : folder, ec);
  std::string out = (ec ? std::filesystem::path(folder) : p.lexically_normal()).string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

// ---- Positions ------------------------------------------------------------------

namespace detail {

namespace {
void putInt(std::string& out, int64_t v) {
  for (int shift = 56; shift >= 0; shift -= 8)
    out.push_back(static_cast<char>((static_cast<uint64_t>(v) >> shift) & 0xFF));
}
bool getInt(std::string_view in, size_t& at, int64_t& v) {
  if (at + 8 > in.size()) return false;
  uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u = (u << 8) | static_cast<unsigned char>(in[at + static_cast<size_t>(i)]);
  at += 8;
  v = static_cast<int64_t>(u);
  return true;
}
}  // namespace

std::string encodePosition(int order, const std::vector<SqlValue>& values, int64_t rec) {
  std::string out;
  encodePositionInto(out, order, values, rec);
  return out;
}

void encodePositionInto(std::string& out, int order, const std::vector<SqlValue>& values, int64_t rec) {
  out.clear();
  out.push_back('K');
  out.push_back(static_cast<char>(order));
  out.push_back(static_cast<char>(values.size()));
  for (const SqlValue& v : values) {
    if (const auto* s = std::get_if<std::string>(&v)) {
      out.push_back('T');
      out.push_back(static_cast<char>((s->size() >> 8) & 0xFF));
      out.push_back(static_cast<char>(s->size() & 0xFF));
      out += *s;
    } else {
      out.push_back('I');
      putInt(out, std::holds_alternative<int64_t>(v) ? std::get<int64_t>(v) : 0);
    }
  }
  putInt(out, rec);
}

bool decodePosition(std::string_view in, int& order, std::vector<SqlValue>& values, int64_t& rec) {
  values.clear();
  if (in.size() < 3 || in[0] != 'K') return false;
  order = static_cast<unsigned char>(in[1]);
  const size_t count = static_cast<unsigned char>(in[2]);
  size_t at = 3;
  for (size_t i = 0; i < count; ++i) {
    if (at >= in.size()) return false;
    const char tag = in[at++];
    if (tag == 'T') {
      if (at + 2 > in.size()) return false;
      const size_t len =
          (static_cast<size_t>(static_cast<unsigned char>(in[at])) << 8) | static_cast<unsigned char>(in[at + 1]);
      at += 2;
      if (at + len > in.size()) return false;
      values.emplace_back(std::string(in.substr(at, len)));
      at += len;
    } else if (tag == 'I') {
      int64_t v = 0;
      if (!getInt(in, at, v)) return false;
      values.emplace_back(v);
    } else {
      return false;
    }
  }
  if (!getInt(in, at, rec) || rec <= 0) return false;
  // A position kept in a fixed-width text is padded: the padding is not part of it.
  for (; at < in.size(); ++at)
    if (in[at] != ' ' && in[at] != '\0') return false;
  return true;
}

// ---- Keyset conditions ----------------------------------------------------------

std::string keysetCondition(const std::vector<Term>& terms, size_t count, bool forward, bool inclusive) {
  // Groups of consecutive terms whose comparison goes the same way, so each
  // group is one row-value comparison an index range can serve.
  struct Group {
    size_t first, last;
    bool greater;
  };
  std::vector<Group> groups;
  for (size_t i = 0; i < count; ++i) {
    const bool greater = forward != terms[i].descending;
    if (groups.empty() || groups.back().greater != greater)
      groups.push_back({i, i, greater});
    else
      groups.back().last = i;
  }
  auto tuple = [&](const Group& g, bool params) {
    std::string s = "(";
    for (size_t i = g.first; i <= g.last; ++i) {
      if (i > g.first) s += ",";
      s += params ? "?" + std::to_string(i + 1) : terms[i].column;
    }
    return s + ")";
  };
  std::string out;
  std::string closing;
  for (size_t gi = 0; gi < groups.size(); ++gi) {
    const Group& g = groups[gi];
    const std::string op = g.greater ? ">" : "<";
    if (gi + 1 == groups.size()) {
      out += tuple(g, false) + op + (inclusive ? "=" : "") + tuple(g, true);
    } else {
      out += tuple(g, false) + op + "=" + tuple(g, true) + " AND (" + tuple(g, false) + op + tuple(g, true) + " OR (";
      closing += "))";
    }
  }
  return out + closing;
}

std::string orderBy(const std::vector<Term>& terms, bool forward) {
  std::string out;
  for (const Term& t : terms) {
    if (!out.empty()) out += ",";
    out += t.column + ((forward != t.descending) ? " ASC" : " DESC");
  }
  return out;
}

}  // namespace detail

// ---- Impl -------------------------------------------------------------------------

RecordFile::Impl::~Impl() { finalizeAll(); }

void RecordFile::Impl::finalizeAll() {
  for (auto& [sql, s] : statements) sqlite3_finalize(s);
  statements.clear();
  for (sqlite3_stmt*& s : controls) {
    sqlite3_finalize(s);
    s = nullptr;
  }
}

int RecordFile::Impl::control(Control c) {
  static constexpr const char* kSql[] = {"BEGIN",
                                         "BEGIN IMMEDIATE",
                                         "COMMIT",
                                         "ROLLBACK",
                                         "SAVEPOINT tolve_mark",
                                         "RELEASE tolve_mark",
                                         "ROLLBACK TO tolve_mark"};
  static_assert(std::size(kSql) == static_cast<size_t>(Control::Count));
  sqlite3_stmt*& s = controls[static_cast<int>(c)];
  if (!s) {
    const int rc = sqlite3_prepare_v3(db, kSql[static_cast<int>(c)], -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (rc != SQLITE_OK) {
      sqlite3_finalize(s);
      s = nullptr;
      return rc;
    }
  }
  const int rc = sqlite3_step(s);
  sqlite3_reset(s);
  return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

sqlite3_stmt* RecordFile::Impl::statement(const std::string& sql) {
  auto it = statements.find(sql);
  if (it != statements.end()) {
    sqlite3_reset(it->second);
    sqlite3_clear_bindings(it->second);
    return it->second;
  }
  // Filters of search forms vary: keep the cache bounded. No statement is in the
  // middle of a step when another is asked for.
  if (statements.size() >= kMaxStatements) finalizeAll();
  sqlite3_stmt* s = nullptr;
  const int rc =
      sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr);
  if (rc != SQLITE_OK) {
    sqliteError(rc, "PREPARE");
    sqlite3_finalize(s);
    return nullptr;
  }
  statements.emplace(sql, s);
  return s;
}

void RecordFile::Impl::resolve() {
  if (resolved) return;
  RecordFile& f = *self;
  columns.clear();
  columnList = "rec,ver";
  for (const Field& field : f.fields_) {
    columns.push_back(quoteName("F_", field.label));
    columnList += "," + columns.back();
  }
  numeric.clear();
  types.clear();
  for (const Field& field : f.fields_) {
    numeric.push_back(isNumberField(field));
    types.push_back(field.variable->type());
  }
  recordBytes = f.recordSize();
  insertSql = "INSERT INTO rec(";
  std::string params;
  for (size_t i = 0; i < columns.size(); ++i) {
    insertSql += (i ? "," : "") + columns[i];
    params += (i ? ",?" : "?") + std::to_string(i + 1);
  }
  insertSql += ") VALUES(" + params + ")";
  if (columns.empty()) insertSql = "INSERT INTO rec DEFAULT VALUES";
  // The orders are numbered after the keys, whenever they were declared.
  for (size_t i = 0; i < f.orders_.size(); ++i) f.orders_[i]->number_ = static_cast<int>(f.keys_.size() + i + 1);
  std::vector<Key*> all;
  for (auto& key : f.keys_) all.push_back(key.get());
  for (auto& order : f.orders_) all.push_back(order.get());
  for (Key* key : all) {
    checkLabel(key->label_, f.label_);
    key->fieldIndex_.clear();
    size_t positionSize = 3 + 8;
    for (const KeyComponent& c : key->components_) {
      const Field* field = f.fieldOf(*c.variable);
      if (!field || field->kind != FieldKind::Field)
        throw std::logic_error("record file " + f.label_ + ": a component of key " + key->label_ + " is not a field");
      if (field->isProtected)
        throw std::logic_error("record file " + f.label_ + ": protected field " + field->label + " cannot be in a key");
      key->fieldIndex_.push_back(field->index);
      positionSize += isTextField(*field) ? 3 + static_cast<size_t>(field->variable->size()) : 9;
    }
    if (positionSize > kMaxPosition)
      throw std::logic_error("record file " + f.label_ + ": key " + key->label_ + " is too long for a position");
  }
  resolved = true;
}

std::vector<Term> RecordFile::Impl::terms(const Key* key) const {
  std::vector<Term> out;
  if (key) {
    for (size_t i = 0; i < key->components().size(); ++i) {
      const int fi = key->fieldIndexes()[i];
      out.push_back({columns[static_cast<size_t>(fi)], key->components()[i].descending,
                     isTextField(self->fields_[static_cast<size_t>(fi)])});
    }
    if (key->isUnique()) return out;  // the values alone identify the record
  }
  out.push_back({"rec", false, false});
  return out;
}

std::string RecordFile::Impl::optionalCondition(const Key& key) const {
  if (!key.isOptional()) return {};
  std::string out = "(";
  for (size_t i = 0; i < key.fieldIndexes().size(); ++i) {
    const size_t fi = static_cast<size_t>(key.fieldIndexes()[i]);
    if (i) out += " OR ";
    out += columns[fi] + (isTextField(self->fields_[fi]) ? "<>''" : "<>0");
  }
  return out + ")";
}

void RecordFile::Impl::readRow(sqlite3_stmt* s, Row& row, const detail::Projection& projection,
                               const detail::Projection& unopened) const {
  row.rec = sqlite3_column_int64(s, 0);
  row.ver = sqlite3_column_int64(s, 1);
  const auto& fields = self->fields_;
  row.cells.resize(fields.size());
  auto readCell = [&](size_t i, int col) {
    Cell& c = row.cells[i];
    if (numeric[i]) {
      c.isText = false;
      c.i = sqlite3_column_int64(s, col);
    } else {
      c.isText = true;
      const void* p = sqlite3_column_blob(s, col);
      const int n = sqlite3_column_bytes(s, col);
      c.s.assign(p ? static_cast<const char*>(p) : "", static_cast<size_t>(n));
    }
  };
  if (projection.empty()) {
    for (size_t i = 0; i < fields.size(); ++i) readCell(i, static_cast<int>(i) + 2);
  } else {
    for (size_t k = 0; k < projection.size(); ++k)
      readCell(static_cast<size_t>(projection[k]), static_cast<int>(k) + 2);
    for (size_t k = 0; k < unopened.size(); ++k)
      readCell(static_cast<size_t>(unopened[k]), static_cast<int>(projection.size() + k) + 2);
  }
}

// Whether a text variable holds what setText(s) would give it already (a walk
// meets many equal and blank fields: they are not copied again).
static bool alreadyHolds(ValueType type, const Variable& v, std::string_view s) {
  if (type == ValueType::String) {
    // Blanks to the width follow either text: equal without them, equal with them.
    const auto& str = static_cast<const StringVariable&>(v);
    return str.trimmed() == text::trimRight(s.substr(0, static_cast<size_t>(str.size())));
  }
  if (type == ValueType::Memo) return static_cast<const MemoVariable&>(v).value() == s;
  return false;
}

// Sets a protected field from its stored form: blank, a clear value stored
// before the field was protected, or a sealed one opened. `clear` gets the
// value set; a value that does not open leaves the field blank, never the
// sealed text or garbage, and gives 91 (`message` says why).
static int setStoredSecret(const Field& f, const std::string& stored, std::string& clear, std::string& message) {
  if (!os::isSealed(stored)) {
    if (!alreadyHolds(f.variable->type(), *f.variable, stored)) f.variable->setText(stored);
    clear = stored;
    return kNoError;
  }
  os::SecretError why;
  auto opened = os::openSecret(stored, &why);
  if (!opened) {
    f.variable->clear();
    clear.clear();
    message = f.label + ": " + detail::unreadableMessage(why);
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
            if (setStoredSecret(f, c.s, loadedSecrets[i].clear, secretMessage) != kNoError) {
              rc = kProtectedUnreadable;  // the rest of the record is read
              loadedSecrets[i].state = detail::SecretState::Unreadable;
            }
          } else if (!alreadyHolds(types[i], *f.variable, c.s)) {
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

void RecordFile::Impl::keyValuesInto(const Key* key, const Row& row, std::vector<SqlValue>& out) const {
  out.resize(key ? key->fieldIndexes().size() : 0);
  if (!key) return;
  size_t i = 0;
  for (int fi : key->fieldIndexes()) {
    const Cell& c = row.cells[static_cast<size_t>(fi)];
    if (c.isText) {
      if (auto* str = std::get_if<std::string>(&out[i]))
        str->assign(c.s);
      else
        out[i] = c.s;
    } else {
      out[i] = c.i;
    }
    ++i;
  }
}

std::vector<SqlValue> RecordFile::Impl::keyValues(const Key* key, const Row& row) const {
  std::vector<SqlValue> out;
  if (!key) return out;
  for (int fi : key->fieldIndexes()) {
    const Cell& c = row.cells[static_cast<size_t>(fi)];
    if (c.isText)
      out.emplace_back(c.s);
    else
      out.emplace_back(c.i);
  }
  return out;
}

SqlValue RecordFile::Impl::bufferValue(int field) const {
  const Variable& v = *self->fields_[static_cast<size_t>(field)].variable;
  switch (v.type()) {
    case ValueType::String:
      return std::string(text::trimRight(v.text()));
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

int RecordFile::Impl::sqliteError(int rc, const char* operation) {
  const int primary = rc & 0xFF;
  // A full disk said in words, naming where the user must make room.
  const std::string message = primary == SQLITE_FULL
                                  ? "The disk holding the data folder " + dataFolderPath() + " is full"
                              : db ? sqlite3_errmsg(db)
                                   : sqlite3_errstr(rc);
  int code = kFileSystemError;
  if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
    code = kDuplicateKey;
  else if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
    code = kFileLocked;
  else if (primary == SQLITE_READONLY || primary == SQLITE_PERM || primary == SQLITE_AUTH)
    code = kAccessDenied;
  else if (primary == SQLITE_NOTADB)
    code = kInvalidRecordDeclaration;
  return setError(code, self->label_, operation, std::to_string(rc), message);
}

int RecordFile::Impl::bindValue(sqlite3_stmt* s, int index, const SqlValue& v) {
  if (const auto* str = std::get_if<std::string>(&v))
    return sqlite3_bind_text(s, index, str->data(), static_cast<int>(str->size()), SQLITE_TRANSIENT);
  if (const auto* i = std::get_if<int64_t>(&v)) return sqlite3_bind_int64(s, index, *i);
  return sqlite3_bind_null(s, index);
}

int RecordFile::Impl::fetchByRec(int64_t rec, Row& row, const char* operation) {
  if (int rc = sync()) return rc;
  sqlite3_stmt* s = statement("SELECT " + columnList + " FROM rec WHERE rec=?1");
  if (!s) return errorCode();
  sqlite3_bind_int64(s, 1, rec);
  const int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    readRow(s, row);
    sqlite3_reset(s);
    return kNoError;
  }
  sqlite3_reset(s);
  if (rc == SQLITE_DONE) return setError(kRecordNotFound, self->label_, operation);
  return sqliteError(rc, operation);
}

bool RecordFile::Impl::exists(int64_t rec) {
  sqlite3_stmt* s = statement("SELECT 1 FROM rec WHERE rec=?1");
  if (!s) return false;
  sqlite3_bind_int64(s, 1, rec);
  const bool found = sqlite3_step(s) == SQLITE_ROW;
  sqlite3_reset(s);
  return found;
}

// ---- Declaration ----------------------------------------------------------------------

RecordFile::RecordFile(std::string label, std::string prefix, Options options, std::string storageName)
    : impl_(std::make_unique<Impl>()), label_(std::move(label)), prefix_(std::move(prefix)),
      storageName_(std::move(storageName)), options_(options) {
  impl_->self = this;
  if (storageName_.empty()) storageName_ = label_ + ".TPS";
}

void RecordFile::setBacking(std::unique_ptr<Backing> backing) { impl_->backing = std::move(backing); }

static void dropKept(RecordFile::Impl& im);

RecordFile::~RecordFile() {
  for (View* v : impl_->views) v->impl_->open = false;
  impl_->views.clear();
  impl_->cursor.reset();
  if (impl_->db) {
    std::erase(threadTransaction, this);
    impl_->finalizeAll();
    sqlite3_close_v2(impl_->db);
    impl_->db = nullptr;
  }
  dropKept(*impl_);
}

Field& RecordFile::field(std::string label, Variable& variable, FieldAttr attr) {
  checkLabel(label, label_);
  if (findField(label)) throw std::logic_error("record file " + label_ + ": field " + label + " declared twice");
  fields_.push_back(
      Field{std::move(label), &variable, FieldKind::Field, attr == Protected, static_cast<int>(fields_.size())});
  impl_->resolved = false;
  return fields_.back();
}

Field& RecordFile::memo(std::string label, MemoVariable& variable, FieldAttr attr) {
  Field& f = field(std::move(label), variable, attr);
  f.kind = FieldKind::Memo;
  return f;
}

Field& RecordFile::blob(std::string label, BlobVariable& variable) {
  Field& f = field(std::move(label), variable);
  f.kind = FieldKind::Blob;
  return f;
}

MemoVariable& RecordFile::memo(std::string label, MemoVariable&& variable, FieldAttr attr) {
  MemoVariable& kept = keep(std::move(variable));
  memo(std::move(label), kept, attr);
  return kept;
}

BlobVariable& RecordFile::blob(std::string label, BlobVariable&& variable) {
  BlobVariable& kept = keep(std::move(variable));
  blob(std::move(label), kept);
  return kept;
}

Key& RecordFile::key(std::string label, std::initializer_list<KeyComponent> components, KeyAttr attrs) {
  if (components.size() == 0) throw std::logic_error("record file " + label_ + ": key " + label + " has no component");
  keys_.push_back(std::unique_ptr<Key>(new Key(this, std::move(label), std::vector<KeyComponent>(components), attrs,
                                               static_cast<int>(keys_.size()) + 1)));
  impl_->resolved = false;
  return *keys_.back();
}

Key& RecordFile::order(std::string label, std::initializer_list<KeyComponent> components) {
  if (components.size() == 0)
    throw std::logic_error("record file " + label_ + ": order " + label + " has no component");
  orders_.push_back(
      std::unique_ptr<Key>(new Key(this, std::move(label), std::vector<KeyComponent>(components), Dup, 0)));
  impl_->resolved = false;
  return *orders_.back();
}

void RecordFile::keepIndex(std::string name, std::string condition, std::vector<const Key*> orders) {
  for (const Key* k : orders)
    if (!k || &k->file() != this)
      throw std::logic_error("record file " + label_ + ": index " + name + " over a key of another file");
  keptIndexes_.push_back({std::move(name), std::move(condition), std::move(orders)});
}

const std::string& RecordFile::keptCondition(std::string_view name) const {
  for (const KeptIndex& k : keptIndexes_)
    if (sameLabel(k.name, name)) return k.condition;
  throw std::logic_error("record file " + label_ + ": no index " + std::string(name) + " is kept");
}

std::string RecordFile::path() const {
  const std::string& folder = dataFolder();
  return folder.empty() ? storageName_ : folder + "/" + storageName_;
}

std::vector<Key*> RecordFile::keys() const {
  std::vector<Key*> out;
  for (auto& k : keys_) out.push_back(k.get());
  return out;
}

static std::string_view withoutPrefix(std::string_view label, const std::string& prefix) {
  const size_t colon = label.find(':');
  if (colon != std::string_view::npos && sameLabel(label.substr(0, colon), prefix)) return label.substr(colon + 1);
  return label;
}

Field* RecordFile::findField(std::string_view label) {
  label = withoutPrefix(label, prefix_);
  for (Field& f : fields_)
    if (sameLabel(f.label, label)) return &f;
  return nullptr;
}

Key* RecordFile::findKey(std::string_view label) {
  label = withoutPrefix(label, prefix_);
  for (auto& k : keys_)
    if (sameLabel(k->label(), label)) return k.get();
  return nullptr;
}

Field* RecordFile::fieldOf(const Variable& variable) {
  for (Field& f : fields_)
    if (f.variable == &variable) return &f;
  return nullptr;
}

std::string RecordFile::column(const Variable& variable) const {
  for (const Field& f : fields_)
    if (f.variable == &variable) return quoteName("F_", f.label);
  throw std::logic_error("record file " + label_ + ": not a field of this file");
}

// ---- Schema ------------------------------------------------------------------------------

namespace {

struct Schema {
  std::string table;
  std::vector<std::string> indexes;
  std::string layout;             // fingerprint of the record layout
  std::string keys;               // fingerprint of the keys
  std::vector<std::string> kept;  // the indexes kept beside the keys (keepIndex)
};

}  // namespace

// A key's index columns: its components, then the record pointer unless unique.
static std::string keyColumns(const RecordFile::Impl& impl, const Key& key) {
  std::string sql;
  for (size_t i = 0; i < key.components().size(); ++i) {
    if (i) sql += ",";
    sql += impl.columns[static_cast<size_t>(key.fieldIndexes()[i])] + (key.components()[i].descending ? " DESC" : "");
  }
  if (!key.isUnique()) sql += ",rec";
  return sql;
}

static Schema schemaOf(RecordFile& file, RecordFile::Impl& impl) {
  impl.resolve();
  Schema s;
  s.table = "CREATE TABLE rec(rec INTEGER PRIMARY KEY AUTOINCREMENT, ver INTEGER NOT NULL DEFAULT 1";
  for (const Field& f : file.fields()) {
    s.table += ", " + impl.columns[static_cast<size_t>(f.index)] + " " + columnType(f);
    s.layout += upperAscii(f.label) + ":" + typeCode(f) + ";";
  }
  s.table += ")";
  for (Key* key : file.keys()) {
    std::string sql = std::string("CREATE ") + (key->isUnique() ? "UNIQUE " : "") + "INDEX " +
                      quoteName("K_", key->label()) + " ON rec(" + keyColumns(impl, *key) + ")";
    if (key->isOptional()) sql += " WHERE " + impl.optionalCondition(*key);
    s.indexes.push_back(sql);
    s.keys += sql + ";";
  }
  s.kept = keptIndexSql(file);
  return s;
}

std::vector<std::string> keptIndexSql(RecordFile& file) {
  std::vector<std::string> out;
  for (const auto& order : file.orders_)
    out.push_back("CREATE INDEX IF NOT EXISTS " + quoteName("O_", order->label()) + " ON rec(" +
                  keyColumns(file.impl(), *order) + ")");
  for (const RecordFile::KeptIndex& k : file.keptIndexes_)
    for (const Key* key : k.orders)
      out.push_back("CREATE INDEX IF NOT EXISTS " + quoteName("X_", k.name + "_" + key->label()) + " ON rec(" +
                    keyColumns(file.impl(), *key) + ") WHERE " + k.condition);
  return out;
}

static std::string metaValue(sqlite3* db, const char* name, int& rc) {
  sqlite3_stmt* s = nullptr;
  rc = sqlite3_prepare_v2(db, "SELECT value FROM meta WHERE name=?1", -1, &s, nullptr);
  std::string out;
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(s, 1, name, -1, SQLITE_STATIC);
    rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(s, 0);
      out = t ? reinterpret_cast<const char*>(t) : "";
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      rc = SQLITE_NOTFOUND;
    }
  }
  sqlite3_finalize(s);
  return out;
}

static int setMeta(sqlite3* db, const char* name, const std::string& value) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO meta(name, value) VALUES(?1, ?2)", -1, &s, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(s, 1, name, -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  sqlite3_finalize(s);
  return rc;
}

static int countIndexes(sqlite3* db, const std::vector<Key*>& keys) {
  int found = 0;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type='index' AND name=?1", -1, &s, nullptr) !=
      SQLITE_OK)
    return -1;
  for (Key* k : keys) {
    const std::string name = "K_" + upperAscii(k->label());
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(s) == SQLITE_ROW) ++found;
  }
  sqlite3_finalize(s);
  return found;
}

// ---- Opening ---------------------------------------------------------------------------------

// Shared through its group: the folder is set-group-ID.
mode_t detail::dataFileMode(const std::string& folder) {
  struct stat st {};
  const bool shared = ::stat(folder.empty() ? "." : folder.c_str(), &st) == 0 && (st.st_mode & S_ISGID) != 0;
  return shared ? 0660 : 0600;
}

// Narrows the permissions of a data file made before files were private, and
// of its WAL and shared-memory files, to dataFileMode() (where this user owns them).
static void withdrawWiderAccess(const std::string& path) {
  const mode_t allowed = detail::dataFileMode(dataFolder());
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const std::string p = path + suffix;
    struct stat st {};
    if (::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        (st.st_mode & 0777 & ~allowed) != 0)
      ::chmod(p.c_str(), st.st_mode & allowed);
  }
}

static void configure(sqlite3* db) {
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyMillis);
  sqlite3_create_collation_v2(db, "TOLVE", SQLITE_UTF8, nullptr, collate, nullptr);
}

// Why the file system keeps this process from using a data file (`write`: for
// writing too), naming the folder or the file; "" when it does not.
static std::string accessProblem(const std::string& path, bool write) {
  const std::string folder = dataFolderPath();
  const int mode = R_OK | (write ? W_OK : 0);
  if (::access(dataFolder().empty() ? "." : dataFolder().c_str(), mode | X_OK) != 0) {
    const int e = errno;
    if (e == EACCES || e == EROFS)
      return std::string("Access denied: the data folder ") + folder + " cannot be " +
             (e == EROFS ? "written (it is on a read-only disk)"
              : write    ? "written by this user"
                         : "read by this user") +
             ". Stations need to read and write the folder itself, not only its files.";
  }
  if (::access(path.c_str(), mode) != 0 && (errno == EACCES || errno == EROFS))
    return "Access denied: the data file " + path + " cannot be " + (write ? "written" : "read") +
           " by this user (data folder " + folder + ").";
  return {};
}

// Waiting for another station's lock: the lock is tried every millisecond
// until the wait is over. A station holding a file commits in short batches
// with a short pause between them (walks, processes); a waiting station must
// find that pause, which SQLite's own back-off (up to 100 ms between tries)
// would mostly miss.
static int waitForLock(void* p, int tries) {
  auto& im = *static_cast<RecordFile::Impl*>(p);
  const auto now = std::chrono::steady_clock::now();
  if (tries == 0) im.busySince = now;
  if (now - im.busySince >= std::chrono::milliseconds(im.busyMillis)) return 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return 1;
}

// Each connection's page cache: 16 MB (SQLite's default is 2 MB). Measured on
// the 1,000,000-name file (bench/data, medians of three): a page down from the
// middle 94 us at 2 MB, 74 us at 16 MB; 64 MB gained nothing more. Memory
// mapping (256 MB) changed nothing measurable, and would turn a read error of
// the disk into a crash: it stays off.
constexpr int kCacheKiB = 16 * 1024;

static void setCache(sqlite3* db) { execSql(db, ("PRAGMA cache_size=-" + std::to_string(kCacheKiB)).c_str()); }

// A walk through a whole file reads each page once: through the large cache
// it would only push out the pages paging keeps using, and a new process
// would pay for every page of the cache it grows (measured on a whole-process
// export of 100,000 names: a third of its time). It reads through a small
// cache instead (the b-tree's upper pages and the leaf under way fit with
// room to spare; a 2 MB one still cost the export a tenth of its time in
// pages allocated once), the large one given back when it ends.
constexpr int kScanCacheKiB = 256;

static void setFullScan(RecordFile::Impl& im, bool on) {
  if (im.fullScan == on || !im.db || im.backing) return;
  im.fullScan = on;
  if (on)
    execSql(im.db, ("PRAGMA cache_size=-" + std::to_string(kScanCacheKiB)).c_str());
  else
    setCache(im.db);
}

static bool holdsSecrets(const RecordFile& file) {
  for (const Field& f : file.fields())
    if (f.isProtected) return true;
  return false;
}

// ---- Keeping a closed file's connection ------------------------------------------------
//
// Windows open and close their files again and again, and a new connection
// parses the file's schema and starts with an empty page cache. close()
// therefore keeps the connection (no transaction, no statement under way) and
// the next open() takes it back while the name still leads to the very file,
// unchanged on disk: same device and inode, size, modification and change
// times. Other stations' writes go through SQLite, which the kept connection
// sees as any open one does; when there were any (its data version moved) the
// file's checks run again. A file replaced, removed or written from outside
// meanwhile is opened afresh, as it always was.
//
// Whether anyone committed meanwhile is read without a statement where it
// can be: every commit (and every restart of the log) rewrites the header of
// the WAL index in the shared memory all stations of the file map, and a
// connection's read finds other stations' changes by that very header moving.
// A header the same as when the connection was kept is therefore a data
// version that has not moved; asking SQLite for it took two statements.
// Where the header cannot be read so (a read-only connection, whose shared
// memory may be a private copy), the statements ask.

using Stamp = RecordFile::Impl::Kept::Stamp;

static bool stampOf(const std::string& path, Stamp& out) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  out = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<int64_t>(st.st_size),
         st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec,
         st.st_ctim.tv_sec * 1'000'000'000LL + st.st_ctim.tv_nsec};
  return true;
}

// A number PRAGMA gives ("data_version" moves when another connection
// commits, "schema_version" with any change of the schema); -1 on failure.
// The statement is cached with the others of `db`, the connection open or kept.
static int64_t pragmaNumber(RecordFile::Impl& im, sqlite3* db, const std::string& sql) {
  sqlite3* const open = std::exchange(im.db, db);
  sqlite3_stmt* s = im.statement(sql);
  const int64_t version = s && sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
  if (s) sqlite3_reset(s);
  im.db = open;
  return version;
}

static int64_t dataVersion(RecordFile::Impl& im, sqlite3* db) { return pragmaNumber(im, db, "PRAGMA data_version"); }
static int64_t schemaVersion(RecordFile::Impl& im, sqlite3* db) {
  return pragmaNumber(im, db, "PRAGMA schema_version");
}

using WalHeader = std::array<unsigned char, 96>;

// The WAL index's header (both of its copies) as the shared memory of the
// file holds it; false when `db` has no such memory open for writing, or a
// commit is rewriting the header this moment.
static bool walHeaderOf(RecordFile::Impl& im, sqlite3* db, WalHeader& out) {
  if (!im.wal || im.readOnly) return false;
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods ||
      file->pMethods->iVersion < 2 || !file->pMethods->xShmMap || !file->pMethods->xShmBarrier)
    return false;
  // The first region, of the size SQLite maps; already mapped by the
  // connection's reads, never made here (no extending).
  constexpr int kRegionBytes = 32768;
  volatile void* region = nullptr;
  if (file->pMethods->xShmMap(file, 0, kRegionBytes, 0, &region) != SQLITE_OK || !region) return false;
  const auto* bytes = static_cast<const volatile unsigned char*>(region);
  // Read as SQLite reads it: the first copy, then the second, which a commit
  // writes first; copies that differ are a header being rewritten.
  constexpr size_t kCopy = 48;
  file->pMethods->xShmBarrier(file);
  for (size_t i = 0; i < kCopy; ++i) out[i] = bytes[i];
  file->pMethods->xShmBarrier(file);
  for (size_t i = kCopy; i < 2 * kCopy; ++i) out[i] = bytes[i];
  const bool initialized = out[12] == 1;
  return initialized && std::equal(out.begin(), out.begin() + kCopy, out.begin() + kCopy);
}

// Every kept connection of the process. A process forked from this one
// must find none: SQLite's state of a file open in the parent, locks and
// shared memory included, would be the child's too and is not safe to use
// there, not even by a new connection. They are closed before each fork.
// (Never destroyed: files of static lifetime close after every other static.)
static std::mutex& keptMutex() {
  static auto* m = new std::mutex;
  return *m;
}
static std::set<RecordFile::Impl*>& keptFiles() {
  static auto* files = new std::set<RecordFile::Impl*>;
  return *files;
}
static void closeKept(RecordFile::Impl& im, sqlite3* db);
static void closeAllKeptBeforeFork() {
  keptMutex().lock();
  for (RecordFile::Impl* im : keptFiles()) closeKept(*im, std::exchange(im->kept.db, nullptr));
  keptFiles().clear();
}
static void afterFork() { keptMutex().unlock(); }

void closeKeptConnections() {
  closeAllKeptBeforeFork();
  afterFork();
}

// The kept connection, taken out of the process's list (nullptr when none).
static sqlite3* unkeep(RecordFile::Impl& im) {
  const std::lock_guard lock(keptMutex());
  keptFiles().erase(&im);
  return std::exchange(im.kept.db, nullptr);
}

// Closes the kept connection. One whose file is no longer the one it was
// kept with closes without copying its log into the file or removing the
// log by name: the name may be another file's now.
static void dropKept(RecordFile::Impl& im) {
  if (sqlite3* db = unkeep(im)) closeKept(im, db);
}

static void closeKept(RecordFile::Impl& im, sqlite3* db) {
  const RecordFile::Impl::Kept& k = im.kept;
  if (k.process != ::getpid()) {
    // Kept by the process this one was forked from, which still uses the
    // files: neither closed nor finalized here, only forgotten.
    im.statements.clear();
    for (sqlite3_stmt*& s : im.controls) s = nullptr;
    return;
  }
  im.finalizeAll();  // the kept connection's statements
  Stamp now;
  if (!stampOf(k.path, now) || !(now == k.stamp)) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    int persist = 1;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
  }
  sqlite3_close_v2(db);
}

// The kept connection when it serves an open of `path` (`readOnly` or not);
// `unchanged`: nobody has written the file since it was kept. Drops one that
// does not serve.
static sqlite3* takeKept(RecordFile::Impl& im, const std::string& path, bool readOnly, bool& unchanged) {
  const RecordFile::Impl::Kept& k = im.kept;
  sqlite3* db = unkeep(im);
  if (!db) return nullptr;
  Stamp now;
  const bool same =
      k.process == ::getpid() && k.path == path && k.readOnly == readOnly && stampOf(path, now) && now == k.stamp;
  if (same && k.headerKept) {
    // Nobody committed since it was kept, and its schema was the one checked.
    WalHeader header;
    unchanged = walHeaderOf(im, db, header) && header == k.header;
    return db;
  }
  const int64_t version = same ? dataVersion(im, db) : -1;
  if (version < 0) {
    closeKept(im, db);
    return nullptr;
  }
  // Nobody else wrote it, nor changed its schema through this connection.
  unchanged = version == k.dataVersion && schemaVersion(im, db) == im.checkedSchema;
  return db;
}

// Keeps the open connection for the next open(); false when it cannot be kept.
static bool keepConnection(RecordFile::Impl& im, const std::string& path) {
  sqlite3* db = im.db;
  struct stat log {};
  if (!im.readOnly && ::stat((path + "-wal").c_str(), &log) == 0 && log.st_size > 0) {
    // The log emptied into the file, as the last close of a connection does,
    // unless another station is using the file now: nobody waits for it.
    sqlite3_busy_handler(db, nullptr, nullptr);
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_busy_handler(db, waitForLock, &im);
  }
  Stamp stamp;
  // The header is read before the schema is: a commit between the two makes
  // the next opening look again, never miss it.
  WalHeader header;
  const bool headerRead = walHeaderOf(im, db, header);
  const bool headerKept = headerRead && schemaVersion(im, db) == im.checkedSchema;
  const int64_t version = headerKept ? 0 : dataVersion(im, db);
  if (version < 0 || !stampOf(path, stamp)) return false;
  for (auto& [sql, s] : im.statements) sqlite3_reset(s);
  static const bool forkWatched = ::pthread_atfork(closeAllKeptBeforeFork, afterFork, afterFork) == 0;
  if (!forkWatched) return false;
  const std::lock_guard lock(keptMutex());
  im.kept = {db, im.readOnly, path, stamp, version, ::getpid(), headerKept, header};
  keptFiles().insert(&im);
  return true;
}

// Puts the connection in WAL mode; `wal`: it is in it now.
static int walMode(sqlite3* db, bool& wal) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &s, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(s);
    const auto* mode = rc == SQLITE_ROW ? sqlite3_column_text(s, 0) : nullptr;
    wal = mode && std::strcmp(reinterpret_cast<const char*>(mode), "wal") == 0;
    rc = rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
  }
  sqlite3_finalize(s);
  return rc;
}

// Opens the connection and checks the file; keys are checked unless `forBuild`.
static int openConnection(RecordFile& file, RecordFile::Impl& impl, int mode, bool forBuild) {
  const std::string path = file.path();
  impl.openPath = path;
  const bool readOnly = (mode & 0x0F) == 0;
  bool unchanged = false;
  sqlite3* kept = nullptr;
  if (forBuild)
    dropKept(impl);
  else
    kept = takeKept(impl, path, readOnly, unchanged);
  if (kept && unchanged && impl.keptIndexesMade) {
    // Checked when it was opened last, and nobody has written it since.
    impl.db = kept;
    return kNoError;
  }
  struct stat st {};
  if (!kept && ::stat(path.c_str(), &st) != 0) {
    if (errno == EACCES) return setError(kAccessDenied, file.label(), "OPEN", {}, accessProblem(path, false));
    return setError(kFileNotFound, file.label(), "OPEN");
  }
  // A file this user may read but not write is refused before SQLite makes
  // its log and shared memory beside it.
  if (!kept && !readOnly && ::access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS))
    return setError(kAccessDenied, file.label(), "OPEN", {}, accessProblem(path, true));
  const Schema schema = schemaOf(file, impl);
  impl.readOnly = readOnly;
  sqlite3* db = kept;
  // A connection serves its one record file and buffer, never two threads at
  // once: SQLite's own locking of each call is not needed.
  int rc =
      kept ? SQLITE_OK
           : sqlite3_open_v2(path.c_str(), &db,
                             (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX, nullptr);
  auto failWith = [&](int code, int sqliteCode, const std::string& message) {
    impl.finalizeAll();  // a kept connection's statements
    if (db) sqlite3_close_v2(db);
    db = nullptr;
    impl.db = nullptr;
    return setError(code, file.label(), "OPEN", sqliteCode ? std::to_string(sqliteCode) : "", message);
  };
  auto fail = [&](int code, int sqliteCode) {
    return failWith(code, sqliteCode, db ? sqlite3_errmsg(db) : sqlite3_errstr(sqliteCode));
  };
  // A refusal by the file system: access denied, naming the folder or the file.
  auto denied = [&](int sqliteCode) {
    const std::string why = accessProblem(path, !impl.readOnly);
    return why.empty() ? -1 : failWith(kAccessDenied, sqliteCode, why);
  };
  const std::string name = file.storageName();
  const std::string leftAsItWas = " It was left as it was.";
  if (rc != SQLITE_OK) {
    if (const int code = denied(rc); code >= 0) return code;
    return fail((rc & 0xFF) == SQLITE_CANTOPEN || (rc & 0xFF) == SQLITE_PERM ? kAccessDenied : kFileSystemError, rc);
  }
  if (!kept) configure(db);
  // A file of ours: the format, this layout, and the keys as declared. Nothing
  // is written to a file before it is known to be ours.
  const std::string format = metaValue(db, "format", rc);
  if (rc != SQLITE_OK) {
    const int p = rc & 0xFF;
    if (p == SQLITE_BUSY) return fail(kFileLocked, rc);
    if (p == SQLITE_IOERR || p == SQLITE_CANTOPEN || p == SQLITE_READONLY || p == SQLITE_PERM)
      if (const int code = denied(rc); code >= 0) return code;
    if (p == SQLITE_IOERR || p == SQLITE_CANTOPEN) return fail(kFileSystemError, rc);
    return failWith(kInvalidRecordDeclaration, rc == SQLITE_NOTFOUND ? 0 : rc,
                    name + " is not a data file of this program (another program's file, or damaged)." + leftAsItWas);
  }
  if (format != std::to_string(kFormatVersion)) {
    const bool newer = !format.empty() && std::all_of(format.begin(), format.end(), ::isdigit) && format.size() < 10 &&
                       std::stoi(format) > kFormatVersion;
    return failWith(
        kInvalidRecordDeclaration, 0,
        newer ? name + " was made by a newer version of this program (file format " + format +
                    "; this version reads format " + std::to_string(kFormatVersion) + ")." + leftAsItWas
              : name + " is not a data file of this program (another program's file, or damaged)." + leftAsItWas);
  }
  const std::string layout = metaValue(db, "layout", rc);
  if (rc != SQLITE_OK || layout != schema.layout)
    return failWith(kInvalidRecordDeclaration, 0,
                    name + " holds records of another layout than this version's " + file.label() +
                        " (made by another version of this program, or another program)." + leftAsItWas);
  {
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db, ("SELECT " + impl.columnList + " FROM rec LIMIT 0").c_str(), -1, &s, nullptr);
    sqlite3_finalize(s);
    if (rc != SQLITE_OK)
      return failWith(
          kInvalidRecordDeclaration, rc,
          name + " holds records of another layout than this version's " + file.label() + "." + leftAsItWas);
  }
  if (!impl.readOnly) withdrawWiderAccess(path);
  if (!kept) impl.wal = false;
  if (!impl.readOnly && !kept) {
    rc = walMode(db, impl.wal);
    if (rc != SQLITE_OK) {
      const int p = rc & 0xFF;
      if (p != SQLITE_BUSY)
        if (const int code = denied(rc); code >= 0) return code;
      return fail(p == SQLITE_BUSY ? kFileLocked : p == SQLITE_READONLY ? kAccessDenied : kFileSystemError, rc);
    }
    execSql(db, "PRAGMA synchronous=FULL");
  }
  if (!kept) {
    setCache(db);
    // A file with protected fields overwrites what it frees: a value stored in
    // the clear before it was sealed leaves no copy in free pages.
    if (holdsSecrets(file)) execSql(db, "PRAGMA secure_delete=ON");
  }
  if (!forBuild) {
    const std::string keys = metaValue(db, "keys", rc);
    if (rc != SQLITE_OK || keys != schema.keys || countIndexes(db, file.keys()) != static_cast<int>(file.keys().size()))
      return fail(kKeyFileMustBeRebuilt, 0);
    // A file made before an index was kept gains it. It only speeds reads:
    // a file another station holds gains it at a later opening.
    impl.keptIndexesMade = true;
    if (!impl.readOnly)
      for (const std::string& index : schema.kept)
        if (execSql(db, index.c_str()) != SQLITE_OK) impl.keptIndexesMade = false;
    impl.checkedSchema = schemaVersion(impl, db);
  }
  if (kept) {
    impl.db = db;
    return kNoError;
  }
  // Writes rolled back leave the record as it was before them: put() no longer
  // knows what is stored and writes every column.
  // A rollback also takes a watched record back to the version read before
  // this station's own writes in the transaction.
  sqlite3_rollback_hook(
      db,
      [](void* p) {
        auto& im = *static_cast<RecordFile::Impl*>(p);
        im.stored.rec = 0;
        if (im.watchedInTransaction) im.watchedVer = im.watchedVerBefore;
        im.watchedInTransaction = false;
      },
      &impl);
  impl.busyMillis = kBusyMillis;
  sqlite3_busy_handler(db, waitForLock, &impl);
  sqlite3_commit_hook(
      db,
      [](void* p) {
        static_cast<RecordFile::Impl*>(p)->watchedInTransaction = false;
        return 0;
      },
      &impl);
  impl.db = db;
  return kNoError;
}

// A backed file's connection: a private in-memory database holding the table
// of the record layout, which the backing keeps in step with the file. A file
// that cannot be read as records opens all the same: its reads and writes give
// the error.
static int openMirror(RecordFile& file, RecordFile::Impl& impl, int mode) {
  struct stat st {};
  if (::stat(file.path().c_str(), &st) != 0)
    return setError(errno == ENOENT ? kFileNotFound : kAccessDenied, file.label(), "OPEN");
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) {
    configure(db);
    impl.resolve();
    rc = impl.backing->mirror(file, db);
  }
  if (rc != SQLITE_OK) {
    const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    return setError(kFileSystemError, file.label(), "OPEN", std::to_string(rc), message);
  }
  impl.db = db;
  impl.readOnly = (mode & 0x0F) == 0;
  impl.backing->closed();
  rc = impl.backing->refresh(file, true);
  if (rc != kNoError && rc != kInvalidRecordDeclaration) {
    const std::string code = fileErrorCode(), text = fileErrorText();
    impl.finalizeAll();
    sqlite3_close_v2(db);
    impl.db = nullptr;
    return setError(rc, file.label(), "OPEN", code, text);
  }
  return kNoError;
}

static void sealClearValues(RecordFile& file, RecordFile::Impl& im);

int RecordFile::open(int mode) {
  if (impl_->db) return setError(kFileAlreadyOpen, label_, "OPEN");
  const int rc = impl_->backing ? openMirror(*this, *impl_, mode) : openConnection(*this, *impl_, mode, false);
  if (rc) return rc;
  if (!impl_->backing && !impl_->readOnly) sealClearValues(*this, *impl_);
  current_ = 0;
  impl_->watched = impl_->watchNext = false;
  impl_->holds.clear();
  impl_->quickScan = false;
  // A new connection counts other stations' changes afresh: changeCount()
  // must not repeat a number it gave before the file was closed.
  ++impl_->generation;
  return setError(kNoError, label_, "OPEN");
}

int RecordFile::create() {
  if (impl_->db) return setError(kFileAlreadyOpen, label_, "CREATE");
  dropKept(*impl_);
  if (impl_->backing) return impl_->backing->create(*this);
  const std::string path = this->path();
  const std::string& folder = dataFolder();
  if (!folder.empty()) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return setError(kPathNotFound, label_, "CREATE");
  }
  // An existing file is never replaced: two stations may find a file missing
  // at the same moment, and the second must not wipe what the first began.
  // The file is made whole under a name of its own and then linked into place,
  // so no station ever opens a half-made file.
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0) return setError(kNoError, label_, "CREATE");
  // Stations may be threads of one process: each gets a name of its own.
  static std::atomic<int> counter = 0;
  const std::string temp = path + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
  const Schema schema = schemaOf(*this, *impl_);
  // The file is made with its final permissions before SQLite writes a byte to
  // it; SQLite gives its WAL and shared-memory files the same.
  {
    const mode_t mode = detail::dataFileMode(folder);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
      const int err = errno;
      return setError(err == EACCES || err == EPERM || err == EROFS ? kAccessDenied : kFileSystemError, label_,
                      "CREATE", std::to_string(err), std::strerror(err));
    }
    const int changed = ::fchmod(fd, mode);  // the umask may have taken bits the mode needs
    ::close(fd);
    if (changed != 0) {
      ::remove(temp.c_str());
      return setError(kFileSystemError, label_, "CREATE", std::to_string(errno), std::strerror(errno));
    }
  }
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](int rc2) {
    const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc2);
    const int p = rc2 & 0xFF;
    if (db) sqlite3_close_v2(db);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::remove((temp + suffix).c_str());
    return setError(p == SQLITE_CANTOPEN || p == SQLITE_PERM || p == SQLITE_READONLY ? kAccessDenied : kFileSystemError,
                    label_, "CREATE", std::to_string(rc2), message);
  };
  if (rc != SQLITE_OK) return fail(rc);
  configure(db);
  execSql(db, "PRAGMA synchronous=FULL");
  if ((rc = execSql(db, "BEGIN IMMEDIATE")) != SQLITE_OK) return fail(rc);
  rc = execSql(db, "CREATE TABLE meta(name TEXT PRIMARY KEY, value TEXT NOT NULL)");
  if (rc == SQLITE_OK) rc = execSql(db, schema.table.c_str());
  for (const std::string& index : schema.indexes)
    if (rc == SQLITE_OK) rc = execSql(db, index.c_str());
  for (const std::string& index : schema.kept)
    if (rc == SQLITE_OK) rc = execSql(db, index.c_str());
  if (rc == SQLITE_OK) rc = setMeta(db, "format", std::to_string(kFormatVersion));
  if (rc == SQLITE_OK) rc = setMeta(db, "label", label_);
  if (rc == SQLITE_OK) rc = setMeta(db, "layout", schema.layout);
  if (rc == SQLITE_OK) rc = setMeta(db, "keys", schema.keys);
  if (rc == SQLITE_OK) rc = execSql(db, "COMMIT");
  // WAL is kept in the file's header; closing folds the log back into the file.
  if (rc == SQLITE_OK) rc = execSql(db, "PRAGMA journal_mode=WAL");
  if (rc != SQLITE_OK) return fail(rc);
  rc = sqlite3_close_v2(db);
  db = nullptr;
  if (rc != SQLITE_OK) return fail(rc);
  // Journal files left by an earlier file of that name do not belong to the
  // new one. Looking, removing them and linking are one step among stations
  // (a lock on the folder): another station that linked its file first may
  // be using its log already, and removing that would lose its writes.
  const FolderLock creating(folder.empty() ? "." : folder.c_str());
  if (::stat(path.c_str(), &existing) != 0)
    for (const char* suffix : {"-wal", "-shm", "-journal"}) ::remove((path + suffix).c_str());
  int linked = ::link(temp.c_str(), path.c_str());
  if (linked != 0 && errno != EEXIST) linked = ::rename(temp.c_str(), path.c_str());  // no hard links here
  const int err = errno;
  ::remove(temp.c_str());
  if (linked != 0 && err != EEXIST)
    return setError(err == EACCES || err == EPERM || err == EROFS ? kAccessDenied : kFileSystemError, label_, "CREATE",
                    std::to_string(err), std::strerror(err));
  return setError(kNoError, label_, "CREATE");
}

static void endLoweredHold(RecordFile::Impl& im);

int RecordFile::close() {
  if (!impl_->db) return setError(kFileNotOpen, label_, "CLOSE");
  for (View* v : impl_->views) {
    v->impl_->open = false;
    v->impl_->dropAhead();
  }
  impl_->cursor.reset();
  std::erase(threadTransaction, this);
  const bool attached = std::exchange(attached_, nullptr) != nullptr;
  for (auto& [sql, s] : impl_->statements) sqlite3_reset(s);
  impl_->readScope = false;
  if (!sqlite3_get_autocommit(impl_->db)) execSql(impl_->db, "ROLLBACK");
  endLoweredHold(*impl_);
  setFullScan(*impl_, false);  // a kept connection keeps the large cache
  // Nor in the write-ahead log: its frames go into the file and the log is
  // emptied (another station still reading keeps it until it is done).
  if (holdsSecrets(*this) && !impl_->readOnly) execSql(impl_->db, "PRAGMA wal_checkpoint(TRUNCATE)");
  // A connection with another file attached is not kept (the attachment is
  // this opening's), nor a backed file's mirror (made afresh at each opening).
  if (attached || impl_->backing || !keepConnection(*impl_, impl_->openPath)) {
    impl_->finalizeAll();
    sqlite3_close_v2(impl_->db);
  }
  impl_->db = nullptr;
  if (impl_->backing) impl_->backing->closed();
  impl_->holds.clear();
  impl_->watched = impl_->watchNext = false;
  current_ = 0;
  return setError(kNoError, label_, "CLOSE");
}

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
  const int rc = setStoredSecret(f, kept.text_, clear, message);
  if (rc == kNoError) {  // opened once: the row's next turn in the buffer costs no decryption
    kept.text_ = std::move(clear);
    kept.stored_ = false;
  }
  return setError(rc, label_, "GET", {}, rc == kProtectedUnreadable ? message : std::string());
}

bool RecordFile::isOpen() const { return impl_->db != nullptr; }

::sqlite3* RecordFile::handle() const { return impl_->db; }

int RecordFile::build() {
  if (impl_->backing) return setError(kNoError, label_, "BUILD");  // no keys to build
  const bool wasOpen = impl_->db != nullptr;
  if (!wasOpen) {
    const int rc = openConnection(*this, *impl_, kReadWriteDenyNone, true);
    if (rc) return rc;
  }
  Impl& im = *impl_;
  im.endReadScope();
  const Schema schema = schemaOf(*this, im);
  im.finalizeAll();
  auto finish = [&](int code, int rc) {
    const std::string message = rc ? sqlite3_errmsg(im.db) : "";
    if (rc) execSql(im.db, "ROLLBACK");
    if (!wasOpen) {
      sqlite3_close_v2(im.db);
      im.db = nullptr;
    }
    return setError(code, label_, "BUILD", rc ? std::to_string(rc) : "", message);
  };
  int rc = execSql(im.db, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return finish((rc & 0xFF) == SQLITE_BUSY ? kFileLocked : kFileSystemError, 0);
  // Drop every index of ours and make the declared ones.
  std::vector<std::string> existing;
  {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(im.db,
                       "SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='rec' AND sql IS NOT NULL", -1,
                       &s, nullptr);
    while (s && sqlite3_step(s) == SQLITE_ROW)
      existing.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
  }
  for (const std::string& name : existing) {
    std::string quoted = "\"";
    for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    quoted += "\"";
    if ((rc = execSql(im.db, ("DROP INDEX " + quoted).c_str())) != SQLITE_OK) return finish(kFileSystemError, rc);
  }
  for (const std::string& index : schema.indexes) {
    rc = execSql(im.db, index.c_str());
    if (rc != SQLITE_OK) return finish(rc == SQLITE_CONSTRAINT_UNIQUE ? kDuplicateKey : kFileSystemError, rc);
  }
  for (const std::string& index : schema.kept)
    if ((rc = execSql(im.db, index.c_str())) != SQLITE_OK) return finish(kFileSystemError, rc);
  if ((rc = setMeta(im.db, "keys", schema.keys)) != SQLITE_OK) return finish(kFileSystemError, rc);
  if ((rc = execSql(im.db, "COMMIT")) != SQLITE_OK) return finish(kFileSystemError, rc);
  return finish(kNoError, 0);
}

std::string RecordFile::send(std::string_view command) {
  const std::string c = upperAscii(command);
  if (c == "QUICKSCAN=ON")
    impl_->quickScan = true;
  else if (c == "QUICKSCAN=OFF")
    impl_->quickScan = false;
  else if (c == "FULLSCAN=ON" || c == "FULLSCAN=OFF")
    setFullScan(*impl_, c == "FULLSCAN=ON");
  return {};
}

// ---- Copying from another file ---------------------------------------------------------

// "SELECT <what> FROM rec WHERE a=?1 AND b=?2": the `where` fields' conditions,
// their values bound from ?1 on.
static std::string selectWhere(const RecordFile& file, const std::string& what, const RecordFile::FieldValues& where) {
  std::string sql = "SELECT " + what + " FROM rec WHERE 1";
  int n = 0;
  for (const auto& [field, value] : where) sql += " AND " + file.column(*field) + "=?" + std::to_string(++n);
  return sql;
}

// Binds selectWhere's values to its parameters 1, 2, ...; the SQLite code of a
// failed bind, else SQLITE_OK. `n`: the parameters bound.
static int bindWhere(RecordFile::Impl& im, sqlite3_stmt* s, const RecordFile::FieldValues& where, int& n) {
  n = 0;
  for (const auto& [field, value] : where)
    if (const int rc = im.bindValue(s, ++n, value)) return rc;
  return SQLITE_OK;
}

int RecordFile::valuesAmong(const Variable& field, const FieldValues& where, const std::vector<int64_t>& values,
                            std::vector<int64_t>& found) {
  found.clear();
  Impl& im = *impl_;
  if (!im.db) return setError(kFileNotOpen, label_, "GET");
  if (values.empty()) return setError(kNoError, label_, "GET");
  const std::string column = this->column(field);
  std::string sql = selectWhere(*this, column, where) + " AND " + column + " IN (";
  for (size_t i = 0; i < values.size(); ++i) sql += i ? ",?" : "?";
  sql += ")";
  sqlite3_stmt* s = im.statement(sql);
  if (!s) return errorCode();
  int n = 0;
  if (const int rc = bindWhere(im, s, where, n)) return im.sqliteError(rc, "GET");
  for (int64_t v : values) sqlite3_bind_int64(s, ++n, v);
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) found.push_back(sqlite3_column_int64(s, 0));
  sqlite3_reset(s);
  if (rc != SQLITE_DONE) {
    found.clear();
    return im.sqliteError(rc, "GET");
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return setError(kNoError, label_, "GET");
}

int RecordFile::anyRecord(const FieldValues& where, bool& found) {
  found = false;
  Impl& im = *impl_;
  if (!im.db) return setError(kFileNotOpen, label_, "GET");
  sqlite3_stmt* s = im.statement(selectWhere(*this, "1", where) + " LIMIT 1");
  if (!s) return errorCode();
  int n = 0;
  if (const int rc = bindWhere(im, s, where, n)) return im.sqliteError(rc, "GET");
  const int rc = sqlite3_step(s);
  sqlite3_reset(s);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return im.sqliteError(rc, "GET");
  found = rc == SQLITE_ROW;
  return setError(kNoError, label_, "GET");
}

int RecordFile::countRecords(const FieldValues& where, int64_t& count) {
  count = 0;
  Impl& im = *impl_;
  if (!im.db) return setError(kFileNotOpen, label_, "RECORDS");
  sqlite3_stmt* s = im.statement(selectWhere(*this, "count(*)", where));
  if (!s) return errorCode();
  int n = 0;
  if (const int rc = bindWhere(im, s, where, n)) return im.sqliteError(rc, "RECORDS");
  const int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) count = sqlite3_column_int64(s, 0);
  sqlite3_reset(s);
  if (rc != SQLITE_ROW) return im.sqliteError(rc, "RECORDS");
  return setError(kNoError, label_, "RECORDS");
}

int RecordFile::valuesInKeyOrder(const Key& key, const Variable& field, const FieldValues& where, size_t limit,
                                 std::vector<int64_t>& found) {
  found.clear();
  Impl& im = *impl_;
  if (!im.db) return setError(kFileNotOpen, label_, "NEXT");
  im.resolve();
  // An optional key's index holds only the records it keys: its condition
  // lets the query go through it.
  std::string sql = selectWhere(*this, column(field), where);
  if (key.isOptional()) sql += " AND " + im.optionalCondition(key);
  sql += " ORDER BY " + detail::orderBy(im.terms(&key), true) + " LIMIT ?" + std::to_string(where.size() + 1);
  sqlite3_stmt* s = im.statement(sql);
  if (!s) return errorCode();
  int n = 0;
  if (const int rc = bindWhere(im, s, where, n)) return im.sqliteError(rc, "NEXT");
  sqlite3_bind_int64(s, ++n, static_cast<int64_t>(std::min<size_t>(limit, std::numeric_limits<int64_t>::max())));
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) found.push_back(sqlite3_column_int64(s, 0));
  sqlite3_reset(s);
  if (rc != SQLITE_DONE) {
    found.clear();
    return im.sqliteError(rc, "NEXT");
  }
  return setError(kNoError, label_, "NEXT");
}

int64_t RecordFile::lastPointer() {
  if (!impl_->db) {
    setError(kFileNotOpen, label_, "RECORDS");
    return 0;
  }
  sqlite3_stmt* s = impl_->statement("SELECT max(rec) FROM rec");
  if (!s) return 0;
  const int rc = sqlite3_step(s);
  const int64_t last = rc == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
  sqlite3_reset(s);
  if (rc != SQLITE_ROW)
    impl_->sqliteError(rc, "RECORDS");
  else
    setError(kNoError, label_, "RECORDS");
  return last;
}

// A file name as a URI path: every byte but the plain ones escaped.
static std::string uriPath(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

int RecordFile::attach(RecordFile& source) {
  Impl& im = *impl_;
  if (!im.db || !source.impl_->db) return setError(kFileNotOpen, label_, "ATTACH");
  if (attached_) return setError(kFileAlreadyOpen, label_, "ATTACH");
  im.endReadScope();
  if (!sqlite3_get_autocommit(im.db)) return setError(kTransactionActive, label_, "ATTACH");
  source.impl_->resolve();
  char* real = ::realpath(source.path().c_str(), nullptr);
  const std::string path = real ? real : source.path();
  std::free(real);
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(im.db, "ATTACH ?1 AS tolve_source", -1, &s, nullptr);
  if (rc == SQLITE_OK) {
    const std::string uri = "file:" + uriPath(path) + "?mode=ro";
    sqlite3_bind_text(s, 1, uri.data(), static_cast<int>(uri.size()), SQLITE_TRANSIENT);
    rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  sqlite3_finalize(s);
  if (rc != SQLITE_OK) return im.sqliteError(rc, "ATTACH");
  attached_ = &source;
  // Only a read-only source is used: a file taken for writing with this one
  // would hold off the other stations' writes of it.
  if (sqlite3_db_readonly(im.db, "tolve_source") != 1) {
    detach();
    return setError(kAccessDenied, label_, "ATTACH");
  }
  return setError(kNoError, label_, "ATTACH");
}

void RecordFile::detach() {
  if (!attached_) return;
  attached_ = nullptr;
  if (!impl_->db) return;
  impl_->finalizeAll();  // statements naming the attached file
  execSql(impl_->db, "DETACH tolve_source");
}

int RecordFile::copyFrom(const CopyColumns& plan, int64_t after, int64_t upTo, int64_t& added) {
  Impl& im = *impl_;
  added = 0;
  if (!im.db || !attached_) return setError(kFileNotOpen, label_, "ADD");
  if (im.backing) return setError(kUnsupported, label_, "ADD");
  if (im.readOnly) return setError(kAccessDenied, label_, "ADD");
  im.endReadScope();
  im.resolve();
  RecordFile& source = *attached_;
  const Field* from = source.fieldOf(*plan.from);
  const Field* copied = fieldOf(*plan.copied);
  const Field* pointer = fieldOf(*plan.pointer);
  if (!from || !copied || !pointer || !isTextField(*from) || !isTextField(*copied) || from->isProtected ||
      copied->isProtected)
    throw std::logic_error("record file " + label_ + ": copyFrom needs plain text fields and a pointer field");
  // The source's text cut to the copied field's width in bytes, without the
  // trailing spaces, as a put of the cut text would store it.
  const std::string value = "rtrim(CAST(substr(CAST(" + source.column(*plan.from) + " AS BLOB),1,?3) AS TEXT),' ')";
  std::string match, columns, params;
  for (size_t i = 0; i < plan.constants.size(); ++i) {
    const std::string c = column(*plan.constants[i].first);
    const std::string p = "?" + std::to_string(i + 4);
    match += " AND t." + c + "=" + p;
    columns += c + ",";
    params += p + ",";
  }
  const std::string ptr = column(*plan.pointer), val = column(*plan.copied);
  const std::string range = " FROM tolve_source.rec WHERE rec>?1 AND rec<=?2";
  // The records there already take the value where it differs; then the others are added.
  const std::string update = "UPDATE rec AS t SET " + val + "=s.v, ver=ver+1 FROM (SELECT rec, " + value + " AS v" +
                             range + ") AS s WHERE t." + ptr + "=s.rec" + match + " AND t." + val + " IS NOT s.v";
  const std::string insert =
      "INSERT OR IGNORE INTO rec(" + columns + ptr + "," + val + ") SELECT " + params + "rec," + value + range;
  auto run = [&](const std::string& sql, const char* operation) {
    sqlite3_stmt* s = im.statement(sql);
    if (!s) return errorCode();
    sqlite3_bind_int64(s, 1, after);
    sqlite3_bind_int64(s, 2, upTo);
    sqlite3_bind_int64(s, 3, copied->variable->size());
    for (size_t i = 0; i < plan.constants.size(); ++i)
      im.bindValue(s, static_cast<int>(i) + 4, plan.constants[i].second);
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) return im.sqliteError(rc, operation);
    return static_cast<int>(kNoError);
  };
  int rc = plan.updates ? run(update, "PUT") : static_cast<int>(kNoError);
  if (rc == kNoError) {
    const int64_t before = sqlite3_total_changes64(im.db);
    rc = run(insert, "ADD");
    added = sqlite3_total_changes64(im.db) - before;
  }
  ++im.generation;
  if (rc) return rc;
  return setError(kNoError, label_, "ADD");
}

int RecordFile::remove() {
  if (impl_->db) return setError(kFileAlreadyOpen, label_, "REMOVE");
  dropKept(*impl_);
  const std::string p = path();
  if (::remove(p.c_str()) != 0) return setError(errno == ENOENT ? kFileNotFound : kAccessDenied, label_, "REMOVE");
  for (const char* suffix : {"-wal", "-shm", "-journal"}) ::remove((p + suffix).c_str());
  return setError(kNoError, label_, "REMOVE");
}

// ---- Buffer and reading ----------------------------------------------------------------

void RecordFile::clear() {
  for (Field& f : fields_) f.variable->clear();
  // Every field is blank now: a put writes them all.
  if (impl_->partial) impl_->stored.rec = 0;
  impl_->partial = 0;
}

int64_t RecordFile::recordVersion() const { return impl_->stored.ver; }

int64_t RecordFile::records() {
  if (!impl_->db) {
    setError(kFileNotOpen, label_, "RECORDS");
    return 0;
  }
  if (impl_->sync()) return 0;
  sqlite3_stmt* s = impl_->statement("SELECT count(*) FROM rec");
  if (!s) return 0;
  const int rc = sqlite3_step(s);
  const int64_t n = rc == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
  sqlite3_reset(s);
  if (rc != SQLITE_ROW)
    impl_->sqliteError(rc, "RECORDS");
  else
    setError(kNoError, label_, "RECORDS");
  return n;
}

uint64_t RecordFile::changeCount() {
  if (!impl_->db) return 0;
  impl_->sync();
  // The pager's count of changes (this connection's and other stations')
  // is current inside a read transaction; outside one, a PRAGMA reading the
  // file's header first brings it up to date. That PRAGMA begins and ends a
  // read transaction (the file's locks taken and given back), which a list
  // asking at every page would pay each time: while the WAL index's header
  // stays as it was read before the last count, nobody has committed since
  // (see "Keeping a closed file's connection"), and that count stands.
  RecordFile::Impl::KnownCount& known = impl_->knownCount;
  const bool outside = sqlite3_txn_state(impl_->db, "main") == SQLITE_TXN_NONE;
  WalHeader header;
  const bool headerRead = outside && walHeaderOf(*impl_, impl_->db, header);
  if (headerRead && known.count != 0 && known.db == impl_->db && known.generation == impl_->generation &&
      known.header == header)
    return known.count;
  known.count = 0;
  if (outside) {
    sqlite3_stmt* s = impl_->statement("PRAGMA data_version");
    if (!s) return 0;
    sqlite3_step(s);
    sqlite3_reset(s);
  }
  unsigned version = 0;
  if (sqlite3_file_control(impl_->db, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK) return 0;
  const uint64_t count = (static_cast<uint64_t>(version) << 32) + impl_->generation + 1;
  // The header was read before the PRAGMA: a commit between the two makes
  // the next ask look again, never miss it.
  if (headerRead) known = {impl_->db, impl_->generation, header, count};
  return count;
}

void RecordFile::watch() { impl_->watchNext = true; }

int RecordFile::get(const Key& key) {
  if (!impl_->db) return setError(kFileNotOpen, label_, "GET");
  Impl& im = *impl_;
  im.resolve();
  const std::vector<Term> terms = im.terms(&key);
  std::string sql = "SELECT " + im.columnList + " FROM rec WHERE (";
  for (size_t i = 0; i < key.components().size(); ++i) sql += (i ? "," : "") + terms[i].column;
  sql += ")=(";
  for (size_t i = 0; i < key.components().size(); ++i) sql += (i ? ",?" : "?") + std::to_string(i + 1);
  sql += ")";
  if (key.isOptional()) sql += " AND " + im.optionalCondition(key);
  if (!key.isUnique()) sql += " ORDER BY " + detail::orderBy(terms, true);  // the first of equal values
  sql += " LIMIT 1";
  sqlite3_stmt* s = im.statement(sql);
  if (!s) return errorCode();
  const std::vector<SqlValue> values = im.bufferKeyValues(key);
  for (size_t i = 0; i < values.size(); ++i) im.bindValue(s, static_cast<int>(i) + 1, values[i]);
  const int rc = sqlite3_step(s);
  if (rc != SQLITE_ROW) {
    sqlite3_reset(s);
    if (rc == SQLITE_DONE) return setError(kRecordNotFound, label_, "GET");
    return im.sqliteError(rc, "GET");
  }
  Row row;
  im.readRow(s, row);
  sqlite3_reset(s);
  const int lrc = im.load(row);
  im.took(row);
  return im.readResult(lrc, "GET");
}

int RecordFile::getByPointer(int64_t pointer) {
  if (!impl_->db) return setError(kFileNotOpen, label_, "GET");
  impl_->resolve();
  Row row;
  if (int rc = impl_->fetchByRec(pointer, row, "GET")) return rc;
  const int lrc = impl_->load(row);
  impl_->took(row);
  return impl_->readResult(lrc, "GET");
}

int RecordFile::reget(std::string_view position) {
  if (!impl_->db) return setError(kFileNotOpen, label_, "REGET");
  int order = 0;
  std::vector<SqlValue> values;
  int64_t rec = 0;
  if (!detail::decodePosition(position, order, values, rec)) return setError(kRecordNotAvailable, label_, "REGET");
  impl_->resolve();
  Row row;
  if (int rc = impl_->fetchByRec(rec, row, "REGET")) return rc;
  const int lrc = impl_->load(row);
  impl_->took(row);
  return impl_->readResult(lrc, "REGET");
}

// ---- The file's own cursor ---------------------------------------------------------------

static View& cursorOf(RecordFile& file, RecordFile::Impl& impl) {
  if (!impl.cursor) {
    impl.cursor = std::make_unique<View>(file);
    impl.cursor->open();
  } else if (!impl.cursor->isOpen()) {
    impl.cursor->open();
  }
  return *impl.cursor;
}

int RecordFile::setKeyOrder(const Key& key) {
  if (!impl_->db) return setError(kFileNotOpen, label_, "SET");
  View& c = cursorOf(*this, *impl_);
  c.setOrder(&key);
  return c.setStart();
}

int RecordFile::setKeyOrderAt(const Key& key) {
  if (!impl_->db) return setError(kFileNotOpen, label_, "SET");
  View& c = cursorOf(*this, *impl_);
  c.setOrder(&key);
  return c.setAt();
}

int RecordFile::setRecordOrder() {
  if (!impl_->db) return setError(kFileNotOpen, label_, "SET");
  View& c = cursorOf(*this, *impl_);
  c.setOrder(nullptr);
  return c.setStart();
}

int RecordFile::setRecordOrderAt(int64_t pointer) {
  if (!impl_->db) return setError(kFileNotOpen, label_, "SET");
  View& c = cursorOf(*this, *impl_);
  c.setOrder(nullptr);
  return c.reset(detail::encodePosition(0, {}, pointer < 1 ? 1 : pointer));
}

int RecordFile::reset(std::string_view position) {
  if (!impl_->db) return setError(kFileNotOpen, label_, "RESET");
  int order = 0;
  std::vector<SqlValue> values;
  int64_t rec = 0;
  if (!detail::decodePosition(position, order, values, rec) || order > static_cast<int>(keys_.size()))
    return setError(kRecordNotAvailable, label_, "RESET");
  View& c = cursorOf(*this, *impl_);
  c.setOrder(order ? keys_[static_cast<size_t>(order) - 1].get() : nullptr);
  return c.reset(position);
}

int RecordFile::resetKey(const Key& key, std::string_view position) {
  if (!impl_->db) return setError(kFileNotOpen, label_, "RESET");
  View& c = cursorOf(*this, *impl_);
  c.setOrder(&key);
  return c.reset(position);
}

int RecordFile::next() {
  if (!impl_->db) return setError(kFileNotOpen, label_, "NEXT");
  return cursorOf(*this, *impl_).next();
}

int RecordFile::previous() {
  if (!impl_->db) return setError(kFileNotOpen, label_, "PREVIOUS");
  return cursorOf(*this, *impl_).previous();
}

int RecordFile::skip(int count) {
  if (!impl_->db) return setError(kFileNotOpen, label_, "SKIP");
  return cursorOf(*this, *impl_).skip(count);
}

std::string RecordFile::position() const {
  if (impl_->cursor && impl_->cursor->impl_->hasCurrent && impl_->cursor->impl_->currentRec == current_ && current_)
    return impl_->cursor->position();
  return recordPosition();
}

std::string RecordFile::position(const Key& key) const {
  impl_->resolve();
  return detail::encodePosition(key.number(), impl_->bufferKeyValues(key), current_ ? current_ : 1);
}

std::string RecordFile::recordPosition() const { return detail::encodePosition(0, {}, current_ ? current_ : 1); }

// ---- Writing -----------------------------------------------------------------------------

namespace {

// The clear text of a protected field as it is sealed (a string without its padding).
std::string secretText(const Field& f) {
  return f.kind == FieldKind::Memo ? f.variable->text() : std::string(text::trimRight(f.variable->text()));
}

// The stored value of a protected field: blank, or its clear text sealed under
// the folder's key (`keyId`, found at the first value to seal). False, with
// `why`, when the seal failed.
bool sealedValue(RecordFile& file, sqlite3* db, const std::string& clearText, std::optional<std::string>& keyId,
                 SqlValue& out, std::string& why) {
  if (text::isBlank(clearText)) {
    out = std::string();
    return true;
  }
  if (!keyId && !(keyId = detail::sealingKey(file, db, why))) return false;
  os::SecretError error;
  auto sealed = os::sealSecret(clearText, &error, *keyId);
  if (!sealed) {
    why = error.message;
    return false;
  }
  out = std::move(*sealed);
  return true;
}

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

// The values of a write: every field, or (put) those whose value differs from
// the stored record; protected fields sealed. `columns` gets the fields'
// places, `secrets` the clear text of protected ones. False, with `why`, when a
// seal failed.
bool writeValues(RecordFile& file, RecordFile::Impl& impl, const detail::Stored* stored, std::vector<size_t>& columns,
                 std::vector<SqlValue>& out, std::vector<std::string>& secrets, std::string& why,
                 const std::vector<bool>* known = nullptr) {
  std::optional<std::string> keyId;
  columns.clear();
  out.clear();
  secrets.clear();
  for (const Field& f : file.fields()) {
    const size_t i = static_cast<size_t>(f.index);
    if (known && !(*known)[i]) continue;  // not read: the buffer holds another record's value
    if (f.isProtected) {
      std::string clearText = secretText(f);
      if (stored && !secretChanged(stored->secrets[i], clearText)) continue;
      SqlValue v;
      if (!sealedValue(file, impl.db, clearText, keyId, v, why)) return false;
      columns.push_back(i);
      out.push_back(std::move(v));
      secrets.push_back(std::move(clearText));
    } else {
      if (stored && sameAsStored(*f.variable, stored->cells[i])) continue;
      columns.push_back(i);
      out.push_back(impl.bufferValue(f.index));
      secrets.emplace_back();
    }
  }
  return true;
}

int bindColumn(const Field& field, sqlite3_stmt* s, int index, const SqlValue& value) {
  if (field.kind == FieldKind::Blob) {
    const std::string& b = std::get<std::string>(value);
    return sqlite3_bind_blob64(s, index, b.data(), b.size(), SQLITE_TRANSIENT);
  }
  if (const auto* str = std::get_if<std::string>(&value))
    return sqlite3_bind_text64(s, index, str->data(), str->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  return sqlite3_bind_int64(s, index, std::get<int64_t>(value));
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

// ---- Sealing values kept in the clear from before ----------------------------------------
//
// A file written before its protected fields were sealed keeps their values in
// clear until each record is written again. At a writable opening every such
// value is sealed in place in one transaction; secure delete (on for every file
// with protected fields) overwrites the clear bytes, and the log is emptied into
// the file. A partial index holds the pointers of the records with a clear
// value: every writer keeps it, so finding none costs one look into an empty
// index. The key is had as for any write (detail::sealingKey: made only when no
// value in the folder is sealed under a lost one): without it nothing changes,
// nor while another station holds the write lock (the next opening tries
// again). No other value of a record changes, nor its pointer or its `ver`.
static void sealClearValues(RecordFile& file, RecordFile::Impl& im) {
  std::vector<const Field*> fields;
  std::string condition;
  std::string marker;
  for (unsigned char c : os::sealedMarker()) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    marker += {kHex[c >> 4], kHex[c & 15]};
  }
  const std::string sealedStart = "CAST(X'" + marker + "' AS TEXT) COLLATE BINARY";
  const std::string length = std::to_string(os::sealedMarker().size());
  for (const Field& f : file.fields()) {
    if (!f.isProtected || (f.kind != FieldKind::Field && f.kind != FieldKind::Memo)) continue;
    const std::string& c = im.columns[static_cast<size_t>(f.index)];
    condition += std::string(condition.empty() ? "" : " OR ") + "(rtrim(" + c + ") <> '' AND substr(" + c + ", 1, " +
                 length + ") <> " + sealedStart + ")";
    fields.push_back(&f);
  }
  if (fields.empty()) return;
  condition = "(" + condition + ")";
  sqlite3* db = im.db;
  const std::string index = quoteName("X_", "CLEAR");
  // The index is missing (a file from before) or names a record: work to do.
  bool due = true;
  if (sqlite3_stmt* s = nullptr;
      sqlite3_prepare_v2(db, ("SELECT 1 FROM rec INDEXED BY " + index + " WHERE " + condition + " LIMIT 1").c_str(), -1,
                         &s, nullptr) == SQLITE_OK) {
    due = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
  }
  if (!due) return;
  sqlite3_busy_handler(db, nullptr, nullptr);  // another station writing: not now
  const bool began = execSql(db, "BEGIN IMMEDIATE") == SQLITE_OK;
  sqlite3_busy_handler(db, waitForLock, &im);
  if (!began) return;
  bool ok =
      execSql(db, ("CREATE INDEX IF NOT EXISTS " + index + " ON rec(rec) WHERE " + condition).c_str()) == SQLITE_OK;
  int sealed = 0;
  std::string columns, assignments;
  for (size_t i = 0; i < fields.size(); ++i) {
    const std::string& c = im.columns[static_cast<size_t>(fields[i]->index)];
    columns += ", " + c;
    assignments += (i ? ", " : "") + c + " = ?" + std::to_string(i + 2);
  }
  sqlite3_stmt* read = nullptr;
  sqlite3_stmt* write = nullptr;
  ok = ok &&
       sqlite3_prepare_v2(db, ("SELECT rec" + columns + " FROM rec WHERE " + condition).c_str(), -1, &read, nullptr) ==
           SQLITE_OK &&
       sqlite3_prepare_v2(db, ("UPDATE rec SET " + assignments + " WHERE rec = ?1").c_str(), -1, &write, nullptr) ==
           SQLITE_OK;
  std::optional<std::string> keyId;
  std::string why;
  while (ok && sqlite3_step(read) == SQLITE_ROW) {
    sqlite3_reset(write);
    sqlite3_bind_int64(write, 1, sqlite3_column_int64(read, 0));
    for (size_t i = 0; ok && i < fields.size(); ++i) {
      const int column = static_cast<int>(i) + 1;
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(read, column));
      std::string stored(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(read, column)));
      SqlValue value = stored;
      if (!os::isSealed(stored) && !text::isBlank(stored)) ok = sealedValue(file, db, stored, keyId, value, why);
      const std::string& text = std::get<std::string>(value);
      sqlite3_bind_text(write, column + 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    ok = ok && sqlite3_step(write) == SQLITE_DONE;
    ++sealed;
  }
  sqlite3_finalize(read);
  sqlite3_finalize(write);
  if (!ok || execSql(db, "COMMIT") != SQLITE_OK) {
    execSql(db, "ROLLBACK");
    return;
  }
  if (sealed > 0) {
    // The log's frames into the file, and the log emptied (unless another station is reading).
    sqlite3_busy_handler(db, nullptr, nullptr);
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_busy_handler(db, waitForLock, &im);
  }
}

int RecordFile::add() {
  Impl& im = *impl_;
  if (!im.db) return setError(kFileNotOpen, label_, "ADD");
  if (im.readOnly) return setError(kAccessDenied, label_, "ADD");
  im.endReadScope();
  if (im.backing) return im.backing->add(*this);
  im.resolve();
  std::vector<size_t> columns;
  std::vector<SqlValue> values;
  std::vector<std::string> secrets;
  std::string why;
  if (!writeValues(*this, im, nullptr, columns, values, secrets, why))
    return setError(kProtectedUnwritable, label_, "ADD", {}, why);
  sqlite3_stmt* s = im.statement(im.insertSql);
  if (!s) return errorCode();
  for (size_t k = 0; k < values.size(); ++k) bindColumn(fields_[columns[k]], s, static_cast<int>(k) + 1, values[k]);
  const int rc = im.stepWrite(s);
  if (rc != SQLITE_DONE) return im.sqliteError(rc, "ADD");
  ++im.generation;
  current_ = sqlite3_last_insert_rowid(im.db);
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
  if (!im.db) return setError(kFileNotOpen, label_, "PUT");
  if (!current_) return setError(kRecordNotAvailable, label_, "PUT");
  if (im.readOnly) return setError(kAccessDenied, label_, "PUT");
  im.endReadScope();
  if (im.backing) return im.backing->put(*this);
  im.resolve();
  const bool known = im.stored.rec == current_ && im.stored.cells.size() == fields_.size() &&
                     im.stored.secrets.size() == fields_.size();
  std::vector<size_t> columns;
  std::vector<SqlValue> values;
  std::vector<std::string> secrets;
  std::string why;
  const bool partial = im.partial != 0 && im.partial == current_ && im.known.size() == fields_.size();
  if (!writeValues(*this, im, known ? &im.stored : nullptr, columns, values, secrets, why,
                   partial ? &im.known : nullptr))
    return setError(kProtectedUnwritable, label_, "PUT", {}, why);
  const bool check = im.watched && im.watchedRec == current_;
  const size_t n = columns.size();
  std::string sql = "UPDATE rec SET ";
  for (size_t k = 0; k < n; ++k) sql += im.columns[columns[k]] + "=?" + std::to_string(k + 1) + ",";
  sql += "ver=ver+1 WHERE rec=?" + std::to_string(n + 1);
  if (check) sql += " AND ver=?" + std::to_string(n + 2);
  sqlite3_stmt* s = im.statement(sql);
  if (!s) return errorCode();
  for (size_t k = 0; k < n; ++k) bindColumn(fields_[columns[k]], s, static_cast<int>(k) + 1, values[k]);
  sqlite3_bind_int64(s, static_cast<int>(n) + 1, current_);
  if (check) sqlite3_bind_int64(s, static_cast<int>(n) + 2, im.watchedVer);
  const int rc = im.stepWrite(s);
  if (rc != SQLITE_DONE) return im.sqliteError(rc, "PUT");
  if (sqlite3_changes(im.db) == 0) {
    // Nothing written: another station changed the watched record, or it is gone.
    if (check && im.exists(current_)) return setError(kRecordChanged, label_, "PUT");
    return setError(kRecordNotAvailable, label_, "PUT");
  }
  ++im.generation;
  if (check) {
    if (!im.watchedInTransaction && !sqlite3_get_autocommit(im.db)) {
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
  if (!im.db) return setError(kFileNotOpen, label_, "DELETE");
  if (!current_) return setError(kRecordNotAvailable, label_, "DELETE");
  if (im.readOnly) return setError(kAccessDenied, label_, "DELETE");
  im.endReadScope();
  if (im.backing) return im.backing->erase(*this);
  const bool check = im.watched && im.watchedRec == current_;
  sqlite3_stmt* s = im.statement(check ? "DELETE FROM rec WHERE rec=?1 AND ver=?2" : "DELETE FROM rec WHERE rec=?1");
  if (!s) return errorCode();
  sqlite3_bind_int64(s, 1, current_);
  if (check) sqlite3_bind_int64(s, 2, im.watchedVer);
  const int rc = im.stepWrite(s);
  if (rc != SQLITE_DONE) return im.sqliteError(rc, "DELETE");
  if (sqlite3_changes(im.db) == 0) {
    if (check && im.exists(current_)) return setError(kRecordChanged, label_, "DELETE");
    return setError(kRecordNotAvailable, label_, "DELETE");
  }
  ++im.generation;
  im.watched = false;
  current_ = 0;
  return setError(kNoError, label_, "DELETE");
}

int RecordFile::empty() {
  Impl& im = *impl_;
  if (!im.db) return setError(kFileNotOpen, label_, "EMPTY");
  if (im.readOnly) return setError(kAccessDenied, label_, "EMPTY");
  im.endReadScope();
  if (im.backing) return im.backing->empty(*this);
  // AUTOINCREMENT keeps the highest pointer ever given, so none comes back.
  const int rc = execSql(im.db, "DELETE FROM rec");
  if (rc != SQLITE_OK) return im.sqliteError(rc, "EMPTY");
  ++im.generation;
  current_ = 0;
  im.watched = false;
  return setError(kNoError, label_, "EMPTY");
}

// ---- Writes that wait for no disk ------------------------------------------------------------

// The setting is the connection's and cannot change inside a transaction: it
// is lowered for the one statement's own commit and raised again right after.
int RecordFile::Impl::stepWrite(sqlite3_stmt* s) {
  const bool lowered = unsynced && sqlite3_get_autocommit(db) && execSql(db, "PRAGMA synchronous=NORMAL") == SQLITE_OK;
  const int rc = sqlite3_step(s);
  sqlite3_reset(s);
  if (lowered) execSql(db, "PRAGMA synchronous=FULL");
  return rc;
}

UnsyncedWrites::UnsyncedWrites(RecordFile& file) : impl_(file.impl()), was_(impl_.unsynced) { impl_.unsynced = true; }

UnsyncedWrites::~UnsyncedWrites() { impl_.unsynced = was_; }

// ---- Locks, streams, transactions ----------------------------------------------------------

void RecordFile::Impl::endReadScope() {
  if (!readScope) return;
  readScope = false;
  if (db && !sqlite3_get_autocommit(db)) control(Control::Commit);
}

ReadTransaction::ReadTransaction(std::initializer_list<RecordFile*> files) {
  for (RecordFile* f : files) {
    if (!f) continue;
    RecordFile::Impl& im = f->impl();
    if (!im.db || im.readScope || !sqlite3_get_autocommit(im.db)) continue;
    im.sync();  // a backed file's mirror is brought up to date once for the scope
    if (im.control(RecordFile::Impl::Control::Begin) != SQLITE_OK) continue;
    im.readScope = true;
    begun_.push_back(f);
  }
}

ReadTransaction::~ReadTransaction() {
  for (RecordFile* f : begun_) f->impl().endReadScope();
}

static int beginImmediate(RecordFile::Impl& im, int millis) {
  im.endReadScope();
  im.busyMillis = millis;
  const int rc = im.control(RecordFile::Impl::Control::BeginImmediate);
  im.busyMillis = kBusyMillis;
  return rc;
}

// Begins holding the file (see lock()). `unsyncedCommit`: under an
// UnsyncedWrites scope, the transaction begun here commits without waiting
// for the disk (the setting cannot change inside a transaction: it is
// lowered before it begins and raised when it ends).
static int holdFile(RecordFile::Impl& im, int seconds, bool unsyncedCommit) {
  im.endReadScope();
  if (!sqlite3_get_autocommit(im.db)) {
    im.holds.push_back(false);  // inside a transaction already: it holds the file
    return SQLITE_OK;
  }
  const bool lower = unsyncedCommit && im.unsynced && execSql(im.db, "PRAGMA synchronous=NORMAL") == SQLITE_OK;
  const int rc = beginImmediate(im, seconds < 0 ? 0 : seconds * 1000);
  if (rc != SQLITE_OK) {
    if (lower) execSql(im.db, "PRAGMA synchronous=FULL");
    return rc;
  }
  im.holds.push_back(true);
  im.loweredHold = lower;
  return SQLITE_OK;
}

// Raises the setting a hold lowered, once its transaction has ended.
static void endLoweredHold(RecordFile::Impl& im) {
  if (std::exchange(im.loweredHold, false)) execSql(im.db, "PRAGMA synchronous=FULL");
}

int RecordFile::lock(int seconds) {
  Impl& im = *impl_;
  if (!im.db) return setError(kFileNotOpen, label_, "LOCK");
  const int rc = holdFile(im, seconds, true);
  if (rc != SQLITE_OK) return im.sqliteError(rc, "LOCK");
  return setError(kNoError, label_, "LOCK");
}

int RecordFile::unlock() {
  Impl& im = *impl_;
  if (!im.db) return setError(kFileNotOpen, label_, "UNLOCK");
  if (im.holds.empty()) return setError(kNoError, label_, "UNLOCK");
  const bool began = im.holds.back();
  im.holds.pop_back();
  if (began && !sqlite3_get_autocommit(im.db)) {
    const int rc = im.control(RecordFile::Impl::Control::Commit);
    if (rc != SQLITE_OK) {
      const int code = im.sqliteError(rc, "UNLOCK");
      im.control(RecordFile::Impl::Control::Rollback);
      endLoweredHold(im);
      ++im.generation;
      return code;
    }
  }
  if (began) endLoweredHold(im);
  return setError(kNoError, label_, "UNLOCK");
}

int RecordFile::stream() {
  Impl& im = *impl_;
  if (!im.db) return setError(kFileNotOpen, label_, "STREAM");
  const int rc = holdFile(im, kBusyMillis / 1000, false);
  if (rc != SQLITE_OK) return im.sqliteError(rc, "STREAM");
  return setError(kNoError, label_, "STREAM");
}

int RecordFile::flush() {
  const int rc = unlock();
  setError(rc, label_, "FLUSH", fileErrorCode(), fileErrorText());
  return rc;
}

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
  if (impl_->backing) return impl_->db ? impl_->backing->fileBytes(*this) : 0;
  const int64_t n = records();
  return errorCode() ? 0 : n * recordSize();
}

int logout(int seconds, std::initializer_list<RecordFile*> files) {
  return logout(seconds, std::vector<RecordFile*>(files));
}

int logout(int seconds, const std::vector<RecordFile*>& files) {
  if (!threadTransaction.empty()) return setError(kTransactionActive, {}, "LOGOUT");
  std::vector<RecordFile*> begun;
  auto undo = [&] {
    for (RecordFile* f : begun) f->impl().control(RecordFile::Impl::Control::Rollback);
  };
  for (RecordFile* f : files) {
    RecordFile::Impl& im = f->impl();
    if (im.backing) continue;  // written outside any transaction
    if (!im.db) {
      undo();
      return setError(kFileNotOpen, f->label(), "LOGOUT");
    }
    im.endReadScope();
    if (!sqlite3_get_autocommit(im.db)) {
      undo();
      return setError(kTransactionActive, f->label(), "LOGOUT");
    }
    const int rc = beginImmediate(im, seconds < 0 ? 0 : seconds * 1000);
    if (rc != SQLITE_OK) {
      const int code = im.sqliteError(rc, "LOGOUT");
      const std::string fc = fileErrorCode(), ft = fileErrorText();
      undo();
      return setError(code, f->label(), "LOGOUT", fc, ft);
    }
    begun.push_back(f);
  }
  threadTransaction = begun;
  return setError(kNoError, {}, "LOGOUT");
}

int commit() {
  if (threadTransaction.empty()) return setError(kNoTransaction, {}, "COMMIT");
  std::vector<RecordFile*> files;
  files.swap(threadTransaction);
  int result = kNoError;
  std::string file, fc, ft;
  for (RecordFile* f : files) {
    RecordFile::Impl& im = f->impl();
    if (!im.db || sqlite3_get_autocommit(im.db)) continue;
    if (result == kNoError) {
      const int rc = im.control(RecordFile::Impl::Control::Commit);
      if (rc == SQLITE_OK) continue;
      result = im.sqliteError(rc, "COMMIT");
      file = f->label(), fc = fileErrorCode(), ft = fileErrorText();
    }
    im.control(RecordFile::Impl::Control::Rollback);
    ++im.generation;
  }
  return setError(result, file, "COMMIT", fc, ft);
}

int rollback() {
  if (threadTransaction.empty()) return setError(kNoTransaction, {}, "ROLLBACK");
  std::vector<RecordFile*> files;
  files.swap(threadTransaction);
  for (RecordFile* f : files) {
    RecordFile::Impl& im = f->impl();
    if (!im.db || sqlite3_get_autocommit(im.db)) continue;
    im.control(RecordFile::Impl::Control::Rollback);
    ++im.generation;
  }
  return setError(kNoError, {}, "ROLLBACK");
}

int markTransaction() {
  if (threadTransaction.empty()) return setError(kNoTransaction, {}, "MARK");
  for (RecordFile* f : threadTransaction) {
    RecordFile::Impl& im = f->impl();
    if (!im.db || sqlite3_get_autocommit(im.db)) continue;
    // One mark at a time: the one before is merged into the transaction.
    im.control(RecordFile::Impl::Control::ReleaseMark);
    const int rc = im.control(RecordFile::Impl::Control::Mark);
    if (rc != SQLITE_OK) return im.sqliteError(rc, "MARK");
  }
  return setError(kNoError, {}, "MARK");
}

int rollbackToMark() {
  if (threadTransaction.empty()) return setError(kNoTransaction, {}, "ROLLBACK");
  for (RecordFile* f : threadTransaction) {
    RecordFile::Impl& im = f->impl();
    if (!im.db || sqlite3_get_autocommit(im.db)) continue;
    im.control(RecordFile::Impl::Control::RollbackToMark);
    // The records are as they were at the mark: put() no longer knows what is stored.
    im.stored.rec = 0;
    ++im.generation;
  }
  return setError(kNoError, {}, "ROLLBACK");
}

bool inTransaction() { return !threadTransaction.empty(); }

}  // namespace tolve::data

// The record file: its declaration, its description, and its opening and
// closing through its engine (storage.h).
#include "platform/data/record_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/data/data_set.h"
#include "platform/data/lost_connection.h"
#include "platform/data/record_file_impl.h"
#include "platform/values/text.h"

namespace tolve::data {

using detail::Term;

namespace {

// The string is made at the first call, so static objects of other files can use the setting while
// the program is still starting.
std::string& folderSetting() {
  static std::string folder;
  return folder;
}

// The longest position a key may need, by the sizes that resolve() adds up.
constexpr size_t kMaxPosition = 512;

// Labels end up inside quoted SQL names, so letters, digits and underscores are all they may hold;
// quoteName() can then do without escaping. An empty label throws too.
void checkLabel(const std::string& label, const std::string& file) {
  bool ok = !label.empty();
  // The cast matters: isalnum() is undefined for a negative char.
  for (char c : label) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
  if (!ok) throw std::logic_error("record file " + file + ": label \"" + label + "\" is not a plain name");
}

// Strings, memos and blobs are the types that do not count as numbers.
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

}  // namespace

namespace detail {

// Ignores case just as upperAscii() does, so two labels that differ here also make different
// column names.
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

// Memos and blobs are not text in this sense, so termOf() leaves their columns as they are.
bool isTextField(const Field& f) { return f.variable->type() == ValueType::String; }

// With the prefix F_, both Name and NAME give "F_NAME", the quotes being part of the result.
std::string quoteName(std::string_view prefix, std::string_view label) {
  return "\"" + std::string(prefix) + upperAscii(label) + "\"";
}

namespace {

// A string of size 20 gives S20, a decimal of size 7 with 2 places D7.2. Types without a size of
// their own to tell apart are a bare letter.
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

}  // namespace

// Describes the fields in declaration order, for instance NAME:S20;PRICE:D7.2; so a new size,
// type, label or sequence changes the text. Keys, field protection and the case of labels do not
// show in it.
std::string layoutOf(const RecordFile& file) {
  std::string layout;
  for (const Field& f : file.fields()) layout += upperAscii(f.label) + ":" + typeCode(f) + ";";
  return layout;
}

// An open file stays with the engine that opened it; a closed one goes to the
// data set's, as the data settings choose.
Engine& engineOf(const RecordFile& file) {
  const RecordFile::Impl& im = file.impl();
  // The backing is tested before the connection, so a backed file belongs to the mirror engine
  // whether it is open or not.
  if (im.backing) return mirrorEngine();
  if (im.conn) return im.conn->engine();
  return dataSetEngine();
}

}  // namespace detail

std::string stationName() { return detail::dataSetEngine().stationName(); }

bool stationAlive(std::string_view name) { return detail::dataSetEngine().stationAlive(name); }

std::string dataSetPlace() { return detail::dataSetEngine().dataSetPlace(); }

bool dataSetInFolder() { return detail::dataSetEngine().keepsFilesInFolder(); }

// Hands each engine its share of the files in one call, ahead of their opening. The object has to
// stay alive while the files are opened, as its destructor drops what was looked up.
OpeningTogether::OpeningTogether(const std::vector<RecordFile*>& files) {
  for (detail::Engine* engine : detail::engines()) {
    // Files already open are left out and one listed twice goes in once; an engine without files
    // is not asked.
    std::vector<RecordFile*> its;
    for (RecordFile* f : files)
      if (!f->isOpen() && &detail::engineOf(*f) == engine && std::find(its.begin(), its.end(), f) == its.end())
        its.push_back(f);
    if (!its.empty()) engine->lookAhead(its);
  }
}

OpeningTogether::~OpeningTogether() {
  // Goes to all the engines, including those that were given no files.
  for (detail::Engine* engine : detail::engines()) engine->dropLookAhead();
}

std::string dataSetHaltText() { return std::string(detail::dataSetEngine().haltText()); }

namespace {

// Whether an engine says the current error's code is `fault`.
bool currentFaultIs(detail::Fault fault) {
  // An engine's code goes with kFileSystemError; under another error the text is not compared.
  if (errorCode() != kFileSystemError) return false;
  const std::string code = fileErrorCode();
  // The error does not say which engine raised it, so each is asked about the code.
  for (const detail::Engine* engine : detail::engines())
    if (engine->faultOf(code) == fault) return true;
  return false;
}

}  // namespace

// The record files give their engine's code, the text drivers the system's
// errno (where 13 is a refused access, which they report as 5, not 90).
bool errorIsDiskFull() {
  // A used-up quota (EDQUOT) counts as a full disk. The codes are compared as text: on Linux
  // ENOSPC is 28, so "28" matches.
  const std::string code = fileErrorCode();
  return currentFaultIs(detail::Fault::DiskFull) ||
         (errorCode() == kFileSystemError && (code == std::to_string(ENOSPC) || code == std::to_string(EDQUOT)));
}

bool errorIsConnectionLost() { return currentFaultIs(detail::Fault::ConnectionLost); }

using detail::isTextField;
using detail::quoteName;
using detail::sameLabel;

// Takes off trailing slashes because path() puts in its own: /data// becomes /data. A lone / is
// kept, since an empty folder would mean the current directory.
void setDataFolder(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  folderSetting() = std::move(folder);
}
const std::string& dataFolder() { return folderSetting(); }

// The folder as an absolute path, with an empty setting read as the current directory. The path is
// tidied by its text alone, so links are not followed and the folder need not exist.
std::string dataFolderPath() {
  std::error_code ec;
  const std::string& folder = dataFolder();
  const std::filesystem::path p = std::filesystem::absolute(folder.empty() ? "." : folder, ec);
  // If no absolute path can be made, the setting is returned as it stands. Tidying /srv/app/.
  // leaves /srv/app/, which is why the slash is taken off afterwards.
  std::string out = (ec ? std::filesystem::path(folder) : p.lexically_normal()).string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

// Shared through its group: the folder is set-group-ID.
mode_t detail::dataFileMode(const std::string& folder) {
  struct stat st {};
  // A folder that cannot be examined counts as not shared, which gives the narrower mode.
  const bool shared = ::stat(folder.empty() ? "." : folder.c_str(), &st) == 0 && (st.st_mode & S_ISGID) != 0;
  return shared ? 0660 : 0600;
}

// ---- The record layout --------------------------------------------------------------

RecordFile::Impl::~Impl() = default;

// Works out the SQL texts and checks the keys from the declarations. field(), key() and order()
// clear `resolved`, so the work is done again at the next use after a change. A faulty declaration
// throws std::logic_error here rather than where it was declared.
void RecordFile::Impl::resolve() {
  if (resolved) return;
  // What was built from the former declarations goes first.
  made.reset();
  fetchSql.clear();
  RecordFile& f = *self;
  columns.clear();
  // rec and ver lead the list, so field i comes back as result column i + 2.
  columnList = "rec,ver";
  for (const Field& field : f.fields_) {
    columns.push_back(quoteName("F_", field.label));
    columnList += "," + columns.back();
  }
  numeric.clear();
  types.clear();
  for (const Field& field : f.fields_) {
    // These lists run parallel to fields_, so a field's index finds its entry in each of them.
    numeric.push_back(isNumberField(field));
    types.push_back(field.variable->type());
  }
  recordBytes = f.recordSize();
  // The part of an insertion after the table name: two fields A and B give ("F_A","F_B")
  // VALUES(?1,?2), field i being bound as i + 1. rec and ver are not among the columns.
  insertSql = "(";
  std::string params;
  for (size_t i = 0; i < columns.size(); ++i) {
    insertSql += (i ? "," : "") + columns[i];
    params += (i ? ",?" : "?") + std::to_string(i + 1);
  }
  insertSql += ") VALUES(" + params + ")";
  // SQL has no empty column list, so a file without fields needs this form.
  if (columns.empty()) insertSql = " DEFAULT VALUES";
  // The orders are numbered after the keys, whenever they were declared.
  for (size_t i = 0; i < f.orders_.size(); ++i) f.orders_[i]->number_ = static_cast<int>(f.keys_.size() + i + 1);
  // Keys and orders pass the same checks below.
  std::vector<Key*> all;
  for (auto& key : f.keys_) all.push_back(key.get());
  for (auto& order : f.orders_) all.push_back(order.get());
  for (Key* key : all) {
    checkLabel(key->label_, f.label_);
    // Emptied first, or a second resolve() would append the components again.
    key->fieldIndex_.clear();
    // Adds up the room a position of this key needs: 11 to begin with, 9 for a number and 3 plus
    // its size for a text. A text of 20 and a long come to 11 + 23 + 9 = 43. The largest single
    // text component that still fits is 498.
    size_t positionSize = 3 + 8;
    for (const KeyComponent& c : key->components_) {
      // Components are matched by the variable's address. Memos and blobs are refused along with
      // strangers, as their kind is not Field.
      const Field* field = f.fieldOf(*c.variable);
      if (!field || field->kind != FieldKind::Field)
        throw std::logic_error("record file " + f.label_ + ": a component of key " + key->label_ + " is not a field");
      if (field->isProtected)
        throw std::logic_error("record file " + f.label_ + ": protected field " + field->label + " cannot be in a key");
      // Kept in component order, on which terms() and optionalCondition() rely.
      key->fieldIndex_.push_back(field->index);
      positionSize += isTextField(*field) ? 3 + static_cast<size_t>(field->variable->size()) : 9;
    }
    if (positionSize > kMaxPosition)
      throw std::logic_error("record file " + f.label_ + ": key " + key->label_ + " is too long for a position");
  }
  // Set last, so that after a throw the next call does the checks again.
  resolved = true;
}

// The sequence that sorts by a key: its components, then rec unless the key is unique. A null key
// gives rec alone, which is record order. A key on name that allows duplicates gives name, rec, so
// records of equal name still have a fixed order.
std::vector<Term> RecordFile::Impl::terms(const Key* key) const {
  std::vector<Term> out;
  if (key) {
    for (size_t i = 0; i < key->components().size(); ++i) {
      const int fi = key->fieldIndexes()[i];
      out.push_back(termOf(self->fields_[static_cast<size_t>(fi)]));
      out.back().descending = key->components()[i].descending;
    }
    if (key->isUnique()) return out;  // the values alone identify the record
  }
  out.push_back({"rec", false, false, {}, {}});
  return out;
}

detail::Term RecordFile::Impl::termOf(const Variable& variable) const {
  const Field* field = self->fieldOf(variable);
  if (!field) throw std::logic_error("record file " + self->label_ + ": not a field of this file");
  return termOf(*field);
}

detail::Term RecordFile::Impl::termOf(const Field& field) const {
  detail::Term t;
  // Needs resolve() to have filled `columns`.
  t.column = columns[static_cast<size_t>(field.index)];
  t.isText = isTextField(field);
  // How text is ordered is the engine's matter and is asked of the connection; without one the
  // term keeps the bare column.
  if (t.isText && conn) {
    t.column = conn->orderColumn(field);
    // What the engine makes of a parameter, around a marker that cannot be in it.
    const std::string wrapped = conn->orderParam(field, "\x01");
    // The marker shows where the parameter goes: a wrapped text of f(\x01) gives f( before and )
    // after. The marker alone means the engine adds nothing, and both parts stay empty.
    const size_t at = wrapped.find('\x01');
    if (wrapped.size() > 1 && at != std::string::npos) {
      t.before = wrapped.substr(0, at);
      t.after = wrapped.substr(at + 1);
    }
  }
  return t;
}

// True for a record with at least one component that is not blank or zero: a text and a number
// give ("F_NAME"<>'' OR "F_NO"<>0). For a key that is not optional the result is empty, so callers
// test isOptional() before they add an AND.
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

// ---- Declaration ----------------------------------------------------------------------

RecordFile::RecordFile(std::string label, std::string prefix, Options options, std::string storageName)
    : impl_(std::make_unique<Impl>()), label_(std::move(label)), prefix_(std::move(prefix)),
      storageName_(std::move(storageName)), options_(options) {
  // The implementation points back at this object, so a record file has to stay at the address
  // where it was made.
  impl_->self = this;
  // Without a storage name, a label ITEMS is kept as ITEMS.TPS.
  if (storageName_.empty()) storageName_ = label_ + ".TPS";
}

// To be set while the file is closed: engineOf() goes by the backing first, so a later change
// would send close() to another engine than the one that opened the file.
void RecordFile::setBacking(std::unique_ptr<Backing> backing) { impl_->backing = std::move(backing); }

RecordFile::~RecordFile() {
  // The registered views are not owned here and can outlive the file, so they are marked closed
  // before it goes.
  for (View* v : impl_->views) v->impl_->open = false;
  impl_->views.clear();
  impl_->cursor.reset();
  if (impl_->conn) {
    // Comes before the connection is given up, as in close().
    detail::leaveTransaction(*this);
    impl_->conn.reset();
  }
  detail::engineOf(*this).forget(*impl_);
}

// The field keeps the variable's address, so the variable must live as long as the file's use of
// it. Its index is its place among the fields.
Field& RecordFile::field(std::string label, Variable& variable, FieldAttr attr) {
  checkLabel(label, label_);
  // findField() ignores case, so Name after NAME is refused; both would make the same column.
  if (findField(label)) throw std::logic_error("record file " + label_ + ": field " + label + " declared twice");
  fields_.push_back(
      Field{std::move(label), &variable, FieldKind::Field, attr == Protected, static_cast<int>(fields_.size())});
  impl_->resolved = false;
  return fields_.back();
}

Field& RecordFile::memo(std::string label, MemoVariable& variable, FieldAttr attr) {
  Field& f = field(std::move(label), variable, attr);
  // Declared as a plain field first, for the same label checks, then given its kind, which keeps
  // it out of keys.
  f.kind = FieldKind::Memo;
  return f;
}

Field& RecordFile::blob(std::string label, BlobVariable& variable) {
  Field& f = field(std::move(label), variable);
  f.kind = FieldKind::Blob;
  return f;
}

MemoVariable& RecordFile::memo(std::string label, MemoVariable&& variable, FieldAttr attr) {
  // The file takes the variable over, and the field has to point at the kept one, not at the
  // argument, which may end with the call.
  MemoVariable& kept = keep(std::move(variable));
  memo(std::move(label), kept, attr);
  return kept;
}

BlobVariable& RecordFile::blob(std::string label, BlobVariable&& variable) {
  BlobVariable& kept = keep(std::move(variable));
  blob(std::move(label), kept);
  return kept;
}

// Keys are numbered from 1 in declaration order, the number that positions carry. The label and
// the components are checked later, in resolve().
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
  // The number 0 is a placeholder until resolve() numbers the orders after the keys. Declared as
  // Dup, an order sorts equal values by rec.
  orders_.push_back(
      std::unique_ptr<Key>(new Key(this, std::move(label), std::vector<KeyComponent>(components), Dup, 0)));
  impl_->resolved = false;
  return *orders_.back();
}

// The keys must belong to this file; a null one throws like a stranger. The columns do not change,
// so `resolved` stays as it is.
void RecordFile::keepIndex(std::string name, std::string condition, std::vector<const Key*> orders) {
  for (const Key* k : orders)
    if (!k || &k->file() != this)
      throw std::logic_error("record file " + label_ + ": index " + name + " over a key of another file");
  keptIndexes_.push_back({std::move(name), std::move(condition), std::move(orders)});
  impl_->made.reset();
}

// An unknown name is a programming error and throws. Of two indexes with the same name the first
// is taken.
const std::string& RecordFile::keptCondition(std::string_view name) const {
  for (const KeptIndex& k : keptIndexes_)
    if (sameLabel(k.name, name)) return k.condition;
  throw std::logic_error("record file " + label_ + ": no index " + std::string(name) + " is kept");
}

// With no folder set the storage name stands alone, relative to the current directory.
std::string RecordFile::path() const {
  const std::string& folder = dataFolder();
  return folder.empty() ? storageName_ : folder + "/" + storageName_;
}

std::vector<Key*> RecordFile::keys() const {
  std::vector<Key*> out;
  for (auto& k : keys_) out.push_back(k.get());
  return out;
}

// With the prefix CUS, CUS:NAME becomes NAME. Another prefix is left on, and then no label
// matches, since checkLabel() lets no colon into one.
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

// Goes by the variable's address, not its value; null if it is not a field here.
Field* RecordFile::fieldOf(const Variable& variable) {
  for (Field& f : fields_)
    if (f.variable == &variable) return &f;
  return nullptr;
}

// Builds the name from the label itself, so it works without resolve().
std::string RecordFile::column(const Variable& variable) const {
  for (const Field& f : fields_)
    if (f.variable == &variable) return quoteName("F_", f.label);
  throw std::logic_error("record file " + label_ + ": not a field of this file");
}

// ---- Opening and closing --------------------------------------------------------------------

int RecordFile::open(int mode) {
  if (impl_->conn) return setError(kFileAlreadyOpen, label_, "OPEN");
  // The engine reports its own errors, so its code is passed on as it is, and the state below is
  // reset only after a successful opening.
  const int rc = detail::engineOf(*this).open(*this, mode);
  if (rc) return rc;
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
  if (impl_->conn) return setError(kFileAlreadyOpen, label_, "CREATE");
  return detail::engineOf(*this).create(*this);
}

// Everything that needs the connection comes before it is handed back to the engine; the file's
// own state is cleared after that.
int RecordFile::close() {
  Impl& im = *impl_;
  if (!im.conn) return setError(kFileNotOpen, label_, "CLOSE");
  for (View* v : im.views) {
    v->impl_->open = false;
    // Records read ahead belong to this opening and go with it.
    v->impl_->dropAhead();
  }
  im.cursor.reset();
  detail::leaveTransaction(*this);
  // Remembered while the pointer is cleared, since the engine has to know it further down.
  const bool attached = std::exchange(attached_, nullptr) != nullptr;
  im.conn->resetStatements();
  im.readScope = false;
  // A transaction still open at this point is rolled back, not committed.
  if (im.conn->inTransaction()) im.conn->control(detail::Control::Rollback);
  detail::endLoweredHold(im);
  // Has to run while the connection is there, as setFullScan() does nothing without one; a
  // connection that is kept then goes back with full scan off.
  detail::setFullScan(im, false);
  // A connection with another file attached is not kept (the attachment is
  // this opening's).
  detail::engineOf(*this).close(*this, !attached);
  im.conn.reset();
  im.holds.clear();
  im.watched = im.watchNext = false;
  current_ = 0;
  return setError(kNoError, label_, "CLOSE");
}

bool RecordFile::isOpen() const { return impl_->conn != nullptr; }

// Left to the engine whether the file is open or closed; create() and remove() refuse an open one.
int RecordFile::build() { return detail::engineOf(*this).build(*this); }

int RecordFile::remove() {
  if (impl_->conn) return setError(kFileAlreadyOpen, label_, "REMOVE");
  return detail::engineOf(*this).remove(*this);
}

// Commands are matched without regard to case, and an unknown one is ignored; the answer is empty
// either way. open() clears quickScan and FULLSCAN needs a connection, so both are sent after
// opening.
std::string RecordFile::send(std::string_view command) {
  const std::string c = detail::upperAscii(command);
  if (c == "QUICKSCAN=ON")
    impl_->quickScan = true;
  else if (c == "QUICKSCAN=OFF")
    impl_->quickScan = false;
  else if (c == "FULLSCAN=ON" || c == "FULLSCAN=OFF")
    detail::setFullScan(*impl_, c == "FULLSCAN=ON");
  return {};
}

void detail::setFullScan(RecordFile::Impl& im, bool on) {
  // Does nothing for a closed or backed file, nor when the setting is already as asked.
  if (im.fullScan == on || !im.conn || im.backing) return;
  im.fullScan = on;
  im.conn->setFullScan(on);
}

// ---- Copying from another file ---------------------------------------------------------

int RecordFile::attach(RecordFile& source) {
  Impl& im = *impl_;
  if (!im.conn || !source.impl_->conn) return setError(kFileNotOpen, label_, "ATTACH");
  if (attached_) return setError(kFileAlreadyOpen, label_, "ATTACH");
  // The file's own read scope is ended first; a transaction still running after that refuses the
  // attachment.
  im.endReadScope();
  if (im.conn->inTransaction()) return setError(kTransactionActive, label_, "ATTACH");
  // A faulty declaration of the source throws here, before anything is attached.
  source.impl_->resolve();
  if (const int rc = im.conn->attach(source)) return rc;
  // Recorded only once the connection has accepted it, as setWrite() and close() go by this
  // pointer.
  attached_ = &source;
  return setError(kNoError, label_, "ATTACH");
}

// Calling it with nothing attached is harmless and sets no error.
void RecordFile::detach() {
  if (!attached_) return;
  attached_ = nullptr;
  if (impl_->conn) impl_->conn->detach();
}

// The constants' first parameter: after the range and the width, or after
// the range alone where nothing is copied (a removal).
static size_t firstConstant(const RecordFile::CopyColumns& plan) { return plan.copied ? 4 : 3; }

// Writes the plan's constants into the three texts a set write needs. With two constants a copy
// numbers them ?4 and ?5, a removal ?3 and ?4. `columns` and `params` end in a comma, so more has
// to follow them in the statement.
detail::CopyConstants detail::copyConstants(const RecordFile& target, const RecordFile::CopyColumns& plan) {
  CopyConstants out;
  for (size_t i = 0; i < plan.constants.size(); ++i) {
    const std::string c = target.column(*plan.constants[i].first);
    const std::string p = "?" + std::to_string(i + firstConstant(plan));
    out.match += " AND t." + c + "=" + p;
    out.columns += c + ",";
    out.params += p + ",";
  }
  return out;
}

// Must agree with the numbers copyConstants() gives: 1 and 2 are the range, 3 the width where
// something is copied, and the constants come next.
void detail::bindCopy(Statement& s, const RecordFile::CopyColumns& plan, int64_t after, int64_t upTo) {
  s.bindInt(1, after);
  s.bindInt(2, upTo);
  if (plan.copied) s.bindInt(3, plan.copied->size());
  for (size_t i = 0; i < plan.constants.size(); ++i)
    RecordFile::Impl::bindValue(s, static_cast<int>(i + firstConstant(plan)), plan.constants[i].second);
}

int RecordFile::copyFrom(const CopyColumns& plan, int64_t after, int64_t upTo, int64_t& added) {
  return setWrite(plan, after, upTo, added, true);
}

int RecordFile::removeMatching(const CopyColumns& plan, int64_t after, int64_t upTo, int64_t& removed) {
  return setWrite(plan, after, upTo, removed, false);
}

// Shared by copyFrom() and removeMatching(). What depends on the file's state comes back as an
// error code; a plan that does not fit the declarations throws.
int RecordFile::setWrite(const CopyColumns& plan, int64_t after, int64_t upTo, int64_t& count, bool adds) {
  Impl& im = *impl_;
  const char* operation = adds ? "ADD" : "DELETE";
  count = 0;
  if (!im.conn || !attached_) return setError(kFileNotOpen, label_, operation);
  if (im.backing) return setError(kUnsupported, label_, operation);
  if (im.readOnly) return setError(kAccessDenied, label_, operation);
  // The read scope ends before the write begins, as in removeWhere().
  im.endReadScope();
  im.resolve();
  RecordFile& source = *attached_;
  const Field* pointer = fieldOf(*plan.pointer);
  if (!pointer) throw std::logic_error("record file " + label_ + ": a set write needs a pointer field");
  if (adds) {
    // `from` is looked up in the attached source, `copied` in this file, so mixing up the two
    // variables throws.
    const Field* from = source.fieldOf(*plan.from);
    const Field* copied = fieldOf(*plan.copied);
    if (!from || !copied || !isTextField(*from) || !isTextField(*copied) || from->isProtected || copied->isProtected)
      throw std::logic_error("record file " + label_ + ": copyFrom needs plain text fields");
  }
  const int rc = adds ? im.conn->copyFrom(source, plan, after, upTo, count)
                      : im.conn->removeMatching(source, plan, after, upTo, count);
  // Raised before the result is looked at, so changeCount() works with a new generation after a
  // failed write too.
  ++im.generation;
  if (rc) return rc;
  return setError(kNoError, label_, operation);
}

// A closed file gives 0, so a caller that divides a range by the step has to check for it.
int64_t RecordFile::setWriteStep() const { return impl_->conn ? impl_->conn->setWriteStep() : 0; }

}  // namespace tolve::data

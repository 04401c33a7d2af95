// Temporary: declarations work, operations report "Function Not Supported".
#include "platform/data/record_file.h"

#include <cctype>
#include <stdexcept>

#include "platform/values/text.h"

namespace tolve::data {
namespace {
std::string folder_;
bool sameLabel(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
}  // namespace

void setDataFolder(std::string folder) { folder_ = std::move(folder); }
const std::string& dataFolder() { return folder_; }

struct RecordFile::Impl {};
struct View::Impl { const Key* order = nullptr; Filter filter; };

RecordFile::RecordFile(std::string label, std::string prefix, Options options, std::string storageName)
    : label_(std::move(label)), prefix_(std::move(prefix)), storageName_(std::move(storageName)), options_(options) {
  if (storageName_.empty()) storageName_ = label_ + ".TPS";
}
RecordFile::~RecordFile() = default;

Field& RecordFile::field(std::string label, Variable& variable, FieldAttr attr) {
  Field f{std::move(label), &variable, FieldKind::Field, attr == Protected, int(fields_.size())};
  fields_.push_back(std::move(f));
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
Key& RecordFile::key(std::string label, std::initializer_list<KeyComponent> components, KeyAttr attrs) {
  keys_.push_back(std::unique_ptr<Key>(new Key(this, std::move(label), components, attrs, int(keys_.size()) + 1)));
  return *keys_.back();
}
std::string RecordFile::path() const { return folder_.empty() ? storageName_ : folder_ + "/" + storageName_; }
std::vector<Key*> RecordFile::keys() const {
  std::vector<Key*> out;
  for (auto& k : keys_) out.push_back(k.get());
  return out;
}
static std::string_view stripPrefix(std::string_view label, const std::string& prefix) {
  auto colon = label.find(':');
  if (colon != std::string_view::npos && sameLabel(label.substr(0, colon), prefix)) return label.substr(colon + 1);
  return label;
}
Field* RecordFile::findField(std::string_view label) {
  label = stripPrefix(label, prefix_);
  for (auto& f : fields_) if (sameLabel(f.label, label)) return &f;
  return nullptr;
}
Key* RecordFile::findKey(std::string_view label) {
  label = stripPrefix(label, prefix_);
  for (auto& k : keys_) if (sameLabel(k->label(), label)) return k.get();
  return nullptr;
}
Field* RecordFile::fieldOf(const Variable& variable) {
  for (auto& f : fields_) if (f.variable == &variable) return &f;
  return nullptr;
}
std::string RecordFile::column(const Variable& variable) const {
  for (auto& f : fields_) if (f.variable == &variable) return "\"f_" + text::upper(f.label) + "\"";
  throw std::logic_error("not a field of " + label_);
}

#define STUB return setError(kUnsupported, label_)
int RecordFile::open(int) { STUB; }
int RecordFile::create() { STUB; }
int RecordFile::close() { STUB; }
bool RecordFile::isOpen() const { return false; }
int RecordFile::build() { STUB; }
std::string RecordFile::send(std::string_view) { return {}; }
int RecordFile::remove() { STUB; }
void RecordFile::clear() { for (auto& f : fields_) f.variable->clear(); }
int64_t RecordFile::records() { return 0; }
int RecordFile::get(const Key&) { STUB; }
int RecordFile::getByPointer(int64_t) { STUB; }
int RecordFile::reget(std::string_view) { STUB; }
void RecordFile::watch() {}
int RecordFile::setKeyOrder(const Key&) { STUB; }
int RecordFile::setKeyOrderAt(const Key&) { STUB; }
int RecordFile::setRecordOrder() { STUB; }
int RecordFile::setRecordOrderAt(int64_t) { STUB; }
int RecordFile::reset(std::string_view) { STUB; }
int RecordFile::resetKey(const Key&, std::string_view) { STUB; }
int RecordFile::next() { STUB; }
int RecordFile::previous() { STUB; }
int RecordFile::skip(int) { STUB; }
std::string RecordFile::position() const { return {}; }
std::string RecordFile::position(const Key&) const { return {}; }
std::string RecordFile::recordPosition() const { return {}; }
int RecordFile::add() { STUB; }
int RecordFile::put() { STUB; }
int RecordFile::erase() { STUB; }
int RecordFile::empty() { STUB; }
int RecordFile::lock(int) { STUB; }
int RecordFile::unlock() { STUB; }
int RecordFile::stream() { STUB; }
int RecordFile::flush() { STUB; }
int64_t RecordFile::fileSizeBytes() { return 0; }
::sqlite3* RecordFile::handle() const { return nullptr; }
#undef STUB

View::View(RecordFile& file) : file_(file), impl_(std::make_unique<Impl>()) {}
View::~View() = default;
void View::setOrder(const Key* key) { impl_->order = key; }
const Key* View::order() const { return impl_->order; }
void View::setFilter(Filter filter) { impl_->filter = std::move(filter); }
const Filter& View::filter() const { return impl_->filter; }
int View::open() { return setError(kUnsupported); }
int View::close() { return 0; }
bool View::isOpen() const { return false; }
int View::setStart() { return setError(kUnsupported); }
int View::setAt() { return setError(kUnsupported); }
int View::reset(std::string_view) { return setError(kUnsupported); }
int View::next() { return setError(kUnsupported); }
int View::previous() { return setError(kUnsupported); }
int View::skip(int) { return setError(kUnsupported); }
std::string View::position() const { return {}; }
int View::reget(std::string_view p) { return file_.reget(p); }

int logout(int, std::initializer_list<RecordFile*>) { return setError(kUnsupported); }
int logout(int, const std::vector<RecordFile*>&) { return setError(kUnsupported); }
int commit() { return setError(kUnsupported); }
int rollback() { return setError(kUnsupported); }
bool inTransaction() { return false; }

}  // namespace tolve::data

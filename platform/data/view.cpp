// Views: keyset cursors over one record file.
#include <algorithm>
#include <memory>
#include <cstdlib>
#include <stdexcept>

#include "platform/data/record_file.h"
#include "platform/data/view.h"
#include "platform/data/record_file_impl.h"

namespace tolve::data {

using detail::Row;
using detail::Step;
using detail::Term;

namespace {

constexpr int kFirstBatch = 8;
constexpr int kMaxBatch = 64;
// A filter's set of records is read this many at a time by a walk under a
// quick scan.
constexpr size_t kMaxSetBatch = 1024;

// The buffer's values, to put back when a read found nothing after loading
// records that the filter refused (a failed read leaves the buffer as it was).
// Only the projected fields are taken: the others are not touched by a read.
// Numbers are kept as numbers: a list takes a snapshot for every row it reads
// through a filter, and turning each to text and back cost it a tenth of a step.
struct Snapshot {
  std::vector<std::string> values;
  std::vector<Decimal> numbers;
  int64_t current = 0;
  const detail::Projection* projection = nullptr;
  size_t count(const RecordFile& file) const { return projection->empty() ? file.fields().size() : projection->size(); }
  const Field& field(const RecordFile& file, size_t k) const {
    return file.fields()[projection->empty() ? k : static_cast<size_t>((*projection)[k])];
  }
  static bool isNumber(const Variable& v) {
    const ValueType t = v.type();
    return t == ValueType::Decimal || t == ValueType::Long || t == ValueType::Short || t == ValueType::Byte;
  }
  // The values' strings keep their room from one take to the next.
  void take(const RecordFile& file, const detail::Projection& p) {
    projection = &p;
    const size_t n = count(file);
    if (values.size() < n) values.resize(n);
    if (numbers.size() < n) numbers.resize(n);
    for (size_t k = 0; k < n; ++k) {
      const Variable& v = *field(file, k).variable;
      if (v.type() == ValueType::String)
        values[k].assign(static_cast<const StringVariable&>(v).value());
      else if (isNumber(v))
        numbers[k] = v.number();
      else
        values[k] = v.text();
    }
    current = file.recordPointer();
  }
  void restore(const RecordFile& file) const {
    for (size_t k = 0; k < count(file); ++k) {
      const Field& f = field(file, k);
      try {
        if (isNumber(*f.variable))
          f.variable->setNumber(numbers[k]);
        else
          f.variable->setText(values[k]);
      } catch (const std::exception&) {
        f.variable->clear();
      }
    }
  }
};

bool hasRecTerm(const Key* order) { return !order || !order->isUnique(); }

}  // namespace

View::View(RecordFile& file) : file_(file), impl_(std::make_unique<Impl>()) {}

View::~View() {
  RecordFile::Impl& fi = *file_.impl_;
  std::erase(fi.views, this);
  std::vector<Row>& rows = impl_->rows;
  if (rows.size() > fi.spareRows.size()) {
    if (rows.size() > static_cast<size_t>(kMaxBatch)) rows.resize(kMaxBatch);
    fi.spareRows.swap(rows);
  }
}

// The projection of a set of fields with the order's key fields, the
// protected fields taken unopened, and their SQL column list.
static void project(View::Impl& v, RecordFile& file, std::vector<int> fields, std::vector<int> unopened) {
  // The same fields in the same order: the projection stands (a list sets
  // them again each time it opens).
  if (v.projected && v.projectedOrder == v.order && v.projectedFields == fields && v.projectedUnopened == unopened)
    return;
  v.projected = true;
  v.projectedOrder = v.order;
  v.projectedFields = fields;
  v.projectedUnopened = unopened;
  v.projection.clear();
  v.unopened.clear();
  v.select.clear();
  v.sqlValid = false;
  v.dropAhead();
  if (fields.empty()) return;
  file.impl().resolve();
  if (v.order)
    for (int i : v.order->fieldIndexes()) fields.push_back(i);
  std::sort(fields.begin(), fields.end());
  fields.erase(std::unique(fields.begin(), fields.end()), fields.end());
  if (fields.size() == file.fields().size()) return;  // every field: a whole record
  std::sort(unopened.begin(), unopened.end());
  unopened.erase(std::unique(unopened.begin(), unopened.end()), unopened.end());
  std::erase_if(unopened, [&](int i) { return std::binary_search(fields.begin(), fields.end(), i); });
  v.projection = std::move(fields);
  v.unopened = std::move(unopened);
  v.select = "rec,ver";
  for (int i : v.projection) v.select += "," + file.impl().columns[static_cast<size_t>(i)];
  for (int i : v.unopened) v.select += "," + file.impl().columns[static_cast<size_t>(i)];
}

void View::setColumns(const std::vector<const Variable*>& fields, const std::vector<const Variable*>& unopened) {
  auto places = [this](const std::vector<const Variable*>& vars, bool secret) {
    std::vector<int> out;
    for (const Variable* var : vars) {
      const Field* f = file_.fieldOf(*var);
      if (!f) throw std::logic_error("a view's columns must be fields of its own file");
      if (secret && !f->isProtected)
        throw std::logic_error("a view takes unopened only protected fields: " + f->label + " is not one");
      out.push_back(f->index);
    }
    return out;
  };
  impl_->columns = places(fields, false);
  impl_->unopenedColumns = places(unopened, true);
  project(*impl_, file_, impl_->columns, impl_->unopenedColumns);
}

void View::setMarks(RecordFile* other, const Variable* pointer, const RecordFile::FieldValues& where) {
  Impl& v = *impl_;
  std::string column, condition;
  if (other) {
    if (!pointer || !other->fieldOf(*pointer)) throw std::logic_error("a view's marks need a field of the marked file");
    column = other->column(*pointer);
    for (const auto& [field, value] : where) {
      const auto* n = std::get_if<int64_t>(&value);
      if (!field || !other->fieldOf(*field) || !n)
        throw std::logic_error("a view's marks take integer values of the marked file's fields");
      condition += other->column(*field) + "=" + std::to_string(*n) + " AND ";
    }
  }
  if (other == v.marksOf && column == v.marksPointer && condition == v.marksWhere) return;
  v.marksOf = other;
  v.marksPointer = std::move(column);
  v.marksWhere = std::move(condition);
  v.sqlValid = false;
  v.dropAhead();
}

View::Mark View::mark() const { return impl_->hasCurrent ? impl_->currentMark : Mark::Unknown; }

void View::setReadAhead(int rows) { impl_->firstBatch = std::clamp(rows, 0, kMaxBatch); }

void View::setOrder(const Key* key) {
  if (key && &key->file() != &file_) throw std::logic_error("a view's order must be a key of its own file");
  // The same order again keeps the SQL of the last read (the projection says
  // when it changes).
  if (key != impl_->order) impl_->sqlValid = false;
  impl_->order = key;
  if (!impl_->columns.empty()) project(*impl_, file_, impl_->columns, impl_->unopenedColumns);
  impl_->hasAnchor = false;
  impl_->hasCurrent = false;
  impl_->dropAhead();
}

const Key* View::order() const { return impl_->order; }

void View::setFilter(Filter filter) {
  // The SQL holds the filter's condition; its values are bound at each read.
  if (filter.sql != impl_->filter.sql || !filter.setSize != !impl_->filter.setSize) impl_->sqlValid = false;
  impl_->filter = std::move(filter);
  impl_->dropAhead();
}

const Filter& View::filter() const { return impl_->filter; }

int View::open() {
  RecordFile::Impl& fi = *file_.impl_;
  if (!fi.conn) return setError(kFileNotOpen, file_.label(), "OPEN");
  fi.resolve();
  if (std::find(fi.views.begin(), fi.views.end(), this) == fi.views.end()) fi.views.push_back(this);
  impl_->open = true;
  impl_->hasCurrent = false;
  return setStart();
}

int View::close() {
  impl_->open = false;
  impl_->dropAhead();
  std::erase(file_.impl_->views, this);
  return setError(kNoError, file_.label(), "CLOSE");
}

bool View::isOpen() const { return impl_->open && file_.impl_->conn; }

int View::setStart() {
  impl_->hasAnchor = false;
  impl_->dropAhead();
  return setError(kNoError, file_.label(), "SET");
}

int View::setAt() {
  RecordFile::Impl& fi = *file_.impl_;
  if (!fi.conn) return setError(kFileNotOpen, file_.label(), "SET");
  fi.resolve();
  Impl& v = *impl_;
  v.dropAhead();
  v.hasAnchor = true;
  v.inclusive = true;
  if (v.order) {
    v.anchor = fi.bufferKeyValues(*v.order);
    RecordFile::Impl::atRest(v.anchor);
  } else {
    v.anchor = {SqlValue(file_.recordPointer())};
  }
  v.anchorCount = v.anchor.size();
  return setError(kNoError, file_.label(), "SET");
}

int View::reset(std::string_view position) { return resetAt(position, true); }

int View::resetPast(std::string_view position) { return resetAt(position, false); }

int View::resetAt(std::string_view position, bool inclusive) {
  RecordFile::Impl& fi = *file_.impl_;
  if (!fi.conn) return setError(kFileNotOpen, file_.label(), "RESET");
  fi.resolve();
  Impl& v = *impl_;
  int order = 0;
  std::vector<SqlValue> values;
  int64_t rec = 0;
  if (!detail::decodePosition(position, order, values, rec))
    return setError(kRecordNotAvailable, file_.label(), "RESET");
  const int wanted = v.order ? v.order->number() : 0;
  const size_t components = v.order ? v.order->components().size() : 0;
  bool fits = order == wanted && values.size() == components;
  for (size_t i = 0; fits && i < components; ++i) {
    const Field& f = file_.fields()[static_cast<size_t>(v.order->fieldIndexes()[i])];
    fits = std::holds_alternative<std::string>(values[i]) == (f.variable->type() == ValueType::String);
  }
  if (!fits) {
    // A position in another order: find its record and take its values in ours.
    Row row;
    if (fi.fetchByRec(rec, row, "RESET")) return setError(kRecordNotAvailable, file_.label(), "RESET");
    values = fi.keyValues(v.order, row);
  }
  v.dropAhead();
  v.hasAnchor = true;
  v.inclusive = inclusive;
  v.anchor = std::move(values);
  if (hasRecTerm(v.order)) v.anchor.emplace_back(rec);
  v.anchorCount = v.anchor.size();
  return setError(kNoError, file_.label(), "RESET");
}

// Whether the rows read ahead are still those the file would give after this
// connection's last write: that write was a put of a record not among them,
// changing no field of the view's order, and no SQL condition of a filter could
// have let the record in among them.
static bool aheadSurvivesLastPut(const View::Impl& v, const RecordFile::Impl& fi) {
  const auto& put = fi.lastPut;
  if (put.generation != fi.generation || v.aheadGeneration + 1 != fi.generation) return false;
  if (!v.filter.sql.empty()) return false;
  if (v.order)
    for (int field : v.order->fieldIndexes())
      if (std::find(put.columns.begin(), put.columns.end(), static_cast<size_t>(field)) != put.columns.end())
        return false;
  for (size_t i = v.aheadAt; i < v.aheadCount; ++i)
    if (v.rows[i].rec == put.rec) return false;
  return true;
}

// The next row in a direction, from the read-ahead or the file; valid until
// the next fetch.
static int fetch(View::Impl& v, RecordFile& file, bool forward, Row*& row) {
  RecordFile::Impl& fi = file.impl();
  if (v.hasAhead() && v.aheadGeneration != fi.generation && aheadSurvivesLastPut(v, fi))
    v.aheadGeneration = fi.generation;
  // Marks read with a batch stand while the marked file is as it was then.
  const uint64_t marksGeneration = v.marksOf ? v.marksOf->impl().generation : 0;
  if (v.hasAhead() && (v.aheadForward != forward || v.aheadGeneration != fi.generation ||
                       (v.marksInSql && v.aheadMarksGeneration != marksGeneration)))
    v.dropAhead();
  if (v.aheadForward != forward) v.batch = 0;
  if (v.hasAhead()) {
    row = &v.rows[v.aheadAt++];
    return kNoError;
  }
  int limit = 1;
  // A walk (no page's worth set) takes a large set in few batches after the
  // first (which may be all a look for any record wants).
  if (fi.quickScan && v.batch && !v.firstBatch && v.filter.setSize > static_cast<size_t>(kMaxBatch)) {
    v.batch = static_cast<int>(std::min(v.filter.setSize, kMaxSetBatch));
    limit = v.batch;
  } else if (fi.quickScan) {
    v.batch = v.batch ? std::min(v.batch * 2, kMaxBatch) : v.firstBatch ? v.firstBatch : kFirstBatch;
    limit = v.batch;
  } else {
    v.batch = 0;
  }
  // The marks in the page's own statement where this file's can name the other's records.
  std::string marksTable;
  if (v.marksOf && v.marksOf->impl().conn) marksTable = fi.conn->reachableTable(*v.marksOf->impl().conn);
  const View::Impl::Shape shape{forward, v.hasAnchor, v.inclusive, !marksTable.empty(), v.hasAnchor ? v.anchorCount : 0,
                                limit};
  if (!v.sqlValid || !(shape == v.lastShape)) {
    const std::vector<Term> terms = fi.terms(v.order);
    std::string where;
    auto addCondition = [&](const std::string& c) {
      where += where.empty() ? " WHERE " : " AND ";
      where += c;
    };
    if (v.order && v.order->isOptional()) addCondition(fi.optionalCondition(*v.order));
    // The filter's condition as the engine runs it; one it cannot run leaves
    // the rows to the filter's predicate.
    v.filterInSql = false;
    if (!v.filter.sql.empty()) {
      const std::string condition = fi.conn->condition(v.filter.sql, !v.filter.predicate);
      if (condition.empty() && !v.filter.predicate)
        return setError(kUnsupported, file.label(), forward ? "NEXT" : "PREVIOUS");
      if (!condition.empty()) addCondition("(" + condition + ")");
      v.filterInSql = !condition.empty();
    }
    // A scalar subquery, not EXISTS: a probe of the other's index for each
    // row read, never a hash of all its records (which a server may plan
    // from stale counts of a file just filled).
    const std::string marked = marksTable.empty()
                                   ? std::string()
                                   : ",coalesce((SELECT 1 FROM " + marksTable + " WHERE " + v.marksWhere +
                                         v.marksPointer + "=" + fi.table() + ".rec LIMIT 1),0)";
    const std::string columns = (v.projection.empty() ? fi.columnList : v.select) + marked;
    const std::string select = "SELECT " + columns + " FROM " + fi.table();
    const std::string tail = " ORDER BY " + detail::orderBy(terms, forward) + " LIMIT " + std::to_string(limit);
    // Past an anchor the rows are read range by range, each seeking on its
    // whole key (the ranges' rows follow each other in the order); a filter
    // naming a set of records reads through that set in one condition.
    // An engine that seeks on a whole row value reads terms that all run one
    // way in one range.
    const auto oneWay = [&] {
      for (size_t i = 1; i < v.anchorCount; ++i)
        if (terms[i].descending != terms[0].descending) return false;
      return true;
    };
    std::vector<std::string> ranges;
    if (v.hasAnchor && (v.filter.setSize || (fi.conn->seeksRowValues() && oneWay())))
      ranges.push_back(detail::keysetCondition(terms, v.anchorCount, forward, v.inclusive));
    else if (v.hasAnchor)
      ranges = detail::keysetRanges(terms, v.anchorCount, forward, v.inclusive);
    v.ranges = std::max<size_t>(ranges.size(), 1);
    auto rangeWhere = [&](const std::string& range) {
      return " WHERE " + range + (where.empty() ? "" : " AND" + where.substr(6));
    };
    if (ranges.size() <= 1) {
      v.lastSql = select + (ranges.empty() ? where : rangeWhere(ranges.front())) + tail;
    } else if (fi.conn->crossJoinKeepsOrder()) {
      // The ranges give the pointers (from the index alone where it can), the
      // join the columns, copied once.
      std::string pointers;
      for (size_t i = 0; i < ranges.size(); ++i)
        pointers += std::string(i ? " UNION ALL SELECT rec" : "SELECT rec AS at") + " FROM (SELECT rec FROM " +
                    fi.table() + rangeWhere(ranges[i]) + tail + ")";
      v.lastSql = "SELECT " + columns + " FROM (" + pointers + " LIMIT " + std::to_string(limit) +
                  ") AS k CROSS JOIN " + fi.table() + " ON " + fi.table() + ".rec = k.at";
    } else {
      v.lastSql.clear();
      for (size_t i = 0; i < ranges.size(); ++i)
        v.lastSql += (i ? " UNION ALL " : "") + std::string("SELECT * FROM (") + select + rangeWhere(ranges[i]) + tail +
                     ") AS r" + std::to_string(i);
      v.lastSql += " LIMIT " + std::to_string(limit);
    }
    v.lastShape = shape;
    v.marksInSql = !marksTable.empty();
    v.sqlValid = true;
  }
  detail::Statement* s = fi.conn->statement(v.lastSql);
  if (!s) return errorCode();
  int index = 1;
  if (v.hasAnchor)
    for (size_t i = 0; i < v.anchorCount; ++i) RecordFile::Impl::bindAtRest(*s, index++, v.anchor[i]);
  // The filter's own parameters follow the anchor's in each range.
  if (v.filterInSql)
    for (size_t r = 0; r < v.ranges; ++r)
      for (const SqlValue& p : v.filter.params) RecordFile::Impl::bindValue(*s, index++, p);
  Step step;
  size_t count = 0;
  if (v.rows.empty()) v.rows.swap(fi.spareRows);
  const int markColumn =
      2 + static_cast<int>(v.projection.empty() ? fi.columns.size() : v.projection.size() + v.unopened.size());
  while ((step = s->step()) == Step::Row) {
    if (count == v.rows.size()) v.rows.emplace_back();
    Row& r = v.rows[count++];
    s->row(r, fi, v.projection, v.unopened);
    r.mark = static_cast<uint8_t>(!v.marksInSql            ? View::Mark::Unknown
                                  : s->integer(markColumn) ? View::Mark::Yes
                                                           : View::Mark::No);
  }
  s->reset();
  v.aheadForward = forward;
  v.aheadGeneration = fi.generation;
  v.aheadMarksGeneration = marksGeneration;
  v.aheadAt = 0;
  v.aheadCount = count;
  if (step != Step::Done) {
    v.dropAhead();
    return fi.conn->fail(forward ? "NEXT" : "PREVIOUS");
  }
  if (!count) return setError(kRecordNotAvailable, file.label(), forward ? "NEXT" : "PREVIOUS");
  row = &v.rows[v.aheadAt++];
  return kNoError;
}

static int step(View::Impl& v, RecordFile& file, bool forward) {
  const char* op = forward ? "NEXT" : "PREVIOUS";
  RecordFile::Impl& fi = file.impl();
  if (!fi.conn || !v.open) return setError(kFileNotOpen, file.label(), op);
  // A file kept in another format is looked at when rows are fetched, not
  // while a read-ahead batch lasts (as a record file's batch under QUICKSCAN).
  if (!v.hasAhead())
    if (const int rc = fi.sync()) return rc;
  fi.resolve();
  const bool filtered = static_cast<bool>(v.filter.predicate);
  // One snapshot for each step under way on this thread (a filter may step
  // another view), reused from step to step.
  thread_local std::vector<std::unique_ptr<Snapshot>> snapshots;
  thread_local size_t depth = 0;
  if (snapshots.size() <= depth) snapshots.push_back(std::make_unique<Snapshot>());
  Snapshot& snapshot = *snapshots[depth];
  struct Depth {
    size_t& d;
    explicit Depth(size_t& x) : d(++x) {}
    ~Depth() { --d; }
  } nested(depth);
  bool loaded = false;
  for (;;) {
    Row* row = nullptr;
    const int rc = fetch(v, file, forward, row);
    if (rc) {
      if (loaded) {
        snapshot.restore(file);
        fi.setCurrent(snapshot.current);
      }
      return rc;
    }
    // The cursor moves past this row whether or not the filter takes it.
    v.hasAnchor = true;
    v.inclusive = false;
    fi.keyValuesInto(v.order, *row, v.anchor);
    if (hasRecTerm(v.order)) v.anchor.emplace_back(row->rec);
    v.anchorCount = v.anchor.size();
    if (filtered && !loaded) snapshot.take(file, v.projection);
    loaded = true;
    const int lrc = fi.load(*row, v.projection);
    fi.setCurrent(row->rec);  // the filter may ask for the record's pointer (tags)
    if (filtered && !v.filter.predicate()) continue;
    v.hasCurrent = true;
    fi.keyValuesInto(v.order, *row, v.currentValues);
    v.currentRec = row->rec;
    v.currentMark = static_cast<View::Mark>(row->mark);
    fi.took(*row, v.projection, v.unopened);
    return fi.readResult(lrc, op);
  }
}

int View::next() { return step(*impl_, file_, true); }

// One query over every record the filter's SQL takes: `expression`'s value
// (`isNull` when it has none).
int View::aggregate(const std::string& expression, const char* operation, int64_t& value, bool& isNull) {
  RecordFile::Impl& fi = *file_.impl_;
  const Filter& filter = impl_->filter;
  std::string sql = "SELECT " + expression + " FROM " + fi.table();
  if (!filter.sql.empty()) {
    const std::string condition = fi.conn->condition(filter.sql, true);
    if (condition.empty()) return setError(kUnsupported, file_.label(), operation);
    sql += " WHERE (" + condition + ")";
  }
  detail::Statement* s = fi.conn->statement(sql);
  if (!s) return errorCode();
  int index = 1;
  for (const SqlValue& p : filter.params) RecordFile::Impl::bindValue(*s, index++, p);
  const Step step = s->step();
  isNull = step != Step::Row || s->isNull(0);
  if (!isNull) value = s->integer(0);
  s->reset();
  if (step != Step::Row) return fi.conn->fail(operation);
  return setError(kNoError, file_.label(), operation);
}

// A walk testing the predicate over every record, `visit` on each taken; the
// buffer and the current record stay as they were.
int View::walkTaken(const std::function<void()>& visit, const char* operation) {
  RecordFile::Impl& fi = *file_.impl_;
  Snapshot snapshot;
  static const detail::Projection whole;
  snapshot.take(file_, whole);
  // The buffer's record stays as it was read, also for a put (whole or partial).
  detail::Stored stored = fi.stored;
  const int64_t partial = fi.partial;
  const std::vector<bool> known = fi.known;
  View walk(file_);
  walk.setFilter(impl_->filter);
  int rc = walk.open();
  while (rc == kNoError && (rc = walk.next()) == kNoError) visit();
  snapshot.restore(file_);
  fi.setCurrent(snapshot.current);
  fi.stored = std::move(stored);
  fi.partial = partial;
  fi.known = known;
  fi.knownFrom.clear();
  if (rc != kRecordNotAvailable) return rc;
  return setError(kNoError, file_.label(), operation);
}

int View::sum(const Variable& field, Decimal& total) {
  RecordFile::Impl& fi = *file_.impl_;
  if (!fi.conn) return setError(kFileNotOpen, file_.label(), "SUM");
  fi.resolve();
  const int places = field.places();
  total = Decimal::fromUnits(0, places);
  if (!impl_->filter.predicate || impl_->filter.sqlExact) {
    // Numbers are stored as whole units: their SQL sum is exact (an overflow
    // is an error, never a rounded figure).
    int64_t units = 0;
    bool none = true;
    const int rc = aggregate(fi.conn->sumOf(file_.column(field)), "SUM", units, none);
    if (rc == kNoError && !none) total = Decimal::fromUnits(units, places);
    return rc;
  }
  return walkTaken([&] { total = total + field.number(); }, "SUM");
}

int View::count(int64_t& records) {
  RecordFile::Impl& fi = *file_.impl_;
  records = 0;
  if (!fi.conn) return setError(kFileNotOpen, file_.label(), "COUNT");
  fi.resolve();
  if (!impl_->filter.predicate || impl_->filter.sqlExact) {
    bool none = true;
    return aggregate("count(*)", "COUNT", records, none);
  }
  return walkTaken([&] { ++records; }, "COUNT");
}

int View::previous() { return step(*impl_, file_, false); }

int View::skip(int count) {
  RecordFile::Impl& fi = *file_.impl_;
  if (!fi.conn || !impl_->open) return setError(kFileNotOpen, file_.label(), "SKIP");
  // Skipping moves the cursor only: the buffer and the current record stay.
  Snapshot snapshot;
  static const detail::Projection whole;
  snapshot.take(file_, whole);
  const bool watched = fi.watched, watchNext = fi.watchNext;
  const int64_t watchedRec = fi.watchedRec, watchedVer = fi.watchedVer, bytes = file_.lastRecordBytes_;
  detail::Stored stored = fi.stored;
  const int64_t partial = fi.partial;
  const std::vector<bool> known = fi.known;
  int rc = kNoError;
  for (int i = 0; i < std::abs(count); ++i) {
    rc = step(*impl_, file_, count > 0);
    if (rc == kProtectedUnreadable) rc = kNoError;
    if (rc) break;
  }
  snapshot.restore(file_);
  file_.current_ = snapshot.current;
  file_.lastRecordBytes_ = bytes;
  fi.watched = watched, fi.watchNext = watchNext, fi.watchedRec = watchedRec, fi.watchedVer = watchedVer;
  fi.stored = std::move(stored);
  fi.partial = partial;
  fi.known = known;
  fi.knownFrom.clear();
  return setError(rc, file_.label(), "SKIP");
}

int View::edgeKeys(SqlValue& first, SqlValue& last) {
  RecordFile::Impl& fi = *file_.impl_;
  if (!fi.conn || !impl_->order || impl_->filter.predicate) return setError(kFileNotOpen, file_.label(), "EDGE");
  fi.resolve();
  const Impl& v = *impl_;
  const std::vector<Term> terms = fi.terms(v.order);
  std::string where;
  if (v.order->isOptional()) where = fi.optionalCondition(*v.order);
  if (!v.filter.sql.empty()) {
    const std::string condition = fi.conn->condition(v.filter.sql, true);
    if (condition.empty()) return setError(kUnsupported, file_.label(), "EDGE");
    where += (where.empty() ? "(" : " AND (") + condition + ")";
  }
  // The first component's own column (not the one it orders by), from the
  // same row; each end seeks the key from its side, the filter's
  // parameters bound for each.
  const size_t field = static_cast<size_t>(v.order->fieldIndexes().front());
  const auto end = [&](bool fromEnd, const char* side) {
    return std::string("SELECT ") + (fromEnd ? "1" : "0") + " AS side,c FROM (SELECT " + fi.columns[field] +
           " AS c FROM " + fi.table() + (where.empty() ? "" : " WHERE " + where) + " ORDER BY " +
           detail::orderBy(terms, !fromEnd) + " LIMIT 1) AS " + side;
  };
  detail::Statement* s = fi.conn->statement(end(false, "a") + " UNION ALL " + end(true, "b"));
  if (!s) return errorCode();
  int index = 1;
  for (int twice = 0; twice < 2; ++twice)
    for (const SqlValue& p : v.filter.params) RecordFile::Impl::bindValue(*s, index++, p);
  Step step;
  bool foundFirst = false, foundLast = false;
  while ((step = s->step()) == Step::Row) {
    const bool atEnd = s->integer(0) != 0;
    SqlValue& value = atEnd ? last : first;
    (atEnd ? foundLast : foundFirst) = true;
    if (fi.numeric[field]) {
      value = s->integer(1);
    } else {
      std::string text;
      s->text(1, text);
      value = std::move(text);
    }
  }
  s->reset();
  if (step == Step::Failed) return fi.conn->fail("EDGE");
  if (!foundFirst || !foundLast) return setError(kRecordNotAvailable, file_.label(), "EDGE");
  return setError(kNoError, file_.label(), "EDGE");
}

std::string View::position() const {
  std::string out;
  positionInto(out);
  return out;
}

void View::positionInto(std::string& out) const {
  if (!impl_->hasCurrent) {
    out.clear();
    return;
  }
  detail::encodePositionInto(out, impl_->order ? impl_->order->number() : 0, impl_->currentValues, impl_->currentRec);
}

int View::reget(std::string_view position) { return file_.reget(position); }

}  // namespace tolve::data

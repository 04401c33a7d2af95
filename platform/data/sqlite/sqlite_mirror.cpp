// A backed file's mirror as SQLite reads it: the table `rec` a virtual table
// over the records the backing keeps (RecordFile::Backing), each read from
// the backing when a statement asks for it. The record pointer is the
// table's rowid and its order; a bound on it (=, <, <=, >, >=) seeks.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/sqlite/sqlite_engine.h"

namespace tolve::data::sqlite {

namespace {

using Backing = RecordFile::Backing;

struct Table : sqlite3_vtab {
  const Backing* backing = nullptr;
  const std::vector<size_t>* widths = nullptr;
};

struct Cursor : sqlite3_vtab_cursor {
  const Backing* backing = nullptr;
  const std::vector<size_t>* widths = nullptr;
  std::unique_ptr<Backing::FieldReader> reader;
  size_t at = 0;  // the record's place among the backing's records
  int64_t rec = 0;
  bool eof = true;
  bool descending = false;
  int64_t low = std::numeric_limits<int64_t>::min(), high = std::numeric_limits<int64_t>::max();
  uint64_t generation = 0;

  // The first place whose record pointer is `rec` or more.
  size_t firstAtLeast(int64_t pointer) const {
    size_t lo = 0, hi = backing->rowCount();
    while (lo < hi) {
      const size_t mid = lo + (hi - lo) / 2;
      if (backing->recAt(mid) < pointer)
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  }
  // The first place past `pointer` (forward), or the last before it.
  size_t after(int64_t pointer) const {
    return pointer == std::numeric_limits<int64_t>::max() ? backing->rowCount() : firstAtLeast(pointer + 1);
  }
  size_t lastBefore(int64_t pointer) const {
    const size_t first = firstAtLeast(pointer);
    return first == 0 ? backing->rowCount() : first - 1;
  }
  // The record at `at` within the bounds, or the end.
  void settle() {
    eof = at >= backing->rowCount();
    if (eof) return;
    rec = backing->recAt(at);
    eof = rec < low || rec > high;
  }
  // After the kept records changed: the first record past the current one.
  void findAgain() {
    generation = backing->generation();
    at = descending ? lastBefore(rec) : after(rec);
    settle();
  }
};

enum IndexPlan : int { kEq = 1, kLower = 2, kLowerStrict = 4, kUpper = 8, kUpperStrict = 16, kDescending = 32 };

// The record pointers a bound lets through (a comparison with a non-integer
// rounds inwards); false when none can be.
bool boundOf(sqlite3_value* v, bool lower, bool strict, int64_t& out) {
  const int type = sqlite3_value_numeric_type(v);
  if (type == SQLITE_INTEGER) {
    const int64_t i = sqlite3_value_int64(v);
    if (strict) {
      if (lower ? i == std::numeric_limits<int64_t>::max() : i == std::numeric_limits<int64_t>::min()) return false;
      out = lower ? i + 1 : i - 1;
    } else {
      out = i;
    }
    return true;
  }
  if (type != SQLITE_FLOAT) return false;  // text or NULL compares as no record pointer here
  const double d = sqlite3_value_double(v);
  if (d != d) return false;
  const double limit = 9.0e18;
  const double r = lower ? (strict ? std::floor(d) + 1 : std::ceil(d)) : (strict ? std::ceil(d) - 1 : std::floor(d));
  out = r > limit    ? std::numeric_limits<int64_t>::max()
        : r < -limit ? std::numeric_limits<int64_t>::min()
                     : static_cast<int64_t>(r);
  return true;
}

// What the module is created with: the backing and the table's layout.
struct Layout {
  const Backing* backing = nullptr;
  std::string declaration;     // the table's columns
  std::vector<size_t> widths;  // each field's width
};

const sqlite3_module kModule = [] {
  sqlite3_module m{};
  m.iVersion = 0;
  m.xCreate = [](sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** out, char**) {
    const Layout* layout = static_cast<const Layout*>(aux);
    const int rc = sqlite3_declare_vtab(db, layout->declaration.c_str());
    if (rc != SQLITE_OK) return rc;
    auto* t = new Table;
    t->backing = layout->backing;
    t->widths = &layout->widths;
    *out = t;
    return SQLITE_OK;
  };
  m.xConnect = m.xCreate;
  m.xBestIndex = [](sqlite3_vtab* vtab, sqlite3_index_info* info) {
    const Backing& backing = *static_cast<Table*>(vtab)->backing;
    int plan = 0, eq = -1, lower = -1, upper = -1;
    for (int i = 0; i < info->nConstraint; ++i) {
      const auto& c = info->aConstraint[i];
      if (!c.usable || (c.iColumn != 0 && c.iColumn != -1)) continue;
      if (c.op == SQLITE_INDEX_CONSTRAINT_EQ && eq < 0) eq = i;
      if ((c.op == SQLITE_INDEX_CONSTRAINT_GT || c.op == SQLITE_INDEX_CONSTRAINT_GE) && lower < 0) lower = i;
      if ((c.op == SQLITE_INDEX_CONSTRAINT_LT || c.op == SQLITE_INDEX_CONSTRAINT_LE) && upper < 0) upper = i;
    }
    const double rows = static_cast<double>(std::max<size_t>(backing.rowCount(), 1));
    int arg = 0;
    if (eq >= 0) {
      plan |= kEq;
      info->aConstraintUsage[eq].argvIndex = ++arg;
      info->aConstraintUsage[eq].omit = 1;
      info->estimatedCost = 1;
      info->estimatedRows = 1;
      info->idxFlags = SQLITE_INDEX_SCAN_UNIQUE;
    } else {
      if (lower >= 0) {
        plan |= info->aConstraint[lower].op == SQLITE_INDEX_CONSTRAINT_GT ? kLowerStrict : kLower;
        info->aConstraintUsage[lower].argvIndex = ++arg;
        info->aConstraintUsage[lower].omit = 1;
      }
      if (upper >= 0) {
        plan |= info->aConstraint[upper].op == SQLITE_INDEX_CONSTRAINT_LT ? kUpperStrict : kUpper;
        info->aConstraintUsage[upper].argvIndex = ++arg;
        info->aConstraintUsage[upper].omit = 1;
      }
      info->estimatedCost = lower >= 0 || upper >= 0 ? rows / 4 : rows;
      info->estimatedRows = static_cast<sqlite3_int64>(info->estimatedCost);
    }
    if (info->nOrderBy == 1 && (info->aOrderBy[0].iColumn == 0 || info->aOrderBy[0].iColumn == -1)) {
      info->orderByConsumed = 1;
      if (info->aOrderBy[0].desc) plan |= kDescending;
    }
    info->idxNum = plan;
    return SQLITE_OK;
  };
  m.xDisconnect = [](sqlite3_vtab* vtab) {
    delete static_cast<Table*>(vtab);
    return SQLITE_OK;
  };
  m.xDestroy = m.xDisconnect;
  m.xOpen = [](sqlite3_vtab* vtab, sqlite3_vtab_cursor** out) {
    const Table& t = *static_cast<Table*>(vtab);
    auto* c = new Cursor;
    c->backing = t.backing;
    c->widths = t.widths;
    c->reader = t.backing->fieldReader();
    *out = c;
    return SQLITE_OK;
  };
  m.xClose = [](sqlite3_vtab_cursor* cursor) {
    delete static_cast<Cursor*>(cursor);
    return SQLITE_OK;
  };
  m.xFilter = [](sqlite3_vtab_cursor* cursor, int plan, const char*, int argc, sqlite3_value** argv) {
    Cursor& c = *static_cast<Cursor*>(cursor);
    c.low = std::numeric_limits<int64_t>::min();
    c.high = std::numeric_limits<int64_t>::max();
    c.descending = plan & kDescending;
    c.generation = c.backing->generation();
    int arg = 0;
    bool possible = true;
    if ((plan & kEq) && arg < argc) {
      possible = boundOf(argv[arg], true, false, c.low) && boundOf(argv[arg], false, false, c.high);
      ++arg;
    }
    if ((plan & (kLower | kLowerStrict)) && arg < argc)
      possible &= boundOf(argv[arg++], true, plan & kLowerStrict, c.low);
    if ((plan & (kUpper | kUpperStrict)) && arg < argc)
      possible &= boundOf(argv[arg++], false, plan & kUpperStrict, c.high);
    if (!possible || c.low > c.high || c.backing->rowCount() == 0) {
      c.eof = true;
      return SQLITE_OK;
    }
    // The bounds may be the extremes.
    c.at = c.descending
               ? (c.high == std::numeric_limits<int64_t>::max() ? c.backing->rowCount() - 1 : c.lastBefore(c.high + 1))
               : c.firstAtLeast(c.low);
    c.settle();
    return SQLITE_OK;
  };
  m.xNext = [](sqlite3_vtab_cursor* cursor) {
    Cursor& c = *static_cast<Cursor*>(cursor);
    if (c.generation != c.backing->generation()) {
      c.findAgain();
      return SQLITE_OK;
    }
    if (c.descending) {
      if (c.at == 0) {
        c.eof = true;
        return SQLITE_OK;
      }
      --c.at;
    } else {
      ++c.at;
    }
    c.settle();
    return SQLITE_OK;
  };
  m.xEof = [](sqlite3_vtab_cursor* cursor) { return static_cast<Cursor*>(cursor)->eof ? 1 : 0; };
  m.xColumn = [](sqlite3_vtab_cursor* cursor, sqlite3_context* ctx, int column) {
    Cursor& c = *static_cast<Cursor*>(cursor);
    const Backing& backing = *c.backing;
    if (c.generation != backing.generation()) {
      // The kept records changed under the read: the same record, if it is still there.
      const size_t at = c.firstAtLeast(c.rec);
      if (at >= backing.rowCount() || backing.recAt(at) != c.rec) {
        sqlite3_result_null(ctx);
        return SQLITE_OK;
      }
      c.at = at;
      c.generation = backing.generation();
    }
    if (column == 0) {
      sqlite3_result_int64(ctx, c.rec);
    } else if (column == 1) {
      sqlite3_result_int64(ctx, backing.versionAt(c.at));
    } else {
      const size_t field = static_cast<size_t>(column - 2);
      const std::string_view value = c.reader->field(c.at, field, (*c.widths)[field]);
      sqlite3_result_text64(ctx, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    return SQLITE_OK;
  };
  m.xRowid = [](sqlite3_vtab_cursor* cursor, sqlite3_int64* out) {
    *out = static_cast<Cursor*>(cursor)->rec;
    return SQLITE_OK;
  };
  return m;
}();

}  // namespace

int makeMirror(RecordFile& file, sqlite3* db) {
  const RecordFile::Impl& im = file.impl();
  auto layout = std::make_unique<Layout>();
  layout->backing = im.backing.get();
  layout->declaration = "CREATE TABLE x(rec INTEGER, ver INTEGER";
  for (const Field& f : file.fields()) {
    layout->declaration += ", " + im.columns[static_cast<size_t>(f.index)] + " TEXT COLLATE TOLVE";
    layout->widths.push_back(static_cast<size_t>(f.variable->size()));
  }
  layout->declaration += ")";
  // SQLite owns the layout from here: it is deleted with the connection, or
  // at once when the module cannot be made.
  int rc = sqlite3_create_module_v2(db, "tolve_lines", &kModule, layout.release(),
                                    [](void* aux) { delete static_cast<Layout*>(aux); });
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "CREATE VIRTUAL TABLE rec USING tolve_lines", nullptr, nullptr, nullptr);
  return rc;
}

}  // namespace tolve::data::sqlite

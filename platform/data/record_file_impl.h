#pragma once
// Internals of the record files that every storage engine shares (the
// record buffer, the record as last read, orders, positions, holds) and the
// views' state. Engines reach them through storage.h's seam.
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/record_file.h"
#include "platform/data/storage.h"
#include "platform/data/view.h"
#include "platform/values/text.h"

namespace tolve::data::detail {

// One stored column value: an integer or bytes (text, memo, blob). Text is
// the program's; where that does not hold the text at rest whole (a
// character outside its code page, written by another tool), `atRest` keeps
// the bytes as stored, from which a key goes on (else it is empty).
struct Cell {
  bool isText = false;
  int64_t i = 0;
  std::string s;
  std::string atRest;
};

// A text cell from its bytes at rest.
inline void takeAtRest(Cell& c, std::string_view stored) {
  if (text::assignFromStoredText(c.s, stored))
    c.atRest.clear();
  else
    c.atRest.assign(stored);
}

// How a protected field was stored when its record was read or written.
enum class SecretState : uint8_t {
  Blank,       // stored blank
  Sealed,      // stored sealed and opened
  Clear,       // stored in the clear from before the field was protected: sealed at the next write
  Unreadable,  // stored sealed but would not open (read as blank)
};
struct Secret {
  SecretState state = SecretState::Blank;
  std::string clear;  // the value as it was opened (Sealed, Clear)
};

// The buffer's record as last read or written, in its stored form: put()
// writes only the columns whose value differs from it.
struct Stored {
  int64_t rec = 0;              // 0: nothing known (put writes every column)
  int64_t ver = 0;              // the row's `ver` when it was read or written
  std::vector<Cell> cells;      // one per field
  std::vector<Secret> secrets;  // one per field (used for protected fields)
};

// The fields a read takes: places in the record, ascending (empty: every field).
using Projection = std::vector<int>;

// A row as read from the table.
struct Row {
  int64_t rec = 0;
  int64_t ver = 0;
  std::vector<Cell> cells;  // one per field, in record order
  uint8_t mark = 0;         // a view's mark of the row (View::Mark)
};

// One term of an order: a column and its direction, and what a parameter
// compared with it becomes (Connection::orderParam()).
struct Term {
  std::string column;
  bool descending = false;
  bool isText = false;
  std::string before, after;  // around the parameter ("" for most engines)
  std::string param(const std::string& p) const { return before.empty() ? p : before + p + after; }
};

// How long a station waits for another station's lock, by default.
constexpr int kLockWaitMillis = 2000;

// The permissions of a new data file in `folder`: its owner's alone, or also
// its group's where the folder is shared through its group; never others'.
mode_t dataFileMode(const std::string& folder);

// The SQL of "rows after (or before) the anchor" in an order of terms, comparing
// the first `count` terms; the anchor values are bound as ?1..?count.
std::string keysetCondition(const std::vector<Term>& terms, size_t count, bool forward, bool inclusive);
// The same rows as ranges an index seeks to on every column they name, nearest
// the anchor first: with the anchor (a, rec) forward, "a=?1 AND rec>?2", then
// "a>?1". Read one after the other, each in the order, they are the rows in
// order; a range of the single condition would walk a run of equal values.
std::vector<std::string> keysetRanges(const std::vector<Term>& terms, size_t count, bool forward, bool inclusive);
std::string orderBy(const std::vector<Term>& terms, bool forward);

}  // namespace tolve::data::detail

namespace tolve::data {

// A record file kept in another format than a database of its own (the
// comma-delimited text driver): the connection is the mirror engine's
// (mirrorEngine()), whose table `rec` reads the records the backing keeps,
// in step with the file. Reading, views and positions then work as on any
// record file; the writes go to the backing, which writes the file and then
// what it keeps.
struct RecordFile::Backing {
  virtual ~Backing() = default;

  // -- The records as the mirror reads them, by place, in the order of their pointers --
  // A number that moves whenever the kept records change: a place read
  // before is then found again by its record pointer.
  virtual uint64_t generation() const = 0;
  virtual size_t rowCount() const = 0;
  virtual int64_t recAt(size_t at) const = 0;      // ascending with `at`
  virtual int64_t versionAt(size_t at) const = 0;  // the record's `ver`
  // Reads records' fields: a field of the record at `at` as text at rest
  // (UTF-8), cut to `width`, without trailing blanks; the text stays valid
  // until the next call. One a reader at a time (a cursor of the mirror).
  class FieldReader {
   public:
    virtual ~FieldReader() = default;
    virtual std::string_view field(size_t at, size_t field, size_t width) = 0;
  };
  virtual std::unique_ptr<FieldReader> fieldReader() const = 0;

  virtual int create(RecordFile& file) = 0;  // the file, empty, where none is
  // The mirror in step with the file (`look`: the file is looked at, else the
  // mirror is taken as it stands); 0, or the error that keeps the file from
  // being read, set as the current error.
  virtual int refresh(RecordFile& file, bool look) = 0;
  virtual int add(RecordFile& file) = 0;
  virtual int put(RecordFile& file) = 0;
  virtual int erase(RecordFile& file) = 0;
  virtual int empty(RecordFile& file) = 0;
  virtual int64_t fileBytes(RecordFile& file) = 0;     // the file's size
  virtual int64_t recordBytes(int64_t rec) const = 0;  // the bytes of a record's line in the file
  virtual void closed() = 0;                           // the mirror is gone: the next open reads the file afresh
};

// The indexes kept beside the keys (RecordFile::keepIndex) as the SQLite engine makes them.
std::vector<std::string> keptIndexSql(RecordFile& file);

struct RecordFile::Impl {
  RecordFile* self = nullptr;
  // The open file's connection to its engine (null while closed).
  std::unique_ptr<detail::Connection> conn;
  std::unique_ptr<Backing> backing;  // null: the file is a database of its own
  // A backed file's mirror in step with its file before a read (inside a read
  // transaction the mirror is taken as it stands). 0 or the read's error.
  int sync() { return backing ? backing->refresh(*self, !readScope) : 0; }
  bool readOnly = false;
  bool resolved = false;
  // What an engine made of the declaration (the statements of its table and
  // indexes), kept while the declaration stands: resolve() and keepIndex()
  // drop it.
  struct Made {
    virtual ~Made() = default;
  };
  std::unique_ptr<Made> made;
  bool quickScan = false;
  bool fullScan = false;    // a walk over the file under way (the driver command FULLSCAN)
  uint64_t generation = 0;  // counts this connection's writes (views drop their read-ahead)
  // The last put: a view keeps its read-ahead across it when it cannot have
  // changed the rows ahead (see view.cpp).
  struct LastPut {
    uint64_t generation = 0;  // `generation` right after it
    int64_t rec = 0;
    std::vector<size_t> columns;  // places of the fields written
  } lastPut;

  // Change detection.
  bool watchNext = false;
  bool watched = false;
  int64_t watchedRec = 0;
  int64_t watchedVer = 0;
  // The watched version before this connection's first put in the open
  // transaction: a rollback takes the record back to it.
  bool watchedInTransaction = false;
  int64_t watchedVerBefore = 0;
  // What a transaction's end means for the buffer's record (the engine calls
  // these whenever its transaction ends so, also by itself).
  void rolledBack();
  void committed() {
    watchedInTransaction = false;
    sealChecked.clear();
  }
  // The key the file's key check was found sealed under in the open write
  // transaction, which holds the file against other stations' writes: the
  // seals that follow in it are not checked again ("" none; a transaction's
  // end or a rollback to its mark forgets it).
  std::string sealChecked;

  // Nested holds (lock/stream) of this file: true when that level began the transaction.
  std::vector<bool> holds;
  // The hold that began the transaction lowered its commit's sync.
  bool loweredHold = false;
  // An UnsyncedWrites scope is open: writes outside a transaction commit unsynced.
  bool unsynced = false;
  // A ReadTransaction of this connection is open (it began the transaction).
  bool readScope = false;
  // Ends an open read transaction before a write: the write then takes the
  // file's newest state, never upgrades an older snapshot.
  void endReadScope();

  std::string columnList;            // "rec, ver, f_A, f_B, ..."
  std::string insertSql;             // the add's statement after "INSERT INTO <table>"
  std::vector<bool> numeric;         // per field: stored as an integer
  std::vector<ValueType> types;      // per field: its variable's type (asked once, not per record)
  int64_t recordBytes = 0;           // recordSize()
  std::vector<std::string> columns;  // quoted column per field
  std::unique_ptr<View> cursor;      // the file's own cursor
  std::vector<View*> views;          // open views (for closing)
  // The rows of the last view to go, for the next view's read-ahead: their
  // cells keep their room, so a list opened again does not build its page's
  // rows anew (at most a batch's worth is kept).
  std::vector<detail::Row> spareRows;

  ~Impl();
  void resolve();
  // The connection's table, for SQL.
  const std::string& table() const { return conn->table(); }

  // Terms of an order (nullptr = record order), and of one field.
  std::vector<detail::Term> terms(const Key* key) const;
  detail::Term termOf(const Variable& field) const;
  detail::Term termOf(const Field& field) const;
  std::string optionalCondition(const Key& key) const;  // "" when the key is not optional

  // Loads a row (its projected fields) into the buffer; returns 0 or 91
  // (protected field unreadable).
  int load(const detail::Row& row, const detail::Projection& projection = {});
  std::vector<detail::Secret> loadedSecrets;  // of the last load, taken into `stored` by took()
  detail::Stored stored;                      // what the buffer's record holds on disk (see put())
  // The buffer holds only some fields of its record (a projected read): the
  // others hold whatever they held before, and put() never writes them.
  // `partial` is that record's pointer (0: the buffer is whole), `known` its
  // fields read, per field.
  int64_t partial = 0;
  std::vector<bool> known;
  detail::Projection knownFrom;  // the projection `known` was made from (empty: make it again)
  // Per field, of that partial record: taken unopened (its stored form is in
  // `stored`, for keepSecret()); empty when none was.
  std::vector<bool> unopened;
  std::string secretMessage;                        // why the last load could not open a protected field
  int readResult(int code, const char* operation);  // sets the current error of a read
  // After a row was taken as the result of a read: current record, watch, sizes.
  // The row's cells are taken over (it must not be read afterwards).
  // `unopened`: the protected fields the read took as stored, unopened.
  void took(detail::Row& row, const detail::Projection& projection = {}, const detail::Projection& unopened = {});
  void setCurrent(int64_t rec) { self->current_ = rec; }

  // Key values of a row / of the buffer, in an order's terms (without rec).
  // A row's text values are as stored (the bytes at rest: a key read goes on
  // from the very value, whatever the program could hold of it); the
  // buffer's are the program's text (atRest() makes them as stored).
  std::vector<SqlValue> keyValues(const Key* key, const detail::Row& row) const;
  void keyValuesInto(const Key* key, const detail::Row& row, std::vector<SqlValue>& out) const;
  std::vector<SqlValue> bufferKeyValues(const Key& key) const;
  static void atRest(std::vector<SqlValue>& values);
  SqlValue bufferValue(int field) const;

  // Binds a value as text (the program's) or integer; bindAtRest a value as stored.
  static void bindValue(detail::Statement& s, int index, const SqlValue& v);
  static void bindAtRest(detail::Statement& s, int index, const SqlValue& v);
  int fetchByRec(int64_t rec, detail::Row& row, const char* operation);  // 0, 35 or error
  // The record at `rec` read whole into the buffer: 0, 91, 35 or error.
  int readWhole(int64_t rec, const char* operation);
  // The row a whole-record read takes: its cells keep their room from read
  // to read (took() swaps them with the stored record's).
  detail::Row fetched;
  // fetchByRec()'s SQL, made again when the layout is resolved again or the
  // connection's table differs.
  std::string fetchSql, fetchTable;
  bool exists(int64_t rec);
};

namespace detail {

// The quoted SQL name of a field's column or an index ("F_NAME", "K_BYNAME").
std::string quoteName(std::string_view prefix, std::string_view label);
bool isTextField(const Field& f);
bool sameLabel(std::string_view a, std::string_view b);
std::string upperAscii(std::string_view s);
// The record layout's fingerprint ("NAME:S15;AMOUNT:D7.2;..."), kept in each file's notes.
std::string layoutOf(const RecordFile& file);

// The file leaves the thread's transaction (logout ... commit), as when it closes.
void leaveTransaction(RecordFile& file);
// Raises the sync a hold lowered, once its transaction has ended.
void endLoweredHold(RecordFile::Impl& im);
// The driver command FULLSCAN: a walk over the whole file under way or ended.
void setFullScan(RecordFile::Impl& im, bool on);
// The stored value of a protected field: blank, or its clear text sealed under
// the data set's key (`keyId`, found at the first value to seal). False, with
// `why`, when the seal failed.
bool sealedValue(RecordFile& file, const std::string& clearText, std::optional<std::string>& keyId, SqlValue& out,
                 std::string& why);

}  // namespace detail

// Fills a row of the record table from a stepped statement's columns:
// rec, ver, then the fields' (every field, or `projection`'s and then
// `unopened`'s). `integer(col)` and `bytes(col, field, cell)` read one
// column (text through detail::takeAtRest); an engine's Statement::row()
// calls this with its own readers.
template <class Integer, class Bytes>
inline void fillRow(detail::Row& row, const RecordFile::Impl& im, const detail::Projection& projection,
                    const detail::Projection& unopened, Integer integer, Bytes bytes) {
  row.rec = integer(0);
  row.ver = integer(1);
  row.cells.resize(im.numeric.size());
  auto readCell = [&](size_t i, int col) {
    detail::Cell& c = row.cells[i];
    c.isText = !im.numeric[i];
    if (c.isText)
      bytes(col, i, c);
    else
      c.i = integer(col);
  };
  if (projection.empty()) {
    for (size_t i = 0; i < im.numeric.size(); ++i) readCell(i, static_cast<int>(i) + 2);
  } else {
    for (size_t k = 0; k < projection.size(); ++k)
      readCell(static_cast<size_t>(projection[k]), static_cast<int>(k) + 2);
    for (size_t k = 0; k < unopened.size(); ++k)
      readCell(static_cast<size_t>(unopened[k]), static_cast<int>(projection.size() + k) + 2);
  }
}

// Positions: canonical bytes of an order, key values and record pointer.
// The values are given and taken as stored (keyValues()); a text is kept in
// a position as the program's text where that holds it whole, else as it is
// at rest.
namespace detail {
std::string encodePosition(int order, const std::vector<SqlValue>& values, int64_t rec);
void encodePositionInto(std::string& out, int order, const std::vector<SqlValue>& values, int64_t rec);
bool decodePosition(std::string_view bytes, int& order, std::vector<SqlValue>& values, int64_t& rec);
}  // namespace detail

struct View::Impl {
  const Key* order = nullptr;
  Filter filter;
  bool open = false;
  // The fields a read takes (setColumns and the order's key), empty: all;
  // `select` their SQL column list after rec and ver.
  std::vector<int> columns;          // setColumns' fields
  std::vector<int> unopenedColumns;  // setColumns' unopened fields
  detail::Projection projection;
  detail::Projection unopened;  // read after the projection's columns, not loaded
  std::string select;
  // What the projection was made of (project() makes it again only when they change).
  bool projected = false;
  const Key* projectedOrder = nullptr;
  std::vector<int> projectedFields, projectedUnopened;
  int firstBatch = 0;  // setReadAhead: the first batch's rows (0: the default)

  // The anchor: reads continue after (or before) it. None = at the start.
  bool hasAnchor = false;
  std::vector<SqlValue> anchor;  // values of the order's terms, rec last where the order has it
  size_t anchorCount = 0;        // terms compared (fewer than all after setAt)
  bool inclusive = false;

  // Read-ahead (more than one row only while the file's QUICKSCAN is on): rows
  // [aheadAt, aheadCount) of `rows` are still to be taken. The Row objects are
  // reused from batch to batch, and from one view of the file to the next.
  std::vector<detail::Row> rows;
  size_t aheadAt = 0, aheadCount = 0;
  bool aheadForward = true;
  uint64_t aheadGeneration = 0;
  uint64_t aheadMarksGeneration = 0;  // the marked file's generation then
  int batch = 0;

  // The SQL of the last read, kept while its shape stays the same.
  struct Shape {
    bool forward = true, hasAnchor = false, inclusive = false, marks = false;
    size_t anchorCount = 0;
    int limit = 0;
    bool operator==(const Shape&) const = default;
  };
  Shape lastShape;
  std::string lastSql;
  bool filterInSql = false;  // lastSql holds the filter's condition (its parameters are bound)
  size_t ranges = 1;         // the ranges lastSql reads, each with the filter's condition
  bool sqlValid = false;

  // Marks (setMarks): the other file, its pointer column and its condition;
  // `marksInSql`: lastSql reads them (into each Row's mark).
  RecordFile* marksOf = nullptr;
  std::string marksPointer, marksWhere;
  bool marksInSql = false;
  View::Mark currentMark = View::Mark::Unknown;

  // The record last read.
  bool hasCurrent = false;
  std::vector<SqlValue> currentValues;
  int64_t currentRec = 0;

  bool hasAhead() const { return aheadAt < aheadCount; }
  void dropAhead() {
    aheadAt = aheadCount = 0;
    batch = 0;
  }
};

}  // namespace tolve::data

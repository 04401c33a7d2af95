#pragma once
// The seam between the record files and the storage engines that keep them.
//
// What every engine shares lives above this seam (record_file_impl.h): the
// record buffer and the record as last read (what put() compares with), keys,
// positions and keyset orders, sealing and opening protected fields, change
// detection by the row's `ver`, the nesting of locks and streams, the read
// scopes. All of it speaks SQL of one small dialect (below) through a
// Connection and its Statements. What is an engine's own lies beneath: where
// a file lives and how it is opened, checked, created, rebuilt and removed
// (Engine); the connection, its statements and their values, its errors, its
// transactions and how long they wait, and how it learns of other stations'
// writes (Connection); and what the data set's stations share beyond one
// file: how a station is named and known alive, the turns between a walk's
// batches, how the data set is named, what its failure codes mean, whether
// its files are the data folder's, the text the program ends with when one
// cannot be opened (Engine). Nothing above this seam names an engine: the
// registry (engine_registry.cpp) is the one place that does, and the data
// settings choose through it (dataSetEngine()); what concerns one file asks
// the file's engine (engineOf()), whatever the setting says since. The SQLite engine (sqlite/) keeps each file as a
// database of its own in the data folder, and a backed file's (the
// comma-delimited driver's) records in a private mirror; the server engine
// (server/) keeps a data set's files as tables of one schema.
//
// The dialect the shared code writes: `SELECT ... FROM <table()> WHERE ...
// ORDER BY ... LIMIT n`, `INSERT`, `UPDATE`, `DELETE`; parameters `?N`, or
// bare `?` in a filter's condition (numbered on from the largest before it);
// row-value comparisons; the columns `rec` (the record pointer), `ver` (the
// row's write count) and one quoted column per field ("F_NAME"). Text
// compares as the program's keys do (case-insensitive through the one
// upper-case table, trailing spaces ignored). An engine whose text does not
// compare so orders and compares a text field by an expression
// (orderColumn(), orderParam()) and runs a filter's condition translated
// (condition()).
//
//   Statement* s = im.conn->statement("SELECT " + im.columnList + " FROM " + im.table() + " WHERE rec=?1");
//   s->bindInt(1, rec);
//   if (s->step() == Step::Row) s->row(row, im);
//   s->reset();
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/record_file.h"

namespace tolve::data::detail {

class Engine;
struct Row;
using Projection = std::vector<int>;

// How a statement's step ended: a row to read, the end, or a failure
// (Connection::fail() reports it).
enum class Step : uint8_t { Row, Done, Failed };

// One prepared statement of a connection. Parameters are 1-based, columns
// 0-based. Text is given and taken in the buffer's encoding (Windows-1252);
// the engine converts it at its edge where it keeps text otherwise.
class Statement {
 public:
  virtual ~Statement() = default;
  virtual void bindInt(int index, int64_t value) = 0;
  virtual void bindText(int index, std::string_view text) = 0;
  virtual void bindBlob(int index, std::string_view bytes) = 0;
  // As bindText and bindBlob without a copy: the bytes must stay alive and
  // unchanged until the statement's step has ended (a write's values, bound
  // for each column of a record).
  virtual void bindKeptText(int index, std::string_view text) = 0;
  virtual void bindKeptBlob(int index, std::string_view bytes) = 0;
  virtual void bindNull(int index) = 0;
  // Text as it is at rest (a key value read from a row), bound unconverted.
  virtual void bindStoredText(int index, std::string_view bytes) = 0;
  virtual Step step() = 0;
  // Ends the step under way: the statement is ready to step again.
  virtual void reset() = 0;
  virtual bool isNull(int column) = 0;
  virtual int64_t integer(int column) = 0;
  virtual void text(int column, std::string& out) = 0;
  // A row of the record table: rec, ver, then the fields' columns (all of
  // them, or `projection`'s and `unopened`'s, in that order).
  virtual void row(Row& out, const RecordFile::Impl& im, const Projection& projection = {},
                   const Projection& unopened = {}) = 0;
};

// The transaction controls a record file asks of its connection.
enum class Control : uint8_t {
  Begin,           // a read transaction: one snapshot for a scope's reads
  BeginImmediate,  // a write transaction holding the file against other stations' writes
  Commit,
  Rollback,
  Mark,  // a savepoint
  ReleaseMark,
  RollbackToMark,
  Count
};

// One open file's connection to its engine. Every call is pure but for a
// few whose default is right on any engine, each saying why.
class Connection {
 public:
  explicit Connection(RecordFile::Impl& im) : im_(im) {}
  virtual ~Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // -- Statements --
  // The statement of `sql` (prepared once and kept), unbound and ready to
  // step; nullptr when it cannot be prepared (the error is set).
  virtual Statement* statement(const std::string& sql) = 0;
  // Runs a statement that writes: committed at once unless a transaction is
  // open (under UnsyncedWrites without waiting for the disk); reset after.
  virtual Step write(Statement& s) = 0;
  // The last failure as the program's error code, set as the current error
  // for `operation` of the file.
  virtual int fail(const char* operation) = 0;
  // Rows changed by the last write; the record pointer the last add gave.
  virtual int64_t changes() = 0;
  virtual int64_t addedRec() = 0;
  // Ends every statement's step under way (before the connection's end).
  virtual void resetStatements() = 0;
  // The engine that opened it (the one that closes it, whatever the setting
  // says by then).
  virtual Engine& engine() const = 0;

  // -- Dialect --
  // The table of the file's records in SQL.
  virtual const std::string& table() const = 0;
  // The key expression: the column (or expression) a text field orders and
  // compares by as keys do (usually its own), and what a text parameter
  // compared with it becomes (usually itself: "?3").
  virtual std::string orderColumn(const Field& field) const = 0;
  virtual std::string orderParam(const Field& field, const std::string& param) const = 0;
  // A filter's condition (Filter::sql, written in the dialect above) as the
  // engine runs it; `exact`: it must take exactly the rows it names (the
  // filter has no predicate), else it may take more. "" when it cannot be
  // run so (a filter with a predicate then reads every row; without one the
  // read fails).
  virtual std::string condition(const std::string& sql, bool exact) const = 0;
  // What an INSERT ends with so that addedRec() can give the new record's
  // pointer ("" where the engine knows it without).
  virtual std::string returningRec() const = 0;
  // An exact integer sum of a column.
  virtual std::string sumOf(const std::string& column) const = 0;
  // Whether a CROSS JOIN gives its rows in the order of its left side's (a
  // nested loop over it): a page read from several ranges then takes only the
  // pointers from them and its columns once, by a join on the pointers.
  // Right on any engine: without that promise a page reads each range whole,
  // in the order it asks for, only less cheaply.
  virtual bool crossJoinKeepsOrder() const { return false; }
  // Whether a comparison of row values, (a,b)>(?,?), seeks its index on every
  // column: a page past an anchor whose terms all run one way is then one
  // range, not one per term. Right on any engine: without that promise the
  // ranges seek as well, only in a longer statement.
  virtual bool seeksRowValues() const { return false; }
  // The table of another open file's records as this connection's statements
  // may name it, reading there what `other` itself would read now: "" when
  // they cannot (files kept apart, or `other` holds writes not yet committed).
  // Right on any engine: without it a caller asks `other` itself.
  virtual std::string reachableTable(Connection& other) { return (void)other, std::string(); }

  // -- Transactions --
  virtual bool inTransaction() = 0;
  // The read scope's snapshot is wanted for one more statement only: where a
  // read transaction ends by a command of its own, that command may go with
  // the statement; the scope's later reads then take snapshots of their own.
  // Right on any engine: without it the scope's end ends the transaction.
  virtual void endReadWithNext() {}
  // True when done. BeginImmediate waits at most `waitMillis` for another
  // station holding the file.
  virtual bool control(Control c, int waitMillis = 0) = 0;
  // The write transaction is wanted for one more write only: where its
  // commit is a command of its own, the commit may go with that write, whose
  // success then ends the transaction committed (changes() -1 where the
  // write's answer was lost with the connection and the commit was found
  // done after all); its failure leaves the transaction open, as any failed
  // write does. Right on any engine: without it the commit that ends the
  // transaction is sent alone.
  virtual void commitWithNextWrite() {}
  // A hold lowered for an unsynced commit (lock() under UnsyncedWrites):
  // lowered before its transaction begins, raised when it has ended. Right
  // on any engine: false lowers nothing, so the commit is as durable as
  // every other.
  virtual bool lowerSync() { return false; }
  virtual void raiseSync() {}

  // -- Other stations --
  // A number that moves whenever the file was changed, by this connection or
  // another (0 when it cannot be had); `generation` counts this one's writes.
  virtual uint64_t changeCount(uint64_t generation) = 0;

  // -- Driver commands --
  // A walk over the whole file begins or ends (the driver command FULLSCAN):
  // a hint for the engine's cache. Right on any engine: ignored, every read
  // still gives what it asks.
  virtual void setFullScan(bool) {}

  // -- Copying from another file (RecordFile::attach, copyFrom) --
  virtual int attach(RecordFile& source) = 0;
  virtual void detach() = 0;
  virtual int copyFrom(RecordFile& source, const RecordFile::CopyColumns& plan, int64_t after, int64_t upTo,
                       int64_t& added) = 0;
  // Removes the records matching the attached file's (RecordFile::removeMatching).
  virtual int removeMatching(RecordFile& source, const RecordFile::CopyColumns& plan, int64_t after, int64_t upTo,
                             int64_t& removed) = 0;
  // The most source pointers one copyFrom() or removeMatching() should span
  // (RecordFile::setWriteStep); 0: any range as one statement. By default a
  // few milliseconds' work, so that a walk's batch ends close to its time.
  virtual int64_t setWriteStep() const { return 2048; }

  // -- Moving a data set between engines (copyRecords) --
  // What an INSERT naming rec and ver (then every field's column) needs after
  // its column list for the engine to take the given record pointer ("" where
  // it takes it as it is).
  virtual std::string givenPointer() const = 0;
  // The highest record pointer ever given (0: none), and no pointer up to
  // `highest` given anymore; false when that failed (the error is set).
  virtual int64_t pointersGiven() = 0;
  virtual bool skipPointers(int64_t highest) = 0;

  // -- The file's own notes (format, layout, keys, key check) --
  virtual std::string meta(const char* name) = 0;  // "" when none
  // Adds a note unless one of that name is there (inside the write's transaction, if any).
  virtual void addMeta(const char* name, const std::string& value) = 0;

 protected:
  RecordFile::Impl& im_;
};

// The parts every engine's copyFrom() and removeMatching() share: the
// target's constant columns in SQL (" AND t.<column>=?4...", "<column>,...",
// "?4,...") and the binding of a copy statement's range (?1, ?2), width (?3)
// and constants (?4 on; ?3 on in a removal, which has no width).
struct CopyConstants {
  std::string match, columns, params;
};
CopyConstants copyConstants(const RecordFile& target, const RecordFile::CopyColumns& plan);
void bindCopy(Statement& s, const RecordFile::CopyColumns& plan, int64_t after, int64_t upTo);

// Another data file of the data set, as the key guard looks at it.
class FileNotes {
 public:
  virtual ~FileNotes() = default;
  virtual std::string meta(const char* name) = 0;  // "" when none
  virtual bool holdsSealed() = 0;                  // a text column holds a sealed value
};

// A turn a station holds on a file (write_turn.h), given back when it goes.
class Turn {
 public:
  virtual ~Turn() = default;
};

// What a failure code of an engine (the current error's fileCode(), with
// error 90) means beyond its text.
enum class Fault : uint8_t {
  Other,
  DiskFull,        // the disk (or the server's) is full: nothing was written
  ConnectionLost,  // the connection to the data went: the next operation connects again
};

// Where a record file lives and how it is opened, made, rebuilt and removed;
// and what the data set's stations share through it. Every call is pure: an
// engine says each of these things its own way.
//
//   Engine& engine = dataSetEngine();   // as the data settings choose
//   if (!engine.stationAlive(holder)) ...   // the claim holds nothing
class Engine {
 public:
  virtual ~Engine() = default;
  // Sets the file's connection (RecordFile::Impl::conn) or returns the error.
  virtual int open(RecordFile& file, int mode) = 0;
  // Files about to be opened one after another, none open yet
  // (data::OpeningTogether): an engine whose opening checks each file in an
  // exchange of its own may check them all now, in one, and let each open()
  // take what was found, until dropLookAhead(). By default nothing.
  virtual void lookAhead(const std::vector<RecordFile*>& files) { (void)files; }
  virtual void dropLookAhead() {}
  virtual int create(RecordFile& file) = 0;
  virtual int build(RecordFile& file) = 0;  // the file open or openable
  virtual int remove(RecordFile& file) = 0;
  // Ends the open connection, with no transaction left open; it may be kept
  // for the next open() when `mayKeep`.
  virtual void close(RecordFile& file, bool mayKeep) = 0;
  // The file object is going: what the engine keeps of it goes too.
  virtual void forget(RecordFile::Impl& im) = 0;
  // Every data file of the data set, read only; `visit` returns false to stop.
  virtual void eachFile(const std::function<bool(const std::string& name, FileNotes& notes)>& visit) = 0;

  // -- The data set --
  // The data set as messages name it ("the data folder /srv/books"); the same
  // text for the same data set, another for another (the key guard keeps
  // what it checked by it).
  virtual std::string dataSetPlace() = 0;
  // What the engine's failure code (the current error's fileCode()) means.
  virtual Fault faultOf(std::string_view fileCode) const = 0;
  // Whether the data set's record files are files of the data folder, each
  // at its path (RecordFile::path()), their locks the folder's file system's;
  // false where they live elsewhere (a server's tables), out of the folder's
  // reach.
  virtual bool keepsFilesInFolder() const = 0;
  // The text the program ends with when a file of the data set cannot be
  // opened (FatalStop), naming what failed as the user knows it ("Disk Error").
  virtual std::string_view haltText() const = 0;

  // -- Stations (record_file.h: stationName(), stationAlive()) --
  // A name of this station that every other station of the data set can ask
  // after, and whether the station of a name is still there: false only
  // when it has surely ended (killed, its machine gone), so that a claim it
  // held holds nothing.
  virtual std::string stationName() = 0;
  virtual bool stationAlive(std::string_view name) = 0;

  // -- Turns between a walk's batches (write_turn.h) --
  // This station's turn on `file`, held until the Turn goes; nullptr when it
  // was not had: `busy` when another station kept the file past the lock
  // wait, else (the turns cannot be kept) the turn holds nothing.
  virtual std::unique_ptr<Turn> takeTurn(const RecordFile& file, bool& busy) = 0;
  // Returns once no other station holds a turn on `file`, or after `most`.
  virtual void letWaitingIn(const RecordFile& file, std::chrono::milliseconds most) = 0;
};

// ---- The registry (engine_registry.cpp: the one place an engine is named) ----
// The data set's engine as the data settings choose it: the server's where
// serverConnection() names one, else the data folder's files.
Engine& dataSetEngine();
// The engine of a backed file's mirror (RecordFile::Backing).
Engine& mirrorEngine();
// Every engine (for what is asked of each: what a failure code means).
const std::vector<Engine*>& engines();

// The engine of a file: its backing's mirror, else the one its open
// connection came from, else the data set's.
Engine& engineOf(const RecordFile& file);

}  // namespace tolve::data::detail

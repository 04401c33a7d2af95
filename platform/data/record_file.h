#pragma once
// Record files: each data file is one SQLite database in the data folder, named
// by its storage name ("MAIL.TPS"). A RecordFile is one such file with its
// record buffer; the dictionary declares each file as a subclass:
//
//   class MailFile : public tolve::data::RecordFile {
//    public:
//     MailFile() : RecordFile("MAIL", "MAI") {}
//     StringVariable& FirstName = field("FIRSTNAME", StringVariable{15});
//     StringVariable& AccountNumber = field("ACCOUNTNUMBER", StringVariable{20}, Protected);
//     MemoVariable& Notes3 = memo("NOTES3", MemoVariable{1000});
//     BlobVariable& Letters = blob("LETTERS", BlobVariable{});
//     Key& KeyFirstName = key("KEYFIRSTNAME", {FirstName}, Dup);
//     Key& KeyAccount = key("KEYACCOUNT", {Descending(AccountNumber)}, Dup | Optional);
//   };
//
// Each field is declared once, as a member initialiser: the file keeps the
// variable and the member names it; the record order is the declaration order.
// Keys are declared the same way after their fields (they are resolved against
// the fields at first use). A field may also be registered on a variable kept
// elsewhere (`field("EXTRA", Extra)` in a constructor), after those declared
// before it. Labels are case-insensitive and may be looked up with or without
// the prefix ("MAI:FirstName", "FIRSTNAME").
//
// Storage (one table "rec"): the record pointer is `rec INTEGER PRIMARY KEY
// AUTOINCREMENT` (never reused, also after empty()); one column per field,
// memos and blobs in the row; `ver` counts the writes of the row (change
// detection for watch()). Text and memos are stored as UTF-8 (the buffer's
// Windows-1252 converted whole, text::appendStoredText), text without
// trailing spaces in the collation "TOLVE" (text::compareStoredNoCase: the
// program's key order, accented letters with their base letter, case and
// trailing spaces ignored; also built
// as an SQLite extension for other tools, sqlite/collation/); DECIMAL as its scaled
// integer units; LONG/SHORT/BYTE as integers; blobs as they are.
// Each key is an index in key order ending in `rec` (duplicates in file order);
// a unique key is a UNIQUE index (error 40, nothing written); an optional key is
// a partial index without the records whose components are all blank or zero.
// Protected fields are stored sealed (os::sealSecret) and always held in clear
// in the buffer; they cannot be key components. A blank value is stored blank;
// a clear value stored before the field was protected is read as it is and
// sealed at its next write; a value that does not open leaves the field blank
// and the read returns 91 (the rest of the record is read); a failed seal
// writes nothing (92). A view may take a protected field unopened (a list's
// rows keep their secrets so and open only the highlighted row's): the
// buffer's field is then left as it was, as for a field a read does not take.
//
// A table "meta" holds the format, the record layout and the keys' definition:
// open() gives 47 for a file that is not a database, not ours, or of another
// record layout (nothing is written to it), 46 when the keys differ from the
// declaration or an index is missing; build() then remakes the indexes. A
// file of an earlier format is converted at its first opening: the second
// (keys sorting each character as itself) has its indexes made again in the
// present order, in one transaction; the first (its text at rest in
// Windows-1252) its text as well, a copy of it kept beside
// ("MAIL.TPS.format1"); a conversion that cannot be done leaves it as it
// was, and open() says why. A text another tool stored with characters the
// program cannot hold reads with their nearest letters (text.h); a read in
// key order goes on from the value as stored.
//
// Change detection: watch() arms the next read; put() and erase() of that record
// then succeed only when its `ver` is unchanged (else 89, nothing written), and
// the station's own writes keep it armed.
//
// Reading in an order goes through a keyset cursor (view.h: row-value comparisons with
// LIMIT), so a page costs the same on ten records or ten million. A position is
// canonical bytes (order, key values, record pointer), at most 512 bytes; it may
// be kept in a STRING(512) (trailing space padding is ignored).
//
// On a server (useServer below) each record file is instead a table of the
// data set's schema (server/server_engine.h): all of the above holds there
// too, through the same calls and codes, but for what is SQLite's own (the
// file on disk and its modes, WAL and syncs, the first format, connections
// kept after closing, indexes kept beside the keys). A record pointer that a
// transaction rolled back took is not given again there: pointers may leave
// gaps, never come back.
//
// A file kept in another format (the comma-delimited driver, delimited_file.h)
// is a subclass with a Backing: its records are mirrored in a private
// in-memory table of the same layout, so everything above works on it too.
//
// A record file, its buffer and its views are used by one thread at a time
// (another thread is another station: its own RecordFile object).
//
// Every operation returning int returns the error code (0 = success) and sets
// the current error (error.h).
#include <concepts>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/data/error.h"
#include "platform/values/variable.h"

namespace tolve::data {

class RecordFile;
class View;
namespace detail {
class Statement;
}

// ---- The data folder --------------------------------------------------------

// Folder of the data files; empty (the default) = the current directory.
void setDataFolder(std::string folder);
const std::string& dataFolder();
// The data folder as an absolute path, for messages (the current directory when none is set).
std::string dataFolderPath();

// ---- The server ---------------------------------------------------------------

// Where the data set's record files live: "" (the default) = the SQLite files
// of the data folder; else a libpq connection string or "service=<name>"
// naming a PostgreSQL server, each record file a table of `schema` (made when
// missing). What is not a record file (settings, pictures, the web cart's
// order form) stays in the data folder. 0 when the server answered and the
// files are now there; else an error code (nothing changed), and
// serverError() names the host and the reason. A password in `connection` is
// refused (it belongs in the password file or the service file); a remote
// host without sslmode is reached with sslmode=verify-full. useServer("")
// goes back to the data folder's files.
//
//   if (data::useServer("service=tolve", "office") != 0) fail(data::serverError());
int useServer(const std::string& connection, const std::string& schema = "tolve");
const std::string& serverConnection();  // "" on SQLite files
const std::string& serverSchema();
std::string serverError();  // the last useServer()'s or lost connection's reason, "" when none

// This station by a name no later station takes, and whether the station a
// name stands for is still running: what a station holds for itself in a
// record names it, so that what a dead station held holds nothing. On the
// data folder's files a station is a process of this machine (os/station.h);
// on a server it is a session of the server, ended with the station (killed,
// its machine or cable gone) even where no other station can see its machine.
//
//   CLAIMS.Station = data::stationName();
//   if (!data::stationAlive(text::trimRight(CLAIMS.Station.value()))) ...   // take it over
std::string stationName();
bool stationAlive(std::string_view name);

// A closed file keeps its connection for its next opening; this closes every
// such connection of the process, so the next opening makes a new one (for
// code that changes how SQLite reaches the disk, such as a test's file layer).
void closeKeptConnections();

// ---- Declarations -----------------------------------------------------------

enum FieldAttr : unsigned { Plain = 0, Protected = 1 };

enum class FieldKind { Field, Memo, Blob };

struct Field {
  std::string label;  // as declared, without prefix ("FIRSTNAME")
  Variable* variable = nullptr;
  FieldKind kind = FieldKind::Field;
  bool isProtected = false;
  int index = 0;  // place in the record, 0-based
};

enum KeyAttr : unsigned { Dup = 0, Unique = 1, Optional = 2, Primary = 4 | 1 };
constexpr KeyAttr operator|(KeyAttr a, KeyAttr b) { return KeyAttr(unsigned(a) | unsigned(b)); }

struct KeyComponent {
  KeyComponent(Variable& v) : variable(&v) {}  // implicit on purpose: a field, ascending
  KeyComponent(Variable& v, bool desc) : variable(&v), descending(desc) {}
  Variable* variable;
  bool descending = false;
};
inline KeyComponent Descending(Variable& v) { return KeyComponent(v, true); }

class Key {
 public:
  const std::string& label() const { return label_; }
  const std::vector<KeyComponent>& components() const { return components_; }
  bool isUnique() const { return attrs_ & Unique; }
  bool isOptional() const { return attrs_ & Optional; }
  bool isPrimary() const { return (attrs_ & Primary) == Primary; }
  int number() const { return number_; }  // 1-based, in declaration order
  RecordFile& file() const { return *file_; }
  // Places of the components' fields in the record (resolved at first use).
  const std::vector<int>& fieldIndexes() const { return fieldIndex_; }

 private:
  friend class RecordFile;
  Key(RecordFile* file, std::string label, std::vector<KeyComponent> components, KeyAttr attrs, int number)
      : file_(file), label_(std::move(label)), components_(std::move(components)), attrs_(attrs), number_(number) {}
  RecordFile* file_;
  std::string label_;
  std::vector<KeyComponent> components_;
  KeyAttr attrs_;
  int number_;
  std::vector<int> fieldIndex_;  // resolved at first use
};

// ---- Filters ----------------------------------------------------------------

// A value bound into a filter's SQL condition (never pasted into the SQL).
using SqlValue = std::variant<std::monostate, int64_t, std::string>;

// A view's filter: `predicate` is evaluated on the record buffer after each
// read (false = skip the record). `sql`, optional, is a condition that narrows
// the rows in SQL for speed; it must be implied by the predicate. It may name
// columns only through RecordFile::column() and values only as "?" bound from
// `params` in order.
struct Filter {
  std::function<bool()> predicate;
  std::string sql;
  std::vector<SqlValue> params;
  // The most records the SQL can take, when it names them (a set of
  // pointers); 0: not known. A quick scan reads such a set in few batches,
  // which the file must otherwise gather and sort again for each.
  size_t setSize = 0;
  // The SQL takes exactly the records the predicate takes (the predicate
  // only repeats it over the buffer): a statement over the whole set
  // (RecordFile::putWhere) may choose them by the SQL alone.
  bool sqlExact = false;
  explicit operator bool() const { return predicate || !sql.empty(); }
};

// ---- Secrets kept for later ------------------------------------------------

// A protected field's value of a record read, kept to be put back into the
// field later (RecordFile::keepSecret, restoreSecret): as the file stores it,
// unopened, when the read took it so (View::setColumns' `unopened`), until
// it is first put back; else its clear value. It never yields its text: only
// its file puts it into its field. A list keeps one per row and opens only
// the highlighted rows'.
class KeptSecret {
 private:
  friend class RecordFile;
  int field_ = -1;       // the field's place in the record; -1: nothing kept
  bool stored_ = false;  // `text_` is the stored form (else the clear value)
  std::string text_;
};

// ---- Open modes -------------------------------------------------------------

// The runtime's access-mode byte: low nibble 0 read-only, 1 write-only, 2
// read/write; high nibble 10h deny all, 20h deny write, 40h deny none. Stations
// always share the file; only read-only is enforced.
constexpr int kReadWriteDenyNone = 0x42;

// ---- The record file --------------------------------------------------------

struct FileOptions {
  bool createIfMissing = true;  // the file-opening service may create it
  bool reuseSpace = false;      // informational: SQLite reuses deleted space anyway
};

class RecordFile {
 public:
  using Options = FileOptions;

  // storageName defaults to label + ".TPS".
  RecordFile(std::string label, std::string prefix, Options options = Options(), std::string storageName = {});
  RecordFile(std::string label, std::string prefix, std::string storageName)
      : RecordFile(std::move(label), std::move(prefix), Options(), std::move(storageName)) {}
  virtual ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // -- Declaration (the dictionary's constructor) --
  // A field on a variable the file keeps: the member initialiser's form.
  template <class V>
  requires(std::derived_from<V, Variable> && !std::is_reference_v<V>) V& field(std::string label, V&& variable,
                                                                               FieldAttr attr = Plain) {
    V& kept = keep(std::forward<V>(variable));
    field(std::move(label), kept, attr);
    return kept;
  }
  MemoVariable& memo(std::string label, MemoVariable&& variable, FieldAttr attr = Plain);
  BlobVariable& blob(std::string label, BlobVariable&& variable);
  // A field on a variable kept by the caller.
  Field& field(std::string label, Variable& variable, FieldAttr attr = Plain);
  Field& memo(std::string label, MemoVariable& variable, FieldAttr attr = Plain);
  Field& blob(std::string label, BlobVariable& variable);
  Key& key(std::string label, std::initializer_list<KeyComponent> components, KeyAttr attrs = Dup);
  // An index the program keeps for a filter its lists use, beside the keys:
  // the records whose `condition` holds (SQL over the file's columns with
  // constants only, no parameters), in each of `orders`. A view whose filter's
  // SQL is keptCondition(name) reads through it, so a list of the few records
  // passing it costs the same in a small file or a large one. Made when the
  // file is opened for writing without it, so files made before gain it; it
  // is no key: the record layout and its keys stay as they are.
  //   CHECKS.keepIndex("UNPOSTED", CHECKS.column(CHECKS.Done) + " <> 'Y'", {&CHECKS.KeyFirstName});
  //   filter.sql = CHECKS.keptCondition("UNPOSTED");
  void keepIndex(std::string name, std::string condition, std::vector<const Key*> orders);
  const std::string& keptCondition(std::string_view name) const;  // std::logic_error when none is kept
  // An order the program reads the file in beside its keys (a report's order
  // on fields no key holds together): a view takes it as it takes a key. Its
  // index is kept as keepIndex's are, so files made before gain it; it is no
  // key: the record layout and its keys stay as they are, keys() does not
  // list it and a file's own reads (set, next) never use it.
  //   data::Key& OrderLastFirst = order("LASTFIRST", {LastName, FirstName});
  Key& order(std::string label, std::initializer_list<KeyComponent> components);

  // -- Description --
  const std::string& label() const { return label_; }
  const std::string& prefix() const { return prefix_; }            // "MAI"
  const std::string& storageName() const { return storageName_; }  // "MAIL.TPS"
  std::string path() const;                                        // data folder + storage name
  const Options& options() const { return options_; }
  const std::deque<Field>& fields() const { return fields_; }  // fields, memos and blobs in record order
  std::vector<Key*> keys() const;
  // "MAI:FirstName", "FirstName" (case-insensitive); nullptr when unknown.
  Field* findField(std::string_view label);
  Key* findKey(std::string_view label);
  Field* fieldOf(const Variable& variable);
  // The quoted SQL column of a field, for Filter::sql.
  std::string column(const Variable& variable) const;
  // True when the buffer's record, as last read, holds a sealed value in this
  // protected field that would not open (the field then reads blank; a write
  // keeps the stored value unless a new one was entered).
  bool secretUnreadable(const Variable& variable) const;
  // A protected field's value of the record last read, kept in `out` (its
  // room reused): as stored when the read took it unopened, else the clear
  // value the field holds. std::logic_error for a field that is not protected.
  void keepSecret(const Variable& field, KeptSecret& out) const;
  // Puts a kept value back into its field: the clear value (a sealed one is
  // opened now, once: `kept` then holds what it opened to; a blank one blanks
  // the field). 91 when it does not open: the field is then blank, never the
  // sealed text. The rest of the buffer and the record read are untouched.
  // std::logic_error when `kept` is another field's or empty.
  //   MAIL.keepSecret(MAIL.AccountNumber, row.account);   // after each row read
  //   MAIL.restoreSecret(MAIL.AccountNumber, row.account);  // the row chosen
  int restoreSecret(Variable& field, KeptSecret& kept);

  // -- Opening --
  int open(int mode = kReadWriteDenyNone);  // 2 missing, 47 foreign/other layout, 46 keys differ, 52 already open
  int create();                             // makes an empty file where none is (an existing file is
                                            // left as it is, 0); leaves it closed
  // Closed, the file keeps its SQLite connection (no transaction, no lock)
  // for the next open(), which takes it back only while the file on disk is
  // the same and checks it again after another station's writes.
  int close();
  bool isOpen() const;
  int build();  // rebuilds the keys (indexes); the file must be open or openable
  // Driver commands: "QUICKSCAN=on"/"QUICKSCAN=off" (read-ahead while paging),
  // "FULLSCAN=on"/"FULLSCAN=off" (a walk through the file under way: its
  // pages pass through a small cache instead of filling the large one),
  // "Recover=10" (accepted; SQLite recovers by itself). Returns the reply.
  std::string send(std::string_view command);
  int remove();  // deletes the file (closed)

  // -- The record buffer --
  void clear();                                       // blanks and zeros, memos and blobs emptied
  int64_t recordPointer() const { return current_; }  // pointer of the record last read or added; 0 none
  int64_t records();                                  // number of records (0 on error)
  // The `ver` of the record last read (0 before any), as the read found it:
  // it changes whenever the record is written. A file kept by a backing
  // (delimited_file.h) gives a hash of the record's line, so an equal version
  // at another place is the same line.
  int64_t recordVersion() const;
  // A number that differs whenever the file was changed since it was last
  // asked, by this station or another (0 when closed): what was derived from
  // the file's records may be kept while it stays the same.
  uint64_t changeCount();

  // Fields with the values they must hold, for the lookups below.
  using FieldValues = std::vector<std::pair<const Variable*, SqlValue>>;
  // Which of `values` the integer field `field` holds among the records whose
  // `where` fields hold theirs: ascending, once each. One query, prepared once
  // per number of values; the buffer and the cursor are untouched.
  //   TAGS.valuesAmong(TAGS.Ptr, {{&TAGS.Tbl, int64_t{1}}}, {4, 9, 12}, found);  // {9}: only 9 is there
  int valuesAmong(const Variable& field, const FieldValues& where, const std::vector<int64_t>& values,
                  std::vector<int64_t>& found);
  // Whether any record's `where` fields hold their values (one index probe).
  int anyRecord(const FieldValues& where, bool& found);
  // How many records' `where` fields hold their values (one query, through
  // an index that begins with those fields where there is one).
  int countRecords(const FieldValues& where, int64_t& count);
  // Deletes every record whose `where` fields hold their values, in one
  // statement (committed at once unless a transaction is open); `removed`
  // counts them. The buffer's record is no longer the current one.
  //   TAGS.removeWhere({{&TAGS.Usr, int64_t{0}}, {&TAGS.Tbl, int64_t{1}}}, removed);  // set 1 emptied
  int removeWhere(const FieldValues& where, int64_t& removed);
  // The integer field `field` of the records whose `where` fields (the first
  // components of `key`) hold their values, in the key's order: at most
  // `limit` of them, read in one query through the key's index; the buffer
  // and the cursor are untouched.
  //   TAGS.valuesInKeyOrder(TAGS.PtrKey, TAGS.Ptr, {{&TAGS.Usr, int64_t{0}}, {&TAGS.Tbl, int64_t{1}}}, 100, found);
  int valuesInKeyOrder(const Key& key, const Variable& field, const FieldValues& where, size_t limit,
                       std::vector<int64_t>& found);

  // -- Reading --
  int get(const Key& key);               // first record whose key equals the buffer's values (35)
  int getByPointer(int64_t pointer);     // (35)
  int reget(std::string_view position);  // the record of a position (35 when gone)
  void watch();                          // the next read is watched: put/erase then fail with 89 when
                                         // another station changed the record in between

  // Sequential reading over the whole file (the file's own cursor).
  int setKeyOrder(const Key& key);        // at the start of the key's order
  int setKeyOrderAt(const Key& key);      // at the buffer's key values (next: first >=, previous: last <=)
  int setRecordOrder();                   // record-pointer order, at the start
  int setRecordOrderAt(int64_t pointer);  // record order at a pointer (inclusive both ways)
  int reset(std::string_view position);   // inclusive both ways; continues from the neighbour when gone
  int resetKey(const Key& key, std::string_view position);
  int next();  // 33 past the end
  int previous();
  int skip(int count);  // moves without reading (negative: backward)

  std::string position() const;                // of the current record in the cursor's order
  std::string position(const Key& key) const;  // of the buffer's record in a key's order
  std::string recordPosition() const;          // of the buffer's record in record order

  // -- Writing --
  int add();  // new record from the buffer; sets recordPointer()
  // Rewrites the current record (89 when watched and changed). Only the fields
  // whose value differs from the record as this station last read or wrote it
  // are written (a protected field stored in the clear from before counts as
  // changed; one that would not open is kept while the buffer leaves it blank);
  // every put raises the record's version, also one that changed nothing.
  int put();
  int erase();  // deletes the current record (89 when watched and changed)
  // Writes the buffer's values of `fields` to every record a view in
  // `order` (nullptr: record order; an optional key leaves out its blank
  // records) under `filter` reads, in one statement (committed at once
  // unless a transaction is open); `changed` counts them. The filter's SQL
  // alone chooses them: one with a predicate must be sqlExact. Each record's
  // version moves as a put() of it would move it, so another station's
  // watch sees the write. 80 (nothing written) for a filter the SQL cannot
  // choose by itself, a protected field (sealed record by record) or a file
  // kept in another format. The buffer's record is no longer the current one.
  //   MAIL.FromWhat = "";
  //   MAIL.putWhere({&MAIL.FromWhat}, nullptr, marked, changed);
  int putWhere(const std::vector<const Variable*>& fields, const Key* order, const Filter& filter, int64_t& changed);
  int empty();  // deletes every record (pointers still never reused)

  // Locks and stream writing: lock() begins holding the file against other
  // stations' writes (32 after `seconds`); stream() gathers the following writes
  // into one transaction; unlock() and flush() commit them. What is read while
  // the file is held no other station can change before unlock(). A lock
  // taken under UnsyncedWrites commits at unlock() without waiting for the disk.
  int lock(int seconds);
  int unlock();
  int stream();
  int flush();
  // The hold (lock() or stream(), not inside another hold or the thread's
  // transaction) is wanted for one more write only: where the engine can,
  // its commit goes with that write (a server: one round trip, not two).
  // The write's success commits the hold, and unlock() or flush() then
  // finds nothing to commit; its failure leaves the hold open, as ever. That
  // write's count of records may be -1: not known, its answer lost with the
  // connection after the commit was done.
  //   TAGS.stream(); ...; TAGS.flushWithNextWrite(); TAGS.copyFrom(plan, 0, last, added); TAGS.flush();
  void flushWithNextWrite();

  // -- Progress measures --
  // Both in one measure, the record's size in the program's record layout
  // (recordSize(): STRING(n) n bytes, DECIMAL(d,p) d/2+1, LONG 4, SHORT 2,
  // BYTE 1; memos and blobs lie beside the record), so that the bytes read add
  // up to the total: fileSizeBytes() = records() x recordSize(), the size of the
  // file's records before the first read; lastRecordBytes() = recordSize() after
  // a read, 0 before any.
  int64_t fileSizeBytes();
  int64_t lastRecordBytes() const { return lastRecordBytes_; }
  int64_t recordSize() const;

  // -- Copying from another file --
  // The highest record pointer of the file (0 when empty or on error).
  int64_t lastPointer();
  // Reading another file inside this file's statements, read-only (no lock
  // of it is ever taken for writing): copyFrom() then reads it. Outside a
  // transaction only; 0 or an error (the caller then reads the other way).
  int attach(RecordFile& source);
  void detach();
  // One step of a bulk copy from the attached file: for each of its records
  // whose pointer lies in (after, upTo], the record of this file whose
  // `pointer` field holds that pointer and whose `constants` hold their
  // values takes `copied` = the source's `from` text, cut to copied's width;
  // where there is none, one is added (`added` counts them). Nothing else of
  // either file is read or written.
  //   TAGS.copyFrom({.pointer = &TAGS.Ptr, .constants = {{&TAGS.Tbl, int64_t{1}}},
  //                  .copied = &TAGS.Val, .from = &MAIL.FirstName}, 0, 5000, added);
  struct CopyColumns {
    const Variable* pointer = nullptr;
    FieldValues constants;
    const Variable* copied = nullptr;
    const Variable* from = nullptr;
    // false: known to hold no such record, only adds; one there after all,
    // where a unique key holds them, fails the step with kDuplicateKey and
    // nothing of the step is written.
    bool updates = true;
  };
  int copyFrom(const CopyColumns& plan, int64_t after, int64_t upTo, int64_t& added);
  // The reverse step: for each record of the attached file whose pointer lies
  // in (after, upTo], the record of this file whose `pointer` field holds it
  // and whose `constants` hold their values is removed (`removed` counts
  // them); `copied` and `from` are not used. Nothing else is read or written.
  //   TAGS.removeMatching({.pointer = &TAGS.Ptr, .constants = {{&TAGS.Tbl, int64_t{1}}}}, 0, 5000, removed);
  int removeMatching(const CopyColumns& plan, int64_t after, int64_t upTo, int64_t& removed);
  // How many of the attached file's pointers one step of copyFrom() or
  // removeMatching() should span: a walk over a file that a statement holds
  // whole while it runs (a data folder's) steps so that each step stays
  // within its batch's time; 0 where a step costs a round trip to a server,
  // which weighs more than the hold: the whole range is one statement.
  int64_t setWriteStep() const;

  // The driver's internals (record_file_impl.h).
  struct Impl;
  Impl& impl() const { return *impl_; }
  // A file kept in another format than a database of its own (delimited_file.h).
  struct Backing;

 protected:
  // Declares the file as kept by `backing` (the subclass's constructor).
  void setBacking(std::unique_ptr<Backing> backing);

 private:
  friend class View;
  // copyFrom() (adds) or removeMatching().
  int setWrite(const CopyColumns& plan, int64_t after, int64_t upTo, int64_t& count, bool adds);
  // Runs `s` (bound), one statement written over a set of records
  // (putWhere(), removeWhere()): `count` the records it wrote, the file's
  // reads begun anew.
  int writeSet(detail::Statement& s, const char* operation, int64_t& count);
  template <class V>
  V& keep(V&& variable) {
    auto owned = std::make_unique<V>(std::forward<V>(variable));
    V& kept = *owned;
    kept_.push_back(std::move(owned));
    return kept;
  }

  std::unique_ptr<Impl> impl_;
  std::string label_, prefix_, storageName_;
  Options options_;
  std::deque<Field> fields_;
  std::vector<std::unique_ptr<Variable>> kept_;  // the variables of fields declared as members
  std::vector<std::unique_ptr<Key>> keys_;
  std::vector<std::unique_ptr<Key>> orders_;  // numbered after the keys
  struct KeptIndex {
    std::string name, condition;
    std::vector<const Key*> orders;
  };
  std::vector<KeptIndex> keptIndexes_;
  friend std::vector<std::string> keptIndexSql(RecordFile& file);
  int64_t current_ = 0;
  int64_t lastRecordBytes_ = 0;
  RecordFile* attached_ = nullptr;
};

// ---- Files opened together ------------------------------------------------------

// Files about to be opened one after another (a window's): while it lasts,
// each file not open yet has been checked ahead, all in one exchange with a
// data server (its table, notes and indexes), and its next open() takes what
// was found instead of asking again. On the data folder's files, and for a
// file opened later or again, an open is as ever.
//
//   const data::OpeningTogether together({&MAIL, &TAGS, &PLF});
//   MAIL.open();   // checked in the exchange above
class OpeningTogether {
 public:
  explicit OpeningTogether(const std::vector<RecordFile*>& files);
  ~OpeningTogether();
  OpeningTogether(const OpeningTogether&) = delete;
  OpeningTogether& operator=(const OpeningTogether&) = delete;
};

// ---- Moving a data set ---------------------------------------------------------

// Copies every record of `source` into `target`, of the same record layout
// (the same declaration), as stored: record pointers, versions and protected
// values sealed as they are (nothing opened or sealed again), and the file's
// key check; the target gives no pointer the source ever gave. The files may
// be kept by different engines: an open file stays with the engine that
// opened it, so one is opened from the data folder, the other after
// useServer(). `target` must be open for writing and empty; the copy is one
// transaction of it, all or nothing. 0, or the error (47 another layout, 80
// the target not empty, 32 another station holds it).
//
//   data::useServer("");        MailFile from;  from.open(kReadOnly);
//   data::useServer(conn, "office");  MailFile to;  to.create();  to.open();
//   if (data::copyRecords(from, to) == 0 && to.records() == from.records()) ...
int copyRecords(RecordFile& source, RecordFile& target);

// ---- Read transactions ------------------------------------------------------

// The reads of a scope in one read transaction of each file: one snapshot,
// and the file's locks taken once instead of at every statement. A list's
// page fill reads so; what other stations wrote shows at the next scope.
// Nothing is held for writing: a write, lock() or logout() of the file ends
// the read transaction first. A file already in a transaction (or closed, or
// none: nullptr) is left as it is.
//
//   {
//     ReadTransaction reading({&MAIL, &TagFile_});
//     for (int i = 0; i < rows && view.next() == 0; ++i) show();
//   }
class ReadTransaction {
 public:
  explicit ReadTransaction(std::initializer_list<RecordFile*> files);
  ~ReadTransaction();
  ReadTransaction(const ReadTransaction&) = delete;
  ReadTransaction& operator=(const ReadTransaction&) = delete;

  // The scope's next statement is the last that needs its snapshot (a page
  // read by one statement, its tags with it): on the server the read's end
  // then goes in that statement's exchange instead of one of its own. Reads
  // after it are still right, each in a snapshot of its own.
  void endWithNextRead();

 private:
  std::vector<RecordFile*> files_, begun_;
};

// ---- Writes that wait for no disk ---------------------------------------------

// Within its scope, the file's writes outside a transaction commit without
// waiting for the disk (WAL with synchronous NORMAL, for those commits only):
// other stations see them at once and a crash of the program keeps them, but
// a power failure may take them until the file's next synced commit, by this
// station or another, which makes every earlier commit durable with it. For
// what the user has not saved yet, such as the record an auto-numbered form
// adds to hold its number; the save that follows is synced like every other
// write. So does a lock() taken within the scope at its unlock(). A write
// inside any other transaction (logout, stream, a lock taken before the
// scope) is committed by it, synced; a file kept in another format writes as
// its driver does.
//
//   {
//     data::UnsyncedWrites holding(ORDERS);
//     ORDERS.lock(2);  // the highest number read and the add, as one
//     ...
//     ORDERS.add();  // numbered, seen by every station, not yet on disk
//     ORDERS.unlock();
//   }
//   ORDERS.put();    // on disk, with the add
class UnsyncedWrites {
 public:
  explicit UnsyncedWrites(RecordFile& file);
  ~UnsyncedWrites();
  UnsyncedWrites(const UnsyncedWrites&) = delete;
  UnsyncedWrites& operator=(const UnsyncedWrites&) = delete;

 private:
  RecordFile::Impl& impl_;
  bool was_;
};

// ---- Transactions -----------------------------------------------------------

// Begins a transaction over the files (each BEGIN IMMEDIATE), waiting at most
// `seconds` for another station; on failure nothing is held (32 when another
// station held a file, 56 when a transaction is already active on this thread).
int logout(int seconds, std::initializer_list<RecordFile*> files);
int logout(int seconds, const std::vector<RecordFile*>& files);
// As logout(), but its commit waits for no disk (as a write under
// UnsyncedWrites): other stations see it at once, a crash of the program
// keeps it, a power failure may take it until the file's next synced commit.
// For what only other running stations need to see (a run's claims, which
// hold nothing once their station has ended).
int logoutUnsynced(int seconds, std::initializer_list<RecordFile*> files);
int commit();    // 57 when none is active
int rollback();  // 57 when none is active
// A mark in the thread's transaction: rollbackToMark() undoes the writes made
// after the last mark and keeps the transaction with those before it (57 when
// none is active).
int markTransaction();
int rollbackToMark();
bool inTransaction();

}  // namespace tolve::data

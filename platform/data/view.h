#pragma once
// Views: a keyset cursor over one record file, in an order, under a filter.
// Every page costs the same on ten records or ten million; a position taken
// from a view finds that very record again, even among duplicates.
//
//   data::View view(MAIL);
//   view.setOrder(&MAIL.KeyLastName);
//   view.open();
//   while (view.next() == 0) show(MAIL.LastName);
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/record_file.h"

namespace tolve::data {

// A view over one file: an order (a key or record order), an optional filter,
// and its own cursor. Reads fill the file's record buffer (and set the file's
// recordPointer() before the filter's predicate runs, so it may test tags). A
// read that finds nothing leaves the buffer as it was. Without "QUICKSCAN=on"
// each read asks the file afresh, so other stations' changes show at the next
// read; with it, reads in one direction take the rows in growing batches.
// A view must not outlive its file.
class View {
 public:
  explicit View(RecordFile& file);
  ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  RecordFile& file() const { return file_; }
  void setOrder(const Key* key);  // nullptr: record order (the default); back to the start
  const Key* order() const;
  void setFilter(Filter filter);  // applies from the next read
  const Filter& filter() const;
  // The fields a read takes into the buffer (with the order's key fields); the
  // others keep what they held, and a put() of a record read so writes only
  // those read (take it whole with reget() to change others). A filter's
  // predicate may test only these. Empty (the default): whole records.
  // `unopened`: protected fields a read takes as stored without opening them
  // (opening costs a decryption each): their buffer fields keep what they held
  // and are not written by a put() of the record, and RecordFile::keepSecret()
  // keeps the row's value to be opened when it is wanted. Taken so only with
  // `fields` (whole records are opened whole); a field in both is opened.
  //   view.setColumns({&MAIL.FirstName, &MAIL.City});
  //   view.setColumns({&MAIL.FirstName}, {&MAIL.AccountNumber});
  void setColumns(const std::vector<const Variable*>& fields, const std::vector<const Variable*>& unopened = {});
  // Marks: each read also says whether `other` holds a record whose `where`
  // fields hold their (integer) values and whose `pointer` field holds the
  // read record's pointer (its tag), taken by the read's own statement where
  // the engine can name `other`'s records there; else mark() is Unknown and
  // the caller asks `other` itself. setMarks(nullptr) ends them.
  //   view.setMarks(&TAGS, &TAGS.Ptr, {{&TAGS.Tbl, int64_t{1}}});
  //   if (view.next() == 0 && view.mark() == View::Mark::Yes) showTagged();
  enum class Mark : uint8_t { Unknown, No, Yes };
  void setMarks(RecordFile* other, const Variable* pointer = nullptr, const RecordFile::FieldValues& where = {});
  Mark mark() const;  // of the record last read
  // With "QUICKSCAN=on": the rows the next read in a new direction takes at
  // once (a page's worth); 0, the default, starts small and grows.
  void setReadAhead(int rows);
  // The first key component of the first and of the last record in the
  // view's order under its filter's SQL condition, read from the key alone
  // and both in one statement (one exchange with a server): the buffer and
  // the cursor stay as they were. 33 when there is none, 37 when the view
  // has no key order or its filter has a predicate.
  int edgeKeys(SqlValue& first, SqlValue& last);

  int open();  // at the start of the order (37 when the file is closed)
  int close();
  bool isOpen() const;

  int setStart();                        // at the start again
  int setAt();                           // at the buffer's key values in the view's order
  int reset(std::string_view position);  // inclusive both ways; neighbour when gone or filtered out
  // The same, without the record at the position itself: reading on continues
  // past it (after it forward, before it backward).
  int resetPast(std::string_view position);
  int next();  // 33 past the end
  int previous();
  int skip(int count);                        // moves the cursor only: buffer and current record stay
  std::string position() const;               // of the record last read ("" before the first)
  void positionInto(std::string& out) const;  // the same into `out`, which keeps its room
  int reget(std::string_view position);       // the file's reget
  // The exact sum of a number field over every record the filter takes, in
  // any order and whatever the cursor: one query when the filter is SQL only
  // (or its SQL exact), else a walk testing the predicate (the buffer is kept
  // either way). The view need not be open; its file must be.
  int sum(const Variable& field, Decimal& total);
  // How many records the filter takes, the same way.
  int count(int64_t& records);
  void watch() { file_.watch(); }

  struct Impl;  // internals (record_file_impl.h)

 private:
  int resetAt(std::string_view position, bool inclusive);
  int aggregate(const std::string& expression, const char* operation, int64_t& value, bool& isNull);
  int walkTaken(const std::function<void()>& visit, const char* operation);
  RecordFile& file_;
  std::unique_ptr<Impl> impl_;
  friend class RecordFile;
};

}  // namespace tolve::data

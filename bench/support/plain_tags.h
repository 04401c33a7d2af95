#pragma once
// The plain-SQLite side of a list's tag column: which rows of a page are
// tagged, by one prepared query on the tag file, as a program without our
// layers would ask it for every page it shows.
//
//   bench::PlainTags tags(NamesTagTable, 12);
//   tags.add(rec);  ...  int tagged = tags.ask();  // then the next page
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tolve::bench {

class PlainTags {
 public:
  // The tag file is opened (made when missing) for the pages of `rows` rows.
  PlainTags(int table, int rows);
  ~PlainTags();
  PlainTags(const PlainTags&) = delete;
  PlainTags& operator=(const PlainTags&) = delete;

  void add(int64_t pointer) { pointers_.push_back(pointer); }
  // The tagged ones among the pointers added since the last ask.
  int ask();
  // The same query with `pointers` written in, for a connection of its own.
  std::string sqlFor(const std::vector<int64_t>& pointers) const;

 private:
  int table_;
  sqlite3_stmt* query_ = nullptr;
  int places_ = 0;
  std::vector<int64_t> pointers_;
};

}  // namespace tolve::bench

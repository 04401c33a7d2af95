#pragma once
// Records an import would add a second time. Before a run adds anything it
// reads the identities of the records already in the target file, looks for
// them among the records it is about to add, and asks the user once how
// many of those to add: all the same (Yes), only the others (No) or none
// (Cancel, the run adds nothing). No is the default.
//
//   ExistingRecords known(MAIL, kNameDoubles);
//   ... fill the buffer from each line; if (known.holds()) doubles.insert(line);
//   if (!SettleDoubles(kNameDoubles, doubles, "the file x.csv")) ... add nothing
#include <cstddef>
#include <set>
#include <string>
#include <string_view>

#include "platform/data/record_file.h"

namespace tolve {

// How a kind of record is judged a double and asked about.
struct DoublesQuestion {
  std::string (*identity)();  // of the record in the buffer, as the user judges a double
  std::string (*shown)();     // the record in the buffer as a list of lines names it ("Ann Abernathy")
  bool (*counts)();           // whether a record of the file counts (all when null)
  const char* kind;           // "names", "checks"
  const char* one;            // "name", "check"
  const char* whereIn;        // "already in the names list"
  const char* sameWhat;       // "with the same first name, last name, company and zip"
  const char* harm;           // "adding them again would list them twice"
  const char* caption;
  bool withinSource;  // a record of the source that doubles an earlier one of it is asked about too
};
extern const DoublesQuestion kNameDoubles;   // the names list: first and last name, company and zip
extern const DoublesQuestion kCheckDoubles;  // the checks not yet printed: name, amount and account
// The checks of a check number on its account (its value: "05001" is 5001),
// printed or not; not the monthly drafts.
extern const DoublesQuestion kCheckNumberDoubles;

// The identities of a file's records that count, read once at construction.
// The file's buffer is cleared afterwards.
class ExistingRecords {
 public:
  ExistingRecords(data::RecordFile& file, const DoublesQuestion& q);
  // Whether the record now in the buffer has the identity of one of them.
  bool holds() const { return known_.count(identity_()) != 0; }
  bool empty() const { return known_.empty(); }

 private:
  std::string (*identity_)();
  std::set<std::string> known_;
};

enum class DoublesAnswer { AddAll, AddOthers, AddNone };

// The question for `count` records (count > 0) of `source` ("the file
// /home/ann/names.csv", "the order-form file").
DoublesAnswer AskAboutDoubles(const DoublesQuestion& q, size_t count, std::string_view source);

// Asks about `doubles` (not empty: a set or map of the records found) and
// leaves in it those to keep out, none when the user adds them all the same;
// false when the user chose to add nothing.
template <class Doubles>
bool SettleDoubles(const DoublesQuestion& q, Doubles& doubles, std::string_view source) {
  switch (AskAboutDoubles(q, doubles.size(), source)) {
    case DoublesAnswer::AddAll:
      doubles.clear();
      return true;
    case DoublesAnswer::AddOthers:
      return true;
    case DoublesAnswer::AddNone:
      break;
  }
  return false;
}

// The closing line for the doubles left out at the user's word:
// "2 names already in the names list were not added, as you chose:"
std::string DoublesLeftOut(const DoublesQuestion& q, size_t count);

}  // namespace tolve

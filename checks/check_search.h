#pragma once
// The searches by example over the checks, both on the search-form skeleton:
//  - SearchChecks, the check register's search: sixteen fields of the check,
//    every check printed or not, shown one at a time, and "&Edit This" hands
//    the found check to UpdateChecks, as does any request but a search; the
//    checks tagged (tag set 2, minus their count answered) are only those the
//    register lists, the printed ones.
//  - SearchChecks1, the monthly drafts' search by draft day (a day or a range,
//    read as numbers): tags in set 8; "&Edit This" answers EditFound and the
//    same window, called again with Request::Change, edits that draft's day
//    where the search window stood. A day is stored as plain digits ("5").
//
//   globals().ProcedureRequest = Request::Search;
//   CallProcedure("SearchChecks");   // -3: three checks tagged
#include <string>

#include "shell/search/search_form.h"

namespace tolve {

class SearchChecks : public SearchForm {
 public:
  SearchChecks();

 protected:
  bool Taggable() const override;
};

class SearchChecks1 : public SearchForm {
 public:
  SearchChecks1();

 protected:
  int DefaultTypeOf(SearchFieldKind kind) const override;
  bool TestCriterion(int control) override;
  void ProcedureSettings() override;
  void BeforeStore() override;

 private:
  std::string openedDay_;  // the draft day as stored when the form opened
};

}  // namespace tolve

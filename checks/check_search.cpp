#include "checks/check_search.h"

#include "platform/values/text.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/stored_counts.h"
#include "shell/tagging/tagging.h"
#include "windows/SearchChecks.h"
#include "windows/SearchChecks1.h"

namespace tolve {

namespace search = win::SearchChecks;
namespace day = win::SearchChecks1;

SearchChecks::SearchChecks() : SearchForm("SearchChecks", CHECKS, Variant::HandsOver) {
  setButtons(search::OK, search::Cancel, search::SearchType, search::BeginSearch);
  setFirstField(search::CHE_FirstName);
  for (int c : {search::CHE_FirstName, search::CHE_CheckNumber, search::CHE_LastName, search::CHE_CompanyName,
                search::CHE_Address, search::CHE_City, search::CHE_State, search::CHE_Zip, search::CHE_CheckName,
                search::CHE_PayTo, search::CHE_CheckMemo})
    criterion(c, SearchFieldKind::String);
  for (int c : {search::CHE_CheckID, search::CHE_Amount, search::CHE_MonthlyAmount})
    criterion(c, SearchFieldKind::Number);
  criterion(search::CHE_CheckDate, SearchFieldKind::Date);
  criterion(search::CHE_Phone, SearchFieldKind::Picture);
  // Every entry keeps its prompt in view while searching: an entry without
  // one ("$*****0.00") says nothing of what it searches.
  searchPriority(search::CHE_FirstName, CHECKS.KeyFirstName);
  searchPriority(search::CHE_CheckNumber, CHECKS.KeyCheckNumber);
  searchPriority(search::CHE_PayTo, CHECKS.KeyPayTo);
  searchPriority(search::CHE_LastName, CHECKS.KeyLastName);
  searchPriority(search::CHE_CompanyName, CHECKS.KeyCompanyName);
  searchPriority(search::CHE_City, CHECKS.KeyCity);
  searchPriority(search::CHE_State, CHECKS.KeyState);
  searchPriority(search::CHE_Zip, CHECKS.KeyZip);
  searchPriority(search::CHE_CheckID, CHECKS.KeyCheckID);
  searchPriority(search::CHE_CheckDate, CHECKS.KeyCheckDate);
  setTagging(PrintedChecksTagTable, CHECKS.CheckID);
  setUpdateForm("UpdateChecks");
}

bool SearchChecks::Taggable() const { return text::upper(text::trim(CHECKS.Done.value())) == "Y"; }

SearchChecks1::SearchChecks1() : SearchForm("SearchChecks1", CHECKS, Variant::EditsInPlace) {
  setButtons(day::OK, day::Cancel, day::SearchType, day::BeginSearch);
  setFirstField(day::CHE_X1);
  criterion(day::CHE_X1, SearchFieldKind::Number);
  hideInSearch(day::DayPanel);
  hideInSearch(day::ButtonPanel);
  setTagging(DraftsTagTable, CHECKS.CheckID);
  setUnsavedChanges(UnsavedChanges::Saving);
}

// Texts compare for equality, dates by a range; a number (the draft day)
// takes no type until one is chosen.
int SearchChecks1::DefaultTypeOf(SearchFieldKind kind) const {
  switch (kind) {
    case SearchFieldKind::String:
      return MatchEquals;
    case SearchFieldKind::Date:
      return MatchInsideRange;
    default:
      return MatchIgnoreField;
  }
}

// The stored day is read as the program reads a count ("05", " 5" and "5x"
// are 5, a blank 0) before it is compared.
bool SearchChecks1::TestCriterion(int control) {
  const std::string stored = CHECKS.DraftDay.text();
  CHECKS.DraftDay = TextOfCount(CountOfText(stored));
  const bool passed = SearchForm::TestCriterion(control);
  CHECKS.DraftDay = stored;
  return passed;
}

void SearchChecks1::ProcedureSettings() {
  SearchForm::ProcedureSettings();
  openedDay_ = CHECKS.DraftDay.text();
}

// The day is stored as plain digits; one that reads as it did stays as stored,
// so an entry left alone changes nothing.
void SearchChecks1::BeforeStore() {
  const int64_t typed = CountOfText(CHECKS.DraftDay.text());
  if (typed == CountOfText(openedDay_))
    CHECKS.DraftDay = openedDay_;
  else
    CHECKS.DraftDay = TextOfCount(typed);
}

}  // namespace tolve

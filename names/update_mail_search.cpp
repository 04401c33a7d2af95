// UpdateMAILSearch: the names list's query-by-example search over 24 fields,
// tagging its matches in the names tag set, and the door through which every
// other request reaches UpdateMAIL.
#include "names/names_procedures.h"
#include "shell/dictionary/dictionary.h"
#include "shell/search/search_form.h"
#include "shell/tagging/tagging.h"

namespace tolve {

namespace {

enum Control : int {
  kFirstName = 2, kLastName = 3, kCompanyName = 5, kAddress = 7, kTab3 = 9, kDate = 11, kCity = 13, kState = 14,
  kZip = 15, kTab4 = 17, kTab1 = 19, kTab2 = 21, kPhone1 = 23, kHomePhone = 24, kPhone2 = 25, kWorkPhone = 26,
  kPhone3 = 27, kFax = 28, kPhone4 = 29, kCellPhone = 30, kCard = 32, kNote1 = 34, kEmail = 36, kNotes = 38,
  kSearchType = 40, kBeginSearch = 41, kOk = 42, kCancel = 43
};

class UpdateMAILSearch : public SearchForm {
 public:
  UpdateMAILSearch() : SearchForm("UpdateMAILSearch", MAIL, Variant::HandsOver) {
    setButtons(kOk, kCancel, kSearchType, kBeginSearch);
    setFirstField(kFirstName);
    for (int c : {kFirstName, kLastName, kCompanyName, kAddress, kTab3, kCity, kState, kZip, kTab4, kTab1, kTab2,
                  kHomePhone, kWorkPhone, kFax, kCellPhone, kCard, kNote1, kEmail})
      criterion(c, SearchFieldKind::String);
    criterion(kDate, SearchFieldKind::Date);
    for (int c : {kPhone1, kPhone2, kPhone3, kPhone4}) criterion(c, SearchFieldKind::Option);
    criterion(kNotes, SearchFieldKind::Text);
    searchPriority(kFirstName, MAIL.KeyFirstName);
    searchPriority(kDate, MAIL.KeyDate);
    searchPriority(kLastName, MAIL.KeyLastName);
    searchPriority(kCompanyName, MAIL.KeyCompanyName);
    searchPriority(kCity, MAIL.KeyCity);
    searchPriority(kState, MAIL.KeyState);
    searchPriority(kZip, MAIL.KeyZip);
    setTagging(NamesTagTable, MAIL.FirstName);
    setUpdateForm("UpdateMAIL");
  }
};

}  // namespace

void RegisterUpdateMAILSearch(ui::Registry& registry) {
  registerProcedure<UpdateMAILSearch>(registry, "UpdateMAILSearch");
}

}  // namespace tolve

// UpdateMAILSearch: the names list's query-by-example search over 24 fields,
// tagging its matches in the names tag set, and the door through which every
// other request reaches UpdateMAIL.
#include "names/names_procedures.h"
#include "shell/dictionary/dictionary.h"
#include "shell/search/search_form.h"
#include "shell/tagging/tagging.h"
#include "windows/UpdateMAILSearch.h"

namespace tolve {

namespace {

namespace ctl = win::UpdateMAILSearch;

class UpdateMAILSearch : public SearchForm {
 public:
  // The 24 criteria are declared in groups by kind: 18 strings, one date, four options and one
  // text. A control added to the window takes part in the search only once it has a criterion call
  // of the matching kind.
  UpdateMAILSearch() : SearchForm("UpdateMAILSearch", MAIL, Variant::HandsOver) {
    setButtons(ctl::OK, ctl::Cancel, ctl::SearchType, ctl::BeginSearch);
    setFirstField(ctl::MAI_FirstName);
    for (int c :
         {ctl::MAI_FirstName, ctl::MAI_LastName, ctl::MAI_CompanyName, ctl::MAI_Address, ctl::MAI_Tab3, ctl::MAI_City,
          ctl::MAI_State, ctl::MAI_Zip, ctl::MAI_Tab4, ctl::MAI_Tab1, ctl::MAI_Tab2, ctl::MAI_HomePhone,
          ctl::MAI_WorkPhone, ctl::MAI_Fax, ctl::MAI_CellPhone, ctl::MAI_X10, ctl::MAI_Note1, ctl::MAI_EMail})
      criterion(c, SearchFieldKind::String);
    criterion(ctl::MAI_Date, SearchFieldKind::Date);
    for (int c : {ctl::MAI_Phone1, ctl::MAI_Phone2, ctl::MAI_Phone3, ctl::MAI_Phone4})
      criterion(c, SearchFieldKind::Option);
    criterion(ctl::MAI_Notes3, SearchFieldKind::Text);
    // Pairs seven of the criteria with the MAIL key on the same field; the other 17 have no key
    // named here. The date stands second, ahead of the last name, unlike its place among the
    // criteria.
    searchPriority(ctl::MAI_FirstName, MAIL.KeyFirstName);
    searchPriority(ctl::MAI_Date, MAIL.KeyDate);
    searchPriority(ctl::MAI_LastName, MAIL.KeyLastName);
    searchPriority(ctl::MAI_CompanyName, MAIL.KeyCompanyName);
    searchPriority(ctl::MAI_City, MAIL.KeyCity);
    searchPriority(ctl::MAI_State, MAIL.KeyState);
    searchPriority(ctl::MAI_Zip, MAIL.KeyZip);
    setTagging(NamesTagTable, MAIL.FirstName);
    // Names the form that HandsOver passes the other requests to. The text must equal the name
    // UpdateMAIL is registered under, as the compiler can't check it.
    setUpdateForm("UpdateMAIL");
  }
};

}  // namespace

void RegisterUpdateMAILSearch(ui::Registry& registry) {
  registerProcedure<UpdateMAILSearch>(registry, "UpdateMAILSearch");
}

}  // namespace tolve

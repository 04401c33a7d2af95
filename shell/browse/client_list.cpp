/*
 * Adds eight client columns from MAIL, each with its display picture, to the caller's list and
 * names the form that its updates go through.
 */
#include "shell/browse/client_list.h"

#include "shell/dictionary/dictionary.h"

namespace tolve {

void DeclareClientList(BrowseList& b) {
  b.addColumn(MAIL.FirstName, "@s15");
  b.addColumn(MAIL.LastName, "@s15");
  b.addColumn(MAIL.CompanyName, "@s30");
  b.addColumn(MAIL.City, "@s15");
  b.addColumn(MAIL.State, "@s2");
  b.addColumn(MAIL.Zip, "@s12");
  b.addColumn(MAIL.HomePhone, "@P(###)-###-####P");
  b.addColumn(MAIL.WorkPhone, "@P(###)-###-####P");
  b.updateForm = "UpdateMAIL";
}

}  // namespace tolve

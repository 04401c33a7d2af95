#pragma once
// The columns of a list in which the user chooses a client from the names
// (the client choice of the check and invoice forms, the draft clients), and
// the form its add and change call. A procedure adds its own columns before
// or after them, as its structure's COLUMN attributes stand:
//
//   b.addColumn(MAIL.DraftDay, "@n2.0");
//   b.addColumn(MAIL.MonthlyAmount, "@n$-10.2");
//   DeclareClientList(b);  // first name, last name ... work phone; UpdateMAIL
#include "shell/browse/browse.h"

namespace tolve {

// First name, last name, company, city, state, zip, home and work phone; the
// names form as the list's update form.
void DeclareClientList(BrowseList& b);

}  // namespace tolve

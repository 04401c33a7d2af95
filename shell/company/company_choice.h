#pragma once
// The browses in which the user picks one of the user's own companies
// (COMPANY, in record order) as the sender of what follows: invoices, shipping
// labels, envelopes. As soon as the select button gets the focus, and again
// when it is pressed, the highlighted company becomes the return address
// (name, address, city line), the phone and fax as plain digits and the sales
// tax rate; pressing it then runs the follow-up procedure and closes the
// browse with Response::Completed; with no company on file it goes on
// without a sender (blank texts, no tax). "Open" changes the company through
// UpdateCompany; "Add" opens the companies list (CompanyName), and the choice
// goes on once it returns, the list read again with what was added there.
//
//   CompanyChoice kSelectCompanyEnvelope{"SelectCompanyEnvelope", "PrintEnvelopes",
//                                        ctl::List, ctl::Open, ctl::Add, ctl::Select};
//   registry.registerProcedure("SelectCompanyEnvelope", [] {
//     CompanyChoiceBrowse p(kSelectCompanyEnvelope);
//     p.run();
//   });
#include "shell/browse/browse.h"

namespace tolve {

// One company browse: its name (and window), the procedure its choice runs,
// and its own controls ("&Delete" and "Close" bind by their labels).
struct CompanyChoice {
  const char* name;
  const char* followUp;
  int list, open, add, select;
};

class CompanyChoiceBrowse : public SelectBrowse {
 public:
  explicit CompanyChoiceBrowse(const CompanyChoice& choice);

 protected:
  ui::AfterEvent HandleEvent() override;

 private:
  // The highlighted company (in the buffer) becomes the sender.
  void copyCompany();

  const CompanyChoice& choice_;
};

}  // namespace tolve

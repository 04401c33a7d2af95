/*
 * Lists the MAIL records that have a draft day and lets the user choose one. The constructor gives
 * all six orders the same filter, so changing tabs changes the sequence but not which clients
 * appear. The selection itself is handled by the SelectBrowse base.
 */
#include "checks/post_monthly_drafts.h"

#include "shell/browse/client_list.h"
#include "shell/dictionary/dictionary.h"
#include "windows/PostMonthlyDrafts.h"

namespace tolve {

namespace ctl = win::PostMonthlyDrafts;

data::Filter PostMonthlyDrafts::DraftClientsFilter() {
  data::Filter f;
  // The condition is stated twice, as SQL and as a predicate on the buffer, and both must change
  // together. The 0 fills the single placeholder; a day of 0 fails both forms, a day of 1 passes
  // both.
  f.sql = MAIL.column(MAIL.DraftDay) + " > ?";
  f.params.emplace_back(int64_t{0});
  f.predicate = [] { return MAIL.DraftDay.value() > Decimal(0); };
  return f;
}

PostMonthlyDrafts::PostMonthlyDrafts() : SelectBrowse("PostMonthlyDrafts", MAIL, ctl::List, ctl::Select) {
  BrowseList& b = list();
  b.setSheet(ctl::Sheet);
  // The city tab lists by city, so that its locator finds a city.
  const std::pair<data::Key*, int> orders[] = {
      {&MAIL.KeyDraftDay, ctl::MAI_DraftDay},       {&MAIL.KeyAmount, ctl::MAI_MonthlyAmount},
      {&MAIL.KeyFirstName, ctl::MAI_FirstName},     {&MAIL.KeyLastName, ctl::MAI_LastName},
      {&MAIL.KeyCompanyName, ctl::MAI_CompanyName}, {&MAIL.KeyCity, ctl::MAI_City}};
  int tab = 0;
  for (const auto& [key, entry] : orders) {
    BrowseOrder& o = b.addOrder(key, ++tab);
    o.locatorEntry = entry;
    o.filter = DraftClientsFilter();
    // Depends on the table above: the first two rows are the numeric orders, so tabs 1 and 2 get
    // number stops and tabs 3 to 6 text stops.
    o.stops = tab <= 2 ? ThumbStops::Kind::Number : ThumbStops::Kind::Text;
  }
  b.addColumn(MAIL.DraftDay, "@n2.0");
  b.addColumn(MAIL.MonthlyAmount, "@n$-10.2");
  DeclareClientList(b);
  insertsKeepingChoice(ctl::Insert);
}

}  // namespace tolve

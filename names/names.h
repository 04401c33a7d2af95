#pragma once
// The names list and its windows: BrowseMAIL (the list), UpdateMAIL (the
// form), AddlNotes, UpdateMAILSearch, SelectClient and Phones, its reports
// (names_reports.h) and clearing processes (clearing_processes.h), with the
// pieces of their handling that others may use.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/record_file.h"
#include "platform/values/decimal.h"
#include "platform/ui/registry.h"

namespace tolve {

class BrowseList;

// Registers the names procedures.
void RegisterNamesProcedures(ui::Registry& registry);

// The name a call is placed to: the first name without trailing blanks, a
// blank and the last name, without trailing blanks (at most 40 characters).
std::string FullNameOfBuffer();

// Dials a phone number field of the MAIL buffer with FullNameOfBuffer() as the
// called party; a refused number or a desktop that cannot dial is told in a
// short message. Returns whether the number was handed on.
bool DialNumber(std::string_view number);
// Opens the web site, or starts an e-mail, of the MAIL buffer; failures are
// told in a short message.
bool OpenWebSiteOfBuffer();
bool StartEmailOfBuffer();

// The names list's columns as the names list and the control panel show
// them: the tag column, first name (@s15, with `firstNameIcon`), last name
// (@s15) and company name (@s30), tagged in the names tag set by first name.
void AddNamesColumns(BrowseList& list, std::function<int()> firstNameIcon);

// The names list's six orders, one per tab of its sheet: first name, last
// name, company, city, state and zip, each located by its entry of the window.
struct NamesLocators {
  int firstName, lastName, companyName, city, state, zip;
};
void AddNamesOrders(BrowseList& list, const NamesLocators& entries);

// The first-name icon of the names list for the record in the MAIL buffer
// against today: 4 contact to come, 3 appointment to come, 1 due today,
// 5 overdue, 0 none.
int ContactIconOfBuffer();

// The appointment day of the record in the MAIL buffer: MAI:AppointmentDate
// read as a day number; blank or not a number counts as 0 (no appointment).
int64_t AppointmentDayOfBuffer();

// The names with a contact (MAI:ContDay above 0) or with an appointment
// (AppointmentDayOfBuffer() above 0); with `before`, only those dated before
// that day. Each narrows the rows in SQL with bound values as well.
data::Filter ContactFilter(int64_t before = 0);
data::Filter AppointmentFilter(int64_t before = 0);

// The level counters of a new distributor's upline: from the sponsor named by
// MAI:SponsorID of the record in the MAIL buffer, LevelCount1 of the sponsor,
// LevelCount2 of the sponsor's sponsor... up to LevelCount10, stopping at a sponsor not found or one
// already visited. Runs inside the caller's transaction over MAIL, so the
// counters stand or fall with the name's add; only the sponsors are written
// and the MAIL buffer is left as it was. A counter already at its maximum stays
// there and is listed in `atMaximum` (ReportCountersAtMaximum shows the list
// once the transaction is committed). Returns 0, or the error that stopped the
// walk (left as the current error, nothing reported).
int RaiseLevelCounters(std::vector<std::string>& atMaximum);
// The same walk for a name that joins or leaves an upline with a downline of
// its own (given another sponsor, or deleted): from the sponsor `sponsorId`
// up, each counter changes by `sign` (+1 or -1) for the name itself and for
// the name's own counters `own` (its LevelCount1..10), one level further up at
// each step (the sponsor's LevelCount2 by the name's LevelCount1...). A counter goes no lower than 0.
int MoveUplineCounters(std::string_view sponsorId, const std::array<Decimal, 10>& own, int sign,
                       std::vector<std::string>& atMaximum);
void ReportCountersAtMaximum(const std::vector<std::string>& atMaximum);

// The name other than the record `self` (0: none yet) that holds the MAIL
// buffer's non-blank ID number, as "First Last"; "" when none does. Read
// through a connection of its own: the buffer, the current record and its
// change watch are left alone.
std::string IdentityHolder(int64_t self);

// The longest identity number that a sponsor identity can hold.
constexpr size_t kMaxIdentityLength = 12;

}  // namespace tolve

// Pieces of the names windows' handling shared between them: the name a call
// goes to, the desktop calls, the first-name icon and the upline's counters.
#include <set>
#include <string>
#include <vector>

#include "names/names.h"
#include "platform/data/error.h"
#include "platform/os/dial.h"
#include "platform/os/links.h"
#include "platform/ui/runtime.h"
#include "platform/values/date.h"
#include "platform/values/decimal.h"
#include "platform/values/text.h"
#include "shell/dictionary/dictionary.h"
#include "shell/warnings/standard_warning.h"
#include "shell/writes/record_writes.h"

namespace tolve {

namespace {

constexpr int kLevels = 10;
constexpr int kReadOnlyDenyNone = 0x40;

void tellFailure(const os::OsResult& r) {
  if (!r) ui::ShowMessage(r.message, "", ui::IconWarning, ui::ButtonOk);
}

// A text holding a day number as digits (the appointment date), as a number;
// anything else counts as no date.
int64_t dayNumberOf(std::string_view digits) {
  const std::string_view t = text::trim(digits);
  if (t.empty() || t.size() > 9) return 0;
  int64_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + (c - '0');
  }
  return v;
}

DecimalVariable& levelCounter(int level) {
  DecimalVariable* counters[kLevels] = {&MAIL.LevelCount1, &MAIL.LevelCount2, &MAIL.LevelCount3, &MAIL.LevelCount4,
                                        &MAIL.LevelCount5, &MAIL.LevelCount6, &MAIL.LevelCount7, &MAIL.LevelCount8,
                                        &MAIL.LevelCount9, &MAIL.LevelCount10};
  return *counters[level - 1];
}

}  // namespace

std::string FullNameOfBuffer() {
  std::string name = std::string(MAIL.FirstName.trimmed()) + " " + MAIL.LastName.text();
  name = std::string(text::trimRight(name));
  return name.substr(0, 40);
}

bool DialNumber(std::string_view number) {
  // The called party is cut to 29 characters as the telephony call took it.
  const os::OsResult r = os::dial(text::trimRight(number), FullNameOfBuffer().substr(0, 29));
  tellFailure(r);
  return r.ok;
}

bool OpenWebSiteOfBuffer() {
  const os::OsResult r = os::openWebLink(MAIL.WebSite.text());
  tellFailure(r);
  return r.ok;
}

bool StartEmailOfBuffer() {
  const os::OsResult r = os::openMailLink(MAIL.EMail.text());
  tellFailure(r);
  return r.ok;
}

int64_t AppointmentDayOfBuffer() { return dayNumberOf(MAIL.AppointmentDate.text()); }

data::Filter ContactFilter(int64_t before) {
  data::Filter f;
  // The day's own bounds as an expression, not the column: a range on the
  // column would have SQLite seek on it in place of a page's equal key values,
  // so a page inside a day's contacts would read (and sort) every contact
  // after it, more the more names the file holds.
  const std::string day = "CAST(" + MAIL.column(MAIL.ContDay) + " AS INTEGER)";
  // The key values from ("", day 1) on: implied by a day above 0, and it lets
  // the contact key's index (whose first component, MAI:ContDate, is nearly
  // always blank) seek past the names without a contact instead of reading
  // through them. The whole key's width makes SQLite seek on all of it.
  f.sql = "(" + MAIL.column(MAIL.ContDate) + ", " + MAIL.column(MAIL.ContDay) + ", " + MAIL.column(MAIL.FirstName) +
          ", " + MAIL.column(MAIL.FollowUp) + ") >= (?, ?, ?, ?) AND " + day + " > ?";
  f.params.emplace_back(std::string());
  f.params.emplace_back(int64_t{1});
  f.params.emplace_back(std::string());
  f.params.emplace_back(std::string());
  f.params.emplace_back(int64_t{0});
  if (before > 0) {
    f.sql += " AND " + day + " < ?";
    f.params.emplace_back(before);
  }
  f.predicate = [before] {
    const int64_t d = MAIL.ContDay.value();
    return d > 0 && (before <= 0 || d < before);
  };
  f.sqlExact = true;  // every key value is at or above ("", 1, "", "") once the day is above 0
  return f;
}

// In SQL the text is cast to a number: a superset of the predicate's day
// numbers (a text of digits casts to its own value).
data::Filter AppointmentFilter(int64_t before) {
  data::Filter f;
  const std::string day = "CAST(" + MAIL.column(MAIL.AppointmentDate) + " AS INTEGER)";
  f.sql = day + " > ?";
  f.params.emplace_back(int64_t{0});
  if (before > 0) {
    f.sql += " AND " + day + " < ?";
    f.params.emplace_back(before);
  }
  f.predicate = [before] {
    const int64_t d = AppointmentDayOfBuffer();
    return d > 0 && (before <= 0 || d < before);
  };
  return f;
}

int ContactIconOfBuffer() {
  const int64_t now = date::today();
  const int64_t contact = MAIL.ContDay.value();
  const int64_t appointment = AppointmentDayOfBuffer();
  if (contact > 0 && contact > now) return 4;
  if (appointment > 0 && appointment > now) return 3;
  if (contact == now && contact > 0) return 1;
  if (appointment == now && appointment > 0) return 1;
  if (contact > 0 && contact < now) return 5;
  if (appointment > 0 && appointment < now) return 5;
  return 0;
}

int RaiseLevelCounters(std::vector<std::string>& atMaximum) {
  return MoveUplineCounters(MAIL.SponsorID.text(), {}, 1, atMaximum);
}

int MoveUplineCounters(std::string_view sponsorIdText, const std::array<Decimal, kLevels>& own, int sign,
                       std::vector<std::string>& atMaximum) {
  atMaximum.clear();
  if (text::trim(sponsorIdText).empty()) return 0;
  const RecordCopy caller(MAIL);
  const int64_t start = MAIL.recordPointer();

  std::set<int64_t> visited;
  if (start != 0) visited.insert(start);
  const Decimal maximum = Decimal::fromUnits(99999, 2);
  std::string sponsorId = std::string(text::trimRight(sponsorIdText));
  int rc = 0;
  for (int level = 1; level <= kLevels && !sponsorId.empty(); ++level) {
    MAIL.clear();
    MAIL.IDNumber = sponsorId;
    rc = MAIL.get(MAIL.KeyIDNumber);
    if (rc == data::kRecordNotFound || rc == data::kRecordNotAvailable) {
      rc = 0;
      break;
    }
    if (rc != 0) break;
    if (!visited.insert(MAIL.recordPointer()).second) break;  // a loop in the upline
    // The name itself on this level; its own downline on the levels below.
    for (int at = level; at <= kLevels; ++at) {
      const Decimal by = at == level ? Decimal(1) : own[static_cast<size_t>(at - level - 1)];
      if (by.isZero()) continue;
      DecimalVariable& counter = levelCounter(at);
      Decimal next = sign > 0 ? counter.value() + by : counter.value() - by;
      if (next < Decimal(0)) next = Decimal(0);
      if (next > maximum) {
        atMaximum.push_back("L" + std::to_string(at) + " of " + FullNameOfBuffer());
        next = maximum;
      }
      counter = next;
    }
    rc = MAIL.put();
    if (rc != 0) break;
    sponsorId = std::string(text::trimRight(MAIL.SponsorID.text()));
  }
  // A failed walk keeps its error for the caller (no read may replace it).
  if (rc == 0 && start != 0) PointAtRecord(MAIL, start);
  caller.restore(MAIL);
  if (rc != 0) atMaximum.clear();
  return rc;
}

std::string IdentityHolder(int64_t self) {
  const std::string id(text::trim(MAIL.IDNumber.text()));
  if (id.empty()) return {};
  MailFile station;
  if (station.open(kReadOnlyDenyNone) != 0) return {};
  std::string holder;
  station.clear();
  station.IDNumber = id;
  if (station.setKeyOrderAt(station.KeyIDNumber) == 0) {
    while (station.next() == 0 && text::compareNoCase(text::trim(station.IDNumber.text()), id) == 0) {
      if (station.recordPointer() == self) continue;
      holder = std::string(text::trimRight(std::string(station.FirstName.trimmed()) + " " + station.LastName.text()));
      break;
    }
  }
  station.close();
  return holder;
}

void ReportCountersAtMaximum(const std::vector<std::string>& atMaximum) {
  if (atMaximum.empty()) return;
  std::string list;
  for (const std::string& s : atMaximum) list += "|" + s;
  ui::ShowMessage("These level counters are at their maximum of 999.99 and were not raised:" + list, "",
                  ui::IconWarning, ui::ButtonOk);
}

}  // namespace tolve

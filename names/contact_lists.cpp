// The contacts and appointments lists (CheckContacts, CheckAppointments):
// the names that carry a contact day or an appointment date, marked coming,
// today or past against today as each row is read; and the add lists
// (AddContacts, AddAppointments): every name, in three orders, to give one a
// contact or an appointment.
#include <string>

#include "names/names.h"
#include "names/names_procedures.h"
#include "platform/ui/runtime.h"
#include "platform/values/date.h"
#include "platform/values/text.h"
#include "shell/browse/browse.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "windows/AddAppointments.h"
#include "windows/AddContacts.h"
#include "windows/CheckAppointments.h"
#include "windows/CheckContacts.h"

namespace tolve {

namespace {

// The marks of a dated row (the list's icons 1..3).
enum DateMark : int { kNoMark = 0, kToday = 1, kComing = 2, kPast = 3 };
// The appointments list's morning and afternoon marks (icons 4 and 5).
enum TimeMark : int { kAfternoon = 4, kMorning = 5 };

int dateMark(int64_t day) {
  const int64_t now = date::today();
  if (day > 0 && day > now) return kComing;
  if (day == now) return kToday;
  if (day > 0 && day < now) return kPast;
  return kNoMark;
}

// What tells the two dated lists apart: the procedures they call and their
// windows' controls (the standard buttons bind by their labels).
struct DatedList {
  const char* name;
  const char* form;
  const char* addList;
  const char* clearing;
  const char* report;
  bool appointments;
  int list, sheet, email, web, clearOld, addNew, phones, printReport;
};

namespace contacts = win::CheckContacts;
namespace appointments = win::CheckAppointments;
constexpr DatedList kContacts{
    "CheckContacts",  "UpdateContacts", "AddContacts",   "ClearOldContacts", "PrintContactReport", false,
    contacts::List,   contacts::Sheet,  contacts::Email, contacts::WebSite,  contacts::ClearOld,   contacts::AddNew,
    contacts::Phones, contacts::Report};
constexpr DatedList kAppointments{"CheckAppointments",    "UpdateAppointments",     "AddAppointments",
                                  "ClearOldAppointments", "PrintAppointmentReport", true,
                                  appointments::List,     appointments::Sheet,      appointments::Email,
                                  appointments::WebSite,  appointments::ClearOld,   appointments::AddNew,
                                  appointments::Phones,   appointments::Report};

class DatedNamesList : public Browse {
 public:
  explicit DatedNamesList(const DatedList& kind) : Browse(kind.name, MAIL, kind.list), kind_(kind) {
    BrowseList& b = list();
    b.setSheet(kind.sheet);
    BrowseOrder& o = b.addOrder(kind.appointments ? &MAIL.ApointDate : &MAIL.KeyContact, 1);
    o.locator = LocatorKind::Step;
    o.filter = kind.appointments ? AppointmentFilter() : ContactFilter();
    b.iconFiles = {"~Blueb.ico", "~Greenb.ico", "~Redb.ico"};
    if (kind.appointments) {
      b.iconFiles.insert(b.iconFiles.end(), {"~blueb.ico", "~greenb.ico"});
      b.addColumn(MAIL.AppointmentDate, "@d1", [] { return dateMark(AppointmentDayOfBuffer()); });
      b.addColumn(MAIL.AppointmentTime, "@P##:##P");
      b.addColumn(MAIL.AM, "@s2", [] {
        if (!text::isBlank(MAIL.AM.text())) return static_cast<int>(kMorning);
        return text::isBlank(MAIL.PM.text()) ? static_cast<int>(kNoMark) : static_cast<int>(kAfternoon);
      });
      b.addColumn(MAIL.PM, "@s20");
      b.readsFields({&MAIL.AppointmentDate, &MAIL.AM, &MAIL.PM});  // the filter's and the icons' rules
    } else {
      b.addColumn(MAIL.ContDay, "@d1", [] { return dateMark(MAIL.ContDay.value()); });
      b.addColumn(MAIL.FollowUp, "@s20");
      b.readsFields({&MAIL.ContDay});  // the filter's and the icon's rule
    }
    // The details panel shows the highlighted row's person.
    for (Variable* v : {static_cast<Variable*>(&MAIL.FirstName), static_cast<Variable*>(&MAIL.LastName),
                        static_cast<Variable*>(&MAIL.CompanyName), static_cast<Variable*>(&MAIL.Address),
                        static_cast<Variable*>(&MAIL.City), static_cast<Variable*>(&MAIL.State),
                        static_cast<Variable*>(&MAIL.Zip), static_cast<Variable*>(&MAIL.FollowUp),
                        static_cast<Variable*>(&MAIL.AppoitmentType), static_cast<Variable*>(&MAIL.AppointmentSubject)})
      b.addHotField(*v);
    b.updateForm = kind.form;
    callsOnAccepted(kind.phones, "Phones");
    callsOnAccepted(kind.printReport, kind.report);
  }

 protected:
  ui::AfterEvent HandleEvent() override {
    const int control = ui::CurrentEventControl();
    if (ui::CurrentEvent() == ui::Event::Accepted && control != 0) {
      if (control == kind_.email || control == kind_.web) {
        PrepareCall();
        if (control == kind_.web)
          OpenWebSiteOfBuffer();
        else
          StartEmailOfBuffer();
        return ui::AfterEvent::CarryOutDefault;
      }
      if (control == kind_.clearOld || control == kind_.addNew) {
        // The list closes afterwards: its caller gets control back at once.
        callProcedure(control == kind_.clearOld ? kind_.clearing : kind_.addList);
        ownResponse = Response::Cancelled;
        ui::PostEvent(*window(), ui::Event::CloseWindow);
        return ui::AfterEvent::CarryOutDefault;
      }
    }
    return Browse::HandleEvent();
  }

 private:
  const DatedList& kind_;
};

namespace add = win::AddContacts;
static_assert(add::List == win::AddAppointments::List && add::Sheet == win::AddAppointments::Sheet &&
                  add::MAI_FirstName == win::AddAppointments::MAI_FirstName &&
                  add::MAI_LastName == win::AddAppointments::MAI_LastName &&
                  add::MAI_CompanyName == win::AddAppointments::MAI_CompanyName,
              "the add lists' windows number their controls alike");

// Every name, by first name, last name or company name, to open a dated
// form on. The two add lists' windows differ only in their texts.
class AddToNamesList : public Browse {
 public:
  AddToNamesList(const char* name, const char* form) : Browse(name, MAIL, add::List) {
    useResizer(WindowResizer::ByControlType);
    fixMinimumSize();
    BrowseList& b = list();
    b.setSheet(add::Sheet);
    int tab = 0;
    for (const auto& [key, entry] :
         {std::pair{&MAIL.KeyFirstName, add::MAI_FirstName}, std::pair{&MAIL.KeyLastName, add::MAI_LastName},
          std::pair{&MAIL.KeyCompanyName, add::MAI_CompanyName}}) {
      BrowseOrder& o = b.addOrder(key, ++tab);
      o.stops = ThumbStops::Kind::Text;
      o.locatorEntry = entry;
    }
    b.addColumn(MAIL.FirstName, "@s15");
    b.addColumn(MAIL.LastName, "@s15");
    b.addColumn(MAIL.CompanyName, "@s30");
    b.updateForm = form;
  }
};

}  // namespace

void RegisterContactLists(ui::Registry& registry) {
  registry.registerProcedure(kContacts.name, [] { DatedNamesList(kContacts).run(); });
  registry.registerProcedure(kAppointments.name, [] { DatedNamesList(kAppointments).run(); });
  registry.registerProcedure("AddContacts", [] { AddToNamesList("AddContacts", "UpdateContacts").run(); });
  registry.registerProcedure("AddAppointments", [] { AddToNamesList("AddAppointments", "UpdateAppointments").run(); });
}

}  // namespace tolve

// The contacts and appointments lists (CheckContacts, CheckAppointments):
// the names that carry a contact day or an appointment date, marked coming,
// today or past against today as each row is read; and the add lists
// (AddContacts, AddAppointments): every name, in three orders, to give one a
// contact or an appointment. The controls the handling needs are found by
// their labels when the window is loaded; the list is control 1 of each.
#include <stdexcept>
#include <string>

#include "shell/frame/bind_fields.h"
#include "names/names.h"
#include "names/names_procedures.h"
#include "platform/ui/runtime.h"
#include "platform/values/date.h"
#include "platform/values/text.h"
#include "shell/browse/browse.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"

namespace tolve {

namespace {

constexpr int kList = 1;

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

int controlOf(const ui::Window& w, const std::string& procedure, std::string_view label) {
  const int n = w.find(label);
  if (n == 0) throw std::logic_error(procedure + ": the window has no control " + std::string(label));
  return n;
}

// What tells the two dated lists apart.
struct DatedList {
  const char* name;
  const char* form;
  const char* addList;
  const char* clearing;
  const char* report;
  bool appointments;
};

constexpr DatedList kContacts{"CheckContacts", "UpdateContacts", "AddContacts", "ClearOldContacts",
                              "PrintContactReport", false};
constexpr DatedList kAppointments{"CheckAppointments", "UpdateAppointments", "AddAppointments",
                                  "ClearOldAppointments", "PrintAppointmentReport", true};

class DatedNamesList : public Browse {
 public:
  explicit DatedNamesList(const DatedList& kind) : Browse(kind.name, MAIL, kList), kind_(kind) {
    BrowseList& b = list();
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
    } else {
      b.addColumn(MAIL.ContDay, "@d1", [] { return dateMark(MAIL.ContDay.value()); });
      b.addColumn(MAIL.FollowUp, "@s20");
    }
    // The details panel shows the highlighted row's person.
    for (Variable* v : {static_cast<Variable*>(&MAIL.FirstName), static_cast<Variable*>(&MAIL.LastName),
                        static_cast<Variable*>(&MAIL.CompanyName), static_cast<Variable*>(&MAIL.Address),
                        static_cast<Variable*>(&MAIL.City), static_cast<Variable*>(&MAIL.State),
                        static_cast<Variable*>(&MAIL.Zip), static_cast<Variable*>(&MAIL.FollowUp),
                        static_cast<Variable*>(&MAIL.AppoitmentType),
                        static_cast<Variable*>(&MAIL.AppointmentSubject)})
      b.addHotField(*v);
    b.updateForm = kind.form;
  }

 protected:
  std::unique_ptr<ui::Window> LoadProcedureWindow() override {
    auto w = Browse::LoadProcedureWindow();
    BindFileFields(*w, MAIL);
    auto at = [&](std::string_view label) { return controlOf(*w, name(), label); };
    BrowseList& b = list();
    b.setSheet(at("?Sheet"));
    b.buttons.insert = at("?Insert");
    b.buttons.change = at("?Change");
    b.buttons.remove = at("?Delete");
    b.buttons.close = at("?Close");
    controls_ = {at("?Email"), at("?WebSite"), at("?ClearOld"), at("?AddNew")};
    callsOnAccepted(at("?Phones"), "Phones");
    callsOnAccepted(at("?Report"), kind_.report);
    return w;
  }

  int HandleEvent() override {
    const int control = ui::CurrentEventControl();
    if (ui::CurrentEvent() == ui::Event::Accepted && control != 0) {
      if (control == controls_.email || control == controls_.web) {
        PrepareCall();
        if (control == controls_.web) OpenWebSiteOfBuffer();
        else StartEmailOfBuffer();
        return 0;
      }
      if (control == controls_.clearOld || control == controls_.addNew) {
        // The list closes afterwards: its caller gets control back at once.
        callProcedure(control == controls_.clearOld ? kind_.clearing : kind_.addList);
        ownResponse = ResponseCancelled;
        ui::PostEvent(*window(), ui::Event::CloseWindow);
        return 0;
      }
    }
    return Browse::HandleEvent();
  }

 private:
  const DatedList& kind_;
  struct {
    int email = 0, web = 0, clearOld = 0, addNew = 0;
  } controls_;
};

// Every name, by first name, last name or company name, to open a dated
// form on.
class AddToNamesList : public Browse {
 public:
  AddToNamesList(const char* name, const char* form) : Browse(name, MAIL, kList) {
    useResizer(WindowResizer::ByControlType);
    fixMinimumSize();
    BrowseList& b = list();
    int tab = 0;
    for (data::Key* key : {&MAIL.KeyFirstName, &MAIL.KeyLastName, &MAIL.KeyCompanyName})
      b.addOrder(key, ++tab).stops = ThumbStops::Kind::Text;
    b.addColumn(MAIL.FirstName, "@s15");
    b.addColumn(MAIL.LastName, "@s15");
    b.addColumn(MAIL.CompanyName, "@s30");
    b.updateForm = form;
  }

 protected:
  std::unique_ptr<ui::Window> LoadProcedureWindow() override {
    auto w = Browse::LoadProcedureWindow();
    BindFileFields(*w, MAIL);
    auto at = [&](std::string_view label) { return controlOf(*w, name(), label); };
    BrowseList& b = list();
    b.setSheet(at("?Sheet"));
    b.order(1).locatorEntry = at("MAI:FirstName");
    b.order(2).locatorEntry = at("MAI:LastName");
    b.order(3).locatorEntry = at("MAI:CompanyName");
    b.buttons.insert = at("?Insert");
    b.buttons.change = at("?Change");
    b.buttons.remove = at("?Delete");
    b.buttons.close = at("?Close");
    return w;
  }
};

}  // namespace

void RegisterContactLists(ui::Registry& registry) {
  registry.registerProcedure(kContacts.name, [] { DatedNamesList(kContacts).run(); });
  registry.registerProcedure(kAppointments.name, [] { DatedNamesList(kAppointments).run(); });
  registry.registerProcedure("AddContacts", [] { AddToNamesList("AddContacts", "UpdateContacts").run(); });
  registry.registerProcedure("AddAppointments",
                             [] { AddToNamesList("AddAppointments", "UpdateAppointments").run(); });
}

}  // namespace tolve

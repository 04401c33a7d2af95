// UpdateContacts and UpdateAppointments: one form of a whole names record on
// three tabs (contact, name and address, appointment), built twice: the two
// window structures differ only in which tab comes first, and so in their
// controls' numbers.
#include <string>

#include "names/names.h"
#include "names/names_form.h"
#include "names/names_procedures.h"
#include "platform/ui/runtime.h"
#include "shell/calendar/calendar.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "windows/UpdateAppointments.h"
#include "windows/UpdateContacts.h"

namespace tolve {

namespace {

// The controls the handling names, in one window or the other.
struct Controls {
  int ok, cancel, help, firstTabPanel, sheet, datesSheet, moreNotes, addlNotes, contactCalendar, appointmentCalendar,
      payTo, monthlyAmount, transit;
};

namespace contacts = win::UpdateContacts;
namespace appointments = win::UpdateAppointments;
constexpr Controls kContactsWindow{contacts::OK,
                                   contacts::Cancel,
                                   contacts::Help,
                                   contacts::FirstTabPanel,
                                   contacts::Sheet,
                                   contacts::DatesSheet,
                                   contacts::MAI_Check1,
                                   contacts::AddlNotes,
                                   contacts::ContactCalendar,
                                   contacts::AppointmentCalendar,
                                   contacts::MAI_PayTo,
                                   contacts::MAI_MonthlyAmount,
                                   contacts::MAI_Transit};
constexpr Controls kAppointmentsWindow{appointments::OK,
                                       appointments::Cancel,
                                       appointments::Help,
                                       appointments::FirstTabPanel,
                                       appointments::Sheet,
                                       appointments::DatesSheet,
                                       appointments::MAI_Check1,
                                       appointments::AddlNotes,
                                       appointments::ContactCalendar,
                                       appointments::AppointmentCalendar,
                                       appointments::MAI_PayTo,
                                       appointments::MAI_MonthlyAmount,
                                       appointments::MAI_Transit};

class ContactForm : public NamesForm {
 public:
  ContactForm(std::string name, const Controls& controls) : NamesForm(std::move(name)), controls_(controls) {
    usesFile(PAYEE);
    setButtons(controls.ok, controls.cancel);
    // The frame of the first tab: selecting it brings that tab to the front.
    setFirstField(controls.firstTabPanel);
    setTabSheet(controls.sheet);
    setTabSheet(controls.datesSheet);
    setUnsavedChanges(UnsavedChanges::Confirming);
    setNotesControls(controls.moreNotes, controls.addlNotes);
    setRoutingNumberEntry(controls.transit);
  }

 protected:
  ui::AfterEvent HandleEvent() override {
    const ui::Event e = ui::CurrentEvent();
    const int control = ui::CurrentEventControl();
    if (control != 0 && control == controls_.payTo && e == ui::Event::Selected) {
      lookUpPayee();
      return ui::AfterEvent::CarryOutDefault;
    }
    if (e == ui::Event::Accepted && control != 0) {
      if (control == controls_.contactCalendar) {
        // A cancelled calendar returns the date it was given: the date stays.
        MAIL.ContDay = Calendar("Contact Date", false, static_cast<int32_t>(MAIL.ContDay.value()), true);
        ui::DisplayControls(*window(), 0, 0);
        return ui::AfterEvent::CarryOutDefault;
      }
      if (control == controls_.appointmentCalendar) {
        const int32_t before = static_cast<int32_t>(AppointmentDayOfBuffer());
        const int32_t day = Calendar("Appointment Date", false, before, true);
        if (day != before) MAIL.AppointmentDate = day == 0 ? std::string() : std::to_string(day);
        ui::DisplayControls(*window(), 0, 0);
        return ui::AfterEvent::CarryOutDefault;
      }
      if (control == controls_.monthlyAmount) {
        // The check amount of the monthly draft follows the monthly amount.
        MAIL.Amount.setNumber(MAIL.MonthlyAmount.number());
        ui::DisplayControls(*window(), 0, 0);
        return ui::AfterEvent::CarryOutDefault;
      }
      if (control == controls_.help) {
        callProcedure("HelpBrowse");
        return ui::AfterEvent::CarryOutDefault;
      }
    }
    return NamesForm::HandleEvent();
  }

 private:
  // A pay-to name that is not a payee opens the payee list to choose one;
  // leaving the list without a choice keeps what was typed.
  void lookUpPayee() {
    PAYEE.clear();
    PAYEE.PayTo = MAIL.PayTo.text();
    if (PAYEE.get(PAYEE.KeyPayTo) == 0) return;
    callProcedure("Payee", Request::Select);
    if (globals().ProcedureResponse.value() == Response::Completed) MAIL.PayTo = PAYEE.PayTo.text();
    RefreshWindow();
  }

  const Controls& controls_;
};

}  // namespace

void RegisterContactForms(ui::Registry& registry) {
  registry.registerProcedure("UpdateContacts", [] { ContactForm("UpdateContacts", kContactsWindow).run(); });
  registry.registerProcedure("UpdateAppointments",
                             [] { ContactForm("UpdateAppointments", kAppointmentsWindow).run(); });
}

}  // namespace tolve

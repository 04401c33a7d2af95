// UpdateContacts and UpdateAppointments: one form of a whole names record on
// three tabs (contact, name and address, appointment), built twice: the two
// window structures differ only in which tab comes first. The controls the
// handling needs are found by their labels when the window is loaded.
#include <stdexcept>
#include <string>

#include "names/names.h"
#include "names/names_form.h"
#include "names/names_procedures.h"
#include "platform/ui/runtime.h"
#include "shell/calendar/calendar.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"

namespace tolve {

namespace {

class ContactForm : public NamesForm {
 public:
  explicit ContactForm(std::string name) : NamesForm(std::move(name)) {
    usesFile(PAYEE);
    setUnsavedChanges(UnsavedChanges::Confirming);
  }

 protected:
  std::unique_ptr<ui::Window> LoadProcedureWindow() override {
    auto w = NamesForm::LoadProcedureWindow();
    auto at = [&w, this](std::string_view label) {
      const int n = w->find(label);
      if (n == 0) throw std::logic_error(name() + ": the window has no control " + std::string(label));
      return n;
    };
    controls_ = {at("?ContactCalendar"), at("?AppointmentCalendar"), at("MAI:PayTo"), at("MAI:MonthlyAmount"),
                 at("?Help")};
    setButtons(at("?OK"), at("?Cancel"));
    // The frame of the first tab: selecting it brings that tab to the front.
    setFirstField(at("?FirstTabPanel"));
    setTabSheet(at("?Sheet"));
    setTabSheet(at("?DatesSheet"));
    setNotesControls(at("MAI:Check1"), at("?AddlNotes"));
    return w;
  }

  int HandleEvent() override {
    const ui::Event e = ui::CurrentEvent();
    const int control = ui::CurrentEventControl();
    if (control != 0 && control == controls_.payTo && e == ui::Event::Selected) {
      lookUpPayee();
      return 0;
    }
    if (e == ui::Event::Accepted && control != 0) {
      if (control == controls_.contactCalendar) {
        // A cancelled calendar returns the date it was given: the date stays.
        MAIL.ContDay = Calendar("Contact Date", false, MAIL.ContDay.value(), true);
        ui::DisplayControls(*window(), 0, 0);
        return 0;
      }
      if (control == controls_.appointmentCalendar) {
        const int32_t before = static_cast<int32_t>(AppointmentDayOfBuffer());
        const int32_t day = Calendar("Appointment Date", false, before, true);
        if (day != before) MAIL.AppointmentDate = day == 0 ? std::string() : std::to_string(day);
        ui::DisplayControls(*window(), 0, 0);
        return 0;
      }
      if (control == controls_.monthlyAmount) {
        // The check amount of the monthly draft follows the monthly amount.
        MAIL.Amount.setNumber(MAIL.MonthlyAmount.number());
        ui::DisplayControls(*window(), 0, 0);
        return 0;
      }
      if (control == controls_.help) {
        callProcedure("HelpBrowse");
        return 0;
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
    callProcedure("Payee", RequestSelect);
    if (globals().ProcedureResponse.value() == ResponseCompleted) MAIL.PayTo = PAYEE.PayTo.text();
    RefreshWindow();
  }

  struct Controls {
    int contactCalendar = 0, appointmentCalendar = 0, payTo = 0, monthlyAmount = 0, help = 0;
  } controls_;
};

}  // namespace

void RegisterContactForms(ui::Registry& registry) {
  for (const char* name : {"UpdateContacts", "UpdateAppointments"})
    registry.registerProcedure(name, [name] { ContactForm(name).run(); });
}

}  // namespace tolve

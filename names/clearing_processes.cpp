#include "names/clearing_processes.h"

#include "names/names.h"
#include "names/names_procedures.h"
#include "platform/values/date.h"
#include "platform/values/text.h"
#include "shell/dictionary/dictionary.h"
#include "shell/writes/record_writes.h"

namespace tolve {

namespace {

// The two clearing lists measure their percentage against a fixed estimate.
constexpr int64_t kClearingEstimate = 100;
constexpr int64_t kRecordsPerCycle = 25;
constexpr int64_t kUplineBytesPerCycle = 1000;

// The names that carry the upline mark.
data::Filter markedFilter() {
  data::Filter f;
  f.sql = MAIL.column(MAIL.FromWhat) + " <> ?";
  f.params.emplace_back(std::string());
  f.predicate = [] { return !text::isBlank(MAIL.FromWhat.text()); };
  f.sqlExact = true;  // a text stored without its trailing spaces: blank is ''
  return f;
}

}  // namespace

ClearOldAppointments::ClearOldAppointments() : Process("ClearOldAppointments", MAIL) {
  setText("Clearing Old Appointments");
  setOrder(&MAIL.ApointDate);
  setFilter(AppointmentFilter(date::today()));
  setMeasure(Measure::Records, Total::Constant, kRecordsPerCycle, kClearingEstimate);
  setAction(Action::Put, /*sliceTransaction=*/false);  // the write routine has its own
}

int ClearOldAppointments::ProcessRecord() {
  MAIL.AppoitmentType = "";
  MAIL.AppointmentDate = "";
  MAIL.AppointmentTime = "";
  MAIL.AppointmentSubject = "";
  MAIL.AM = "";
  MAIL.PM = "";
  MAIL.AppointmentNotes = "";
  return PutMAILRecord(0) == WriteResult::Done ? 0 : 1;
}

ClearOldContacts::ClearOldContacts() : Process("ClearOldContacts", MAIL) {
  setText("Clearing Contact Information");
  setOrder(&MAIL.KeyContact);
  setFilter(ContactFilter(date::today()));
  setMeasure(Measure::Records, Total::Constant, kRecordsPerCycle, kClearingEstimate);
  setEveryRecordGets({{&MAIL.FollowUp, ""},
                      {&MAIL.ContactNotes, ""},
                      {&MAIL.ContDate, ""},
                      {&MAIL.ContactLetter, ""},
                      {&MAIL.ContDay, "0"}});
}

ClearUpline::ClearUpline() : Process("ClearUpline", MAIL) {
  setText("Clearing Upline");
  setFilter(markedFilter());
  setEveryRecordGets({{&MAIL.FromWhat, ""}});
}

// Only the marked names are read, so the percentage is measured against
// their bytes: it reaches 100 with the last of them.
void ClearUpline::PrepareProcedure() {
  int64_t marked = 0;
  data::View v(MAIL);
  v.setFilter(markedFilter());
  v.count(marked);
  MAIL.clear();
  setMeasure(Measure::Bytes, Total::Constant, kUplineBytesPerCycle, marked * MAIL.recordSize());
}

void RegisterClearingProcesses(ui::Registry& registry) {
  registerProcedure<ClearOldAppointments>(registry, "ClearOldAppointments");
  registerProcedure<ClearOldContacts>(registry, "ClearOldContacts");
  registerProcedure<ClearUpline>(registry, "ClearUpline");
}

}  // namespace tolve

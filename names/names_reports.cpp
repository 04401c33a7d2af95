/*
 * Sets up three list reports over MAIL, each with its key, its choice of records and the fields it
 * prints. The constructors hand the order and the tag test or filter to ListReport; ReportBindings
 * then supplies the shared name block followed by the report's own fields. The bindings are
 * pointers into the MAIL buffer and go by position, so their order must stay that of the report's
 * structure.
 */
#include "names/names_reports.h"

#include "names/names.h"
#include "names/names_procedures.h"
#include "shell/dictionary/dictionary.h"
#include "shell/tagging/tagging.h"

namespace tolve {

namespace {

// The fields of a name's block that the three reports open with, in their
// structures' order up to the city line.
std::vector<Variable*> nameBlockTop() {
  // A field added or moved here shifts the later bindings of all three reports.
  return {&MAIL.FirstName, &MAIL.LastName,  &MAIL.Phone1,     &MAIL.HomePhone, &MAIL.Date,   &MAIL.CompanyName,
          &MAIL.Phone2,    &MAIL.WorkPhone, &MAIL.AccessDate, &MAIL.Address,   &MAIL.Phone3, &MAIL.Fax};
}

// The contact report's percentage is counted against a fixed estimate, the
// appointment report's against none (it stays at 0 until the end).
constexpr int64_t kContactEstimate = 500;

}  // namespace

PrintTaggedNames::PrintTaggedNames() : ListReport("PrintTaggedNames", MAIL) {
  setOrder(&MAIL.KeyLastName);
  setRecordTest(RecordTest::Tagged, NamesTagTable);
  setPreviewCaption("E-Mail Or Fax Any Report With HotSend & eFax");
}

report::ReportBindings PrintTaggedNames::ReportBindings() {
  std::vector<Variable*> fields = nameBlockTop();
  fields.insert(fields.end(), {&MAIL.City, &MAIL.State, &MAIL.Zip, &MAIL.Phone4, &MAIL.CellPhone});
  return {.inOrder = fields, .byLabel = {}};
}

// Called without a day, the filter sets no upper bound: past, present and coming contacts are all
// printed.
PrintContactReport::PrintContactReport() : ListReport("PrintContactReport", MAIL) {
  setOrder(&MAIL.KeyContact);
  setFilter(ContactFilter());
  setTotal(Total::Constant, kContactEstimate);
}

report::ReportBindings PrintContactReport::ReportBindings() {
  std::vector<Variable*> fields = nameBlockTop();
  fields.insert(fields.end(),
                {&MAIL.City, &MAIL.State, &MAIL.Zip, &MAIL.Phone4, &MAIL.CellPhone, &MAIL.FollowUp, &MAIL.ContDay});
  return {.inOrder = fields, .byLabel = {}};
}

// The appointment date is text, so the filter's predicate has the last word: "12a" passes the SQL
// cast as 12, but counts as day 0 and is left out.
PrintAppointmentReport::PrintAppointmentReport() : ListReport("PrintAppointmentReport", MAIL) {
  setOrder(&MAIL.ApointDate);
  setFilter(AppointmentFilter());
  setTotal(Total::Constant, 0);
}

report::ReportBindings PrintAppointmentReport::ReportBindings() {
  std::vector<Variable*> fields = nameBlockTop();
  // The subject stands before the city here, so these fields cannot simply be appended to the
  // other reports' list.
  fields.insert(fields.end(),
                {&MAIL.AppointmentSubject, &MAIL.City, &MAIL.State, &MAIL.Zip, &MAIL.Phone4, &MAIL.CellPhone,
                 &MAIL.AppoitmentType, &MAIL.AppointmentDate, &MAIL.AppointmentTime, &MAIL.AM, &MAIL.PM});
  return {.inOrder = fields, .byLabel = {}};
}

void RegisterNamesReports(ui::Registry& registry) {
  registerProcedure<PrintTaggedNames>(registry, "PrintTaggedNames");
  registerProcedure<PrintContactReport>(registry, "PrintContactReport");
  registerProcedure<PrintAppointmentReport>(registry, "PrintAppointmentReport");
}

}  // namespace tolve

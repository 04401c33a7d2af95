/*
 * Holds the table of procedure names and fills the registry that turns such a name into a running
 * window or report. The two are separate: the table answers whether a name belongs to the program,
 * while RegisterProgramProcedures calls one function per area to make procedures callable. Nothing
 * here compares them, so a new procedure needs both an entry in the table and a registration in
 * its area.
 */
#include "app/procedures.h"

#include <algorithm>
#include <iterator>

#include "app/all_in_one.h"
#include "app/start_windows.h"
#include "checks/checks.h"
#include "exchange/exchange.h"
#include "labels/labels.h"
#include "names/names.h"
#include "orders/orders.h"
#include "reference/reference.h"

namespace tolve {

namespace {

// Every procedure called by name, sorted; areas add theirs as they are built.
constexpr std::string_view kNames[] = {
    "AddAppointments",
    "AddContacts",
    "AddlNotes",
    "AllInOne",
    "AreaCodes",
    "BankInformation",
    "BrowseDynaLbls",
    "BrowseLevels",
    "BrowseMAIL",
    "BrowsePrintBusinessCards",
    "CheckASCII",
    "CheckAppointments",
    "CheckContacts",
    "ClearAllCards",
    "ClearBlankCheckNumbers",
    "ClearOldAppointments",
    "ClearOldContacts",
    "ClearUpline",
    "CompanyForm",
    "CompanyName",
    "Corvane",
    "CorvaneCheck",
    "CorvaneInvoice",
    "CorvaneName",
    "EnterCheckNumber",
    "Export",
    "ExportCheck",
    "GenealogySearch",
    "HelpBrowse",
    "HotFax",
    "Import",
    "ImportCheck",
    "ImportVEKFormChecks",
    "ImportVEKFormNames",
    "ImportVEKFormOrders",
    "ImportWindow",
    "Information",
    "InventoryFileBrowse",
    "InvoiceBrowse",
    "LabelSortWindow",
    "LookUp1",
    "LookUp2",
    "LookUp3",
    "LookUp4",
    "LookUp5",
    "LookUp6",
    "LookUp7",
    "LookUp8",
    "MLMPanel",
    "MainMenu",
    "MemoWindow",
    "MonthlyDrafts",
    "NeedAnthing",
    "NumberBlankChecks",
    "Password",
    "Payee",
    "Phones",
    "PostChecks",
    "PostMonthlyDrafts",
    "PrintAppointmentReport",
    "PrintBlankChecks1Up",
    "PrintBlankChecks1UpNoRegister",
    "PrintBlankChecks3Up",
    "PrintBlankCkeckBrowse",
    "PrintCardsStyle1",
    "PrintCardsStyle2",
    "PrintCardsStyle3",
    "PrintCardsStyle4",
    "PrintCardsStyle5",
    "PrintCardsStyle6",
    "PrintCardsStyle7",
    "PrintCheckRegister",
    "PrintChecksAllsForm",
    "PrintChecksStyle1",
    "PrintChecksStyle2",
    "PrintContactReport",
    "PrintDraftsRegister",
    "PrintEnvelopes",
    "PrintGenealogy",
    "PrintInvoiceSummary",
    "PrintLabelsByFirstName",
    "PrintLabelsByZip",
    "PrintOrderShippingLabels",
    "PrintReturnAddressLabels",
    "PrintShippingLabel",
    "PrintTaggedChecks",
    "PrintTaggedDrafts",
    "PrintTaggedInvoices",
    "PrintTaggedNames",
    "PrintUnprintedInvoices",
    "PrintUplineReport",
    "PrintedChecks",
    "ReprintTaggedChecks",
    "SearchChecks",
    "SearchChecks1",
    "SelectClient",
    "SelectCompany",
    "SelectCompanyEnvelope",
    "SelectInvComp",
    "SellingZUN",
    "Splash",
    "Sponsor",
    "StartingCheckNumber",
    "UpdateAppointments",
    "UpdateAreaCode",
    "UpdateAreaCodes",
    "UpdateChecks",
    "UpdateChecks1",
    "UpdateChecks2",
    "UpdateCompany",
    "UpdateContacts",
    "UpdateDynaLbls",
    "UpdateHelp",
    "UpdateINVENTOR",
    "UpdateInformation",
    "UpdateMAIL",
    "UpdateMAILSearch",
    "UpdateOrders",
    "UpdatePassword",
    "UpdatePayee",
    "UpdatePrintCards",
    "UpdateVEKForm",
    "UpdateWeb",
    "UpdateZip",
    "ViewP2Upline",
    "WebBookMarks",
    "ZipCode",
    "ZipCode2",
};

}  // namespace

// The span points straight at the constant table, which lives for the whole run, so callers may
// keep it without copying.
std::span<const std::string_view> ProcedureNames() { return kNames; }

// The binary search relies on the table being in plain character order, where capitals come before
// small letters: CheckASCII stands before CheckAppointments because S sorts below p. An entry out
// of that order could be missed although it is in the table. The match is exact, so browsemail is
// not found.
bool IsProcedureName(std::string_view name) { return std::binary_search(std::begin(kNames), std::end(kNames), name); }

// Must run before the first call by name. RunTolve calls it ahead of alsoRegister, so that a
// caller's own registrations come after these and can take their place.
void RegisterProgramProcedures(ui::Registry& registry) {
  RegisterStartWindows(registry);
  RegisterPopupProcedures(registry);
  RegisterNamesProcedures(registry);
  RegisterChecksProcedures(registry);
  RegisterOrdersProcedures(registry);
  RegisterLabelsProcedures(registry);
  RegisterExchangeProcedures(registry);
  RegisterReferenceProcedures(registry);
}

}  // namespace tolve

#include "shell/registry/procedure_registry.h"

#include <algorithm>
#include <iterator>

#include "shell/controlpanel/all_in_one.h"
#include "shell/dictionary/globals.h"
#include "shell/labels/dynalbls_procedures.h"
#include "shell/mainmenu/start_windows.h"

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
    "EnterCheckNumber",
    "GenealogySearch",
    "HelpBrowse",
    "HotFax",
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

bool CallProcedure(std::string_view name) {
  if (ui::procedures().call(name)) return true;
  // Not built: the call ends as if the user had cancelled it, and the request
  // meant for it does not stay behind for the next procedure.
  globals().ProcedureRequest = 0;
  globals().ProcedureResponse = ResponseCancelled;
  return false;
}

std::span<const std::string_view> ProcedureNames() { return kNames; }

bool IsProcedureName(std::string_view name) {
  return std::binary_search(std::begin(kNames), std::end(kNames), name);
}

void RegisterShellProcedures(ui::Registry& registry) {
  // The shell's procedures register here as they are built (Splash, MainMenu,
  // the control panel...).
  RegisterStartWindows(registry);
  RegisterLabelDefinitionProcedures(registry);
  RegisterPopupProcedures(registry);
}

}  // namespace tolve

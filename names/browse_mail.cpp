// BrowseMAIL: the names list, in six orders with tagging, and the hub from
// which the other areas are reached.
#include "names/names.h"
#include "names/names_procedures.h"
#include "platform/ui/runtime.h"
#include "shell/browse/browse.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/tagging/tagging.h"
#include "windows/BrowseMAIL.h"

namespace tolve {

namespace {

namespace ctl = win::BrowseMAIL;

// The constructor sets up the orders, columns and icons and ties most buttons to the procedures
// they call. The event handler is left with what depends on the moment: the popup's copy item and
// the web and e-mail buttons.
class BrowseMAIL : public Browse {
 public:
  BrowseMAIL() : Browse("BrowseMAIL", MAIL, ctl::List) {
    usesFile(PLF);
    useResizer(WindowResizer::EverythingScales);
    BrowseList& b = list();
    b.setSheet(ctl::Sheet);
    // The entries are plain numbers given by position, so they must follow the field order of
    // NamesLocators. Swapping two would still compile but tie an entry to the wrong order.
    AddNamesOrders(
        b, {ctl::MAI_FirstName, ctl::MAI_LastName, ctl::MAI_CompanyName, ctl::MAI_City, ctl::MAI_State, ctl::MAI_Zip});
    b.order(1).stops = ThumbStops::Kind::Text;
    AddNamesColumns(b, [] { return ContactIconOfBuffer(); });
    // Neither field is a column or hot field here, so the list has to be told that the icon
    // depends on them.
    b.readsFields({&MAIL.ContDay, &MAIL.AppointmentDate});  // the icon's rule
    b.addColumn(MAIL.City, "@s25");
    b.addColumn(MAIL.State, "@s2");
    b.addColumn(MAIL.Zip, "@s12");
    // The casts give the braced list a single element type, so fields of different types can stand
    // in it together.
    for (Variable* v : {static_cast<Variable*>(&MAIL.Address), static_cast<Variable*>(&MAIL.HomePhone),
                        static_cast<Variable*>(&MAIL.EMail), static_cast<Variable*>(&MAIL.Phone1),
                        static_cast<Variable*>(&MAIL.Phone2), static_cast<Variable*>(&MAIL.Phone3),
                        static_cast<Variable*>(&MAIL.WorkPhone), static_cast<Variable*>(&MAIL.Fax)})
      b.addHotField(*v);
    // The icons are the program's own pictures (the "~" of their names).
    b.iconFiles = {"~Blueb.ico", "~Check.ico", "~Greenb.Ico", "~Greenb.ico", "~Redb.ico", "~boxempty.ico"};
    // Icon numbers count from 1 in iconFiles: 6 is the empty box and 2 the check mark. Inserting a
    // picture ahead of them means renumbering both.
    b.untaggedIcon = 6;
    b.taggedIcon = 2;
    b.updateForm = "UpdateMAILSearch";
    b.searchForm = "UpdateMAILSearch";

    // Several actions have two controls bound to the same procedure, so a change to one binding
    // usually belongs in its partner too.
    callsOnAccepted(ctl::PostChecksIcon, "PostChecks");
    callsOnAccepted(ctl::PrintChecks, "PostChecks");
    callsOnAccepted(ctl::RegisterIcon, "PrintedChecks");
    callsOnAccepted(ctl::CheckRegister, "PrintedChecks");
    callsOnAccepted(ctl::DraftsIcon, "MonthlyDrafts");
    callsOnAccepted(ctl::MonthlyDrafts, "MonthlyDrafts");
    // The invoice controls and the envelope icon pass Request::Select, because a company has to be
    // chosen; the other calls here pass no request.
    callsOnAccepted(ctl::InvoiceIcon, "SelectCompany", Request::Select);
    callsOnAccepted(ctl::Invoices, "SelectCompany", Request::Select);
    callsOnAccepted(ctl::HelpIcon, "HelpBrowse");
    callsOnAccepted(ctl::Help, "HelpBrowse");
    callsOnAccepted(ctl::EnvelopeIcon, "SelectCompanyEnvelope", Request::Select);
    callsOnAccepted(ctl::AppointmentsIcon, "CheckAppointments");
    // Returning from the contacts raises no level counter: they are raised
    // once, when a distributor is added.
    callsOnAccepted(ctl::ContactsIcon, "CheckContacts");
    callsOnAccepted(ctl::ZipIcon, "ZipCode");
    callsOnAccepted(ctl::AreaCodesIcon, "AreaCodes");
    callsOnAccepted(ctl::CardsIcon, "BrowsePrintBusinessCards");
    callsOnAccepted(ctl::PhonesIcon, "Phones");
    callsOnAccepted(ctl::MLMPanel, "MLMPanel");
    callsOnAccepted(ctl::PrintTaggedReport, "PrintTaggedNames");
    callsOnAccepted(ctl::PrintTaggedLabels, "LabelSortWindow");
  }

 protected:
  ui::AfterEvent HandleEvent() override {
    const ui::Event e = ui::CurrentEvent();
    const int control = ui::CurrentEventControl();
    // The item is rebuilt at each new selection because the list may have become empty or filled
    // since. The event then continues to the base class with the item in place.
    if (control == ctl::List && e == ui::Event::NewSelection) {
      // The popup's copy item is greyed while there is nothing to copy.
      list().extraPopupItems = {{list().entries() > 0 ? "Cop&y" : "~Cop&y", ctl::Copy}};
    }
    if (e == ui::Event::Accepted && (control == ctl::WebIcon || control == ctl::EmailIcon)) {
      // Both actions work from the record in the buffer, so PrepareCall runs ahead of them. The
      // event ends here and does not reach the base class.
      PrepareCall();
      if (control == ctl::WebIcon)
        OpenWebSiteOfBuffer();
      else
        StartEmailOfBuffer();
      return ui::AfterEvent::CarryOutDefault;
    }
    return Browse::HandleEvent();
  }
};

}  // namespace

// Adds the orders on tabs 1 to 6, first name to zip, in the sequence of the table. Moving a row
// therefore moves its order to another tab, and the window's sheet has to match.
void AddNamesOrders(BrowseList& b, const NamesLocators& entries) {
  const std::pair<data::Key*, int> orders[] = {{&MAIL.KeyFirstName, entries.firstName},
                                               {&MAIL.KeyLastName, entries.lastName},
                                               {&MAIL.KeyCompanyName, entries.companyName},
                                               {&MAIL.KeyCity, entries.city},
                                               {&MAIL.KeyState, entries.state},
                                               {&MAIL.KeyZip, entries.zip}};
  int tab = 0;
  for (const auto& [key, entry] : orders) b.addOrder(key, ++tab).locatorEntry = entry;
}

// Lists built through here start with the same tag and name columns and keep their tags in
// NamesTagTable. The caller supplies the rule for the first name's icon and can add its own
// columns afterwards.
void AddNamesColumns(BrowseList& b, std::function<int()> firstNameIcon) {
  b.addTagColumn();
  b.addColumn(MAIL.FirstName, "@s15", std::move(firstNameIcon));
  b.addColumn(MAIL.LastName, "@s15");
  b.addColumn(MAIL.CompanyName, "@s30");
  b.setTagging(NamesTagTable, MAIL.FirstName);
}

void RegisterBrowseMAIL(ui::Registry& registry) { registerProcedure<BrowseMAIL>(registry, "BrowseMAIL"); }

}  // namespace tolve

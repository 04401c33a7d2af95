// BrowseMAIL: the names list, in six orders with tagging, and the hub from
// which the other areas are reached.
#include "shell/frame/bind_fields.h"
#include "names/names.h"
#include "names/names_procedures.h"
#include "platform/ui/runtime.h"
#include "shell/browse/browse.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/tagging/tagging.h"

namespace tolve {

namespace {

enum Control : int {
  kPostChecksIcon = 1, kRegisterIcon, kDraftsIcon, kInvoiceIcon, kHelpIcon, kEnvelopeIcon, kAppointmentsIcon,
  kContactsIcon, kZipIcon, kAreaCodesIcon, kCardsIcon, kList, kWebIcon, kPhonesIcon, kEmailIcon,
  kCheckRegister = 17, kHelp = 18, kPrintChecks = 20, kMLMPanel = 25, kCopy = 26, kSheet = 33,
  kFirstNameEntry = 35, kLastNameEntry = 39, kCompanyNameEntry = 43, kCityEntry = 46, kStateEntry = 51,
  kZipEntry = 55, kInsert = 57, kChange = 58, kDelete = 60, kPrintTaggedReport = 61, kClose = 62, kTagAll = 63,
  kUntagAll = 64, kNextTagged = 65, kPrintTaggedLabels = 67, kShowTagged = 68, kTag = 69, kUntag = 71,
  kMonthlyDrafts = 73, kPreviousTagged = 74, kInvoices = 76, kSearch = 77
};

class BrowseMAIL : public Browse {
 public:
  BrowseMAIL() : Browse("BrowseMAIL", MAIL, kList) {
    usesFile(PLF);
    useResizer(WindowResizer::EverythingScales);
    BrowseList& b = list();
    b.setSheet(kSheet);
    const std::pair<data::Key*, int> orders[] = {{&MAIL.KeyFirstName, kFirstNameEntry},
                                                 {&MAIL.KeyLastName, kLastNameEntry},
                                                 {&MAIL.KeyCompanyName, kCompanyNameEntry},
                                                 {&MAIL.KeyCity, kCityEntry},
                                                 {&MAIL.KeyState, kStateEntry},
                                                 {&MAIL.KeyZip, kZipEntry}};
    int tab = 0;
    for (const auto& [key, entry] : orders) b.addOrder(key, ++tab).locatorEntry = entry;
    b.order(1).stops = ThumbStops::Kind::Text;
    b.addTagColumn();
    b.addColumn(MAIL.FirstName, "@s15", [] { return ContactIconOfBuffer(); });
    b.readsFields({&MAIL.ContDay, &MAIL.AppointmentDate});  // the icon's rule
    b.addColumn(MAIL.LastName, "@s15");
    b.addColumn(MAIL.CompanyName, "@s30");
    b.addColumn(MAIL.City, "@s25");
    b.addColumn(MAIL.State, "@s2");
    b.addColumn(MAIL.Zip, "@s12");
    for (Variable* v : {static_cast<Variable*>(&MAIL.Address), static_cast<Variable*>(&MAIL.HomePhone),
                        static_cast<Variable*>(&MAIL.EMail), static_cast<Variable*>(&MAIL.Phone1),
                        static_cast<Variable*>(&MAIL.Phone2), static_cast<Variable*>(&MAIL.Phone3),
                        static_cast<Variable*>(&MAIL.WorkPhone), static_cast<Variable*>(&MAIL.Fax)})
      b.addHotField(*v);
    // The icons are the program's own pictures (the "~" of their names).
    b.iconFiles = {"~Blueb.ico", "~Check.ico", "~Greenb.Ico", "~Greenb.ico", "~Redb.ico", "~boxempty.ico"};
    b.untaggedIcon = 6;
    b.taggedIcon = 2;
    b.setTagging(NamesTagTable, MAIL.FirstName);
    b.buttons.insert = kInsert;
    b.buttons.change = kChange;
    b.buttons.remove = kDelete;
    b.buttons.copy = kCopy;
    b.buttons.search = kSearch;
    b.buttons.close = kClose;
    b.buttons.tag = kTag;
    b.buttons.untag = kUntag;
    b.buttons.tagAll = kTagAll;
    b.buttons.untagAll = kUntagAll;
    b.buttons.nextTagged = kNextTagged;
    b.buttons.previousTagged = kPreviousTagged;
    b.buttons.showTagged = kShowTagged;
    b.updateForm = "UpdateMAILSearch";
    b.searchForm = "UpdateMAILSearch";

    callsOnAccepted(kPostChecksIcon, "PostChecks");
    callsOnAccepted(kPrintChecks, "PostChecks");
    callsOnAccepted(kRegisterIcon, "PrintedChecks");
    callsOnAccepted(kCheckRegister, "PrintedChecks");
    callsOnAccepted(kDraftsIcon, "MonthlyDrafts");
    callsOnAccepted(kMonthlyDrafts, "MonthlyDrafts");
    callsOnAccepted(kInvoiceIcon, "SelectCompany", RequestSelect);
    callsOnAccepted(kInvoices, "SelectCompany", RequestSelect);
    callsOnAccepted(kHelpIcon, "HelpBrowse");
    callsOnAccepted(kHelp, "HelpBrowse");
    callsOnAccepted(kEnvelopeIcon, "SelectCompanyEnvelope", RequestSelect);
    callsOnAccepted(kAppointmentsIcon, "CheckAppointments");
    // Returning from the contacts raises no level counter: they are raised
    // once, when a distributor is added.
    callsOnAccepted(kContactsIcon, "CheckContacts");
    callsOnAccepted(kZipIcon, "ZipCode");
    callsOnAccepted(kAreaCodesIcon, "AreaCodes");
    callsOnAccepted(kCardsIcon, "BrowsePrintBusinessCards");
    callsOnAccepted(kPhonesIcon, "Phones");
    callsOnAccepted(kMLMPanel, "MLMPanel");
    callsOnAccepted(kPrintTaggedReport, "PrintTaggedNames");
    callsOnAccepted(kPrintTaggedLabels, "LabelSortWindow");
  }

 protected:
  std::unique_ptr<ui::Window> LoadProcedureWindow() override {
    auto w = Browse::LoadProcedureWindow();
    BindFileFields(*w, MAIL);
    return w;
  }

  int HandleEvent() override {
    const ui::Event e = ui::CurrentEvent();
    const int control = ui::CurrentEventControl();
    if (control == kList && e == ui::Event::NewSelection) {
      // The popup's copy item is greyed while there is nothing to copy.
      list().extraPopupItems = {{list().entries() > 0 ? "Cop&y" : "~Cop&y", kCopy}};
    }
    if (e == ui::Event::Accepted && (control == kWebIcon || control == kEmailIcon)) {
      PrepareCall();
      if (control == kWebIcon) OpenWebSiteOfBuffer();
      else StartEmailOfBuffer();
      return 0;
    }
    return Browse::HandleEvent();
  }
};

}  // namespace

void RegisterBrowseMAIL(ui::Registry& registry) { registerProcedure<BrowseMAIL>(registry, "BrowseMAIL"); }

}  // namespace tolve

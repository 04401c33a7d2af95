/*
 * Runs one window that shows names, checks and invoices side by side and opens other procedures by
 * name. The constructor declares the orders, columns and buttons of the three lists; after that,
 * events enter through HandleEvent, which deals with a few controls itself and passes the rest to
 * Browse. The record buffers MAIL, CHECKS and ORDERS are shared state: filters and icons read
 * them, and PrepareCall fills them from the highlighted entries. The typed date is one string used
 * by both the panel and the invoice list.
 */
#include "app/all_in_one.h"

#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "names/names.h"
#include "platform/ui/runtime.h"
#include "platform/values/date.h"
#include "platform/values/picture.h"
#include "platform/values/text.h"
#include "platform/values/variable.h"
#include "shell/browse/browse.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/frame/procedure.h"
#include "shell/resizer/window_resizer.h"
#include "shell/tagging/tagging.h"
#include "windows/AllInOne.h"

namespace tolve {

namespace ctl = win::AllInOne;

namespace controlpanel {

// The test for 0 or less comes first, since such a value is also below today and would otherwise
// count as earlier. With today at 1000, a day of 1001 gives kIconLater, 1000 gives kIconToday, 999
// gives kIconEarlier and 0 gives 0.
int appointmentIcon(int32_t appointment, int32_t today) {
  if (appointment <= 0) return 0;
  if (appointment > today) return kIconLater;
  if (appointment == today) return kIconToday;
  return kIconEarlier;
}

namespace {

// A filter: the records whose text field is blank (checks not yet printed,
// orders not yet printed).
data::Filter blankFilter(data::RecordFile& file, StringVariable& field) {
  // The predicate tests the record in the buffer and the sql puts the condition to the database,
  // so a change to one belongs in the other. The lambda holds the field by reference, so the field
  // must outlive the filter. The single ? pairs with the single entry in params.
  data::Filter f;
  f.predicate = [&field] { return text::isBlank(field.value()); };
  f.sql = file.column(field) + " = ?";
  f.params.emplace_back(std::string());
  return f;
}

// The checks still to print: a blank printed flag, and no monthly draft
// (which prints only from the drafts list).
data::Filter checksToPrintFilter() {
  data::Filter f = blankFilter(CHECKS, CHECKS.Done);
  // This replaces the predicate from blankFilter rather than adding to it, so the blank test has
  // to be repeated. The sql is extended instead and keeps its parameter.
  f.predicate = [] { return text::isBlank(CHECKS.Done.value()) && !CHECKS.isDraft(); };
  f.sql += " AND NOT " + CHECKS.draftCondition();
  return f;
}

// The appointment date of the name in the buffer: a text holding a day
// number. Text that is no number (an import may leave one) is no date; a
// number past every day stays later than any day.
int32_t appointmentDayOfBuffer() {
  const Decimal d = MAIL.AppointmentDate.number();
  if (d <= Decimal(0)) return 0;
  constexpr int64_t kLatest = std::numeric_limits<int32_t>::max();
  // The limit is checked while the value is still a Decimal, because a larger number would not
  // survive the cast to int32_t. A text of 3000000000 gives 2147483647, which appointmentIcon then
  // treats as later.
  return d >= Decimal(kLatest) ? static_cast<int32_t>(kLatest) : static_cast<int32_t>(d.toInt());
}

// The names that have an appointment: its day number above 0.
data::Filter appointmentFilter() {
  data::Filter f;
  f.predicate = [] { return appointmentDayOfBuffer() > 0; };
  return f;
}

// The invoice list: on the Date tab a typed character goes into the Date
// entry (nothing is located until that entry is accepted), and the order-date
// field shows blank, ready for a date to be typed.
class InvoiceList : public BrowseList {
 public:
  InvoiceList(Procedure& host, int list, StringVariable& dateTyped)
      : BrowseList(host, ORDERS, list), dateTyped_(dateTyped) {}

  bool onDateTab() const { return currentOrder() == kDateTab; }

  void IncrementalLocator() override {
    if (!onDateTab()) {
      BrowseList::IncrementalLocator();
      return;
    }
    const char ch = ui::CurrentKeyChar();
    const int code = ui::CurrentKeyCode();
    if (ch == 0 || ch == ' ' || code == ui::KeySpace || code == ui::KeyBackspace) return;
    ui::SelectControl(window(), ctl::Loc_DateTyped);
    // Replaces whatever the entry held: with 12/ left in it, typing 7 in the list leaves just 7.
    dateTyped_ = std::string(1, ch);
    ui::DisplayControls(window(), ctl::Loc_DateTyped, ctl::Loc_DateTyped);
  }

  // On the Date tab this leaves ORDERS.OrderDate at 0 in the buffer, whatever the invoice's date
  // is. Code that needs the real date must load the record again, as PrepareCall does through
  // ReadSelectedRecord.
  void Refresh() override {
    BrowseList::Refresh();
    if (!onDateTab()) return;
    // The highlighted invoice's date is the tab's locator value.
    if (hasEntries()) CopyEntryToRecord();
    // Must run before the next line, which wipes the date this text is made from. A date of 0
    // gives an empty text.
    order(kDateTab).locatorText = ORDERS.OrderDate.value() != 0 ? ORDERS.OrderDate.text() : std::string();
    ORDERS.OrderDate = 0;
    ui::SetProperty(window(), ctl::Loc_DateTyped, ui::PropDisabled, hasEntries() ? 0L : 1L);
  }

  // The Date entry accepted: a valid date locates the first order on or after it.
  void DateEntryAccepted() {
    const std::string typed(text::trim(dateTyped_.value()));
    if (typed.empty()) return;
    const std::optional<int32_t> day = picture::deformatDate(typed, "@d1");
    // Text that is no date and text that reads as day 0 are refused alike, since 0 means no date
    // here. The typed text stays in the entry to be corrected.
    if (!day || *day == 0) {
      ui::SoundBeep();
      ui::SelectControl(window(), ctl::Loc_DateTyped);
      return;
    }
    // The search takes its key value from the buffer, so both the date and the locate mode must be
    // set before LocateRecord is called.
    ORDERS.OrderDate = *day;
    locateMode = Locate::KeyValue;
    LocateRecord();
    dateTyped_.clear();
    ui::SelectControl(window(), listControl());
    PostNewSelectionOnce();
  }

 private:
  StringVariable& dateTyped_;
};

class AllInOne : public Browse {
 public:
  AllInOne()
      : Browse("AllInOne", CHECKS, ctl::ChecksList), names_(*this, MAIL, ctl::NamesList),
        invoices_(*this, ctl::InvoicesList, dateTyped_) {
    usesFile(MAIL);
    usesFile(ORDERS);
    addList(names_);
    addList(invoices_);
    setStartControl(ctl::NamesList);
    useResizer(WindowResizer::ByControlType);
    declareNames();
    declareChecks();
    declareInvoices();
    // Each name must match a registered procedure exactly. Buttons that do other work, such as
    // SendEMail and WebPage, are not in this table but in the switch of HandleEvent.
    for (auto [control, name, request] : std::vector<std::tuple<int, const char*, Request>>{
             {ctl::BrowseNames, "BrowseMAIL", Request::None},
             {ctl::PrintTaggedReport, "PrintTaggedNames", Request::None},
             {ctl::PrintTaggedLabels, "LabelSortWindow", Request::None},
             {ctl::MLMPanel, "MLMPanel", Request::None},
             {ctl::NamesInvoice, "SelectCompany", Request::Select},
             {ctl::CheckAppointments, "CheckAppointments", Request::None},
             {ctl::DialPhone, "Phones", Request::None},
             {ctl::ImportExport, "ImportWindow", Request::None},
             {ctl::Corvane, "Corvane", Request::None},
             {ctl::PostChecks, "PostChecks", Request::None},
             {ctl::PrintedChecks, "PrintedChecks", Request::None},
             {ctl::MonthlyDrafts, "MonthlyDrafts", Request::None},
             {ctl::PrintChecks, "PrintChecksAllsForm", Request::None},
             {ctl::InvoiceBrowse, "SelectCompany", Request::Select},
             {ctl::PrintUnprintedInvoices, "SelectInvComp", Request::Select},
         })
      callsOnAccepted(control, name, request);
  }

 protected:
  ui::Bindings Bindings() override {
    ui::Bindings b;
    b.byLabel = {{"Loc:Today", &today_}, {"Loc:DateTyped", &dateTyped_}};
    // A control finds its variable by label, which is the prefix joined to the field's own label.
    // The result of fieldOf is used at once, so each variable listed must belong to the file
    // passed with it.
    auto bind = [&b](const char* prefix, data::RecordFile& file, std::initializer_list<Variable*> fields) {
      for (Variable* v : fields)
        if (v != &ORDERS.Shipping)  // kept in the entries, not shown
          b.byLabel.emplace_back(std::string(prefix) + file.fieldOf(*v)->label, v);
    };
    bind("MAI:", MAIL,
         {&MAIL.FirstName, &MAIL.LastName, &MAIL.CompanyName, &MAIL.Address, &MAIL.City, &MAIL.State, &MAIL.Zip,
          &MAIL.Phone1, &MAIL.HomePhone, &MAIL.Phone2, &MAIL.WorkPhone, &MAIL.Phone3, &MAIL.Fax, &MAIL.EMail,
          &MAIL.WebSite, &MAIL.Date, &MAIL.AccessDate});
    bind("CHE:", CHECKS,
         {&CHECKS.FirstName, &CHECKS.LastName, &CHECKS.CompanyName, &CHECKS.CheckName, &CHECKS.Address,
          &CHECKS.CkCityStateAddress, &CHECKS.CheckNumber, &CHECKS.CheckDate, &CHECKS.PayTo, &CHECKS.Amount,
          &CHECKS.BankName, &CHECKS.BankAddress, &CHECKS.BankCityStateZip, &CHECKS.Transit, &CHECKS.AccountNumber});
    bind("ORD:", ORDERS, invoiceFields());
    return b;
  }

  void PrepareProcedure() override { today_ = date::today(); }

  // HandleEvent also calls this directly for the e-mail, web and close buttons, because those
  // cases return before Browse::HandleEvent is reached.
  void PrepareCall() override {
    // The three highlighted records, current in their buffers for the callee.
    names_.ReadSelectedRecord();
    list().ReadSelectedRecord();
    invoices_.ReadSelectedRecord();
  }

  ui::AfterEvent HandleEvent() override {
    const ui::Event e = ui::CurrentEvent();
    // This variable and the namespace ctl can share a name: before :: the compiler ignores
    // variables, so ctl::PrintChecks still means the control's number.
    const int ctl = ui::CurrentEventControl();
    // Procedures that print or post set force refresh around their call and
    // whenever they get the focus.
    const bool printing = ctl == ctl::PrintChecks || ctl == ctl::PrintUnprintedInvoices || ctl == ctl::InvoicesChange;
    if (e == ui::Event::Selected && printing) forceRefresh = true;
    if (e == ui::Event::NewSelection && ctl == ctl::NamesList) {
      // The names list's popup adds Cop&y, greyed while there is nothing to copy.
      names_.extraPopupItems = {{names_.entries() > 0 ? "Cop&y" : "~Cop&y", ctl::NamesCopy}};
    }
    if (e == ui::Event::Accepted) {
      if (printing) forceRefresh = true;
      // The cases that return here keep their Accepted event from Browse::HandleEvent. Controls
      // that reach default go on to it, with forceRefresh already set for the printing ones.
      switch (ctl) {
        case ctl::ChecksList:
          forceRefresh = true;
          return ui::AfterEvent::CarryOutDefault;
        case ctl::Loc_DateTyped:
          invoices_.DateEntryAccepted();
          return ui::AfterEvent::CarryOutDefault;
        // What cannot be opened is said.
        case ctl::SendEMail:
          PrepareCall();
          StartEmailOfBuffer();
          return ui::AfterEvent::CarryOutDefault;
        case ctl::WebPage:
          PrepareCall();
          OpenWebSiteOfBuffer();
          return ui::AfterEvent::CarryOutDefault;
        case ctl::ChecksClose:
        case ctl::InvoicesClose:
          PrepareCall();
          closeWithResponse(Response::Cancelled);
          return ui::AfterEvent::CarryOutDefault;
        default:
          break;
      }
    }
    // For the printing controls forceRefresh is set before this call and again after it, so it is
    // true on return whatever the base class did with it.
    const ui::AfterEvent after = Browse::HandleEvent();
    if (e == ui::Event::Accepted && (printing || ctl == ctl::InvoiceBrowse)) forceRefresh = true;
    if (e == ui::Event::NewSelection && ctl == ctl::InvoicesSheet) forceRefresh = true;
    return after;
  }

 private:
  void declareNames() {
    BrowseList& b = names_;
    b.setSheet(ctl::NamesSheet);
    b.addOrder(&MAIL.KeyFirstName, 1).locatorEntry = ctl::MAI_FirstName;
    b.addOrder(&MAIL.KeyLastName, 2).locatorEntry = ctl::MAI_LastName;
    b.addOrder(&MAIL.KeyCompanyName, 3).locatorEntry = ctl::MAI_CompanyName;
    b.addOrder(&MAIL.ApointDate, 4).filter = appointmentFilter();
    // Asks for the day at each call instead of using today_, which PrepareProcedure sets once, so
    // icons worked out after midnight compare with the new day.
    AddNamesColumns(b, [] { return appointmentIcon(appointmentDayOfBuffer(), date::today()); });
    for (Variable* v : std::initializer_list<Variable*>{
             &MAIL.Address, &MAIL.City, &MAIL.State, &MAIL.Zip, &MAIL.Date, &MAIL.AccessDate, &MAIL.Phone1,
             &MAIL.HomePhone, &MAIL.Phone2, &MAIL.WorkPhone, &MAIL.Phone3, &MAIL.Fax, &MAIL.WebSite, &MAIL.EMail,
             &MAIL.AppointmentDate, &MAIL.AppointmentTime, &MAIL.AM, &MAIL.PM})
      b.addHotField(*v);
    // The position in this list is the icon's number, counted from 1 as in NameIcon: kIconToday is
    // 1, ~blueb.ico, and kIconEarlier is 5, ~redb.ico. Reordering the files means renumbering the
    // enum.
    b.iconFiles = {"~blueb.ico", "~boxempty.ico", "~check.ico", "~greenb.ico", "~redb.ico"};
    b.untaggedIcon = kIconUntagged;
    b.taggedIcon = kIconTagged;
    b.buttons.insert = ctl::NamesInsert;
    b.buttons.change = ctl::NamesChange;
    b.buttons.remove = ctl::NamesDelete;
    b.buttons.copy = ctl::NamesCopy;
    b.buttons.search = ctl::NamesSearch;
    b.buttons.tag = ctl::Tag;
    b.buttons.untag = ctl::Untag;
    b.buttons.tagAll = ctl::TagAll;
    b.buttons.untagAll = ctl::UntagAll;
    b.buttons.previousTagged = ctl::PreviousTagged;
    b.buttons.nextTagged = ctl::NextTagged;
    b.buttons.showTagged = ctl::ShowTagged;
    b.updateForm = "UpdateMAIL";
    b.searchForm = "UpdateMAILSearch";
    b.quickScanHints = false;
  }

  void declareChecks() {
    BrowseList& b = list();
    b.setSheet(ctl::ChecksSheet);
    const std::pair<data::Key*, int> orders[] = {{&CHECKS.KeyFirstName, ctl::CHE_FirstName},
                                                 {&CHECKS.KeyLastName, ctl::CHE_LastName},
                                                 {&CHECKS.KeyCompanyName, ctl::CHE_CompanyName}};
    int tab = 0;
    for (auto [key, entry] : orders) {
      BrowseOrder& o = b.addOrder(key, ++tab);
      o.locatorEntry = entry;
      o.filter = checksToPrintFilter();
    }
    b.addColumn(CHECKS.FirstName, "@S15");
    b.addColumn(CHECKS.LastName, "@S15");
    b.addColumn(CHECKS.CompanyName, "@S40");
    for (Variable* v : std::initializer_list<Variable*>{
             &CHECKS.CheckName, &CHECKS.Address, &CHECKS.CkCityStateAddress, &CHECKS.CheckNumber, &CHECKS.CheckDate,
             &CHECKS.PayTo, &CHECKS.Amount, &CHECKS.BankName, &CHECKS.BankAddress, &CHECKS.BankCityStateZip,
             &CHECKS.Transit, &CHECKS.AccountNumber})
      b.addHotField(*v);
    b.buttons.insert = ctl::ChecksInsert;
    b.buttons.change = ctl::ChecksChange;
    b.buttons.remove = ctl::ChecksDelete;
    b.updateForm = "UpdateChecks";
    b.quickScanHints = false;
  }

  // Bindings and declareInvoices both use this list, so a field added here is bound and also kept
  // in the entries. The static is needed: it makes the array behind the initializer_list last,
  // where a plain local's array would be gone on return.
  static std::initializer_list<Variable*> invoiceFields() {
    static const std::initializer_list<Variable*> fields = {
        &ORDERS.FirstName,    &ORDERS.LastName, &ORDERS.Company,  &ORDERS.OrderDate, &ORDERS.Disc1,
        &ORDERS.Disc2,        &ORDERS.Disc3,    &ORDERS.Disc4,    &ORDERS.Disc5,     &ORDERS.Disc6,
        &ORDERS.Q1,           &ORDERS.Q2,       &ORDERS.Q3,       &ORDERS.Q4,        &ORDERS.Q5,
        &ORDERS.Q6,           &ORDERS.P1,       &ORDERS.P2,       &ORDERS.P3,        &ORDERS.P4,
        &ORDERS.P5,           &ORDERS.P6,       &ORDERS.SubTotal, &ORDERS.Total,     &ORDERS.Taxable,
        &ORDERS.ShippingType, &ORDERS.Speed,    &ORDERS.Tax,      &ORDERS.Shipping,  &ORDERS.InvoiceNumber,
        &ORDERS.PaymentType,  &ORDERS.Paid,     &ORDERS.Balance};
    return fields;
  }

  void declareInvoices() {
    BrowseList& b = invoices_;
    b.setSheet(ctl::InvoicesSheet);
    // Shares its key with the first-name tab, so the filter is what sets this tab apart. The
    // numbers come from InvoiceTab; kDateTab must stay with the order-date key, because
    // InvoiceList compares currentOrder() with it.
    b.addOrder(&ORDERS.KeyFirstName, kUnprintedTab).filter = blankFilter(ORDERS, ORDERS.Printed);
    b.addOrder(&ORDERS.KeyFirstName, kFirstNameTab).locatorEntry = ctl::ORD_FirstName;
    b.addOrder(&ORDERS.KeyLastName, kLastNameTab).locatorEntry = ctl::ORD_LastName;
    b.addOrder(&ORDERS.KeyCompany, kCompanyTab).locatorEntry = ctl::ORD_Company;
    b.addOrder(&ORDERS.KeyOrderDate, kDateTab);  // its entry is the panel's own (DateEntryAccepted)
    b.addOrder(&ORDERS.KeyInvoiceNumber, kNumberTab).locatorEntry = ctl::ORD_InvoiceNumber;
    b.addColumn(ORDERS.FirstName, "@s15");
    b.addColumn(ORDERS.LastName, "@s15");
    b.addColumn(ORDERS.Company, "@s30");
    // The details frame's fields, the item prices among them, come from the entry.
    for (Variable* v : invoiceFields()) b.addHotField(*v);
    b.buttons.insert = ctl::InvoicesInsert;
    b.buttons.change = ctl::InvoicesChange;
    b.buttons.remove = ctl::InvoicesDelete;
    b.updateForm = "UpdateOrders";
    b.quickScanHints = false;
  }

  LongVariable today_;
  // Must be declared before invoices_, which keeps a reference to it: members are built in this
  // order and destroyed in reverse.
  StringVariable dateTyped_{10};
  BrowseList names_;
  InvoiceList invoices_;
};

}  // namespace

}  // namespace controlpanel

// The class sits in an unnamed namespace, so other files reach it by this registered name, as the
// main menu's ControlPanel button does.
void RegisterPopupProcedures(ui::Registry& registry) {
  registerProcedure<controlpanel::AllInOne>(registry, "AllInOne");
}

}  // namespace tolve

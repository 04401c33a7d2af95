/*
 * Composes the name and city lines of labels and envelopes, prints them through one report class,
 * and registers the windows that lead to the reports. What differs between the reports sits in
 * constant AddressReportKind records, which runReport hands to AddressReport. LabelSortWindow
 * starts a report by its registered name, or goes through the company choice, which carries a
 * report's name in turn. Before a band prints, the line rules turn the current MAIL fields into
 * text held by the report, where the bindings find it.
 */
#include "labels/address_labels.h"

#include <algorithm>

#include "platform/values/text.h"
#include "shell/company/company_choice.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/frame/procedure.h"
#include "shell/stock/stock_report.h"
#include "shell/tagging/tagging.h"
#include "windows/CompanyForm.h"
#include "windows/LabelSortWindow.h"
#include "windows/SelectCompanyEnvelope.h"

namespace tolve {

namespace {

constexpr size_t kMailingNameWidth = 31;
constexpr size_t kLineWidth = 30;

std::string clip(std::string_view s) { return std::string(text::trimRight(s)); }

// The city shortened so that the whole of `tail` (state and zip) fits the line.
std::string cityLine(std::string_view city, const std::string& tail) {
  std::string c = clip(city);
  // The tail is served first and the city gets what is left: ",IL 62701" takes 9 of the 30 places,
  // so a longer city is cut to 21 characters. The comparison comes before the subtraction because
  // size_t would wrap round to a huge room if the tail were longer than the line.
  const size_t room = kLineWidth > tail.size() ? kLineWidth - tail.size() : 0;
  if (c.size() > room) c.resize(room);
  // The cut here bites only when the tail alone is over 30 characters; by then the city is already
  // empty.
  return (c + tail).substr(0, kLineWidth);
}

// State as stored: a blank state keeps its two places.
std::string state2(std::string_view state) {
  std::string s(state.substr(0, std::min<size_t>(2, state.size())));
  // Pads as well as limits: "I" becomes "I " and an empty state two blanks, so the zip starts at
  // the same distance from the comma on every label.
  s.resize(2, ' ');
  return s;
}

}  // namespace

// The blank between the names is added even when one of them is empty, so an empty first name
// gives a line that starts with a blank. A long line loses the end of the last name.
std::string MailingNameLine(std::string_view first, std::string_view last) {
  return (clip(first) + " " + clip(last)).substr(0, kMailingNameWidth);
}

std::string MailingCityLine(std::string_view city, std::string_view state, std::string_view zip) {
  return cityLine(city, "," + state2(state) + " " + clip(zip));
}

std::string EnvelopeNameLine(std::string_view first, std::string_view last) {
  return (clip(first) + " " + clip(last)).substr(0, kLineWidth);
}

std::string EnvelopeCityLine(std::string_view city, std::string_view state, std::string_view zip) {
  return cityLine(city, ", " + state2(state) + " " + clip(zip));
}

namespace {

using Variant = SpecialStockReport::Variant;
using LineRule = std::string (*)(std::string_view, std::string_view);
using CityRule = std::string (*)(std::string_view, std::string_view, std::string_view);

// One report over the tagged names: its order, its output and its own lines.
struct AddressReportKind {
  const char* name;
  // A function rather than a key, so the constants below need no key address when they are
  // defined; AddressReport calls it when it is built.
  const data::Key* (*order)();
  Variant variant;
  bool returnAddress;  // reads COMPANY beside the names
  LineRule nameLine;   // nullptr: the label prints the fields themselves
  CityRule cityLine;
};

const data::Key* byFirstName() { return &MAIL.KeyFirstName; }
// The button says "Sorted By Last Name": by last name, then first name.
const data::Key* byLastName() { return &MAIL.OrderLastFirst; }
const data::Key* byZip() { return &MAIL.KeyZip; }

constexpr AddressReportKind kLabelsByFirstName{"PrintLabelsByFirstName", byLastName,     Variant::B, false,
                                               MailingNameLine,          MailingCityLine};
constexpr AddressReportKind kLabelsByZip{"PrintLabelsByZip", byZip,          Variant::B, false,
                                         MailingNameLine,    MailingCityLine};
// Without line rules, BeforePrintBand leaves both composed lines untouched for this report.
constexpr AddressReportKind kShippingLabel{"PrintShippingLabel", byFirstName, Variant::A, true, nullptr, nullptr};
constexpr AddressReportKind kEnvelopes{"PrintEnvelopes", byFirstName,     Variant::B, false,
                                       EnvelopeNameLine, EnvelopeCityLine};

class AddressReport : public SpecialStockReport {
 public:
  explicit AddressReport(const AddressReportKind& kind)
      : SpecialStockReport(kind.name, MAIL, kind.variant), kind_(kind) {
    setOrder(kind.order());
    setRecordTest(RecordTest::Tagged, NamesTagTable);
    if (kind.returnAddress) readsFile(COMPANY);
    readsOnlyFields({&MAIL.FirstName, &MAIL.LastName, &MAIL.City, &MAIL.State, &MAIL.Zip});
  }

 protected:
  report::ReportBindings ReportBindings() override {
    report::ReportBindings b;
    for (const data::Field& f : MAIL.fields()) b.byLabel.emplace_back("MAI:" + f.label, f.variable);
    Globals& g = globals();
    b.byLabel.emplace_back("Glo:ReturnCompanyName", &g.ReturnCompanyName);
    b.byLabel.emplace_back("Glo:ReturnAddress", &g.ReturnAddress);
    b.byLabel.emplace_back("Glo:ReturnCityStateZip", &g.ReturnCityStateZip);
    // The bindings take addresses, not text, so these two members must live as long as the report
    // runs and are refilled in place for each record.
    b.byLabel.emplace_back("NameLine", &nameLine_);
    b.byLabel.emplace_back("CityLine", &cityLine_);
    return b;
  }

  void BeforePrintBand() override {
    // Runs ahead of the band so that the lines belong to the record now in MAIL, not to the one
    // printed before it.
    if (kind_.nameLine) nameLine_ = kind_.nameLine(MAIL.FirstName.value(), MAIL.LastName.value());
    if (kind_.cityLine) cityLine_ = kind_.cityLine(MAIL.City.value(), MAIL.State.value(), MAIL.Zip.value());
  }

 private:
  // A reference, not a copy: the kind must outlive the report, as the namespace constants do.
  const AddressReportKind& kind_;
  // The lengths match the longest lines the rules return, 31 for a mailing name and 30 for a city;
  // change them together with the width constants.
  StringVariable nameLine_{31};
  StringVariable cityLine_{30};
};

void runReport(const AddressReportKind& kind) {
  AddressReport r(kind);
  r.run();
}

namespace sort = win::LabelSortWindow;

class LabelSortWindow : public PlainWindow {
 public:
  LabelSortWindow() : PlainWindow("LabelSortWindow") {
    printsThenCloses(sort::ByFirstName, "PrintLabelsByFirstName");
    printsThenCloses(sort::ByZip, "PrintLabelsByZip");
    printsThenCloses(sort::ShippingLabel, "CompanyForm", Request::Select);
    closesOnAccepted(sort::Close, Response::Cancelled);
  }

 protected:
  void CloseDownProcedure() override { ownResponse = Response::Cancelled; }

 private:
  // The window closes once the run it starts has ended, however it ended.
  void printsThenCloses(int control, const char* procedure, Request request = Request::None) {
    onAccepted(control, [this, procedure, request] {
      // The close is posted before the call, so it is already waiting when the procedure returns,
      // and no response of the run is looked at.
      ui::PostEvent(*window(), ui::Event::CloseWindow);
      callProcedure(procedure, request);
    });
  }
};

namespace company = win::CompanyForm;
namespace envelope = win::SelectCompanyEnvelope;

constexpr CompanyChoice kCompanyForm{"CompanyForm", "PrintShippingLabel", company::List,
                                     company::Open, company::Add,         company::Select};
constexpr CompanyChoice kSelectCompanyEnvelope{"SelectCompanyEnvelope", "PrintEnvelopes", envelope::List,
                                               envelope::Open,          envelope::Add,    envelope::Select};

void runChoice(const CompanyChoice& choice) {
  CompanyChoiceBrowse p(choice);
  p.run();
}

}  // namespace

void RegisterAddressLabelProcedures(ui::Registry& registry) {
  registerProcedure<LabelSortWindow>(registry, "LabelSortWindow");
  // The lambda copies the pointer, not the loop variable's address, and the constant it points to
  // lasts for the whole program, so the procedure can be called long after registration.
  for (const AddressReportKind* kind : {&kLabelsByFirstName, &kLabelsByZip, &kShippingLabel, &kEnvelopes})
    registry.registerProcedure(kind->name, [kind] { runReport(*kind); });
  for (const CompanyChoice* choice : {&kCompanyForm, &kSelectCompanyEnvelope})
    registry.registerProcedure(choice->name, [choice] { runChoice(*choice); });
}

}  // namespace tolve

// Mailing labels, shipping labels and envelopes for the tagged names: the
// line rules of each report, the order of each button, the return address
// chosen in the company browses, what a run without tags or without a label
// definition does, and every address read back whole from a PDF file.
#include <regex>

#include "labels_fixture.h"
#include "tests/support/pdf_text.h"
#include "windows/CompanyForm.h"
#include "windows/LabelSortWindow.h"
#include "windows/PrintPreview.h"
#include "windows/ReportPreviewKit.h"
#include "windows/SelectCompanyEnvelope.h"

namespace tolve::testing {
namespace {

TEST(AddressLines, EachReportKeepsItsOwnRules) {
  const std::string city25 = "Abcdefghijklmnopqrstuvwxy";
  struct Case {
    std::string got, want;
  };
  const Case cases[] = {
      {MailingNameLine("", "Smith"), " Smith"},
      {MailingNameLine("Ann", "Lee"), "Ann Lee"},
      {MailingCityLine("Springfield", "IL", "62701"), "Springfield,IL 62701"},
      {MailingCityLine("Springfield", "", "62701"), "Springfield,   62701"},
      // The city gives way: state and zip stay whole within 30 characters.
      {MailingCityLine(city25, "IL", "12345-6789"), "Abcdefghijklmnop,IL 12345-6789"},
      {MailingCityLine(city25, "IL", "123456789012"), "Abcdefghijklmn,IL 123456789012"},
      {EnvelopeNameLine("Ann", "Lee"), "Ann Lee"},
      {EnvelopeNameLine("", "Lee"), " Lee"},
      {EnvelopeCityLine("Springfield", "IL", "62701"), "Springfield, IL 62701"},
      {EnvelopeCityLine("Springfield", "", "62701"), "Springfield,    62701"},
      {EnvelopeCityLine(city25, "IL", "123456789012"), "Abcdefghijklm, IL 123456789012"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

class AddressLabelsTest : public LabelsAreaTest {
 protected:
  // The runs of the pages printed whose text is one of `texts`, in page order.
  std::vector<std::string> printedAmong(const std::vector<std::string>& texts) const {
    std::vector<std::string> out;
    for (const report::Page& page : printedPages())
      for (const report::TextRun& r : runs(page))
        if (std::find(texts.begin(), texts.end(), r.text) != texts.end()) out.push_back(r.text);
    return out;
  }
  void fourNames() {
    addNames({{"Carl", "Zed", "", "1 Oak St", "Denver", "CO", "90001"},
              {"Anna", "Young", "Young Bakery", "2 Elm St", "Albany", "NY", "10001"},
              {"Bob", "Xu", "", "3 Pine St", "Reno", "NV", "50001", /*tagged=*/false},
              {"Dora", "Ames", "", "4 Ash St", "Holtsville", "NY", "00501"}});
  }
};

TEST_F(AddressLabelsTest, EachButtonPrintsTheTaggedNamesInItsOrderAndTheWindowCloses) {
  fourNames();
  addNames({{"Abe", "Young", "", "5 Fir St", "Fresno", "CA", "95001"}});
  const std::vector<std::string> names = {"Abe Young", "Anna Young", "Bob Xu", "Carl Zed", "Dora Ames"};
  struct Case {
    int button;
    std::vector<std::string> order;
  };
  // By last name means by last name, then first name, as the button's text
  // says (its label says ByFirstName).
  for (const Case& c : {Case{win::LabelSortWindow::ByFirstName, {"Dora Ames", "Abe Young", "Anna Young", "Carl Zed"}},
                        Case{win::LabelSortWindow::ByZip, {"Dora Ames", "Anna Young", "Carl Zed", "Abe Young"}}}) {
    SCOPED_TRACE(c.button);
    printer->jobs.clear();
    Script script;
    script.on("LabelSortWindow").press(c.button);
    choose(script, "LabelSortWindow", false);
    // The window closes after the run: nothing more is scripted for it.
    call(script, "LabelSortWindow");
    EXPECT_EQ(response(), Response::Cancelled);
    EXPECT_EQ(printedAmong(names), c.order);
  }
}

// A definition of the size printed on the label box, 2.625 x 1 in, serves
// both mailing-label reports: what they print fits such a label.
TEST_F(AddressLabelsTest, BothMailingLabelReportsPrintOnLabelsOfTheSizeOnTheBox) {
  fourNames();
  definition.labelWidth = "2.625";
  definition.labelHeight = "1";
  for (int button : {win::LabelSortWindow::ByFirstName, win::LabelSortWindow::ByZip}) {
    SCOPED_TRACE(button);
    printer->jobs.clear();
    Script script;
    script.on("LabelSortWindow").press(button);
    choose(script, "LabelSortWindow", false);
    call(script, "LabelSortWindow");
    for (const auto& m : script.messages())
      EXPECT_EQ(m.request.text.find("needs"), std::string::npos) << "refused: " << m.request.text;
    EXPECT_EQ(printedAmong({"Anna Young", "Carl Zed", "Dora Ames"}).size(), 3u);
  }
}

TEST_F(AddressLabelsTest, MailingLabelLinesLieInTheLabelRowsALabelApartAndMoveByTheShift) {
  addNames({{"", "Smith", "", "9 Long Road", "Abcdefghijklmnopqrstuvwxy", "IL", "12345-6789"},
            {"Anna", "Bell", "Bell & Co", "1 Main St", "Springfield", "", "62701"},
            {"Bert", "Cole", "", "2 Main St", "Springfield", "IL", "62702"},
            {"Cleo", "Dunn", "", "3 Main St", "Springfield", "IL", "62703"}});
  definition.labelHeight = "0.9";  // below the declared 0.979, above what a label prints: rows 0.9 apart
  definition.xAdj = "0.1";
  definition.yAdj = "0.05";
  Script script;
  choose(script, "", false);
  call(script, "PrintLabelsByFirstName");
  EXPECT_EQ(response(), Response::Completed);
  ASSERT_EQ(printedPages().size(), 1u);
  const auto rs = runs(printedPages()[0]);
  // Left margin 0.125 in, labels 2.75 in across; the lines at 344 in the
  // label. By last name: Bell, Cole, Dunn, then Smith starts the second row,
  // a label (0.9 in) down.
  const int left = 125 + 344 + 100, top = 500 + 50, row2 = top + 900;
  const report::TextRun* company = find(rs, "Bell & Co");
  ASSERT_NE(company, nullptr);
  EXPECT_EQ(std::make_pair(company->x, company->y), std::make_pair(left, top + 115));
  EXPECT_NE(find(rs, "Springfield,   62701"), nullptr);
  const report::TextRun* cleo = find(rs, "Cleo Dunn");
  ASSERT_NE(cleo, nullptr);
  EXPECT_EQ(std::make_pair(cleo->x, cleo->y), std::make_pair(left + 2 * 2750, top + 302));
  const report::TextRun* smith = find(rs, " Smith");
  ASSERT_NE(smith, nullptr);  // first name blank: one leading blank
  EXPECT_EQ(std::make_pair(smith->x, smith->y), std::make_pair(left, row2 + 302));
  const report::TextRun* city = find(rs, "Abcdefghijklmnop,IL 12345-6789");
  ASSERT_NE(city, nullptr);
  EXPECT_EQ(std::make_pair(city->x, city->y), std::make_pair(left, row2 + 698));
  // A blank company leaves line 1 empty; the name stays on line 2.
  for (const auto& r : rs) EXPECT_FALSE(r.x == left && r.y == row2 + 115) << r.text;
}

TEST_F(AddressLabelsTest, NoTagShowsTheNoteBeforeAskingAnythingAndACancelledDefinitionEndsSilently) {
  for (const char* report : {"PrintLabelsByFirstName", "PrintLabelsByZip", "PrintEnvelopes", "PrintShippingLabel"}) {
    SCOPED_TRACE(report);
    addNames({{"Anna", "Bell", "", "1 Main St", "Springfield", "IL", "62701", /*tagged=*/false}});
    {
      Script script;  // no definition, no printer dialog, no preview question
      script.on("").answerMessage(ui::ButtonOk, "Nothing to Print.");
      const int asked = definitionsAsked;
      call(script, report);
      EXPECT_EQ(response(), Response::Cancelled);
      EXPECT_EQ(definitionsAsked, asked);
      EXPECT_EQ(script.messages().size(), 1u);
    }
    const int64_t carl = addNames({{"Carl", "Dunn", "", "2 Main St", "Springfield", "IL", "62702"}})[0];
    definitionChosen = false;
    {
      Script script;  // no printer dialog, no question, no message
      call(script, report);
      EXPECT_EQ(response(), Response::Cancelled);
    }
    definitionChosen = true;
    EXPECT_TRUE(printer->jobs.empty());
    AcquireFile(TagFile_);
    ClrTag_(NamesTagTable, carl);
    ReleaseFile(TagFile_);
  }
}

TEST_F(AddressLabelsTest, ThePreviewOpensOnAWholePageForEveryFaceAndPrintsFromThere) {
  fourNames();
  definition.labelWidth = "8.25";  // a sheet each of the three faces fits
  definition.labelHeight = "4.5";
  for (const char* report : {"PrintEnvelopes", "PrintLabelsByZip", "PrintShippingLabel"}) {
    SCOPED_TRACE(report);
    printer->jobs.clear();
    Script script;
    choose(script, "", true);
    script.on("PrintPreview")
        .check([&](ui::Window& w) { EXPECT_EQ(w.property(0, ui::PropStatusZoneText, 2), "No Zoom"); })
        .press(win::PrintPreview::PrintButton);
    script.on("PrintPreview/PrintWindow").press(win::PrintPreview::PrintWindow::PrintOk);
    // Only the shipping labels, which record every page, offer a text file.
    if (report == std::string("PrintShippingLabel")) script.on("ReportPreviewKit").press(win::ReportPreviewKit::KitOk);
    call(script, report);
    EXPECT_EQ(response(), Response::Completed);
    EXPECT_FALSE(printedPages().empty());
  }
}

TEST_F(AddressLabelsTest, ShippingLabelsCarryTheCompanyChosenOnTheLabelWindow) {
  fourNames();
  addCompanies({{"Acme Supply", "5 Mill Rd", "Troy, NY 12180", "5185551234", "5185554321", "0.08"},
                {"Beta Goods", "7 Bay St", "Erie, PA 16501", "8005550199", "0", "0.065"}});
  definition.labelWidth = "4.19";  // six shipping labels a sheet
  definition.labelHeight = "3.333";
  definition.left = "0.12";
  Script script;
  script.on("LabelSortWindow").press(win::LabelSortWindow::ShippingLabel);
  script.on("CompanyForm")
      .selectRow(win::CompanyForm::List, 2)
      .focus(win::CompanyForm::Select)
      .check([](ui::Window&) {
        // The focus alone already makes the company the return address.
        EXPECT_EQ(std::string(globals().ReturnCompanyName.trimmed()), "Beta Goods");
      })
      .press(win::CompanyForm::Select);
  choose(script, "CompanyForm", false);
  call(script, "LabelSortWindow");
  Globals& g = globals();
  EXPECT_EQ(std::string(g.ReturnAddress.trimmed()), "7 Bay St");
  EXPECT_EQ(std::string(g.ReturnCityStateZip.trimmed()), "Erie, PA 16501");
  EXPECT_EQ(std::string(g.ReturnPhone.trimmed()), "8005550199");
  EXPECT_EQ(std::string(g.ReturnFax.trimmed()), "0");
  EXPECT_EQ(g.SalesTaxRate.value().toString(), "0.06500");
  const auto pages = printedPages();
  ASSERT_EQ(pages.size(), 1u);
  const auto rs = runs(pages[0]);
  int returns = 0;
  for (const auto& r : rs) returns += r.text == "Beta Goods";
  EXPECT_EQ(returns, 3);  // one per tagged name
  // The fields print through their pictures: the city cut to 15, the comma at its place.
  EXPECT_NE(find(rs, "Holtsville"), nullptr);
  EXPECT_EQ(find(rs, "Bob"), nullptr);
}

TEST_F(AddressLabelsTest, EnvelopesFromAnEmptyCompanyFilePrintOnePerPageWithABlankReturnAddress) {
  addNames({{"Ann", "Lee", "", "1 Main St", "Springfield", "IL", "62701"},
            {"", "Ford", "Ford Inc", "2 Main St", "Springfield", "", "62702"}});
  // The number 10 envelope: custom paper the size of one envelope.
  definition.paper = "256  Custom";
  definition.paperWidth = "9.5";
  definition.paperHeight = "4.125";
  definition.labelWidth = "9.5";
  definition.labelHeight = "4.125";
  definition.top = definition.left = "0";
  Script script;
  script.on("SelectCompanyEnvelope")
      .check([](ui::Window& w) {
        EXPECT_NE(ui::GetPropertyInt(w, win::SelectCompanyEnvelope::Delete, ui::PropDisabled), 0);
      })
      .press(win::SelectCompanyEnvelope::Select);
  choose(script, "SelectCompanyEnvelope", false);
  call(script, "SelectCompanyEnvelope", Request::Select);
  EXPECT_EQ(response(), Response::Completed);
  EXPECT_EQ(std::string(globals().ReturnPhone.trimmed()), "0");
  const auto pages = printedPages();
  ASSERT_EQ(pages.size(), 2u);
  // First-name order: the blank first name first.
  const auto ford = runs(pages[0]);
  EXPECT_NE(find(ford, "Ford Inc"), nullptr);
  EXPECT_NE(find(ford, " Ford"), nullptr);
  const auto ann = runs(pages[1]);
  ASSERT_EQ(ann.size(), 3u);  // no return address, no company: name, street, city
  EXPECT_EQ(ann[0].text, "Ann Lee");
  EXPECT_EQ(std::make_pair(ann[0].x, ann[0].y), std::make_pair(10 + 3365, 1448));
  EXPECT_EQ(ann[2].text, "Springfield, IL 62701");
  EXPECT_NE(find(ford, "Springfield,    62702"), nullptr);
}

// Every report of this area that prints an address, to a PDF file read back:
// each name's city line carries its state and its ZIP+4 whole, with the
// separators its report builds the line with, for states of every width.
TEST_F(AddressLabelsTest, EveryAddressReadsBackWholeFromThePdf) {
  struct Place {
    const char *first, *city, *state, *zip;
  };
  const Place places[] = {
      {"Ann", "Cheyenne", "WY", "82001-1234"},    {"Bea", "Charleston", "WV", "25301-1234"},
      {"Cal", "Seattle", "WA", "98101-1234"},     {"Dee", "Albuquerque", "NM", "87101-1234"},
      {"Eve", "Minneapolis", "MN", "55401-1234"}, {"Fay", "Boston", "MA", "02108-1234"},
      {"Gus", "Detroit", "MI", "48201-1234"},     {"Hal", "Portland", "ME", "04101-1234"},
      {"Ivy", "Saint Louis", "MO", "63101-1234"}, {"Jon", "Manchester", "NH", "03101-1234"},
  };
  std::vector<Name> names;
  for (const Place& p : places) names.push_back({p.first, "Lee", "", "1 Main St", p.city, p.state, p.zip});
  addNames(names);
  globals().ReturnCompanyName = "Acme Supply";
  globals().ReturnAddress = "5 Mill Rd";
  globals().ReturnCityStateZip = "Troy, NY 12180";
  struct Report {
    const char *name, *labelWidth, *labelHeight;
    bool envelope;
  };
  for (const Report& r :
       {Report{"PrintLabelsByFirstName", "2.75", "1", false}, Report{"PrintLabelsByZip", "2.75", "1", false},
        Report{"PrintShippingLabel", "4.19", "3.333", false}, Report{"PrintEnvelopes", "9.5", "4.125", true}}) {
    SCOPED_TRACE(r.name);
    definition = {};
    definition.labelWidth = r.labelWidth;
    definition.labelHeight = r.labelHeight;
    if (r.envelope) {
      definition.paper = "256  Custom";
      definition.paperWidth = "9.5";
      definition.paperHeight = "4.125";
      definition.top = definition.left = "0";
    }
    const std::string pdf = path(std::string(r.name) + ".pdf");
    ui::PrinterChoice c;
    c.toFile = true;
    c.fileName = pdf;
    Script script;
    script.on("").answerPrinter(c).answerMessage(ui::ButtonNo, "PREVIEW");
    call(script, r.name);
    const std::string text = PdfText(pdf);
    ASSERT_FALSE(text.empty()) << pdf;
    for (const Place& p : places) {
      const std::regex whole(std::string(p.city) + " *, *" + p.state + " +" + p.zip + "( |\n)");
      EXPECT_TRUE(std::regex_search(text, whole)) << p.city << ", " << p.state << " " << p.zip << "\n" << text;
    }
  }
}

TEST_F(AddressLabelsTest, TheCompanyBrowsesOpenDeleteAndAddCompanies) {
  // The two browses number the same buttons differently.
  struct Browse {
    const char* window;
    int list, open, del, add, close;
  };
  namespace env = win::SelectCompanyEnvelope;
  namespace form = win::CompanyForm;
  const Browse browses[] = {
      {"SelectCompanyEnvelope", env::List, env::Open, env::Delete, env::Add, env::Close},
      {"CompanyForm", form::List, form::Open, form::Delete, form::Add, form::Close},
  };
  for (const Browse& b : browses) {
    const char* browse = b.window;
    SCOPED_TRACE(browse);
    calls.clear();
    AcquireFile(COMPANY);
    COMPANY.empty();
    ReleaseFile(COMPANY);
    addCompanies({{"Acme Supply", "", "", "0", "0", "0"}, {"Beta Goods", "", "", "0", "0", "0"}});
    Script script;
    script.on(browse).selectRow(b.list, 1).press(b.open).selectRow(b.list, 2).press(b.del).press(b.add);
    script.on(browse).press(b.close);  // "Add" leaves it open
    call(script, browse, Request::Select);
    EXPECT_EQ(response(), Response::Cancelled);
    EXPECT_EQ(calls, (std::vector<std::string>{"UpdateCompany change", "UpdateCompany delete", "CompanyName"}));
    EXPECT_EQ(stationRows<CompanyFile>({"CompanyName"}), (std::vector<std::string>{"Acme Supply Renamed"}));
    EXPECT_TRUE(printer->jobs.empty());
  }
}

}  // namespace
}  // namespace tolve::testing

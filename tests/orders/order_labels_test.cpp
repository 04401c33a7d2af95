// Shipping labels of the tagged orders: only those, in first-name order,
// three across then down as the definition sizes them, the ship-to street
// and city cut to the label's widths, the sender blank when none was chosen,
// every field moved by the definition's shift, a paper the printer lacks,
// and every ship-to address read back whole from a PDF file.
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "orders_fixture.h"
#include "tests/support/pdf_text.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

class OrderLabels : public OrdersPrintTest {
 protected:
  void SetUp() override {
    OrdersPrintTest::SetUp();
    // Three labels across a letter page, 2.75 by 3 inches.
    definition.labelWidth = "2.75";
    definition.labelHeight = "3";
    definition.left = "0.125";
    definition.top = "0.5";
  }
  // Five orders, added out of first-name order; all but Bo tagged.
  void addTagged() {
    auto p = addRecords(ORDERS, std::vector<int>{4, 2, 5, 1, 3}, [](int n) {
      const char* firsts[] = {"", "Al", "Bo", "Cy", "Di", "Ed"};
      ORDERS.FirstName = firsts[n];
      ORDERS.LastName = "Last" + std::to_string(n);
      ORDERS.Company = "Company " + std::to_string(n);
      ORDERS.Address = n == 1 ? "1234567890 Long Road Industrial Park Unit 9" : "1 Main St";
      ORDERS.City = n == 1 ? "Llanfairpwllgwyngyll" : "Peoria";
      ORDERS.State = "IL";
      ORDERS.Zip = "61602";
      ORDERS.InvoiceNumber = 100 - n;
      ORDERS.Printed = "";
    });
    tag({p[0], p[2], p[3], p[4]});
  }
  // Each text run's place on the first page, by text.
  std::map<std::string, std::pair<int, int>> places() const {
    std::map<std::string, std::pair<int, int>> out;
    for (const auto& item : printer->jobs.at(0).pages.at(0).items)
      if (const auto* run = std::get_if<report::TextRun>(&item)) out.emplace(run->text, std::make_pair(run->x, run->y));
    return out;
  }
};

TEST_F(OrderLabels, TaggedOrdersOnlyInFirstNameOrderAcrossThenDownWithCutAddresses) {
  addTagged();
  globals().ReturnCompanyName = "Acme Supply";
  globals().ReturnAddress = "1 Main St";
  globals().ReturnCityStateZip = "Peoria IL 61602";
  const Rows before = orders({"FirstName", "Printed", "InvoiceNumber"});
  Script script;
  choose(script, false);
  call(script, "PrintOrderShippingLabels");
  EXPECT_EQ(response(), Response::Completed);
  ASSERT_EQ(printer->jobs.size(), 1u);
  ASSERT_EQ(printer->jobs[0].pages.size(), 1u);
  const auto at = places();
  EXPECT_EQ(at.count("Bo"), 0u);
  // Al, Cy, Di across the first row, Ed below Al.
  const int left = 125, top = 500, w = 2750, h = 3000;
  EXPECT_EQ(at.at("Al"), std::make_pair(left + 177, top + 1917));
  EXPECT_EQ(at.at("Cy"), std::make_pair(left + w + 177, top + 1917));
  EXPECT_EQ(at.at("Di"), std::make_pair(left + 2 * w + 177, top + 1917));
  EXPECT_EQ(at.at("Ed"), std::make_pair(left + 177, top + h + 1917));
  // Al's street cut to 30 characters, his city to 15.
  EXPECT_EQ(at.count("1234567890 Long Road Industria"), 1u);
  EXPECT_EQ(at.count("Llanfairpwllgwy"), 1u);
  const std::string text = report::pageText(printer->jobs[0].pages[0]);
  EXPECT_NE(text.find("Acme Supply"), std::string::npos) << text;
  // Nothing is written back.
  EXPECT_EQ(orders({"FirstName", "Printed", "InvoiceNumber"}), before);
}

// The ship-to city line read back from a PDF file: the state of every
// width whole beside its zip ("Albuquerque NM 87101", not a state cut to its
// first letter), as on the invoices of the same orders.
TEST_F(OrderLabels, EveryShipToAddressReadsBackWholeFromThePdf) {
  struct Place {
    const char *first, *city, *state, *zip;
  };
  const Place places[] = {
      {"Ann", "Cheyenne", "WY", "82001"},    {"Bea", "Charleston", "WV", "25301"},
      {"Cal", "Seattle", "WA", "98101"},     {"Dee", "Albuquerque", "NM", "87101"},
      {"Eve", "Minneapolis", "MN", "55401"}, {"Fay", "Boston", "MA", "02108"},
      {"Gus", "Detroit", "MI", "48201"},     {"Hal", "Portland", "ME", "04101"},
      {"Ivy", "Saint Louis", "MO", "63101"}, {"Jon", "Manchester", "NH", "03101"},
  };
  std::vector<int> which(std::size(places));
  for (size_t i = 0; i < which.size(); ++i) which[i] = static_cast<int>(i);
  const auto pointers = addRecords(ORDERS, which, [&](int i) {
    ORDERS.FirstName = places[i].first;
    ORDERS.LastName = "Lee";
    ORDERS.Address = "1 Main St";
    ORDERS.City = places[i].city;
    ORDERS.State = places[i].state;
    ORDERS.Zip = places[i].zip;
    ORDERS.InvoiceNumber = 100 + i;
  });
  tag(pointers);
  for (const char* report : {"PrintOrderShippingLabels", "PrintTaggedInvoices"}) {
    SCOPED_TRACE(report);
    if (std::string(report) == "PrintTaggedInvoices") {
      definition.labelWidth = "7.49";
      definition.labelHeight = "8.063";
      definition.left = "0.5";
      definition.top = "1.5";
    }
    const std::string pdf = path(std::string(report) + ".pdf");
    Script script;
    choose(script, false, pdf);
    call(script, report);
    const std::string text = PdfText(pdf);
    ASSERT_FALSE(text.empty()) << pdf;
    for (const Place& p : places) {
      const std::regex whole(std::string(p.city) + " *,? *" + p.state + " +" + p.zip + "( |\n)");
      EXPECT_TRUE(std::regex_search(text, whole)) << p.city << " " << p.state << " " << p.zip << "\n" << text;
    }
  }
}

TEST_F(OrderLabels, ABlankSenderStillPrintsTheBarAndAShiftMovesEverything) {
  addTagged();
  definition.xAdj = "0.125";
  definition.yAdj = "0.125";
  Script script;
  choose(script, false);
  call(script, "PrintOrderShippingLabels");
  ASSERT_EQ(printer->jobs.size(), 1u);
  const auto at = places();
  EXPECT_EQ(at.at("Al"), std::make_pair(125 + 177 + 125, 500 + 1917 + 125));
  EXPECT_EQ(at.at("Company 1"), std::make_pair(125 + 177 + 125, 500 + 1750 + 125));
  int bars = 0;
  for (const auto& item : printer->jobs[0].pages[0].items)
    if (const auto* box = std::get_if<report::BoxItem>(&item); box && box->fill == report::Rgb(0xFF0000)) {
      if (bars++ == 0) {
        EXPECT_EQ(std::make_pair(box->x, box->y), std::make_pair(125 + 135 + 125, 500 + 1344 + 125));
      }
    }
  EXPECT_EQ(bars, 4);
  // No sender: the label's only texts are the order's.
  for (const auto& [text, place] : at) EXPECT_GE(place.second, 500 + 1750) << text;
}

TEST_F(OrderLabels, NothingTaggedPrintsNothingAndAPaperThePrinterLacksIsTold) {
  addRecords(ORDERS, std::vector<int>{1}, [](int) { ORDERS.FirstName = "Al"; });
  {
    Script script;  // said before anything is asked
    script.on("").answerMessage(ui::ButtonOk, "Nothing to Print.");
    call(script, "PrintOrderShippingLabels");
    EXPECT_TRUE(printer->jobs.empty());
  }
  addTagged();
  printer->papers = {1};
  definition.paper = "9    A4";
  Script script;  // said before the preview question, with the paper it takes
  ui::PrinterChoice laser;
  laser.printer = "Fake Laser";
  script.on("").answerPrinter(laser).answerMessage(
      ui::ButtonOk,
      "Does not support paper type: Test Labels: A4 paper 8.25 x 11.688 in\n\nFake Laser takes 8.5x11 paper.");
  call(script, "PrintOrderShippingLabels");
  EXPECT_TRUE(script.finished()) << script.leftOver();
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_TRUE(printer->jobs.empty());
}

}  // namespace
}  // namespace tolve::testing

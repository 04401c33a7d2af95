#pragma once
// The labels area's tests: the special-stock fixture (fake printer, the
// definition browse answering with `definition`), the labels, envelopes and
// card procedures registered, stand-ins for the company and help procedures
// of the other areas, and helpers to fill MAIL, COMPANY and CARDS, tag names
// and read the printed pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "labels/address_labels.h"
#include "labels/business_cards.h"
#include "platform/report/page.h"
#include "platform/ui/runtime.h"
#include "shell/files/open_data_file.h"
#include "shell/tagging/tagging.h"
#include "tests/support/shell/stock_fixture.h"

namespace tolve::testing {

using ui::headless::Script;

class LabelsAreaTest : public StockTest {
 protected:
  void SetUp() override {
    StockTest::SetUp();
    ClearTaggingData();
    RegisterAddressLabelProcedures(registry);
    RegisterBusinessCardProcedures(registry);
    registry.registerProcedure("CompanyName", [this] {
      calls.push_back("CompanyName");
      globals().ProcedureResponse = Response::Cancelled;
    });
    registry.registerProcedure("HelpBrowse", [this] { calls.push_back("HelpBrowse"); });
    // The company form: a change renames the company, a delete deletes it.
    registry.registerProcedure("UpdateCompany", [this] {
      const Request r = globals().ProcedureRequest.value();
      calls.push_back(std::string("UpdateCompany ") + (r == Request::Change ? "change" : "delete"));
      int rc = 0;
      if (r == Request::Change) {
        COMPANY.CompanyName = std::string(text::trimRight(COMPANY.CompanyName.value())) + " Renamed";
        rc = COMPANY.put();
      } else {
        rc = COMPANY.erase();
      }
      globals().ProcedureResponse = rc == 0 ? Response::Completed : Response::Cancelled;
    });
  }
  void TearDown() override {
    ClearTaggingData();
    StockTest::TearDown();
  }

  struct Name {
    std::string first, last, company, address, city, state, zip;
    bool tagged = true;
  };
  // Adds the names and tags those marked so in tag set 1.
  std::vector<int64_t> addNames(const std::vector<Name>& names) {
    std::vector<int64_t> p = addRecords(MAIL, names, [](const Name& n) {
      MAIL.FirstName = n.first;
      MAIL.LastName = n.last;
      MAIL.CompanyName = n.company;
      MAIL.Address = n.address;
      MAIL.City = n.city;
      MAIL.State = n.state;
      MAIL.Zip = n.zip;
    });
    AcquireFile(TagFile_);
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i].tagged) SetTag_(NamesTagTable, p[i], names[i].first);
    ReleaseFile(TagFile_);
    return p;
  }

  struct Company {
    std::string name, address, cityStateZip, phone, fax, tax;
  };
  std::vector<int64_t> addCompanies(const std::vector<Company>& companies) {
    return addRecords(COMPANY, companies, [](const Company& c) {
      COMPANY.CompanyName = c.name;
      COMPANY.Address = c.address;
      COMPANY.CityStateZip = c.cityStateZip;
      COMPANY.Phone.setText(c.phone);
      COMPANY.Fax.setText(c.fax);
      COMPANY.SalesTax.setText(c.tax);
    });
  }

  // The printer dialog (the fake laser) and the preview question, answered
  // while `window` is the innermost.
  static void choose(Script& s, const std::string& window, bool preview) {
    ui::PrinterChoice c;
    c.printer = "Fake Laser";
    s.on(window).answerPrinter(c).answerMessage(preview ? ui::ButtonYes : ui::ButtonNo, "PREVIEW");
  }

  // Every page printed, job after job.
  std::vector<report::Page> printedPages() const {
    std::vector<report::Page> out;
    for (const auto& job : printer->jobs)
      for (const auto& p : job.pages) out.push_back(p);
    return out;
  }
  // The text runs of a page, top to bottom then left to right.
  static std::vector<report::TextRun> runs(const report::Page& page) {
    std::vector<report::TextRun> out;
    for (const auto& item : page.items)
      if (const auto* r = std::get_if<report::TextRun>(&item)) out.push_back(*r);
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return out;
  }
  static std::vector<report::ImageItem> images(const report::Page& page) {
    std::vector<report::ImageItem> out;
    for (const auto& item : page.items)
      if (const auto* i = std::get_if<report::ImageItem>(&item)) out.push_back(*i);
    return out;
  }
  // The run whose text is `text`, or nullptr.
  static const report::TextRun* find(const std::vector<report::TextRun>& rs, const std::string& text) {
    for (const auto& r : rs)
      if (r.text == text) return &r;
    return nullptr;
  }

  std::vector<std::string> calls;  // the stand-ins called, in order
};

}  // namespace tolve::testing

#pragma once
// The orders tests' fixture: fresh data and settings folders, the orders and
// names procedures registered (the names list's SelectClient among them),
// stand-ins that record the calls into the areas not built here, and helpers
// to fill ORDERS, INVENTOR, COMPANY and MAIL and read ORDERS back through a
// second connection (another station).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "names/names.h"
#include "orders/orders.h"
#include "orders/update_orders.h"
#include "platform/values/date.h"
#include "platform/values/text.h"
#include "shell/calculator/calculator.h"
#include "shell/dictionary/dictionary.h"
#include "shell/files/open_data_file.h"
#include "shell/registry/procedure_registry.h"
#include "shell/tagging/tagging.h"
#include "platform/report/fake_printer.h"
#include "platform/report/printer.h"
#include "tests/support/gui_app.h"
#include "tests/support/shell/probe.h"
#include "tests/support/shell/stock_fixture.h"
#include "windows/UpdateOrders.h"

namespace tolve::testing {

using Rows = std::vector<std::string>;
namespace form = win::UpdateOrders;

class OrdersTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ClearTaggingData();
    RegisterNamesProcedures(registry);
    RegisterOrdersProcedures(registry);
    for (const char* name : {"InvoiceBrowse", "PrintUnprintedInvoices", "CompanyName", "UpdateCompany",
                             "PrintTaggedInvoices", "PrintOrderShippingLabels", "PrintInvoiceSummary"})
      if (!registry.has(name)) standIn(name);
    date::setClock(kToday, 1);
  }
  void TearDown() override {
    date::resetClock();
    ClearTaggingData();
    ShellTest::TearDown();
  }

  // A procedure of another area: records its call and request, answers cancelled.
  void standIn(const std::string& name) {
    registry.registerProcedure(name, [this, name] {
      calls.push_back(name + "(" + std::to_string(static_cast<int>(globals().ProcedureRequest.value())) + ")");
      globals().ProcedureRequest = Request::None;
      globals().ProcedureResponse = Response::Cancelled;
    });
  }

  struct Company {
    std::string name, address, city;
    const char* phone;
    const char* fax;
    const char* tax;
  };
  void addCompanies(const std::vector<Company>& companies) {
    addRecords(COMPANY, companies, [](const Company& c) {
      COMPANY.CompanyName = c.name;
      COMPANY.Address = c.address;
      COMPANY.CityStateZip = c.city;
      COMPANY.Phone.setText(c.phone);
      COMPANY.Fax.setText(c.fax);
      COMPANY.SalesTax.setText(c.tax);
    });
  }
  struct Item {
    std::string item, disc;
    const char* price;
  };
  void addItems(const std::vector<Item>& items) {
    addRecords(INVENTOR, items, [](const Item& i) {
      INVENTOR.Item = i.item;
      INVENTOR.Disc = i.disc;
      INVENTOR.Price.setText(i.price);
    });
  }
  struct Order {
    int32_t number;
    std::string first, last, company;
    int32_t date = 0;
    const char* total = "0";
    const char* balance = "";
    const char* printed = "";
  };
  std::vector<int64_t> addOrders(const std::vector<Order>& orders) {
    return addRecords(ORDERS, orders, [](const Order& o) {
      ORDERS.InvoiceNumber = o.number;
      ORDERS.FirstName = o.first;
      ORDERS.LastName = o.last;
      ORDERS.Company = o.company;
      ORDERS.OrderDate = o.date;
      ORDERS.Total.setText(o.total);
      ORDERS.Balance = o.balance;
      ORDERS.Printed = o.printed;
      ORDERS.Taxable = "N";
    });
  }
  // Calls `name` on the order with this record pointer, read into the ORDERS
  // buffer with the file open, as a browse leaves it.
  static void callOnOrder(ui::headless::Script& script, const char* name, Request request, int64_t pointer) {
    AcquireFile(ORDERS);
    ORDERS.watch();
    ASSERT_EQ(ORDERS.getByPointer(pointer), 0);
    call(script, name, request);
    ReleaseFile(ORDERS);
  }

  // Every ORDERS record read through another connection, in record order.
  static Rows orders(std::initializer_list<const char*> fields) { return stationRows<OrdersFile>(fields); }

  static constexpr int32_t kToday = 80000;  // 9 January 2020
  std::vector<std::string> calls;
};

// The printing reports' tests: a fake printer, the label definition browse
// standing in with `definition`, and the answers to the printer dialog and
// the preview question.
class OrdersPrintTest : public OrdersTest {
 protected:
  void SetUp() override {
    ensureGuiApp();
    OrdersTest::SetUp();
    registry.registerProcedure("BrowseDynaLbls", [this] {
      definition.load();
      globals().ProcedureResponse = Response::Completed;
    });
    printer = report::FakePrinter::install();
  }
  void TearDown() override {
    OrdersTest::TearDown();
    ClearGlobals();
    report::PrinterTarget::instance().reset();
  }
  // The fake laser (or a PDF file) in the printer dialog; preview or not.
  static void choose(ui::headless::Script& s, bool preview, const std::string& toFile = {}) {
    ui::PrinterChoice c;
    c.printer = "Fake Laser";
    c.toFile = !toFile.empty();
    c.fileName = toFile;
    s.on("").answerPrinter(c).answerMessage(preview ? ui::ButtonYes : ui::ButtonNo, "PREVIEW");
  }
  static void tag(const std::vector<int64_t>& pointers) {
    AcquireFile(TagFile_);
    for (int64_t p : pointers) SetTag_(InvoicesTagTable, p, "x");
    ReleaseFile(TagFile_);
  }

  std::shared_ptr<report::FakePrinter> printer;
  Definition definition;
};

inline std::string cellText(ui::Window& w, int list, int row, int column) {
  ui::ListSource* s = w.listSource(list);
  return s && row >= 1 && row <= s->rows() ? std::string(text::trim(s->cell(row, column))) : std::string();
}
inline Rows column(ui::Window& w, int list, int col) {
  Rows out;
  ui::ListSource* s = w.listSource(list);
  for (int r = 1; s && r <= s->rows(); ++r) out.push_back(cellText(w, list, r, col));
  return out;
}

}  // namespace tolve::testing

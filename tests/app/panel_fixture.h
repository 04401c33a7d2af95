#pragma once
// The control panel's tests: a fresh data folder (the shell's fixture) with
// names, checks (some printed) and orders (some printed), a recording registry
// in which AllInOne is registered, and helpers to read the panel's lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/headless/headless.h"
#include "platform/ui/registry.h"
#include "platform/ui/window.h"
#include "platform/values/date.h"
#include "app/all_in_one.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/files/open_data_file.h"
#include "shell/registry/procedure_registry.h"
#include "shell/tagging/tagging.h"
#include "platform/values/text.h"
#include "tests/support/shell/probe.h"
#include "windows/AllInOne.h"

namespace tolve::testing {

using namespace controlpanel;
// The panel's controls by their labels.
namespace panel = win::AllInOne;

struct NameRow {
  std::string first, last;
  int appointmentOffset = 0;  // days from today; 0 = none
  bool hasAppointment = false;
};
struct CheckRow {
  std::string first, last, done, draftDay = {};
};
struct OrderRow {
  std::string first;
  int32_t invoice;
  int dayOffset;
  std::string printed;
};

class PanelTest : public ShellTest {
 protected:
  static constexpr int32_t kTodayDay = 81000;  // a fixed "today"

  void SetUp() override {
    ShellTest::SetUp();
    ClearTaggingData();
    date::setClock(kTodayDay, 1);
    ui::installRegistry(&recording);
    RegisterPopupProcedures(recording);
  }
  void TearDown() override {
    date::resetClock();
    ClearTaggingData();
    ShellTest::TearDown();
  }

  void addNames(const std::vector<NameRow>& rows) {
    addRecords(MAIL, rows, [](const NameRow& r) {
      MAIL.FirstName = r.first;
      MAIL.LastName = r.last;
      MAIL.CompanyName = r.first + " " + r.last + " Ltd";
      MAIL.Address = r.first + " Street";
      MAIL.EMail = r.first + "@example.com";
      if (r.hasAppointment) MAIL.AppointmentDate = std::to_string(kTodayDay + r.appointmentOffset);
    });
  }
  void addChecks(const std::vector<CheckRow>& rows) {
    addRecords(CHECKS, rows, [](const CheckRow& r) {
      CHECKS.FirstName = r.first;
      CHECKS.LastName = r.last;
      CHECKS.CompanyName = r.last + " Inc";
      CHECKS.PayTo = "Pay " + r.first;
      CHECKS.Done = r.done;
      CHECKS.DraftDay = r.draftDay;
    });
  }
  void addOrders(const std::vector<OrderRow>& rows) {
    addRecords(ORDERS, rows, [](const OrderRow& r) {
      ORDERS.FirstName = r.first;
      ORDERS.LastName = r.first + "son";
      ORDERS.Company = r.first + " Trading";
      ORDERS.InvoiceNumber = r.invoice;
      ORDERS.OrderDate = kTodayDay + r.dayOffset;
      ORDERS.Printed = r.printed;
      ORDERS.P1 = Decimal(r.invoice);
    });
  }
  // Names sorted by first name: Anna..Hugo; Ben's appointment is today, Cara's
  // in three days, Dirk's two days ago.
  void addFixture() {
    addNames({{"Dirk", "Dahl", -2, true},
              {"Anna", "Ames"},
              {"Hugo", "Hart"},
              {"Cara", "Cole", 3, true},
              {"Eva", "East"},
              {"Ben", "Bird", 0, true},
              {"Gina", "Gray"},
              {"Finn", "Fox"}});
    addChecks({{"Carl", "Zane", " "},
               {"Alma", "Yost", "Y"},
               {"Bert", "Xu", " "},
               {"Dora", "Wick", " "},
               {"Earl", "Vole", "Y"},
               {"Fay", "Upton", " "},
               {"Gus", "Todd", " "},
               {"Hal", "Sims", " "},
               {"Ava", "Rask", " ", "5"}});  // a monthly draft: never among the checks to print
    addOrders(
        {{"Ida", 5, 0, "Y"}, {"Jon", 10, 10, " "}, {"Kim", 12, 20, "Y"}, {"Lou", 15, 30, " "}, {"Max", 20, 40, " "}});
  }

  // Runs the panel; the script's steps for it end with its close box.
  void run(ui::headless::Script& script) {
    script.on("AllInOne").close();
    auto outcome = ui::headless::run(script, [] { CallProcedure("AllInOne"); });
    EXPECT_TRUE(outcome.ok) << outcome.failure;
  }

  // The calls the panel made (itself left out), each with its request.
  struct Call {
    std::string name;
    Request request;
  };
  std::vector<Call> calls() const {
    std::vector<Call> out;
    for (const auto& c : recording.calls())
      if (c.name != "AllInOne") out.push_back({c.name, static_cast<Request>(c.request)});
    return out;
  }

  ui::RecordingRegistry recording{[] { return static_cast<long>(globals().ProcedureRequest.value()); }};
};

// A column of a list as shown, and the highlighted row's text in it.
inline std::vector<std::string> shown(ui::Window& w, int list, int column) {
  std::vector<std::string> out;
  ui::ListSource* s = w.listSource(list);
  for (int r = 1; s && r <= s->rows(); ++r) out.emplace_back(text::trimRight(s->cell(r, column)));
  return out;
}
inline std::string highlighted(ui::Window& w, int list, int column) {
  ui::ListSource* s = w.listSource(list);
  const int row = static_cast<int>(w.propertyInt(list, ui::PropSelected));
  return s && row >= 1 && row <= s->rows() ? std::string(text::trimRight(s->cell(row, column))) : std::string();
}

}  // namespace tolve::testing

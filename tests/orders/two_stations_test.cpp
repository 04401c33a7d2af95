// Two stations (processes sharing the data folder) adding invoices at once:
// every invoice gets a number of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "orders_fixture.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

constexpr int kEach = 15;

// Adds `count` invoices through the form; false when a run failed.
bool addInvoices(const std::string& station, int count) {
  for (int i = 0; i < count; ++i) {
    Script script;
    script.on("UpdateOrders").type(form::ORD_FirstName, station + std::to_string(i)).press(form::OK);
    ORDERS.clear();
    const auto outcome = ui::headless::run(script, [] {
      globals().ProcedureRequest = Request::Insert;
      CallProcedure("UpdateOrders");
    });
    if (!outcome.ok || globals().ProcedureResponse.value() != Response::Completed) {
      ADD_FAILURE() << station << " " << i << ": " << outcome.failure;
      return false;
    }
  }
  return true;
}

TEST_F(OrdersTest, TwoStationsAddingInvoicesAtOnceGetDistinctNumbers) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(addInvoices("B", kEach) ? 0 : 1);
  const bool mine = addInvoices("A", kEach);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(mine);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the other station failed to add its invoices";

  const Rows numbers = orders({"InvoiceNumber"});
  EXPECT_EQ(numbers.size(), static_cast<size_t>(2 * kEach));
  const std::set<std::string> distinct(numbers.begin(), numbers.end());
  EXPECT_EQ(distinct.size(), numbers.size());
  EXPECT_EQ(orders({"FirstName"}).size(), static_cast<size_t>(2 * kEach));
}

}  // namespace
}  // namespace tolve::testing

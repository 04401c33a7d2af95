// The product windows: the About window's phone, e-mail and web site reaching
// the desktop (a blank phone doing nothing, a long address opened whole), the
// needs window's typing gone on reopening, both opened from the information
// topics.
#include <gtest/gtest.h>

#include "reference_fixture.h"

namespace tolve::testing {
namespace {

class ProductWindows : public ReferenceTest {
 protected:
  void SetUp() override {
    ReferenceTest::SetUp();
    ASSERT_EQ(PLF.create(), 0);  // the run command's product file
    PLF.ProductName = "Tolve";
    PLF.CompanyName = "Example Software Company Of Peoria";  // over 29 characters
    PLF.Phone = "(309) 555-0100";
    PLF.Email = "orders@example.com";
    PLF.Web = "www.example.com/a/rather/long/path/to/the/order/page.html";
    PLF.Need = "A printer with MICR toner.";
  }
};

TEST_F(ProductWindows, PhoneEmailAndWebReachTheDesktopWholeAndABlankPhoneDoesNothing) {
  std::string web;
  Script script;
  script.on("SellingZUN")
      .check([&](ui::Window& w) { web = shown(w, "PLF:Web"); })
      .press("?Dial")
      .press("?Email")
      .press("?WebSite")
      .press("?Close");
  call(script, "SellingZUN");
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_EQ(web.size(), 40u);  // shown cut to 40 characters...
  EXPECT_EQ(links, (std::vector<std::string>{"tel:(309)555-0100", "mailto:orders@example.com",
                                             "http://www.example.com/a/rather/long/path/to/the/order/page.html"}));

  links.clear();
  PLF.Phone = "";
  Script blank;
  blank.on("SellingZUN").press("?Dial").press("?Close");
  call(blank, "SellingZUN");
  EXPECT_TRUE(links.empty());
  EXPECT_TRUE(blank.messages().empty());
}

TEST_F(ProductWindows, TextTypedIntoTheNeedsWindowIsGoneOnReopening) {
  std::string second;
  Script script;
  script.on("NeedAnthing").type("PLF:Need", "Something else entirely").press("Close");
  call(script, "NeedAnthing");
  Script again;
  again.on("NeedAnthing").check([&](ui::Window& w) { second = shown(w, "PLF:Need"); }).press("Close");
  call(again, "NeedAnthing");
  EXPECT_EQ(second, "A printer with MICR toner.");
  EXPECT_EQ(std::string(text::trimRight(PLF.Need.text())), "A printer with MICR toner.");
}

TEST_F(ProductWindows, TheInformationTopicsOpenBothWindowsAlsoWithAnEmptyList) {
  Script script;
  script.on("Information").press("?NeedAnything").press("?WhereToOrder").press("Close");
  script.on("NeedAnthing").press("Close");
  script.on("SellingZUN").press("?Close");
  call(script, "Information");
  EXPECT_EQ(script.opened(), (Rows{"Information", "NeedAnthing", "SellingZUN"}));
  EXPECT_EQ(response(), Response::Cancelled);
}

}  // namespace
}  // namespace tolve::testing

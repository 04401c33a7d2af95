// The product windows: the About window's phone, e-mail and web site reaching
// the desktop (a blank phone doing nothing, a long address opened whole), the
// needs window's typing gone on reopening, both opened from the information
// topics.
#include <gtest/gtest.h>

#include "reference_fixture.h"
#include "windows/Information.h"
#include "windows/NeedAnthing.h"
#include "windows/SellingZUN.h"

namespace tolve::testing {
namespace {

namespace information = win::Information;
namespace need_anthing = win::NeedAnthing;
namespace selling_zun = win::SellingZUN;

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
      .check([&](ui::Window& w) { web = shown(w, selling_zun::PLF_Web); })
      .press(selling_zun::Dial)
      .press(selling_zun::Email)
      .press(selling_zun::WebSite)
      .press(selling_zun::Close);
  call(script, "SellingZUN");
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_EQ(web.size(), 40u);  // shown cut to 40 characters...
  EXPECT_EQ(links, (std::vector<std::string>{"tel:(309)555-0100", "mailto:orders@example.com",
                                             "http://www.example.com/a/rather/long/path/to/the/order/page.html"}));

  links.clear();
  PLF.Phone = "";
  Script blank;
  blank.on("SellingZUN").press(selling_zun::Dial).press(selling_zun::Close);
  call(blank, "SellingZUN");
  EXPECT_TRUE(links.empty());
  EXPECT_TRUE(blank.messages().empty());
}

TEST_F(ProductWindows, TextTypedIntoTheNeedsWindowIsGoneOnReopening) {
  std::string second;
  Script script;
  script.on("NeedAnthing").type(need_anthing::PLF_Need, "Something else entirely").press(need_anthing::Close);
  call(script, "NeedAnthing");
  Script again;
  again.on("NeedAnthing")
      .check([&](ui::Window& w) { second = shown(w, need_anthing::PLF_Need); })
      .press(need_anthing::Close);
  call(again, "NeedAnthing");
  EXPECT_EQ(second, "A printer with MICR toner.");
  EXPECT_EQ(std::string(text::trimRight(PLF.Need.text())), "A printer with MICR toner.");
}

TEST_F(ProductWindows, TheInformationTopicsOpenBothWindowsAlsoWithAnEmptyList) {
  Script script;
  script.on("Information").press(information::NeedAnything).press(information::WhereToOrder).press(information::Close);
  script.on("NeedAnthing").press(need_anthing::Close);
  script.on("SellingZUN").press(selling_zun::Close);
  call(script, "Information");
  EXPECT_EQ(script.opened(), (Rows{"Information", "NeedAnthing", "SellingZUN"}));
  EXPECT_EQ(response(), Response::Cancelled);
}

}  // namespace
}  // namespace tolve::testing

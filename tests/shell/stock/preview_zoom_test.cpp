// The preview of a report on special stock opens at the zoom the report asks
// for: 100% as a rule, 50% for envelopes.
#include "tests/support/shell/stock_fixture.h"
#include "shell/reports/print_preview.h"
#include "windows/PrintPreview.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;
using Variant = SpecialStockReport::Variant;

// Labels whose preview asks for a zoom, as the envelopes do.
class ZoomedLabels : public TestStockLabels {
 public:
  explicit ZoomedLabels(int zoom) : TestStockLabels(Variant::B) { setPreviewZoom(zoom); }
};

TEST_F(StockTest, PreviewOpensAtTheReportsZoom) {
  addNames(3);
  for (auto [zoom, zone] : {std::pair{100, "Zoom (100%)"}, std::pair{50, "Zoom (50%)"}}) {
    SCOPED_TRACE(zoom);
    Script script;
    ui::PrinterChoice choice;
    choice.printer = "Fake Laser";
    script.on("").answerPrinter(choice).answerMessage(ui::ButtonYes, "PREVIEW");
    script.on("PrintPreview")
        .check([zone = zone](ui::Window& w) {
          EXPECT_EQ(w.property(0, ui::PropStatusZoneText, 2), zone);
          EXPECT_TRUE(w.control(PreviewPageImage));  // one page, not the thumbnails
        })
        .press(win::PrintPreview::ExitButton);
    ZoomedLabels r(zoom);
    expectOk(run(script, r));
  }
}

}  // namespace
}  // namespace tolve::testing

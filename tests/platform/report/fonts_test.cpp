// The report faces the program's structures name stand in for installed
// fonts: a face missing here would print in whatever Qt picked.
#include <QFontDatabase>

#include "fixture.h"
#include "platform/report/render.h"

namespace tolve::report::testing {
namespace {

TEST_F(ReportTest, EveryFaceOfTheReportsMapsToAnInstalledFont) {
  const QStringList installed = QFontDatabase::families();
  struct Case {
    const char* face;
    const char* family;
  };
  for (const Case& c : {Case{"Arial", "Liberation Sans"}, Case{"MS Sans Serif", "Liberation Sans"},
                        Case{"MS Serif", "Liberation Serif"}, Case{"Aldine721 BT", "Liberation Serif"},
                        Case{"Aldine721 Lt BT", "Liberation Serif"}, Case{"Times New Roman", "Liberation Serif"}}) {
    EXPECT_EQ(fontFamily(c.face).toStdString(), c.family) << c.face;
    EXPECT_TRUE(installed.contains(QString::fromLatin1(c.family))) << c.family;
  }
}

}  // namespace
}  // namespace tolve::report::testing

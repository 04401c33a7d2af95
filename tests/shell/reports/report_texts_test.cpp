// The report texts: built-in and caller's defaults, overrides from the INI
// file's section, empty values, the fallback file and the cut to size.
#include <fstream>

#include "fixture.h"
#include "shell/reports/report_texts.h"

namespace tolve::testing {
namespace {

// Writes INI files into the test's settings folder, loads the report texts and compares the shared
// set that reportDisplayStrings() returns. A load starts from defaults, some built in and some
// given by the caller, and keys from the display section replace them.
class ReportTextsTest : public ReportsTest {
 protected:
  // The stream is a temporary, so the file is flushed and closed before the next statement can
  // load it.
  void writeIni(const std::string& name, const std::string& body) { std::ofstream(dir_ / "settings" / name) << body; }
};

TEST_F(ReportTextsTest, WithoutTheFileEveryTextHasItsDefault) {
  // A known key in a foreign section must count as little as a file that does not exist.
  writeIni("CPCSRPTS.INI", "[OTHER]\nProgWinPctText=elsewhere\n");
  for (const char* file : {"MISSING.INI", "CPCSRPTS.INI"}) {
    SCOPED_TRACE(file);
    LoadReportDisplayStrings("Question?", "Caption", "User line", file);
    const ReportDisplayStrings& t = reportDisplayStrings();
    EXPECT_EQ(t.ProgWinTitlePrvw, "Generating Report");
    EXPECT_EQ(t.ProgWinPctText, "% Completed");
    EXPECT_EQ(t.AskPrvwDialogText, "Question?");
    EXPECT_EQ(t.AskPrvwDialogTitle, "Caption");
    EXPECT_EQ(t.ProgWinUsrText, "User line");
    EXPECT_EQ(t.CancelPrvwPartialText, "Report Cancellation Requested!||Preview Report generated so far?");
    EXPECT_EQ(t.NothingToPrntText, "Nothing to Print.");
    EXPECT_EQ(t.DynLblErrText2, "||Does not support paper type:");
  }
}

TEST_F(ReportTextsTest, KeysOverrideAnEmptyValueEmptiesAndLongValuesAreCut) {
  const std::string long300(300, 'x');
  // Section and first key are in lower case and must still match. A key with nothing after "="
  // gives an empty text, not the default. The 300 characters are cut to 63, 127 or 254, depending
  // on the text.
  writeIni("CPCSRPTS.INI",
           "[display strings 2.0]\nprogwintitleprvw=Making It\nProgWinRecText=\n"
           "ProgWinPctText=" +
               long300 + "\nCancelPrvwPartialText=" + long300 + "\nNoDfltPrtrText=" + long300 +
               "\nAskPrvwDialogTitle=From File\n");
  PrepareReportTexts();
  const ReportDisplayStrings& t = reportDisplayStrings();
  EXPECT_EQ(t.ProgWinTitlePrvw, "Making It");
  EXPECT_EQ(t.ProgWinRecText, "");
  EXPECT_EQ(t.ProgWinPctText, std::string(63, 'x'));
  EXPECT_EQ(t.CancelPrvwPartialText, std::string(127, 'x'));
  EXPECT_EQ(t.NoDfltPrtrText, std::string(254, 'x'));
  EXPECT_EQ(t.AskPrvwDialogTitle, "From File");
  EXPECT_EQ(t.AskPrvwDialogText, "Do you wish to PREVIEW this Report?");
  EXPECT_EQ(t.ProgWinTitlePrnt, "Printing Report");
}

TEST_F(ReportTextsTest, ABlankFileNameReadsWinIni) {
  writeIni("WIN.INI", "[DISPLAY STRINGS 2.0]\nNothingToPrvwText=Empty!\n");
  LoadReportDisplayStrings("", "", "", "   ");
  EXPECT_EQ(reportDisplayStrings().NothingToPrvwText, "Empty!");
}

}  // namespace
}  // namespace tolve::testing

#include "shell/reports/report_texts.h"

#include <cstddef>

#include "platform/values/ini.h"
#include "platform/values/text.h"
#include "shell/dictionary/run_state.h"
#include "shell/reports/choose_printer.h"

namespace tolve {

namespace {

constexpr std::string_view kSection = "DISPLAY STRINGS 2.0";

ReportDisplayStrings defaults() {
  ReportDisplayStrings s;
  s.ProgWinTitlePrvw = "Generating Report";
  s.ProgWinTitlePrnt = "Printing Report";
  s.ProgWinPctText = "% Completed";
  s.ProgWinRecText = "Records Read";
  s.PrinterDlgTitle = kPrintDialogTitle;  // as every report's print dialog
  s.CancelAreYouSureTitle = "Question";
  s.CancelAreYouSureText = "Are you sure you want to CANCEL this Report?";
  s.CancelPrvwPartialTitle = "Question";
  s.CancelPrvwPartialText = "Report Cancellation Requested!||Preview Report generated so far?";
  s.NoDfltPrtrTitle = "WARNING!";
  s.NoDfltPrtrText =
      "Warning:  No DEFAULT Printer Driver Found!||Printing may not occur correctly (or at all)|without a "
      "Default printer assigned.||Use CONTROL PANEL (PRINTERS) to set a|printer as your Default.||Continue with "
      "report anyway?";
  s.NothingToPrvwTitle = "NOTE...";
  s.NothingToPrvwText = "Nothing to Preview.";
  s.NothingToPrntTitle = "NOTE...";
  s.NothingToPrntText = "Nothing to Print.";
  s.AsciiOutTitle = "Save to what Filename?";
  s.AsciiOutMasks = "Text|*.TXT|All Files|*.*";
  s.DynLblErrTitle = "Problem!";
  s.DynLblErrText1 = "Sorry!||";
  s.DynLblErrText2 = "||Does not support paper type:";
  return s;
}

using S = ReportDisplayStrings;
struct Key {
  std::string_view name;
  std::string S::*field;
  size_t size;
};
// In the order they are read.
constexpr Key kKeys[] = {
    {"ProgWinTitlePrvw", &S::ProgWinTitlePrvw, 64},
    {"ProgWinTitlePrnt", &S::ProgWinTitlePrnt, 64},
    {"ProgWinPctText", &S::ProgWinPctText, 64},
    {"ProgWinRecText", &S::ProgWinRecText, 64},
    {"ProgWinUsrText", &S::ProgWinUsrText, 64},
    {"PrinterDlgTitle", &S::PrinterDlgTitle, 64},
    {"AskPrvwDialogTitle", &S::AskPrvwDialogTitle, 64},
    {"AskPrvwDialogText", &S::AskPrvwDialogText, 64},
    {"CancelAreYouSureTitle", &S::CancelAreYouSureTitle, 64},
    {"CancelAreYouSureText", &S::CancelAreYouSureText, 64},
    {"CancelPrvwPartialTitle", &S::CancelPrvwPartialTitle, 64},
    {"CancelPrvwPartialText", &S::CancelPrvwPartialText, 128},
    {"NoDfltPrtrTitle", &S::NoDfltPrtrTitle, 64},
    {"NoDfltPrtrText", &S::NoDfltPrtrText, 255},
    {"NothingToPrvwTitle", &S::NothingToPrvwTitle, 64},
    {"NothingToPrvwText", &S::NothingToPrvwText, 64},
    {"NothingToPrntTitle", &S::NothingToPrntTitle, 64},
    {"NothingToPrntText", &S::NothingToPrntText, 64},
    {"AsciiOutTitle", &S::AsciiOutTitle, 64},
    {"AsciiOutMasks", &S::AsciiOutMasks, 64},
    {"DynLblErrTitle", &S::DynLblErrTitle, 64},
    {"DynLblErrText1", &S::DynLblErrText1, 64},
    {"DynLblErrText2", &S::DynLblErrText2, 64},
};

}  // namespace

ReportDisplayStrings& reportDisplayStrings() {
  struct Loaded {
    ReportDisplayStrings strings = defaults();
  };
  return runState<Loaded>().strings;
}

void LoadReportDisplayStrings(std::string_view askPreviewText, std::string_view askPreviewTitle,
                              std::string_view userText, std::string_view iniFile) {
  std::string file(text::trimRight(iniFile));
  if (file.empty()) file = "WIN.INI";
  if (file.size() > 62) file.resize(62);
  ReportDisplayStrings fallback = defaults();
  fallback.AskPrvwDialogText = std::string(askPreviewText);
  fallback.AskPrvwDialogTitle = std::string(askPreviewTitle);
  fallback.ProgWinUsrText = std::string(userText);
  ReportDisplayStrings& out = reportDisplayStrings();
  for (const Key& k : kKeys) {
    std::string value = ini::get(file, kSection, k.name, fallback.*(k.field));
    if (value.size() > k.size - 1) value.resize(k.size - 1);
    out.*(k.field) = std::move(value);
  }
}

void PrepareReportTexts() {
  LoadReportDisplayStrings("Do you wish to PREVIEW this Report?", "Preview", "", "CPCSRPTS.INI");
}

}  // namespace tolve

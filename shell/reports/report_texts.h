#pragma once
// The texts the reports on special stock show in their progress window, their
// questions and their notes. Each has a built-in default (or one the caller
// gives) and may be overridden by a key of the same name in section
// "DISPLAY STRINGS 2.0" of an INI file, which is only read.
#include <string>
#include <string_view>

namespace tolve {

struct ReportDisplayStrings {
  std::string ProgWinTitlePrvw;
  std::string ProgWinTitlePrnt;
  std::string ProgWinPctText;
  std::string ProgWinRecText;
  std::string ProgWinUsrText;
  std::string PrinterDlgTitle;
  std::string AskPrvwDialogTitle;
  std::string AskPrvwDialogText;
  std::string CancelAreYouSureTitle;
  std::string CancelAreYouSureText;
  std::string CancelPrvwPartialTitle;
  std::string CancelPrvwPartialText;
  std::string NoDfltPrtrTitle;
  std::string NoDfltPrtrText;
  std::string NothingToPrvwTitle;
  std::string NothingToPrvwText;
  std::string NothingToPrntTitle;
  std::string NothingToPrntText;
  std::string AsciiOutTitle;
  std::string AsciiOutMasks;
  std::string DynLblErrTitle;
  std::string DynLblErrText1;
  std::string DynLblErrText2;
};

// The program's report texts (the built-in defaults until loaded).
ReportDisplayStrings& reportDisplayStrings();

// Fills reportDisplayStrings() from `iniFile` (blank: "WIN.INI"), each key
// missing from the file keeping its default; the preview question, its
// caption and the progress window's user line have the defaults given here.
// A value longer than its text's room is cut (63 characters; the
// partial-preview question 127, the no-printer warning 254).
void LoadReportDisplayStrings(std::string_view askPreviewText, std::string_view askPreviewTitle,
                              std::string_view userText, std::string_view iniFile);

// What every report on special stock passes: "CPCSRPTS.INI", the preview
// question "Do you wish to PREVIEW this Report?", its caption "Preview" and an
// empty user line.
void PrepareReportTexts();

}  // namespace tolve

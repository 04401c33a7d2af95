#pragma once
// The numbered standard warnings through which file errors, delete
// confirmations, unsaved-change questions and duplicate keys are reported
// everywhere, and the saved error state that keeps a failed operation's error
// for the next warning while its transaction is rolled back.
//
//   SaveErrorState();                                  // after a failed put
//   StandardWarningWithText(15, "Zip");                // reports the saved error
//
// A warning whose table entry ends the program (1, 2 answered No, 3, 4, 5, 22,
// 30) shows its box, then the halt text ("Invalid File!", "Disk Error"...), and
// ends the program through FatalStop: it does not return.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/backend.h"

namespace tolve {

// Shows warning `number` (1-38) with its caption, text, buttons, default button
// and icon. `nameText` and `extraText` fill the text's places. Returns the
// value of the button pressed (ButtonOk, ButtonYes...); 0 for a number that does
// not exist (nothing is shown then).
int StandardWarning(int number, std::string_view nameText, std::string_view extraText);
int StandardWarningWithText(int number, std::string_view nameText);
int StandardWarningNoText(int number);

// Keeps the current error (code, text, and the driver's code and message) for
// the next standard warning, then rolls back the active transaction (the
// rollback's own failure is ignored).
void SaveErrorState();

// The saved error state: SavedErrorCode 0 means nothing is saved.
struct SavedError {
  long SavedErrorCode = 0;
  std::string SavedErrorText;
  long SavedFileErrorCode = 0;
  std::string SavedFileErrorText;
};
SavedError& savedErrorState();
// Start-up: nothing saved.
void ClearSavedErrorState();

// The error description a warning shows now ("File Not Found (2)"): the saved
// error when one is saved, else the current one; the driver's own message and
// code after error 90; at most 150 characters. Does not clear the saved state.
std::string WarningErrorDescription();

// What warning `number` would show with these texts and error description
// (false for a number that does not exist). The box's text, caption, buttons,
// default button and icon; `haltText` is the text the program ends with after
// the box ("" when it goes on), `haltUnless` the button that lets it go on
// instead (0: it always halts when haltText is set).
struct WarningContent {
  ui::MessageRequest box;
  std::string haltText;
  int haltUnless = 0;
};
bool WarningFor(int number, std::string_view nameText, std::string_view extraText,
                std::string_view errorDescription, long errorCode, WarningContent& out);

}  // namespace tolve

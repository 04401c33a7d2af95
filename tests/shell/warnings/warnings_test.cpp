// The standard warnings: their boxes, the ones that end the program, and the
// saved error state they report once.
#include <gtest/gtest.h>

#include "shell/files/open_data_file.h"
#include "tests/support/shell/start_fixture.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

struct WarningCase {
  int number;
  const char* name;
  const char* extra;
  int code;  // the current error when the warning is shown
  const char* caption;
  const char* text;
  int buttons;
  int defaultButton;
  ui::Icon icon;
};

constexpr int OkOnly = ui::ButtonOk;
constexpr int YesNo = ui::ButtonYes + ui::ButtonNo;
constexpr int YesNoCancel = ui::ButtonYes + ui::ButtonNo + ui::ButtonCancel;

const WarningCase kWarnings[] = {
    {1, "MAIL", "", 47, "Invalid File",
     "Error: (Invalid Record Declaration (47)) accessing MAIL.  Press OK to end this application.", OkOnly,
     ui::ButtonOk, ui::IconWarning},
    {4, "PLF", "", 2, "File Creation Error",
     "Error: (File Not Found (2)) creating PLF.  Press OK to end this application.", OkOnly, ui::ButtonOk,
     ui::IconWarning},
    {5, "ZIP   ", "", 5, "File Creation Error",
     "Error: (Access Denied (5)) opening created file:ZIP.  Press OK to end this application.", OkOnly, ui::ButtonOk,
     ui::IconWarning},
    {15, "Zip", "", 89, "Update Operation Error", "This record was changed by another station.", OkOnly, ui::ButtonOk,
     ui::IconWarning},
    {15, "Zip", "", 0, "Update Operation Error", "This record was changed by another station.", OkOnly, ui::ButtonOk,
     ui::IconWarning},
    {15, "Zip", "", 40, "Update Operation Error",
     "An error (Creates Duplicate Key (40)) was experienced when attempting to update a record from the file.  "
     "Probable Cause: Zip.",
     OkOnly, ui::ButtonOk, ui::IconWarning},
    {16, "", "", 0, "Record Update Error",
     "An error was experienced changing this record.  Do you want to try to save again?", YesNoCancel, ui::ButtonCancel,
     ui::IconWarning},
    {24, "MAI:KEYIDNUMBER", "", 40, "Duplicate Key Error",
     "Adding this record creates a duplicate entry for the key:MAI:KEYIDNUMBER", OkOnly, ui::ButtonOk, ui::IconWarning},
    {25, "", "", 33, "Auto Increment Error",
     "Attempts to automatically number this record have failed.  Error: Record Not Available (33).",
     ui::ButtonRetry + ui::ButtonCancel, ui::ButtonCancel, ui::IconWarning},
    {29, "Down", "", 0, "End of File Error",
     "The end of the viewed file was encountered.  Do you want to start again from the beginning?", YesNo,
     ui::ButtonYes, ui::IconQuestion},
    {29, "Up", "", 0, "Beginning of File Error",
     "The beginning of the viewed file was encountered.  Do you want to start again from the end of the file?", YesNo,
     ui::ButtonYes, ui::IconQuestion},
    {31, "Put", "Process:View", 89, "Process PUT Error",
     "An error was experienced when making changes to the Process:View file.  Error: Record Changed By Another "
     "Station (89)",
     OkOnly, ui::ButtonOk, ui::IconWarning},
    {31, "Delete", "Process:View", 35, "Process DELETE Error",
     "An error was experienced when deleting a record from the Process:View file.  Error: Record Not Found (35)",
     OkOnly, ui::ButtonOk, ui::IconWarning},
    {32, "", "", 0, "Confirm Delete",
     "You've selected to delete the highlighted record.  Press OK to confirm deletion of this record.",
     ui::ButtonOk + ui::ButtonCancel, ui::ButtonCancel, ui::IconQuestion},
    {33, "", "", 0, "Update Cancelled", "Do you want to save the changes to this record?", YesNoCancel, ui::ButtonNo,
     ui::IconQuestion},
    {23, "", "", 0, "Update Cancelled", "Are you sure you want to cancel?", YesNo, ui::ButtonNo, ui::IconQuestion},
    {34, "Update", "MAIL", 32, "Transaction Framing Error",
     "Error: (File Is Already Locked (32)) attempting to frame the update transaction on MAIL.  Update transaction "
     "cancelled.",
     OkOnly, ui::ButtonOk, ui::IconWarning},
    {35, "CHECKS", "", 33, "Record Retrieval Error",
     "Error: (Record Not Available (33)) attempting to access a record from the CHECKS file.  Returning to "
     "previous window.",
     OkOnly, ui::ButtonOk, ui::IconWarning},
    {36, "", "", 80, "View Open Error",
     "Error: (Function Not Supported (80)) attempting to open the current VIEW. Filter and Range Limits ignored.",
     OkOnly, ui::ButtonOk, ui::IconWarning},
    {7, "", "", 35, "", "Unable to read keyed record.  Error: Record Not Found (35).  Insert Aborted", OkOnly,
     ui::ButtonOk, ui::IconWarning},
    {38, "", "", 89, "Record Was Not Updated",
     "This record was changed by another station. Those changes will now be displayed. Use the Ditto Button or "
     "Ctrl+' to recall your changes.",
     OkOnly, ui::ButtonOk, ui::IconWarning},
};

// Every warning that goes on after its box: caption, text, buttons, default and icon.
TEST_F(StartTest, WarningsShowTheirBoxes) {
  for (const WarningCase& c : kWarnings) {
    SCOPED_TRACE(std::to_string(c.number) + " " + c.name);
    if (c.number <= 5) continue;  // the halting ones below
    Script script;
    script.on("").answerMessage(c.defaultButton);
    int result = -1;
    expectOk(ui::headless::run(script, [&] {
      data::setError(c.code, "MAIL", "PUT");
      result = StandardWarning(static_cast<Warning>(c.number), c.name, c.extra);
    }));
    ASSERT_EQ(script.messages().size(), 1u);
    const ui::MessageRequest& box = script.messages()[0].request;
    EXPECT_EQ(box.caption, c.caption);
    EXPECT_EQ(box.text, c.text);
    EXPECT_EQ(box.buttons, c.buttons);
    EXPECT_EQ(box.defaultButton, c.defaultButton);
    EXPECT_EQ(box.icon, c.icon);
    EXPECT_EQ(result, c.defaultButton);
  }
}

// The warnings that end the program show their box, then the halt text, and
// do not return.
TEST_F(StartTest, HaltingWarningsEndTheProgramAfterTheirBox) {
  struct Case {
    int number;
    int code;
    int answer;
    const char* haltText;
  };
  const Case cases[] = {
      {1, 47, ui::ButtonOk, "Invalid File!"},         {2, 46, ui::ButtonNo, "Invalid Key!"},
      {3, 90, ui::ButtonOk, "Error Rebuilding Key!"}, {4, 2, ui::ButtonOk, "File Creation Error!"},
      {5, 5, ui::ButtonOk, "File Creation Error!"},   {22, 2, ui::ButtonOk, "File Creation Error!"},
      {30, 32, ui::ButtonOk, "Disk Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    Script script;
    script.on("").answerMessage(c.answer).answerMessage(ui::ButtonOk);
    bool halted = false, returned = false;
    expectOk(ui::headless::run(script, [&] {
      data::setError(c.code, "MAIL", "OPEN");
      try {
        StandardWarningWithText(static_cast<Warning>(c.number), "MAIL");
        returned = true;
      } catch (const ProgramHalt& h) {
        halted = true;
        EXPECT_NE(h.exitCode, 0);
      }
    }));
    EXPECT_TRUE(halted);
    EXPECT_FALSE(returned);
    ASSERT_EQ(script.messages().size(), 2u);
    // On a data server the stop names the server, not a disk.
    const std::string halt =
        c.haltText == std::string("Disk Error") && !data::serverConnection().empty() ? "Data Server Error" : c.haltText;
    EXPECT_EQ(script.messages()[1].request.text, halt);
  }
  for (const WarningCase& c : kWarnings) {
    if (c.number > 5) continue;
    Script script;
    script.on("").answerMessage(ui::ButtonOk).answerMessage(ui::ButtonOk);
    ui::headless::run(script, [&] {
      data::setError(c.code, "MAIL", "OPEN");
      try {
        StandardWarning(static_cast<Warning>(c.number), c.name, c.extra);
      } catch (const ProgramHalt&) {
      }
    });
    ASSERT_GE(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].request.caption, c.caption);
    EXPECT_EQ(script.messages()[0].request.text, c.text);
    EXPECT_EQ(script.messages()[0].request.icon, c.icon);
  }
}

TEST_F(StartTest, RebuildQuestionAnsweredYesReturnsYes) {
  Script script;
  script.on("").answerMessage(ui::ButtonYes, "MAIL key file is invalid.  Do you want to rebuild the key?");
  int result = 0;
  expectOk(ui::headless::run(script, [&] { result = StandardWarningWithText(Warning::InvalidKey, "MAIL"); }));
  EXPECT_EQ(result, ui::ButtonYes);
  ASSERT_EQ(script.messages().size(), 1u);
  EXPECT_EQ(script.messages()[0].request.defaultButton, ui::ButtonYes);
  EXPECT_EQ(script.messages()[0].request.icon, ui::IconQuestion);
}

// A saved error is reported by the next warning, once; the following warning
// reports the current error again.
TEST_F(StartTest, SavedErrorIsReportedOnce) {
  Script script;
  script.on("").answerMessage(ui::ButtonOk).answerMessage(ui::ButtonOk).answerMessage(ui::ButtonOk);
  expectOk(ui::headless::run(script, [&] {
    data::setError(89, "MAIL", "PUT");
    SaveErrorState();
    data::setError(35, "MAIL", "GET");
    StandardWarningWithText(Warning::UpdateError, "Zip");  // the saved 89
    StandardWarningWithText(Warning::UpdateError, "Zip");  // the current 35
    data::setError(40, "MAIL", "PUT");
    SaveErrorState();
    data::clearError();
    StandardWarningWithText(Warning::UpdateError, "Zip");  // the saved 40, though the current error is 0
  }));
  ASSERT_EQ(script.messages().size(), 3u);
  EXPECT_EQ(script.messages()[0].request.text, "This record was changed by another station.");
  EXPECT_EQ(script.messages()[1].request.text,
            "An error (Record Not Found (35)) was experienced when attempting to update a record from the file.  "
            "Probable Cause: Zip.");
  EXPECT_EQ(script.messages()[2].request.text,
            "An error (Creates Duplicate Key (40)) was experienced when attempting to update a record from the "
            "file.  Probable Cause: Zip.");
  EXPECT_EQ(savedErrorState().SavedErrorCode, 0);
}

// After error 90 the driver's own message and code are shown, saved or current;
// a description is cut at 150 characters.
TEST_F(StartTest, ErrorDescriptionOfTheDriverAndItsLength) {
  data::setError(90, "MAIL", "PUT", "10", "disk I/O error   ");
  EXPECT_EQ(WarningErrorDescription(), "disk I/O error (10)");
  SaveErrorState();
  data::setError(2, "MAIL", "OPEN");
  EXPECT_EQ(WarningErrorDescription(), "disk I/O error (10)");
  ClearSavedErrorState();
  EXPECT_EQ(WarningErrorDescription(), "File Not Found (2)");
  data::setError(90, "MAIL", "PUT", "13", std::string(200, 'x'));
  EXPECT_EQ(WarningErrorDescription(), std::string(150, 'x'));
}

// Saving the error rolls back the transaction that failed: nothing of it stays.
TEST_F(StartTest, SaveErrorStateRollsBackTheTransaction) {
  ASSERT_EQ(ZIP.create(), 0);
  ASSERT_EQ(ZIP.open(), 0);
  ASSERT_EQ(data::logout(1, {&ZIP}), 0);
  ZIP.clear();
  ZIP.Zip = "12345";
  ASSERT_EQ(ZIP.add(), 0);
  data::setError(89, "ZIP", "PUT");
  SaveErrorState();
  EXPECT_FALSE(data::inTransaction());
  EXPECT_EQ(ZIP.records(), 0);
  EXPECT_EQ(savedErrorState().SavedErrorCode, 89);
  EXPECT_EQ(savedErrorState().SavedErrorText, "Record Changed By Another Station");
  SaveErrorState();  // without a transaction: nothing fails
  ZIP.close();
}

TEST_F(StartTest, NumbersOutsideTheTableShowNothing) {
  Script script;
  int a = -1, b = -1;
  expectOk(ui::headless::run(script, [&] {
    a = StandardWarningNoText(static_cast<Warning>(0));
    b = StandardWarningNoText(static_cast<Warning>(39));
  }));
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  EXPECT_TRUE(script.messages().empty());
}

}  // namespace
}  // namespace tolve::testing

// The order-form file's windows end to end: the list in the file's own order,
// "&Select" only for a caller that chooses, the form's insert, change and
// delete each touching its own line alone, Ctrl+' recall, and a record the
// cart changed meanwhile left as the cart wrote it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "exchange_fixture.h"
#include "platform/ui/keys.h"
#include "windows/CheckASCII.h"
#include "windows/Corvane.h"
#include "windows/UpdateVEKForm.h"

namespace tolve::testing {
namespace {

namespace listing = win::CheckASCII;
namespace form = win::UpdateVEKForm;

// A line as the program writes it: 50 fields, each quoted (quotes doubled),
// the given ones (by their place, 1..50) filled.
std::string orderLine(const std::map<int, std::string>& at) {
  // A place missing from the map still yields an empty quoted field, so the result has 50 fields
  // and 49 commas however few are given. That fixes the length at 151 bytes plus the contents, the
  // line end included: {{1, "Bo"}} gives 153. The length arithmetic in the tests below rests on
  // this.
  std::string line;
  for (int i = 1; i <= 50; ++i) {
    if (i > 1) line += ',';
    line += '"';
    // Only quotes are altered, so 12" Pine becomes "12"" Pine" inside its own pair. Commas, line
    // breaks and UTF-8 bytes go in as they are, since the surrounding quotes keep them part of the
    // field.
    if (auto f = at.find(i); f != at.end())
      for (char c : f->second) line += c == '"' ? std::string("\"\"") : std::string(1, c);
    line += '"';
  }
  return line + "\r\n";
}

// The cart's lines: one short and unquoted, one with a comma and quotes in
// its fields, one with a line break and an accented letter in its comment.
const std::string kShort = "Zed,Young,,1 Elm,Peoria,IL,61602\r\n";
// Place 25 is not one of the list's columns, so a test that finds it in the record buffer knows
// the whole record was read and not just what the row shows.
const std::string kQuoted = orderLine({{1, "Ann"}, {2, "Baker, Jr."}, {5, "\"Old\" Salem"}, {25, "99887766"}});
// The line break in place 50 makes this one record spread over two physical lines. A reader that
// split the file at each line end would list four rows instead of three.
const std::string kBroken = orderLine(
    {{1, "Carl"}, {2, "Dunn"}, {4, "2 Oak"}, {5, "Boston"}, {10, "USA"}, {50, "leave it\r\nat the d\xC3\xA9pot"}});

class OrderFormWindows : public ExchangeTest {
 protected:
  // Gives the raw bytes, so the tests compare quoting, padding and line ends exactly and not just
  // field values.
  std::string orders() const { return readFile(dataPath("VEKFORM").string()); }
  // Replaces the whole file. Besides setting up a test, it is called from a script's check step to
  // play the cart writing while a window is open.
  void writeOrders(const std::string& bytes) const { writeFile("data/VEKFORM", bytes); }
  // The order matters: tests refer to these records as rows 1, 2 and 3.
  void writeCart() const { writeOrders(kShort + kQuoted + kBroken); }
};

// kShort has seven unquoted fields, so its row also shows that the places a line lacks read as
// empty. Each expected row joins nine columns with bars; place 3 of the file is not among them.
TEST_F(OrderFormWindows, TheListShowsEveryLineInFileOrderAndOffersNoSelectWithoutARequest) {
  writeCart();
  Rows rows;
  bool selectHidden = false, selectOff = false;
  std::string title, city;
  Script script;
  script.on("CheckASCII")
      .check([&](ui::Window& w) {
        rows = listRows(w, listing::List);
        selectHidden = !w.isVisible(listing::Select);
        selectOff = w.propertyInt(listing::Select, ui::PropDisabled) != 0;
      })
      .rightClickRow(listing::List, 1)
      .answerPopup(0)
      .doubleClickRow(listing::List, 2)  // presses "&Change"
      .press(listing::Help)
      .press(listing::Close);
  // Steps given for a window run when that window opens. This set is used by the double-click on
  // row 2, and the list's remaining steps go on after Cancel.
  script.on("UpdateVEKForm")
      .check([&](ui::Window& w) {
        title = w.property(0, ui::PropText);
        city = shownText(w, form::VEK_City);
      })
      .press(form::Cancel);
  call(script, "CheckASCII");
  EXPECT_EQ(rows, (Rows{"Zed|Young|1 Elm|Peoria|IL|61602|||", "Ann|Baker, Jr.||\"Old\" Salem|||||",
                        "Carl|Dunn|2 Oak|Boston|||||USA"}));
  EXPECT_TRUE(selectHidden);
  EXPECT_TRUE(selectOff);
  ASSERT_EQ(script.popups().size(), 1u);
  // The ~ before &Select goes with the button being off. In select mode the same menu comes
  // without it.
  EXPECT_EQ(popupText(script.popups()[0]), "&Insert|&Change|&Delete|-|~&Select");
  EXPECT_EQ(title, "Changing a VEKForm Record");
  EXPECT_EQ(city, "\"Old\" Salem");
  EXPECT_EQ(helpCalls, 1);
  EXPECT_EQ(response(), Response::Cancelled);
  // kShort is the telling part: had it been written back, it would have grown to 50 quoted fields.
  EXPECT_EQ(orders(), kShort + kQuoted + kBroken);  // opening and cancelling write nothing
}

TEST_F(OrderFormWindows, TheBrandedPanelOpensTheListByName) {
  writeCart();
  Rows rows;
  Script script;
  // Pressing OrderForms runs the list until its own Close, and only then does the panel's Close
  // step follow.
  script.on("Corvane").press(win::Corvane::OrderForms).press(win::Corvane::Close);
  script.on("CheckASCII").check([&](ui::Window& w) { rows = listRows(w, listing::List); }).press(listing::Close);
  call(script, "Corvane");
  EXPECT_EQ(rows.size(), 3u);
}

TEST_F(OrderFormWindows, InSelectModeTheChosenRecordIsLeftInTheBufferWhileCtrlEnterStillChanges) {
  writeCart();
  bool selectShown = false;
  Script script;
  // Row 3 is opened in the form first, so the buffer has held another record before row 2 is
  // chosen. The final checks therefore show that Select reads its own row. There is no Close step
  // because choosing a record ends the list.
  script.on("CheckASCII")
      .check([&](ui::Window& w) {
        selectShown = w.isVisible(listing::Select) && w.propertyInt(listing::Select, ui::PropDisabled) == 0;
      })
      .rightClickRow(listing::List, 1)
      .answerPopup(0)
      .selectRow(listing::List, 3)
      .key(listing::List, ui::KeyCtrlEnter)
      .doubleClickRow(listing::List, 2);  // presses "&Select"
  script.on("UpdateVEKForm").press(form::Cancel);
  call(script, "CheckASCII", Request::Select);
  EXPECT_TRUE(selectShown);
  EXPECT_EQ(popupText(script.popups()[0]), "&Insert|&Change|&Delete|-|&Select");
  EXPECT_EQ(response(), Response::Completed);
  EXPECT_EQ(text::trim(VEKFORM.LastName.text()), "Baker, Jr.");
  EXPECT_EQ(text::trim(VEKFORM.AccountNumber.text()), "99887766");
}

// No file is written beforehand. Change and Delete must be off since there is no row to act on,
// while the Insert key has to work on the empty list.
TEST_F(OrderFormWindows, AMissingFileOpensEmptyAndAnInsertAppendsOneFullLine) {
  bool changeOff = false, deleteOff = false;
  std::string title;
  Rows after;
  Script script;
  script.on("CheckASCII")
      .check([&](ui::Window& w) {
        changeOff = w.propertyInt(listing::Change, ui::PropDisabled) != 0;
        deleteOff = w.propertyInt(listing::Delete, ui::PropDisabled) != 0;
      })
      .key(listing::List, ui::KeyInsert)
      .check([&](ui::Window& w) { after = listRows(w, listing::List); })
      .press(listing::Close);
  script.on("UpdateVEKForm")
      .check([&](ui::Window& w) { title = w.property(0, ui::PropText); })
      .type(form::VEK_FirstName, "Ann")
      .type(form::VEK_City, "Salem")
      .press(form::OK);
  call(script, "CheckASCII");
  EXPECT_TRUE(changeOff);
  EXPECT_TRUE(deleteOff);
  EXPECT_EQ(title, "Adding a VEKForm Record");
  EXPECT_EQ(after, Rows{"Ann|||Salem|||||"});
  // Two entries were typed, yet all 50 places are written, and the new file holds this line alone.
  EXPECT_EQ(orders(), orderLine({{1, "Ann"}, {5, "Salem"}}));
}

TEST_F(OrderFormWindows, InsertChangeAndDeleteEachTouchOnlyTheirOwnLine) {
  writeCart();
  // The short first line becomes a full quoted one, and the quote in the city is doubled. Being
  // longer than the line it replaces, it can be stored only if the lines after it are moved along
  // intact.
  const std::string changed =
      orderLine({{1, "Zed"}, {2, "Young"}, {4, "1 Elm"}, {5, "12\" Pine, Upper Peoria"}, {6, "IL"}, {7, "61602"}});
  const std::string added = orderLine({{1, "Dora"}, {26, "Widget"}, {27, "2"}});
  // Copies of the file taken while the list is still open, so that a wrong write can be tied to
  // the change or to the insert and is not masked by the later delete.
  std::string afterChange, afterInsert;
  Rows rows;
  Script script;
  script.on("CheckASCII")
      .press(listing::Change)  // the first line, longer now and every field quoted
      .check([&](ui::Window&) { afterChange = orders(); })
      .press(listing::Insert)
      .check([&](ui::Window&) { afterInsert = orders(); })
      .selectRow(listing::List, 2)
      .press(listing::Change)  // nothing changed: nothing written
      .selectRow(listing::List, 2)
      .key(listing::List, ui::KeyDelete)
      .answerMessage(ui::ButtonOk, "Press OK to confirm")
      .check([&](ui::Window& w) { rows = listRows(w, listing::List); })
      .press(listing::Close);
  // The three sets for this form are used in the order it opens: first for the change of row 1,
  // then for the insert, then for the change of row 2 that alters nothing. Delete opens no form;
  // it is confirmed by a message over the list.
  script.on("UpdateVEKForm").type(form::VEK_City, "12\" Pine, Upper Peoria").press(form::OK);
  script.on("UpdateVEKForm")
      .type(form::VEK_FirstName, "Dora")
      .selectTab(form::Sheet, 3)
      .type(form::VEK_ProdChosen1, "Widget")
      .type(form::VEK_Qty1, "2")
      .press(form::OK);
  script.on("UpdateVEKForm").press(form::OK);
  call(script, "CheckASCII");
  EXPECT_EQ(afterChange, changed + kQuoted + kBroken);
  EXPECT_EQ(afterInsert, changed + kQuoted + kBroken + added);
  // The deleted line's place is left blank: no record.
  const std::string blank = std::string(kQuoted.size() - 2, ' ') + "\r\n";
  // The blanks are as many as the deleted line's bytes without its line end, hence the size less
  // 2. The file keeps its length, and the records after the deleted one stay at the same offsets.
  EXPECT_EQ(orders(), changed + blank + kBroken + added);
  EXPECT_EQ(rows, (Rows{"Zed|Young|1 Elm|12\" Pine, Upper Peoria|IL|61602|||", "Carl|Dunn|2 Oak|Boston|||||USA",
                        "Dora||||||||"}));
}

TEST_F(OrderFormWindows, CtrlQuoteRecallsTheLastCompletedRecordIntoTheFocusedEntryOnly) {
  // Sixty characters, so the recall is tried on a long text as well as on a one-digit quantity.
  const std::string comment(60, 'c');
  std::string recalled;
  Script script;
  script.on("CheckASCII").press(listing::Insert).press(listing::Insert).press(listing::Close);
  script.on("UpdateVEKForm")
      .type(form::VEK_FirstName, "Ann")
      .type(form::VEK_LastName, "Baker")
      .selectTab(form::Sheet, 3)
      .type(form::VEK_Qty3, "4")
      .selectTab(form::Sheet, 5)
      .type(form::VEK_Comment, comment)
      .press(form::OK);
  // The recall acts on the entry that has the focus, so each one is focused on its own tab before
  // the key is sent. LastName is left alone on purpose, to show that it does not fill by itself.
  script.on("UpdateVEKForm")
      .type(form::VEK_FirstName, "Bob")
      .selectTab(form::Sheet, 3)
      .focus(form::VEK_Qty3)
      .key(form::VEK_Qty3, ui::KeyCtrlQuote)
      .selectTab(form::Sheet, 5)
      .focus(form::VEK_Comment)
      .key(form::VEK_Comment, ui::KeyCtrlQuote)
      .check([&](ui::Window& w) { recalled = shownText(w, form::VEK_Qty3) + "|" + shownText(w, form::VEK_Comment); })
      .press(form::OK);
  call(script, "CheckASCII");
  EXPECT_EQ(recalled, "4|" + comment);
  // Place 2 is filled in the first line and empty in the second: Baker was there to recall, but
  // the key was not pressed in that entry.
  EXPECT_EQ(orders(), orderLine({{1, "Ann"}, {2, "Baker"}, {35, "4"}, {50, comment}}) +
                          orderLine({{1, "Bob"}, {35, "4"}, {50, comment}}));
}

TEST_F(OrderFormWindows, TheThumbGoesToEitherEndOnlyAndTheListPagesBackFromTheEnd) {
  std::string cart;
  // Enough records that the list cannot show them all at once, which the paging steps need. The
  // numbers in the names give each record's place in the file.
  for (int i = 1; i <= 40; ++i) cart += orderLine({{1, "Buyer" + std::to_string(i)}});
  writeOrders(cart);
  Rows seen, page;
  // The selected value is a row within the rows now listed, not a record number in the file. It is
  // therefore turned into the name in column 1, which can be compared across pages.
  auto highlighted = [&](ui::Window& w) {
    const int row = static_cast<int>(w.propertyInt(listing::List, ui::PropSelected));
    seen.push_back(cell(w, listing::List, row, 1));
  };
  Script script;
  script.on("CheckASCII")
      .dragThumb(listing::List, 100)
      .check(highlighted)
      .dragThumb(listing::List, 50)  // no stops: a middle position does nothing
      .check(highlighted)
      .scroll(listing::List, ui::Event::PageUp)
      .scroll(listing::List, ui::Event::PageUp)
      .scroll(listing::List, ui::Event::ScrollUp)
      .check(highlighted)
      .check([&](ui::Window& w) { page = listRows(w, listing::List); })
      .dragThumb(listing::List, 0)
      .check(highlighted)
      .press(listing::Close);
  call(script, "CheckASCII");
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], "Buyer40");
  EXPECT_EQ(seen[1], "Buyer40");
  // Two pages back from the end, the rows still stand in file order.
  ASSERT_FALSE(page.empty());
  // Cuts off the five letters of "Buyer" to get the record number, so "Buyer13" gives 13. The rows
  // below must count up from it one by one.
  const int top = std::stoi(page.front().substr(5));
  // This is the number of the last row shown. With top 13 and 10 rows it would be 22; anything
  // under 40 proves that the list has moved back from the end.
  EXPECT_LT(top + static_cast<int>(page.size()) - 1, 40);
  for (size_t i = 0; i < page.size(); ++i)
    EXPECT_EQ(page[i], "Buyer" + std::to_string(top + static_cast<int>(i)) + "||||||||");
  // The highlight must be on one of the rows listed after paging, not left on a record that has
  // gone out of view.
  EXPECT_NE(std::find(page.begin(), page.end(), seen[2] + "||||||||"), page.end());
  EXPECT_EQ(seen[3], "Buyer1");
}

TEST_F(OrderFormWindows, TheCloseBoxAsksNothingAndSavesNothing) {
  writeCart();
  Script script;
  script.on("CheckASCII").press(listing::Change).press(listing::Insert).press(listing::Close);
  // The first set belongs to Change and the second to Insert. Both type something before closing,
  // so a prompt to save would have had a reason to appear.
  script.on("UpdateVEKForm").type(form::VEK_City, "Elsewhere").press(form::Help).close();
  script.on("UpdateVEKForm").type(form::VEK_FirstName, "Nobody").close();
  call(script, "CheckASCII");
  EXPECT_TRUE(script.messages().empty());
  EXPECT_EQ(helpCalls, 1);
  EXPECT_EQ(orders(), kShort + kQuoted + kBroken);
}

// The cart rewrites the file while the user edits its second record.
struct CartRewrite {
  const char* what;
  // The complete file as the cart leaves it, which must also be what the test finds at the end.
  std::string file;
};

TEST_F(OrderFormWindows, ARecordTheCartChangedMeanwhileIsWarnedAndNothingIsOverwritten) {
  const std::string theirs = orderLine({{1, "Ann"}, {2, "Baker"}, {5, "Their Salem"}});
  // In the first case the user's record itself differs. In the other two it is unchanged but
  // starts at another offset, and the form still refuses to save. This is stricter than the list,
  // which looks for a moved record and goes on with it.
  const CartRewrite cases[] = {
      {"the record changed in place", kShort + theirs + kBroken},
      {"a line before it removed", kQuoted + kBroken},
      {"a longer line before it", orderLine({{1, "Zed"}, {2, "Young"}}) + kQuoted + kBroken},
  };
  for (const CartRewrite& c : cases) {
    SCOPED_TRACE(c.what);
    writeCart();
    Script script;
    script.on("CheckASCII").selectRow(listing::List, 2).press(listing::Change).press(listing::Close);
    // The rewrite comes after the form has read the record and before OK, the only span in which
    // the conflict can arise. The form stays open after the warning, so it needs Cancel to leave.
    script.on("UpdateVEKForm")
        .type(form::VEK_City, "Mine")
        .check([&](ui::Window&) { writeOrders(c.file); })
        .press(form::OK)
        .answerMessage(ui::ButtonOk, "changed by another station")
        .press(form::Cancel);
    call(script, "CheckASCII");
    EXPECT_EQ(orders(), c.file);
  }
}

// The cart rewrote the file under the list: the highlighted record is found
// again by its line wherever it moved, and acted on; one that is gone
// is said to be, and nothing is acted on.
TEST_F(OrderFormWindows, ARowWhoseRecordTheCartMovedIsFoundAgainAndOneItRemovedIsTold) {
  // Lines of one length: once the cart drops or adds a line, the highlighted
  // row's old place begins another record.
  const std::string al = orderLine({{1, "Al"}}), bo = orderLine({{1, "Bo"}}), cy = orderLine({{1, "Cy"}}),
                    zed = orderLine({{1, "Zed"}});
  // A deleted line is blanked where it stood: the file never gets shorter.
  const std::string boDeleted = std::string(bo.size() - 2, ' ') + "\r\n";
  struct Case {
    const char* name;
    std::string cart;  // the file as the cart rewrote it
    int button;
    Request request;
    std::string after;  // the file afterwards
    // Empty where Select succeeds, because the list has closed by then and its rows are never
    // collected.
    Rows listed;        // the list afterwards
    Response response;
  };
  // The file starts as Al, Bo, Cy, with 153 bytes a line, so Bo begins at offset 153. When Al is
  // dropped, Bo moves to 0 and Cy begins at 153: going by the old offset alone would delete, open
  // or select Cy.
  const Case cases[] = {
      {.name = "a line before it removed, Delete",
       .cart = bo + cy,
       .button = listing::Delete,
       .request = Request::None,
       .after = boDeleted + cy,
       .listed = {"Cy||||||||"},
       .response = Response::Cancelled},
      {.name = "a line put before it, Delete",
       .cart = zed + al + bo + cy,
       .button = listing::Delete,
       .request = Request::None,
       .after = zed + al + boDeleted + cy,
       .listed = {"Zed||||||||", "Al||||||||", "Cy||||||||"},
       .response = Response::Cancelled},
      {.name = "a line before it removed, Change",
       .cart = bo + cy,
       .button = listing::Change,
       .request = Request::None,
       .after = bo + cy,
       .listed = {"Bo||||||||", "Cy||||||||"},
       .response = Response::Cancelled},
      {.name = "a line before it removed, Select",
       .cart = bo + cy,
       .button = listing::Select,
       .request = Request::Select,
       .after = bo + cy,
       .listed = {},
       .response = Response::Completed},
      {.name = "removed, Delete",
       .cart = al + cy,
       .button = listing::Delete,
       .request = Request::None,
       .after = al + cy,
       .listed = {"Al||||||||", "Cy||||||||"},
       .response = Response::Cancelled},
      {.name = "removed, Select",
       .cart = zed + cy,
       .button = listing::Select,
       .request = Request::Select,
       .after = zed + cy,
       .listed = {"Zed||||||||", "Cy||||||||"},
       .response = Response::Cancelled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeOrders(al + bo + cy);
    // Worked out from the bytes and not stored in the case: Bo counts as gone when its exact line
    // appears nowhere in the rewritten file.
    const bool gone = c.cart.find(bo) == std::string::npos;
    Rows rows;
    std::string formFirst, highlighted;
    Script script;
    // Kept as a reference because the steps that follow depend on the case and are added to this
    // same set, in the order they must run.
    auto& list = script.on("CheckASCII")
                     .selectRow(listing::List, 2)
                     .check([&](ui::Window&) { writeOrders(c.cart); })
                     .press(c.button);
    // A lost record is reported whichever button was pressed. When it is found, only Delete shows
    // a message; Change and Select go straight on.
    if (gone)
      list.answerMessage(ui::ButtonOk, "The highlighted record is no longer in the file");
    else if (c.button == listing::Delete)
      list.answerMessage(ui::ButtonOk, "Press OK to confirm deletion");
    // A successful Select ends the list, so further steps would have no window to run in. When the
    // record is gone the list stays open even in select mode and has to be closed, which gives
    // Cancelled.
    if (gone || c.request != Request::Select)
      list.check([&](ui::Window& w) {
            rows = listRows(w, listing::List);
            highlighted = cell(w, listing::List, static_cast<int>(w.propertyInt(listing::List, ui::PropSelected)), 1);
          })
          .press(listing::Close);
    if (c.button == listing::Change)
      script.on("UpdateVEKForm")
          .check([&](ui::Window& w) { formFirst = shownText(w, form::VEK_FirstName); })
          .press(form::Cancel);
    call(script, "CheckASCII", c.request);
    EXPECT_EQ(response(), c.response);
    EXPECT_EQ(orders(), c.after);
    EXPECT_EQ(rows, c.listed);
    if (c.button == listing::Change) {
      EXPECT_EQ(formFirst, "Bo");
      EXPECT_EQ(highlighted, "Bo");  // the highlight stays on it
    }
    if (c.response == Response::Completed) {
      EXPECT_EQ(std::string(VEKFORM.FirstName.trimmed()), "Bo");
    }
  }
}

// A row knows its record by the record's whole line, not by what the list
// shows: a repeat order that shows the same (another check number only) and
// now stands at the row's old place is not taken for it.
TEST_F(OrderFormWindows, AnOrderThatOnlyLooksLikeTheHighlightedOneIsNotActedOn) {
  // The three differ in place 25, which the list does not show, and are equally long at 157 bytes.
  // Once the first is dropped, the repeat order begins at offset 157, exactly where the
  // highlighted one stood.
  const std::string first = orderLine({{1, "Al"}, {25, "1000"}}), mine = orderLine({{1, "Bo"}, {25, "1001"}}),
                    repeat = orderLine({{1, "Bo"}, {25, "1002"}});
  writeOrders(first + mine + repeat);
  Rows rows;
  Script script;
  script.on("CheckASCII")
      .selectRow(listing::List, 2)
      .check([&](ui::Window&) { writeOrders(mine + repeat); })  // the repeat order now begins at the row's place
      .press(listing::Delete)
      .answerMessage(ui::ButtonOk, "Press OK to confirm deletion")
      .check([&](ui::Window& w) { rows = listRows(w, listing::List); })
      .press(listing::Close);
  call(script, "CheckASCII");
  // The file has to settle which order was deleted, since the row left in the list would read the
  // same either way. The first line is now 155 blanks, and the repeat order follows untouched.
  EXPECT_EQ(orders(), std::string(mine.size() - 2, ' ') + "\r\n" + repeat);
  EXPECT_EQ(rows, Rows{"Bo||||||||"});
}

TEST_F(OrderFormWindows, AFileThatCannotBeReadIsReportedAndTheListClosesLeavingItAsItWas) {
  // A quote left open at the end of the file; a program's bytes. Each named by its line.
  const std::string program(
      "\x7f"
      "ELF\0\0\1",
      7);
  const std::pair<std::string, const char*> cases[] = {{kShort + kQuoted + "\"Ann\",\"never closed\r\n", "line 3"},
                                                       {program, "Line 1"}};
  for (const auto& [bytes, line] : cases) {
    SCOPED_TRACE(line);
    writeOrders(bytes);
    Script script;
    // No Close step: after the message is answered the list has to end by itself.
    script.on("CheckASCII").answerMessage(ui::ButtonOk, "attempting to access a record from the VEKForm file.");
    call(script, "CheckASCII");
    // Exactly one message, so the same failure is not reported again while the list closes.
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_NE(script.messages()[0].request.text.find(line), std::string::npos);
    EXPECT_EQ(response(), Response::Cancelled);
    EXPECT_EQ(orders(), bytes);
  }
}

TEST_F(OrderFormWindows, AnAddThatFailsIsReportedAndTheFormStaysOpenWithWhatWasTyped) {
  writeCart();
  // The form opens while the file is still good; this content replaces it just before OK, so it is
  // the adding that fails and not the opening.
  const std::string unreadable = kShort + "\"Ann\",\"never closed";
  std::string kept;
  Script script;
  // This message comes last, after the form has reported its own failure and been cancelled. The
  // list then meets the same unreadable file and closes, so it has no Close step.
  script.on("CheckASCII")
      .press(listing::Insert)
      .answerMessage(ui::ButtonOk, "attempting to access a record from the VEKForm file.");
  script.on("UpdateVEKForm")
      .type(form::VEK_FirstName, "Dora")
      .check([&](ui::Window&) { writeOrders(unreadable); })
      .press(form::OK)
      .answerMessage(ui::ButtonOk, "An error was experienced during the update of record.")
      .check([&](ui::Window& w) { kept = shownText(w, form::VEK_FirstName); })
      .press(form::Cancel);
  call(script, "CheckASCII");
  EXPECT_EQ(kept, "Dora");
  // Neither the failed add nor the list's closing may alter the file, not even to complete the
  // open quote.
  EXPECT_EQ(orders(), unreadable);
}

}  // namespace
}  // namespace tolve::testing

// The free-layout imports of web orders into names, checks and orders, and
// the import and export panel's buttons.
#include <gtest/gtest.h>

#include "exchange_fixture.h"
#include "platform/values/date.h"
#include "tests/support/data_folder.h"
#include "tests/support/server_schema.h"
#include "windows/ImportWindow.h"

namespace tolve::testing {
namespace {

// The import tests write a small CSV, queue the window actions on a Script, run the procedure with
// call and then read the stored rows back through stationRows. The panel test needs no file: it
// scripts the panel together with the windows its buttons open. Actions are queued per window
// name, so the order of the on() blocks for different windows does not say when each one runs.
class WebImportTest : public ExchangeTest {};

TEST_F(WebImportTest, OrdersFromAHeadingLineWithQuantitiesPricesDatesAndMemos) {
  // Six of the seven columns carry an ORD: name. "Page" matches no target, so Auto leaves it alone
  // and the values "x" and "y" reach no record.
  const std::string heading =
      "\"ORD:FirstName\",\"ORD:Q1\",\"ORD:P1\",\"ORD:OrderDate\",\"ORD:InvoiceNumber\",\"ORD:Memo\",\"Page\"\r\n";
  // The date is stored as a day number, so the expected text is that number and not "12/25/99".
  const std::string day = std::to_string(date::fromMDY(12, 25, 1999));
  // An empty `stored` means that no row may remain. In the repeated-invoice case Ann's line is
  // good by itself, yet it must not stay behind once Bob's is refused.
  struct Case {
    const char* name;
    std::string lines;
    Rows stored;
    std::string caption;  // of the one message, "" for none
  } cases[] = {
      {"two orders",
       "\"Ann\",3,19.95,\"12/25/99\",100,\"leave at the door\r\nring "
       "twice\",\"x\"\r\n\"Bob\",1,5,\"\",0,\"\",\"y\"\r\n",
       {"Ann|3|19.95|" + day + "|100|leave at the door\r\nring twice", "Bob|1|5.00|0|0|"},
       "Import Finished"},
      {"a quantity over 255", "\"Ann\",300,1,\"\",100,\"\",\"x\"\r\n", {}, "Lines Rejected"},
      {"a repeated invoice number",
       "\"Ann\",1,1,\"\",100,\"\",\"x\"\r\n\"Bob\",1,1,\"\",100,\"\",\"x\"\r\n",
       {},
       "Cannot ADD to ORDERS!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcquireFile(ORDERS);
    // The cases share one orders file. Without this the two orders of the first case would still
    // be there when the later cases expect none.
    ASSERT_EQ(ORDERS.empty(), 0);
    ReleaseFile(ORDERS);
    const std::string file = writeFile("orders.csv", heading + c.lines);
    Script script;
    Rows assigned;
    // Auto assigns the columns by their heading, and the check copies the assigned rows before
    // anything else changes. Row 4 of the column list is ORD:OrderDate, the one column that needs
    // a picture.
    script.on("CorvaneInvoice")
        .press(imp::AutoButton)
        .check([&](ui::Window& w) {
          for (const std::string& r : listRows(w, imp::TargetList))
            if (r.find('=') != std::string::npos) assigned.push_back(r);
        })
        .selectRow(imp::ColumnList, 4)
        .press(imp::PictureButton)
        .press(imp::HelpButton)  // does nothing
        .press(imp::OkButton);
    // The refused add reports from the progress window, the other two outcomes from the import
    // window itself, so the answer has to be queued under a different name.
    if (c.caption == "Cannot ADD to ORDERS!")
      script.on("CorvaneInvoice/Progress").wait(1).answerMessage(ui::ButtonOk);
    else if (c.caption == "Import Finished")
      script.on("CorvaneInvoice")
          .answerMessage(ui::ButtonOk, "2 records were imported from " + file + " into the invoices.");
    else
      script.on("CorvaneInvoice").answerMessage(ui::ButtonOk);
    answerPicture(script, "@D1");
    // Queued last but used early: the assignments seen by the check come from this file's heading.
    script.on("").answerFile(file);
    call(script, "CorvaneInvoice");
    // The rows follow the target list and not the file, which is why Field_4 stands before
    // Field_2. Field numbers count the CSV columns from 1.
    EXPECT_EQ(assigned, (Rows{"ORD:FirstName|=|Field_1", "ORD:OrderDate|=|Field_4", "ORD:Q1|=|Field_2",
                              "ORD:P1|=|Field_3", "ORD:InvoiceNumber|=|Field_5", "ORD:Memo|=|Field_6"}));
    EXPECT_EQ(helpCalls, 0);
    // Values come back in the form of their fields: the price 5 reads 5.00, and Bob's blank date
    // reads 0.
    EXPECT_EQ(stationRows<OrdersFile>({"FirstName", "Q1", "P1", "OrderDate", "InvoiceNumber", "Memo"}), c.stored);
    Rows captions;
    for (const auto& m : script.messages()) captions.push_back(m.request.caption);
    EXPECT_EQ(captions, c.caption.empty() ? Rows{} : Rows{c.caption});
  }
}

TEST_F(WebImportTest, NamesAndChecksTakeOnlyTheirOwnTargets) {
  // A names export's heading: only the fields the web names import offers are assigned.
  const std::string names = writeFile("names.csv",
                                      "\"MAI:FirstName\",\"MAI:Notes3\",\"MAI:Date\"\r\n"
                                      "\"Ann\",\"notes\",\"12/25/99\"\r\n");
  // CHE:CheckID is a real field of the checks file but not a target of this import, so its 77 must
  // be dropped.
  const std::string checks = writeFile("checks.csv",
                                       "\"CHE:FirstName\",\"CHE:Amount\",\"CHE:CheckID\"\r\n"
                                       "\"Cal\",12.5,77\r\n");
  struct Case {
    const char* procedure;
    std::string file;
    int targets;
    Rows assigned;
  } cases[] = {
      {"CorvaneName", names, 28, {"MAI:FirstName|=|Field_1", "MAI:Date|=|Field_3"}},
      {"CorvaneCheck", checks, 27, {"CHE:FirstName|=|Field_1", "CHE:Amount|=|Field_2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.procedure);
    Script script;
    Rows assigned;
    int targets = 0;
    script.on(c.procedure)
        .press(imp::AutoButton)
        .check([&](ui::Window& w) {
          // The count covers every target offered, assigned or not, while `assigned` keeps just
          // the rows with an equals sign.
          const Rows all = listRows(w, imp::TargetList);
          targets = static_cast<int>(all.size());
          for (const std::string& r : all)
            if (r.find('=') != std::string::npos) assigned.push_back(r);
        })
        .press(imp::OkButton)
        .answerMessage(ui::ButtonOk, "1 record was imported from " + c.file);
    script.on("").answerFile(c.file);
    call(script, c.procedure);
    EXPECT_EQ(targets, c.targets);
    EXPECT_EQ(assigned, c.assigned);
  }
  // No picture was set for Field_3, so "12/25/99" is read as a plain number that ends at the
  // slash: 12. Notes3 stays blank because it was never assigned.
  EXPECT_EQ(stationRows<MailFile>({"FirstName", "Notes3", "Date"}), (Rows{"Ann||12"}));
  EXPECT_EQ(stationRows<ChecksFile>({"FirstName", "Amount", "CheckID"}), (Rows{"Cal|12.50|0"}));
}

TEST_F(WebImportTest, AnImportedCardNumberIsSealedAtRest) {
  const std::string file =
      writeFile("orders.csv", "\"ORD:FirstName\",\"ORD:CardNumber\"\r\n\"Ann\",\"4111222233334444\"\r\n");
  Script script;
  script.on("CorvaneInvoice")
      .press(imp::AutoButton)
      .press(imp::OkButton)
      .answerMessage(ui::ButtonOk, "1 record was imported");
  script.on("").answerFile(file);
  call(script, "CorvaneInvoice");
  // Read through the program's own file class the number is whole again, so sealing loses nothing.
  EXPECT_EQ(stationRows<OrdersFile>({"FirstName", "CardNumber"}), (Rows{"Ann|4111222233334444"}));
  // What the file holds at rest: on the server, as an administrator reads it there.
  const std::string stored = storedBytes("ORDERS.TPS");
  // A search in empty bytes finds nothing either, so the next check means something only once
  // there is content.
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(stored.find("4111222233334444"), std::string::npos);
}

// Each button of the panel calls its transfer, which starts afresh each time.
TEST_F(WebImportTest, ThePanelCallsEachTransferAfresh) {
  namespace pnl = win::ImportWindow;
  // The two presses of ExportClients use up the two "Export" blocks in order. The first adds a
  // field and cancels; the second must find the list of chosen fields empty.
  Script script;
  Rows secondTime;
  script.on("ImportWindow")
      .press(pnl::ExportClients)
      .press(pnl::ExportClients)
      .press(pnl::ExportChecks)
      .press(pnl::ImportClients)
      .cancelFile()  // the imports' dialogs: back at the panel at once
      .press(pnl::ImportChecks)
      .cancelFile()
      .press(pnl::Help)
      .press(pnl::Close);
  script.on("Export").selectRow(exp::AllFields, 1).press(exp::AddButton).press(exp::CancelButton);
  script.on("Export")
      .check([&](ui::Window& w) { secondTime = listRows(w, exp::ExportFields); })
      .press(exp::CancelButton);
  script.on("ExportCheck")
      .check([](ui::Window& w) { EXPECT_EQ(cell(w, exp::AllFields, 1, 2), "CHE:FirstName"); })
      .close();
  call(script, "ImportWindow");
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_TRUE(secondTime.empty());
  // Here Help does make its one call, unlike the button of the same name on the import window.
  EXPECT_EQ(helpCalls, 1);
}

}  // namespace
}  // namespace tolve::testing

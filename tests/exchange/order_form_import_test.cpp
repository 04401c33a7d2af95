// The imports of the order-form file into checks, orders and names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "exchange_fixture.h"
#include "platform/os/secret.h"
#include "platform/values/date.h"
#include "windows/ProgressWindow.h"

namespace tolve::testing {
namespace {

using Fields = std::map<std::string, std::string>;

namespace progress = win::ProgressWindow;

class OrderFormImportTest : public ExchangeTest {
 protected:
  // One record as the cart writes it: the 50 fields in order, each quoted
  // (a quote inside doubled), the ones not given empty.
  static std::string cartLine(const Fields& given) {
    std::string line;
    for (const auto& f : VEKFORM.fields()) {
      const auto it = given.find(f.label);
      std::string value = it == given.end() ? "" : it->second;
      std::string quoted;
      for (char c : value) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
      line += (line.empty() ? "\"" : ",\"") + quoted + "\"";
    }
    return line + "\r\n";
  }
  void writeOrderForms(const std::vector<Fields>& records) {
    std::string bytes;
    for (const Fields& r : records) bytes += cartLine(r);
    writeRaw(bytes);
  }
  void writeRaw(const std::string& bytes) { std::ofstream(dataPath("VEKFORM"), std::ios::binary) << bytes; }
  static std::string vekform() { return VEKFORM.path(); }

  // Runs an import to its end, answering OK to `answers` messages after the
  // run or to `during` messages while it runs; `shown` are their captions and texts.
  void runImport(const char* name, int answers = 0, int during = 0) {
    Script script;
    for (int i = 0; i < answers; ++i) script.on("").answerMessage(ui::ButtonOk);
    for (int i = 0; i < during; ++i) script.on(name).answerMessage(ui::ButtonOk);
    call(script, name);
    shown.clear();
    for (const auto& m : script.messages()) shown.push_back(m.request.caption + ": " + m.request.text);
  }

  // Every byte of the data folder's files, and of the texts shown.
  std::string everyFile() const {
    std::string all;
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "data"))
      if (e.path().filename() != "VEKFORM") all += readFile(e.path().string());
    return all;
  }

  Rows shown;
};

const Fields kAnn{{"FIRSTNAME", "Ann"},
                  {"LASTNAME", "Abernathy-Smithson"},  // 18: cut to 15
                  {"COMPANYNAME", "Ann's Crafts"},
                  {"ADDRESS", "1 Elm St, Apt \"B\""},
                  {"CITY", "Salem"},
                  {"STATE", "OR"},
                  {"ZIPCODE", "97301-1234"},
                  {"PHONE", "503-555-0100"},
                  {"EMAIL", "ann@example.com"},
                  {"PAYMENTTYPE", "Check"},
                  {"NAMEONCHECK", "Ann Abernathy"},
                  {"PAYMENTMADETO", "Tolve Shop"},
                  {"BANKNAME", "First Bank"},
                  {"BANKCITY", "Salem"},
                  {"BANKSTATE", "OR"},
                  {"CHECKNUMBER", "1001"},
                  {"ROUTINGNUMBER", "011000015"},
                  {"ACCOUNTNUMBER", "000123456"},
                  {"PRODCHOSEN1", "Widget"},
                  {"QTY1", "2.9"},
                  {"UNITPRICE1", "10.005"},
                  {"EXTPRICE1", "20.01"},
                  {"PRODCHOSEN2", "Gadget"},
                  {"QTY2", " 1"},
                  {"UNITPRICE2", "4.5"},
                  {"EXTPRICE2", "4.50"},
                  {"TAXABLE", "Yes"},
                  {"SALESTAX", "1.75"},
                  {"GRANDTOTAL", "125.50"},
                  {"DATE", "12/25/2000"}};
const Fields kBob{
    {"FIRSTNAME", "Bob"}, {"ZIPCODE", "12345"},    {"PAYMENTTYPE", "Visa"}, {"CARDNUMBER", "4111111111111111"},
    {"CARDEXP", "12/29"}, {"QTY1", "3"},           {"UNITPRICE1", "$5.00"}, {"GRANDTOTAL", "$125.50"},
    {"DATE", "73000"},    {"ACCOUNTNUMBER", "   "}};

TEST_F(OrderFormImportTest, EachImportCopiesItsTableIntoClearedRecords) {
  writeOrderForms({kAnn, kBob});
  // What the buffers held before is never carried into a record added.
  auto dirty = [] {
    MAIL.Level = 5;
    MAIL.Notes3 = "old notes";
    MAIL.WorkPhone = "555";
    ORDERS.InvoiceNumber = 77;
    ORDERS.SubTotal = Decimal::parse("9.99").value();
    ORDERS.Memo = "old memo";
    CHECKS.Done = "Y";
    CHECKS.CheckID = 12;
  };
  // The progress once the first record is read: the checks run counts its
  // bytes against 500, the others against the file's size.
  const size_t first = cartLine(kAnn).size(), all = first + cartLine(kBob).size();
  auto progress = [](const char* name, const std::string& text, size_t percent) {
    Script script;
    script.on(name).check([&](ui::Window& w) {
      EXPECT_EQ(w.property(0, ui::PropText), "Processing Records");
      EXPECT_EQ(w.property(progress::Progress_UserString, ui::PropText), text);
      EXPECT_EQ(text::trim(w.property(progress::Progress_PctText, ui::PropText)),
                std::to_string(percent) + "% Completed");
    });
    script.on("").answerMessage(ui::ButtonOk);
    call(script, name);
  };
  dirty();
  progress("ImportVEKFormChecks", "Records Are Being Imported", std::min<size_t>(first * 100 / 500, 100));
  EXPECT_EQ(response(), Response::Completed);
  dirty();
  progress("ImportVEKFormOrders", "", first * 100 / all);
  dirty();
  runImport("ImportVEKFormNames", 1);
  EXPECT_EQ(shown, Rows{"Import Finished: 2 records were added to the names list from the order-form file " +
                        vekform() + "."});

  // Only Ann paid by check. Bob's "$5.00" and "$125.50" are amounts all the
  // same; his paid text stays as the cart wrote it.
  EXPECT_EQ(stationRows<ChecksFile>({"FirstName", "LastName", "CheckName", "Address", "Zip", "Phone", "BankName",
                                     "BankCityStateZip", "CheckNumber", "Transit", "AccountNumber", "Amount",
                                     "MonthlyAmount", "PayTo", "Done", "CheckID", "CheckDate"}),
            Rows{"Ann|Abernathy-Smith|Ann Abernathy|1 Elm St, Apt \"B\"|97301-1234|503-555-0100|First Bank|Salem|1001|"
                 "011000015|000123456|125.50|125.50|Tolve Shop||0|0"});
  // Quantities drop their fraction, prices round at the cent; nothing is
  // derived from the lines: no subtotal, the total as given.
  EXPECT_EQ(stationRows<OrdersFile>({"FirstName",   "LastName",   "Company",       "Zip",     "Disc1",     "Q1",
                                     "P1",          "T1",         "Disc2",         "Q2",      "P2",        "T2",
                                     "Q3",          "SubTotal",   "Total",         "Taxable", "Tax",       "Paid",
                                     "PaymentType", "CardNumber", "InvoiceNumber", "Printed", "OrderDate", "Memo"}),
            (Rows{"Ann|Abernathy-Smith|Ann's Crafts|97301|Widget|2|10.01|20.01|Gadget|1|4.50|4.50|0|0.00|125.50|Y|"
                  "1.75|125.50|Check||0||0|",
                  "Bob|||12345||3|5.00|0.00||0|0.00|0.00|0|0.00|125.50||0.00|$125.50|Visa|4111111111111111|0||0|"}));
  EXPECT_EQ(stationRows<MailFile>({"FirstName", "LastName", "CompanyName", "Zip", "HomePhone", "EMail", "PayTo",
                                   "BankName", "CheckNumber", "Transit", "AccountNumber", "Date", "X9", "X10",
                                   "WorkPhone", "Level", "Notes3"}),
            (Rows{"Ann|Abernathy-Smith|Ann's Crafts|97301-1234|503-555-0100|ann@example.com|Tolve Shop|First Bank|1001|"
                  "011000015|000123456|" +
                      std::to_string(date::fromMDY(12, 25, 2000)) + "||||0|",
                  "Bob|||12345||||||||73000|12/29|4111111111111111||0|"}));
  // The card number is sealed at rest and shown nowhere.
  EXPECT_EQ(everyFile().find("4111111111111111"), std::string::npos);

  // A second run copies the orders and names again.
  runImport("ImportVEKFormOrders", 1);
  EXPECT_EQ(stationRows<OrdersFile>({"FirstName"}), (Rows{"Ann", "Bob", "Ann", "Bob"}));
}

// The cart's checks imported again while the first copies wait unprinted
// would be drawn twice: the run says how many and asks first. A check
// printed since, or one for another amount or account, is no double.
TEST_F(OrderFormImportTest, ChecksImportedAgainWhileUnprintedAreAddedOnlyWhenTheUserSaysSo) {
  Fields ann2 = kAnn, cy = kAnn, di = kAnn, ed = kAnn;
  ann2["CHECKNUMBER"] = "1002";  // the same name, amount and account: a double all the same
  cy["FIRSTNAME"] = "Cy";
  di["FIRSTNAME"] = "Di";
  ed["FIRSTNAME"] = "Ed";
  // The first import; since then Cy's check was printed, Di's account and
  // Ed's amount changed.
  auto firstImport = [&] {
    writeOrderForms({kAnn, cy, di, ed});
    runImport("ImportVEKFormChecks", 1);
    ChecksFile station;
    ASSERT_EQ(station.open(), 0);
    station.setRecordOrder();
    while (station.next() == 0) {
      const std::string first(text::trim(station.FirstName.value()));
      if (first == "Cy") station.Done = "Y";
      if (first == "Di") station.AccountNumber = "000999999";
      if (first == "Ed") station.Amount.setText("125.51");
      ASSERT_EQ(station.put(), 0);
    }
    station.close();
  };
  const struct {
    int answer;
    Rows checks;
    std::string told;
  } cases[] = {
      {ui::ButtonCancel,
       {"Ann", "Cy", "Di", "Ed"},
       "Import Cancelled: The import was cancelled: nothing was added to the checks."},
      {ui::ButtonNo,
       {"Ann", "Cy", "Di", "Ed", "Cy", "Di", "Ed"},
       // Not added at the user's word: told, not as a failure.
       "Import Finished: 3 records were added to the checks from the order-form file " + vekform() +
           ".\n2 checks already in the checks and not yet printed were not added, as you chose:\n"
           "Line 1 (Ann Abernathy-Smithson)\nLine 3 (Ann Abernathy-Smithson)"},
      {ui::ButtonYes,
       {"Ann", "Cy", "Di", "Ed", "Ann", "Cy", "Ann", "Di", "Ed"},
       "Import Finished: 5 records were added to the checks from the order-form file " + vekform() + "."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    {
      ChecksFile station;
      if (station.open() == 0) {
        ASSERT_EQ(station.empty(), 0);
        station.close();
      }
    }
    firstImport();
    writeOrderForms({kAnn, cy, ann2, di, ed});
    Script script;
    script.on("")
        .answerMessage(c.answer,
                       "2 of the checks in the order-form file are already in the checks and not yet printed, with the "
                       "same name, amount and account")
        .answerMessage(ui::ButtonOk);
    call(script, "ImportVEKFormChecks");
    ASSERT_EQ(script.messages().size(), 2u);
    EXPECT_EQ(script.messages()[0].request.defaultButton, ui::ButtonNo);
    const auto& last = script.messages().back().request;
    EXPECT_EQ(last.caption + ": " + last.text, c.told);
    EXPECT_EQ(stationRows<ChecksFile>({"FirstName"}), c.checks);
  }
}

// The cart's names imported a second time: the names already in the list
// are asked about, and No adds only the others.
TEST_F(OrderFormImportTest, NamesImportedAgainAreAddedOnlyWhenTheUserSaysSo) {
  writeOrderForms({kAnn});
  runImport("ImportVEKFormNames", 1);
  writeOrderForms({kAnn, kBob});
  Script script;
  script.on("")
      .answerMessage(ui::ButtonNo,
                     "One of the names in the order-form file is already in the names list, with the same first name, "
                     "last name, company and zip")
      .answerMessage(ui::ButtonOk);
  call(script, "ImportVEKFormNames");
  ASSERT_EQ(script.messages().size(), 2u);
  const auto& last = script.messages().back().request;
  EXPECT_EQ(last.caption + ": " + last.text,
            "Import Finished: 1 record was added to the names list from the order-form file " + vekform() +
                ".\nOne name already in the names list was not added, as you chose:\nLine 1 (Ann Abernathy-Smithson)");
  EXPECT_EQ(stationRows<MailFile>({"FirstName"}), (Rows{"Ann", "Bob"}));
}

TEST_F(OrderFormImportTest, ChecksAndAnEmptyFileAddNothingWhenNoRecordQualifies) {
  for (const std::string& bytes : {std::string(), cartLine(kBob)}) {
    writeRaw(bytes);
    runImport("ImportVEKFormChecks", 1);
    EXPECT_EQ(response(), Response::Cancelled);
    EXPECT_EQ(stationRows<ChecksFile>({"FirstName"}), Rows{});
    EXPECT_EQ(shown,
              Rows{"Import Finished: No records were added to the checks from the order-form file " + vekform() + "."});
  }
}

// A value that does not fit, or a record that cannot be added, is left out;
// the others are added and one message lists what was left out.
TEST_F(OrderFormImportTest, LinesLeftOutAreListedAndTheRunGoesOn) {
  Fields tooMany = kBob, noDay = kBob, tooLarge = kAnn;
  tooMany["FIRSTNAME"] = "Cy";
  tooMany["QTY2"] = "300";
  noDay["FIRSTNAME"] = "Di";
  noDay["DATE"] = "13/45/2000";
  tooLarge["FIRSTNAME"] = "Ed";
  tooLarge["GRANDTOTAL"] = "123456789";
  writeOrderForms({kAnn, tooMany, kBob, noDay, tooLarge});

  runImport("ImportVEKFormOrders", 1);
  EXPECT_EQ(response(), Response::Completed);
  EXPECT_EQ(stationRows<OrdersFile>({"FirstName"}), (Rows{"Ann", "Bob", "Di"}));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0],
            "Cannot ADD to ORDERS!: 3 records were added to the invoices from the order-form file " + vekform() +
                ".\n2 lines were left out:\nLine 2 (Cy): 300 does not fit ORD:Q2 (0 to 255)\n"
                "Line 5 (Ed Abernathy-Smithson): 123456789 does not fit ORD:Total (5 digits before the point)");

  runImport("ImportVEKFormNames", 1);
  EXPECT_EQ(stationRows<MailFile>({"FirstName"}), (Rows{"Ann", "Cy", "Bob", "Ed"}));
  EXPECT_EQ(shown, Rows{"Cannot ADD to MAIL!: 4 records were added to the names list from the order-form file " +
                        vekform() + ".\nOne line was left out:\nLine 4 (Di): 13/45/2000 is not a date (MAI:Date)"});

  // Without the key that sealed the card and bank numbers already stored, a
  // record with a card or bank number cannot be added; the others can.
  Fields clear{{"FIRSTNAME", "Flo"}};
  writeOrderForms({kAnn, tooMany, clear});
  const std::filesystem::path key = os::secretKeyFile();
  std::filesystem::rename(key, path("kept.key"));
  runImport("ImportVEKFormNames", 1);
  std::filesystem::rename(path("kept.key"), key);
  EXPECT_EQ(stationRows<MailFile>({"FirstName"}), (Rows{"Ann", "Cy", "Bob", "Ed", "Flo"}));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("1 record was added to the names list"), std::string::npos) << shown[0];
  EXPECT_NE(shown[0].find("2 lines were left out:\nLine 1 (Ann Abernathy-Smithson): Error #92 - "), std::string::npos)
      << shown[0];
  EXPECT_NE(shown[0].find("Line 2 (Cy): Error #92 - "), std::string::npos) << shown[0];
  for (const char* number : {"4111", "011000015", "000123456"})
    EXPECT_EQ(shown[0].find(number), std::string::npos) << shown[0];
  EXPECT_EQ(everyFile().find("4111111111111111"), std::string::npos);
}

// Blank lines (one an editor leaves at the end, the place of a deleted order)
// are no orders; a line left out is named by its line in the file.
TEST_F(OrderFormImportTest, BlankLinesAreNoOrders) {
  Fields cy = kBob;
  cy["FIRSTNAME"] = "Cy";
  cy["QTY2"] = "300";
  writeRaw(cartLine(kAnn) + "\r\n \t \r\n" + cartLine(kBob) + "\r\n" + cartLine(cy) + "\r\n");
  runImport("ImportVEKFormNames", 1);
  EXPECT_EQ(stationRows<MailFile>({"FirstName"}), (Rows{"Ann", "Bob", "Cy"}));
  runImport("ImportVEKFormOrders", 1);
  EXPECT_EQ(stationRows<OrdersFile>({"FirstName"}), (Rows{"Ann", "Bob"}));
  EXPECT_EQ(shown, Rows{"Cannot ADD to ORDERS!: 2 records were added to the invoices from the order-form file " +
                        vekform() + ".\nOne line was left out:\nLine 6 (Cy): 300 does not fit ORD:Q2 (0 to 255)"});
}

// Cancel between ticks adds nothing; the progress shows no card number.
TEST_F(OrderFormImportTest, CancelAddsNothing) {
  std::vector<Fields> many(400, kBob);
  writeOrderForms(many);
  Script script;
  std::string texts;
  script.on("ImportVEKFormNames")
      .wait(1)
      .check([&](ui::Window& w) {
        for (int n : w.order()) texts += w.property(n, ui::PropText) + "|";
      })
      .press(progress::Progress_Cancel);
  script.on("").answerMessage(ui::ButtonOk, "The import was cancelled: nothing was added to the names list.");
  call(script, "ImportVEKFormNames");
  EXPECT_NE(texts.find("% Completed"), std::string::npos) << texts;
  EXPECT_EQ(texts.find("4111"), std::string::npos) << texts;
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_EQ(script.messages().size(), 1u);
  EXPECT_EQ(stationRows<MailFile>({"FirstName"}), Rows{});
}

// A file that cannot be read to its end adds nothing to any of the three.
TEST_F(OrderFormImportTest, AMalformedFileIsReportedAndAddsNothing) {
  const std::string unclosed = cartLine(kAnn) + cartLine(kBob) + "\"Cy\",\"never closed\r\n";
  // A line cut inside a quoted field, the next order on the next line.
  const std::string cut = cartLine(kAnn) + "\"Bob\",\"never closed\r\n" + cartLine(kBob);
  std::string binary = cartLine(kAnn);
  for (int i = 0; i < 512; ++i) binary += static_cast<char>((i * 37) % 256);
  for (const auto& [bytes, line] :
       {std::pair{unclosed, "line 3"}, std::pair{cut, "line 2"}, std::pair{binary, "Line 2"}}) {
    writeRaw(bytes);
    for (const char* name : {"ImportVEKFormChecks", "ImportVEKFormOrders", "ImportVEKFormNames"}) {
      SCOPED_TRACE(name);
      runImport(name, 0, 1);
      EXPECT_EQ(response(), Response::Cancelled);
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_NE(shown[0].find("Record Retrieval Error"), std::string::npos) << shown[0];
      EXPECT_NE(shown[0].find(line), std::string::npos) << shown[0];
    }
    EXPECT_EQ(stationRows<ChecksFile>({"FirstName"}), Rows{});
    EXPECT_EQ(stationRows<OrdersFile>({"FirstName"}), Rows{});
    EXPECT_EQ(stationRows<MailFile>({"FirstName"}), Rows{});
  }
}

}  // namespace
}  // namespace tolve::testing

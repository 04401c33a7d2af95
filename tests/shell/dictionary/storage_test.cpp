// The dictionary's files on disk: every layout can be created, filled and
// reopened; the keys' attributes hold in the stored indexes; protected fields
// are sealed in the file and clear in the buffer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/secret.h"
#include "platform/values/text.h"
#include "shell/dictionary/dictionary.h"
#include "tests/support/data_folder.h"
#include "tests/support/temp_dir.h"

namespace tolve {
namespace {

namespace fs = std::filesystem;
using data::RecordFile;

class DictionaryStorage : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.emplace("dict");
    dir_ = folder_->path();
    ASSERT_FALSE(dir_.empty());
    ClearAllRecordBuffers();
  }
  void TearDown() override {
    for (RecordFile* f : dictionary().recordFiles())
      if (f->isOpen()) f->close();
    ClearAllRecordBuffers();
    folder_.reset();
  }
  static void createAndOpen(RecordFile& f) {
    ASSERT_EQ(f.create(), 0) << f.label() << ": " << data::errorText();
    ASSERT_EQ(f.open(), 0) << f.label() << ": " << data::errorText();
  }
  // Labels of the records in a key's order, read through the field `shown`.
  static std::vector<std::string> inOrder(RecordFile& f, const data::Key& key, const Variable& shown) {
    std::vector<std::string> out;
    EXPECT_EQ(f.setKeyOrder(key), 0);
    while (f.next() == 0) out.emplace_back(text::trimRight(shown.text()));
    return out;
  }
  fs::path dir_;
  std::optional<testing::DataFolder> folder_;
};

// A value of the field's type that is not blank, distinct per field.
void fillDistinct(Variable& v, int n) {
  switch (v.type()) {
    case ValueType::String:
      v.setText("v" + std::to_string(n));
      break;
    case ValueType::Memo:
      v.setText("memo " + std::to_string(n) + "\r\nsecond line");
      break;
    case ValueType::Blob:
      v.setText(std::string("\0\xff\x01picture", 10));
      break;
    case ValueType::Byte:
      v.setText(std::to_string(n % 200 + 1));
      break;
    case ValueType::Decimal:
      v.setNumber(*Decimal::parse(v.places() ? "-1.5" : std::to_string(n)));
      break;
    default:
      v.setText(std::to_string(n));
      break;
  }
}

TEST_F(DictionaryStorage, EveryFileIsCreatedFilledAndReopened) {
  for (RecordFile* f : dictionary().recordFiles()) {
    if (f == &PLF) continue;  // never created by the program
    SCOPED_TRACE(f->label());
    createAndOpen(*f);
    int n = 0;
    for (const auto& field : f->fields()) fillDistinct(*field.variable, ++n);
    std::vector<std::string> written;
    for (const auto& field : f->fields()) written.push_back(field.variable->text());
    ASSERT_EQ(f->add(), 0) << data::errorText();
    ASSERT_EQ(f->close(), 0);

    // The stored layout matches the declaration on reopening.
    ASSERT_EQ(f->open(), 0) << data::errorText();
    f->clear();
    ASSERT_EQ(f->setRecordOrder(), 0);
    ASSERT_EQ(f->next(), 0) << data::errorText();
    std::vector<std::string> read;
    for (const auto& field : f->fields()) read.push_back(field.variable->text());
    EXPECT_EQ(read, written);
    EXPECT_EQ(f->records(), 1);
    f->close();
  }
  EXPECT_TRUE(testing::storedFileExists("TagFile_.TPS"));
  EXPECT_TRUE(testing::storedFileExists("MAIL.TPS"));
  EXPECT_EQ(PLF.open(), data::kFileNotFound);
}

TEST_F(DictionaryStorage, UniqueKeysRejectDuplicatesInAnyCase) {
  struct Case {
    RecordFile* file;
    std::function<void(int)> prime;  // same key value, other fields differing by the argument
  };
  const std::vector<Case> cases = {
      {&CHECKS,
       [](int i) {
         CHECKS.CheckID = Decimal(7);
         CHECKS.FirstName = "n" + std::to_string(i);
       }},
      {&BLANK,
       [](int i) {
         BLANK.CheckID = Decimal(7);
         BLANK.FirstName = "n" + std::to_string(i);
       }},
      {&ORDERS,
       [](int i) {
         ORDERS.InvoiceNumber = 1001;
         ORDERS.FirstName = "n" + std::to_string(i);
       }},
      {&INVENTOR, [](int i) { INVENTOR.Item = i ? "ab-1" : "AB-1"; }},
      {&HELP, [](int i) { HELP.Help = i ? "printing checks" : "Printing Checks"; }},
      {&INFORMAT, [](int i) { INFORMAT.InformationFile = i ? "TOPIC" : "Topic"; }},
      {&TagFile_,
       [](int i) {
         TagFile_.Tbl = 2;
         TagFile_.Ptr = 5;
         TagFile_.Val = std::to_string(i);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file->label());
    createAndOpen(*c.file);
    c.file->clear();
    c.prime(0);
    ASSERT_EQ(c.file->add(), 0) << data::errorText();
    c.file->clear();
    c.prime(1);
    EXPECT_EQ(c.file->add(), data::kDuplicateKey);
    EXPECT_EQ(c.file->records(), 1);
    c.file->close();
  }
}

TEST_F(DictionaryStorage, OptionalKeysLeaveBlankRecordsOut) {
  // Blank item numbers may repeat: the unique key holds no entry for them.
  createAndOpen(INVENTOR);
  for (const char* disc : {"first", "second"}) {
    INVENTOR.clear();
    INVENTOR.Disc = disc;
    EXPECT_EQ(INVENTOR.add(), 0) << data::errorText();
  }
  EXPECT_TRUE(inOrder(INVENTOR, INVENTOR.KeyItem, INVENTOR.Disc).empty());
  EXPECT_EQ(inOrder(INVENTOR, INVENTOR.KeyDisc, INVENTOR.Disc), (std::vector<std::string>{"first", "second"}));

  // A names record without a draft day is missing from the draft-day order only.
  createAndOpen(MAIL);
  for (int day : {15, 0, 1}) {
    MAIL.clear();
    MAIL.FirstName = "day" + std::to_string(day);
    MAIL.DraftDay = Decimal(day);
    ASSERT_EQ(MAIL.add(), 0) << data::errorText();
  }
  EXPECT_EQ(inOrder(MAIL, MAIL.KeyDraftDay, MAIL.FirstName), (std::vector<std::string>{"day1", "day15"}));
  EXPECT_EQ(inOrder(MAIL, MAIL.KeyFirstName, MAIL.FirstName), (std::vector<std::string>{"day0", "day1", "day15"}));
}

TEST_F(DictionaryStorage, BlankCheckNumbersListHighestTextFirst) {
  // The key is on text: descending by characters, so "9" comes before "12" and "100".
  createAndOpen(BLANK);
  int id = 0;
  for (const char* number : {"12", "9", "", "100", "0"}) {
    BLANK.clear();
    BLANK.CheckID = Decimal(++id);
    BLANK.CheckNumber = number;
    ASSERT_EQ(BLANK.add(), 0) << data::errorText();
  }
  EXPECT_EQ(inOrder(BLANK, BLANK.KeyCheckNumber, BLANK.CheckNumber), (std::vector<std::string>{"9", "12", "100", "0"}));
}

// The stored text of one column of the only record.
std::string storedColumn(RecordFile& f, const Variable& field) {
  const std::vector<std::string> rows = testing::storedRows(f, "SELECT " + f.column(field) + " FROM {table}");
  return rows.empty() ? std::string() : rows[0];
}

TEST_F(DictionaryStorage, ProtectedFieldsAreSealedOnDiskAndClearInTheBuffer) {
  struct Case {
    RecordFile* file;
    StringVariable* field;
    std::string value;
  };
  const std::vector<Case> cases = {
      {&PASSWORD, &PASSWORD.Password, std::string(40, 'p')},  // full width: the sealed form is longer
      {&PASSWORD, &PASSWORD.PinNumner, "4321"},
      {&PASSWORD, &PASSWORD.CardNumber, "4111 1111 1111 1111"},
      {&PASSWORD, &PASSWORD.ExpDate, "12/29"},
      {&MAIL, &MAIL.CardNumber, "5500 0000 0000 0004"},
      {&MAIL, &MAIL.CardExpiry, "11/2031"},  // the card's expiry goes with its number
      {&ORDERS, &ORDERS.CardNumber, "3400 0000 0000 009"},
  };
  for (RecordFile* f :
       {static_cast<RecordFile*>(&PASSWORD), static_cast<RecordFile*>(&MAIL), static_cast<RecordFile*>(&ORDERS)}) {
    createAndOpen(*f);
    f->clear();
    for (const Case& c : cases)
      if (c.file == f) *c.field = c.value;
    ASSERT_EQ(f->add(), 0) << f->label() << ": " << data::errorText();
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file->fieldOf(*c.field)->label);
    const std::string stored = storedColumn(*c.file, *c.field);
    EXPECT_TRUE(os::isSealed(stored)) << stored;
    EXPECT_EQ(stored.find(c.value), std::string::npos);
    c.file->clear();
    ASSERT_EQ(c.file->setRecordOrder(), 0);
    ASSERT_EQ(c.file->next(), 0) << data::errorText();
    EXPECT_EQ(c.field->trimmed(), c.value);
  }
  // Nowhere in the files' bytes, their WAL included, while they are open,
  // nor in the server's rows.
  for (const auto& entry : fs::directory_iterator(dir_)) {
    const std::string bytes = testing::readBytes(entry.path());
    for (const Case& c : cases) EXPECT_EQ(bytes.find(c.value), std::string::npos) << entry.path() << " " << c.value;
  }
  for (const Case& c : cases)
    EXPECT_EQ(testing::storedBytes(c.file->storageName()).find(c.value), std::string::npos) << c.value;
}

}  // namespace
}  // namespace tolve

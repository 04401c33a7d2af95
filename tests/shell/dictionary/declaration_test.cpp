// The layouts as declared: shapes per file, key attributes, labels of the odd
// historical names, protected fields, and blank buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/values/text.h"
#include "shell/dictionary/dictionary.h"

namespace tolve {
namespace {

using data::FieldKind;
using data::RecordFile;

// Bytes a field takes in the record: STRING(n) n, DECIMAL(d,p) packed d/2+1,
// LONG 4, SHORT 2, BYTE 1. A mistyped width or type changes the total.
int fieldBytes(const Variable& v) {
  switch (v.type()) {
    case ValueType::String:
      return v.size();
    case ValueType::Decimal:
      return v.size() / 2 + 1;
    case ValueType::Long:
      return 4;
    case ValueType::Short:
      return 2;
    case ValueType::Byte:
      return 1;
    default:
      return 0;
  }
}

// One row of expectations per record file. recordBytes covers the plain fields and leaves out
// memos and blobs, while widths may name a memo too, such as Info with 6000.
struct Shape {
  const char* label;
  int fields, memos, blobs, recordBytes, keys;
  // The two key sets are independent. INVENTOR has KEYITEM unique but optional and KEYDISC
  // required but open to duplicates; the single key of COMPANY is in neither set, so it is
  // optional and may repeat.
  std::set<std::string> uniqueKeys;                 // every unique key
  std::set<std::string> requiredKeys;               // every key that is not optional
  std::vector<std::pair<const char*, int>> widths;  // spot checks: size() of a field
};

// The table must have a row for each record file of the dictionary, as the test compares the two
// counts first. Adding a file, field or key means changing its row here as well.
const std::vector<Shape>& shapes() {
  static const std::vector<Shape> table = {
      {"MAIL",
       95,
       6,
       1,
       1460,
       19,
       {},
       {"KEYFIRSTNAME", "KEYLASTNAME", "KEYCOMPANYNAME", "KEYCITY", "KEYSTATE", "KEYZIP"},
       {{"EMAIL", 80},
        {"CKECKNAME", 40},
        {"EXT3", 3},
        {"CONTDATE", 3},
        {"AM", 2},
        {"PM", 20},
        {"DRAFTDAY", 3},
        {"L10", 5}}},
      {"CHECKS",
       39,
       0,
       0,
       813,
       11,
       {"KeyCheckID"},
       {"KEYFIRSTNAME", "KEYLASTNAME", "KEYCOMPANYNAME", "KEYBANKNAME"},
       {{"COMPANYNAME", 40}, {"CITY", 15}, {"PHONE", 16}, {"PAYTO", 40}, {"CHECKID", 7}}},
      {"BLANK",
       39,
       0,
       1,
       720,
       11,
       {"KeyCheckID"},
       {"KEYFIRSTNAME", "KEYLASTNAME", "KEYCOMPANYNAME", "KEYBANKNAME"},
       {{"CHECKNAME", 31}, {"PHONE", 12}, {"CHECKMEMO", 40}, {"PAYTO", 30}}},
      {"PAYEE", 8, 0, 0, 190, 1, {}, {"KEYPAYTO"}, {{"PAYTO", 30}, {"X5", 20}}},
      {"ORDERS",
       77,
       1,
       0,
       782,
       5,
       {"KeyInvoiceNumber"},
       {"KEYFIRSTNAME", "KEYLASTNAME", "KEYCOMPANY"},
       {{"ZIP", 5}, {"ITEMNO10", 8}, {"DISC9", 20}, {"TAX", 5}, {"CARDNUMBER", 30}, {"SPEED", 12}}},
      {"INVENTOR", 8, 0, 0, 132, 2, {"KEYITEM"}, {"KEYDISC"}, {{"ITEM", 8}, {"DISC", 20}}},
      {"COMPANY", 11, 0, 0, 206, 1, {}, {}, {{"PHONE", 11}, {"SALESTAX", 7}}},
      {"CARDS", 10, 0, 1, 271, 2, {}, {"KEYBUSINESSNAME", "KEYNAME"}, {{"BLANK", 1}, {"EMAIL", 30}}},
      {"DYNALBLS", 12, 0, 0, 108, 2, {}, {}, {{"LABELNAME", 33}, {"PRINTERNAME", 30}}},
      {"ZIP", 4, 0, 0, 31, 4, {}, {"KEYCITY", "KEYSTATE", "KEYZIP", "KEYPOPULATION"}, {{"CITY", 20}, {"ZIP", 5}}},
      {"AREACODE", 4, 0, 0, 44, 3, {}, {"KEYAREACODE", "KEYSTATE", "KEYCITY"}, {{"CITY", 30}, {"TIMEZONE", 10}}},
      {"INFORMAT", 1, 1, 0, 40, 1, {"KeyInformationFile"}, {}, {{"Info", 6000}}},
      {"HELP", 1, 1, 0, 40, 1, {"KeyHelp"}, {}, {{"HelpInfo", 6000}}},
      {"WEB", 17, 0, 0, 410, 1, {}, {"KEYSITENAME"}, {{"URL", 80}, {"AUDIOVIDEO", 20}}},
      {"PASSWORD",
       11,
       1,
       0,
       388,
       3,
       {},
       {"KEYSOFTWARETITLE", "KEYWEBSITETITLE", "KEYBANKINFORMATION"},
       {{"EXPDATE", 8}, {"PINNUMNER", 20}, {"WEBSITEADDRESS", 60}, {"Comments", 5000}}},
      {"CONFIG", 2, 0, 0, 5, 0, {}, {}, {{"COMMPORT", 4}}},
      {"PLF", 9, 2, 0, 360, 1, {}, {}, {{"EMAIL", 60}, {"Need", 2000}}},
      {"VEKFORM",
       50,
       0,
       0,
       1940,
       0,
       {},
       {},
       {{"FIRSTNAME", 40}, {"BANKZIPCODE", 20}, {"ACCOUNTNUMBER", 20}, {"PRODCHOSEN1", 40}, {"COMMENT", 60}}},
      {"TagFile_", 4, 0, 0, 20, 2, {"PTRKEY"}, {}, {{"VAL", 10}}},
  };
  return table;
}

// The table spells some keys in mixed case, such as KeyCheckID, and others in capitals. Both sides
// are brought to upper case so that spelling alone does not fail the comparison.
std::set<std::string> upper(const std::set<std::string>& in) {
  std::set<std::string> out;
  for (auto& s : in) out.insert(text::upper(s));
  return out;
}

TEST(DictionaryDeclarations, EveryFileHasItsShape) {
  // Equal counts, together with each row being found by label below, keep a newly added file from
  // going unchecked.
  ASSERT_EQ(dictionary().recordFiles().size(), shapes().size());
  for (const Shape& s : shapes()) {
    SCOPED_TRACE(s.label);
    RecordFile* file = dictionary().recordFile(s.label);
    ASSERT_NE(file, nullptr);
    int fields = 0, memos = 0, blobs = 0, bytes = 0;
    for (const auto& f : file->fields()) {
      // The comma joins both steps under the one if, so memos and blobs add nothing to the byte
      // total.
      if (f.kind == FieldKind::Field) ++fields, bytes += fieldBytes(*f.variable);
      if (f.kind == FieldKind::Memo) ++memos;
      if (f.kind == FieldKind::Blob) ++blobs;
    }
    EXPECT_EQ(fields, s.fields);
    EXPECT_EQ(memos, s.memos);
    EXPECT_EQ(blobs, s.blobs);
    EXPECT_EQ(bytes, s.recordBytes);
    // Memos and blobs follow the fields.
    EXPECT_TRUE(std::is_partitioned(file->fields().begin(), file->fields().end(),
                                    [](const data::Field& f) { return f.kind == FieldKind::Field; }));

    // These sets hold upper-case labels. As lookups ignore case, two labels that differ just in
    // case would clash, and they show here as a set smaller than the list it came from.
    std::set<std::string> unique, required, labels;
    for (data::Key* k : file->keys()) {
      labels.insert(text::upper(k->label()));
      if (k->isUnique()) unique.insert(text::upper(k->label()));
      if (!k->isOptional()) required.insert(text::upper(k->label()));
      // A component must be a field of this very file, not a memo.
      for (const auto& c : k->components()) {
        // fieldOf finds the field by the variable itself, so a key built on a like-named field of
        // another file gives null.
        const data::Field* f = file->fieldOf(*c.variable);
        ASSERT_NE(f, nullptr) << k->label();
        EXPECT_EQ(f->kind, FieldKind::Field) << k->label();
      }
    }
    EXPECT_EQ(int(file->keys().size()), s.keys);
    EXPECT_EQ(labels.size(), file->keys().size()) << "key labels repeat";
    EXPECT_EQ(unique, upper(s.uniqueKeys));
    EXPECT_EQ(required, upper(s.requiredKeys));

    std::set<std::string> fieldLabels;
    for (const auto& f : file->fields()) fieldLabels.insert(text::upper(f.label));
    EXPECT_EQ(fieldLabels.size(), file->fields().size()) << "field labels repeat";
    for (auto [label, width] : s.widths) {
      // The labels here carry no prefix, while LabelsAnswerInAnyCase looks up names such as
      // "MAI:FirstName"; findField has to accept both forms.
      data::Field* f = file->findField(label);
      ASSERT_NE(f, nullptr) << label;
      EXPECT_EQ(f->variable->size(), width) << label;
    }
  }
}

TEST(DictionaryDeclarations, KeyComponentsInOrderWithDirection) {
  struct Case {
    RecordFile* file;
    const char* key;
    // The order matters: the first component sorts first and later ones decide between equals.
    // PTRKEY and VALKEY share USR and TBL and differ in the third part alone.
    std::vector<std::string> components;
  };
  const std::vector<Case> cases = {
      {&MAIL, "KEYCONTACT", {"CONTDATE", "CONTDAY", "FIRSTNAME", "FOLLOWUP"}},
      {&MAIL, "APOINTDATE", {"APPOINTMENTDATE", "APPOINTMENTTIME", "AM", "PM"}},
      {&MAIL, "KEYLEVEL", {"LEVEL", "SPONSOR", "DATE"}},
      {&MAIL, "KEYAMOUNT", {"MONTHLYAMOUNT"}},
      {&COMPANY, "KEYCOMPANY", {"COMPANYNAME"}},
      {&DYNALBLS, "LABELTYPENAMEKEY", {"LABELTYPE", "PAPERNAME"}},
      {&TagFile_, "PTRKEY", {"USR", "TBL", "PTR"}},
      {&TagFile_, "VALKEY", {"USR", "TBL", "VAL"}},
  };
  for (const Case& c : cases) {
    data::Key* key = c.file->findKey(c.key);
    ASSERT_NE(key, nullptr) << c.key;
    std::vector<std::string> got;
    // Components refer to variables, not names, so each is turned back into its label through the
    // file. EveryFileHasItsShape checks that the variable does belong to that file.
    for (const auto& comp : key->components()) got.push_back(c.file->fieldOf(*comp.variable)->label);
    EXPECT_EQ(got, c.components) << c.key;
  }

  // The one descending component: BLANK's check number.
  std::vector<std::string> descending;
  for (RecordFile* file : dictionary().recordFiles())
    for (data::Key* k : file->keys())
      for (const auto& comp : k->components())
        if (comp.descending) descending.push_back(file->label() + ":" + k->label());
  EXPECT_EQ(descending, std::vector<std::string>{"BLANK:KEYCHECKNUMBER"});
  EXPECT_TRUE(BLANK.KeyCheckNumber.isOptional());
  EXPECT_FALSE(BLANK.KeyCheckNumber.isUnique());

  // The tag file's pointer key is its primary key, and the only one.
  for (RecordFile* file : dictionary().recordFiles())
    for (data::Key* k : file->keys())
      EXPECT_EQ(k->isPrimary(), k == &TagFile_.PtrKey) << file->label() << ":" << k->label();
}

TEST(DictionaryDeclarations, ProtectedFieldsAreTheSecretsCardAndBankNumbers) {
  // Labels are joined with the file's prefix because they repeat between files: TRANSIT stands in
  // MAI, CHE and CHE1. The whole set is compared, so both a field that loses its protection and
  // one that gains it fail the test.
  std::set<std::string> got;
  for (RecordFile* file : dictionary().recordFiles())
    for (const auto& f : file->fields())
      if (f.isProtected) got.insert(file->prefix() + ":" + f.label);
  EXPECT_EQ(got, (std::set<std::string>{"PAS:PASSWORD", "PAS:PINNUMNER", "PAS:CARDNUMBER", "PAS:EXPDATE", "MAI:X9",
                                        "MAI:X10", "ORD:CARDNUMBER", "MAI:TRANSIT", "MAI:ACCOUNTNUMBER", "CHE:TRANSIT",
                                        "CHE:ACCOUNTNUMBER", "CHE1:TRANSIT", "CHE1:ACCOUNTNUMBER"}));
}

TEST(DictionaryDeclarations, StorageAndCreation) {
  for (RecordFile* file : dictionary().recordFiles()) {
    SCOPED_TRACE(file->label());
    // PLF is the one file that is not created when missing.
    EXPECT_EQ(file->options().createIfMissing, file != &PLF);
    // The rule is the label followed by ".TPS". VEKFORM has no extension, and the tag file's name
    // is written out here with its exact letter case.
    EXPECT_EQ(file->storageName(), file == &TagFile_  ? "TagFile_.TPS"
                                   : file == &VEKFORM ? "VEKFORM"
                                                      : file->label() + ".TPS");
  }
  EXPECT_EQ(CsvTextFile.storageName(), "");
}

TEST(DictionaryDeclarations, LabelsAnswerInAnyCase) {
  // The names the procedures write, odd spellings included, reach the members.
  struct Case {
    RecordFile* file;
    const char* label;
    // The address of the expected buffer member. Comparing addresses and not values proves that
    // the lookup returns the member itself, so a value stored by label is seen by code that uses
    // the member directly.
    const Variable* member;
  };
  const std::vector<Case> cases = {
      {&MAIL, "MAI:FirstName", &MAIL.FirstName},
      {&MAIL, "MAI:CkeckName", &MAIL.CkeckName},
      {&MAIL, "MAI:AppoitmentType", &MAIL.AppoitmentType},
      {&MAIL, "mai:notes3", &MAIL.Notes3},
      {&MAIL, "MAI:LETTERS", &MAIL.Letters},
      {&CHECKS, "Che:Done", &CHECKS.Done},
      {&CHECKS, "CHE:CkCityStateAddress", &CHECKS.CkCityStateAddress},
      {&BLANK, "CHE1:Photograph", &BLANK.Photograph},
      {&PASSWORD, "PAS:PinNumner", &PASSWORD.PinNumner},
      {&PASSWORD, "PAS:WebbAddress", &PASSWORD.WebbAddress},
      {&PASSWORD, "PAS:COMMENTS", &PASSWORD.Comments},
      {&HELP, "HEL:HelpInfo", &HELP.HelpInfo},
      {&TagFile_, "TF_:VAL", &TagFile_.Val},
  };
  for (const Case& c : cases) {
    data::Field* f = c.file->findField(c.label);
    ASSERT_NE(f, nullptr) << c.label;
    EXPECT_EQ(f->variable, c.member) << c.label;
  }
  EXPECT_EQ(CHECKS.findKey("CHE:KeyCheckID"), &CHECKS.KeyCheckID);
  EXPECT_EQ(MAIL.findKey("MAI:KEYFIRSTNAME"), &MAIL.KeyFirstName);

  EXPECT_EQ(dictionary().recordFile("checks"), &CHECKS);
  EXPECT_EQ(dictionary().recordFile("TAGFILE_"), &TagFile_);
  EXPECT_EQ(dictionary().recordFile("vekform"), &VEKFORM);
  // An unknown label gives null instead of stopping the program, so callers have to check the
  // result.
  EXPECT_EQ(dictionary().recordFile("NOSUCH"), nullptr);
  // Record files and text files are looked up separately: VEKFORM is a record file, so asking for
  // it as a text file finds nothing.
  EXPECT_EQ(dictionary().textFile("VEKFORM"), nullptr);
  EXPECT_EQ(dictionary().textFile("CsvTextFile"), &CsvTextFile);

  EXPECT_EQ(VEKFORM.findField("VEK:ZipCode")->variable, &VEKFORM.ZipCode);
  // The name has two colons in a row, so a lookup that cut it at the first one would be left with
  // ":RECORD" and find nothing.
  EXPECT_EQ(CsvTextFile.findField("M::RECORD")->variable, &CsvTextFile.Record);
  EXPECT_EQ(VEKFORM.findField("VEK:NOSUCH"), nullptr);
}

TEST(DictionaryDeclarations, TextFileLayouts) {
  // The order-form file's fields stand in the order of the cart's line.
  EXPECT_EQ(VEKFORM.fields()[21].label, "BANKZIPCODE");
  EXPECT_EQ(VEKFORM.fields()[25].label, "PRODCHOSEN1");
  EXPECT_EQ(VEKFORM.fields().back().label, "COMMENT");
  ASSERT_EQ(CsvTextFile.fields().size(), 1u);
  EXPECT_EQ(CsvTextFile.Record.size(), 16000);
}

// Every field, memo and blob of every buffer, record and text files alike.
std::vector<Variable*> everyVariable(Dictionary& d) {
  std::vector<Variable*> out;
  for (RecordFile* file : d.recordFiles())
    for (const auto& f : file->fields()) out.push_back(f.variable);
  for (TextRecord* file : d.textFiles())
    for (const auto& f : file->fields()) out.push_back(f.variable);
  return out;
}

TEST(DictionaryBuffers, StartBlankAndClearToBlank) {
  // A dictionary of its own, because earlier tests may have left values in the shared one and a
  // check there would not show the starting state.
  Dictionary fresh;
  for (Variable* v : everyVariable(fresh)) EXPECT_TRUE(v->isBlankOrZero());

  // "7" can be stored as text and as a number alike, so the same value dirties buffers of
  // different types before the clearing is tested.
  for (Variable* v : everyVariable(dictionary())) v->setText("7");
  ClearAllRecordBuffers();
  for (Variable* v : everyVariable(dictionary())) {
    EXPECT_TRUE(v->isBlankOrZero());
    if (v->type() == ValueType::String) {
      // A cleared string is filled with spaces to its full width: one of size 40 gives 40 spaces,
      // not an empty text or NUL bytes.
      EXPECT_EQ(v->text(), std::string(size_t(v->size()), ' '));
    }
  }
}

TEST(DictionaryBuffers, NamedReferencesAreTheSharedBuffers) {
  EXPECT_EQ(&MAIL, &dictionary().Mail);
  EXPECT_EQ(&TagFile_, &dictionary().Tags);
  EXPECT_EQ(&CsvTextFile, &dictionary().CsvText);
  // Written through the global name and read through the dictionary member, which must be the same
  // storage.
  MAIL.FirstName = "Ada";
  EXPECT_EQ(dictionary().Mail.FirstName.trimmed(), "Ada");
  // The buffers are shared by the whole test program, so the name stored above is cleared away for
  // whatever test runs next.
  ClearAllRecordBuffers();
}

}  // namespace
}  // namespace tolve

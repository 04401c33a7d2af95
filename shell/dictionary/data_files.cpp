#include "shell/dictionary/data_files.h"

#include <string>

namespace tolve {

MailFile::MailFile() : RecordFile("MAIL", "MAI", Options{.createIfMissing = true, .reuseSpace = true}) {
  // The levels list reads through an index of the names with a level, past
  // the customers at level 0 that lead the level key; the upline view and its
  // report through one of the names its walk marked.
  keepIndex("LEVELS", column(Level) + " <> 0", {&KeyLevel});
  keepIndex("UPLINE", column(FromWhat) + " = 'X'", {&KeyLevel});
}

ChecksFile::ChecksFile() : RecordFile("CHECKS", "CHE", Options{.createIfMissing = true, .reuseSpace = true}) {
  // The posting list and its total read through indexes of the unposted checks alone.
  keepIndex("UNPOSTED", column(Done) + " <> 'Y'",
            {&KeyFirstName, &KeyLastName, &KeyCompanyName, &KeyCheckID, &KeyState, &KeyCheckNumber});
  // The drafts list through indexes of the drafts with drafts left: the count
  // read as CountOfText reads it once the text starts with a digit after its
  // blanks (the cast alone would also take a "+" or a tab).
  const std::string left = column(DraftsLeft);
  keepIndex("DRAFTS", "CAST(" + left + " AS INTEGER) > 0 AND ltrim(" + left + ", ' ') GLOB '[0-9]*'",
            {&KeyFirstName, &KeyLastName, &KeyCheckID, &KeyCheckDate, &KeyCheckNumber, &KeyCompanyName});
}

BlankFile::BlankFile() : RecordFile("BLANK", "CHE1", Options{.createIfMissing = true, .reuseSpace = true}) {}

PayeeFile::PayeeFile() : RecordFile("PAYEE", "PAY", Options{.createIfMissing = true, .reuseSpace = true}) {}

OrdersFile::OrdersFile() : RecordFile("ORDERS", "ORD", Options{.createIfMissing = true, .reuseSpace = true}) {
  // The invoice list's unprinted tab reads through an index of the unprinted orders alone.
  keepIndex("UNPRINTED", column(Printed) + " = ''", {&KeyFirstName});
}

InventorFile::InventorFile() : RecordFile("INVENTOR", "INV", Options{.createIfMissing = true, .reuseSpace = true}) {}

CompanyFile::CompanyFile() : RecordFile("COMPANY", "COM", Options{.createIfMissing = true, .reuseSpace = true}) {}

CardsFile::CardsFile() : RecordFile("CARDS", "CAR", Options{.createIfMissing = true, .reuseSpace = false}) {}

DynalblsFile::DynalblsFile() : RecordFile("DYNALBLS", "DYN", Options{.createIfMissing = true, .reuseSpace = false}) {}

ZipFile::ZipFile() : RecordFile("ZIP", "ZIP", Options{.createIfMissing = true, .reuseSpace = false}) {}

AreacodeFile::AreacodeFile() : RecordFile("AREACODE", "ARE", Options{.createIfMissing = true, .reuseSpace = false}) {}

InformatFile::InformatFile() : RecordFile("INFORMAT", "INF", Options{.createIfMissing = true, .reuseSpace = true}) {}

HelpFile::HelpFile() : RecordFile("HELP", "HEL", Options{.createIfMissing = true, .reuseSpace = true}) {}

WebFile::WebFile() : RecordFile("WEB", "WEB", Options{.createIfMissing = true, .reuseSpace = false}) {}

PasswordFile::PasswordFile() : RecordFile("PASSWORD", "PAS", Options{.createIfMissing = true, .reuseSpace = false}) {}

ConfigFile::ConfigFile() : RecordFile("CONFIG", "CON", Options{.createIfMissing = true, .reuseSpace = true}) {}

PlfFile::PlfFile() : RecordFile("PLF", "PLF", Options{.createIfMissing = false, .reuseSpace = false}) {}

TagFile::TagFile()
    : RecordFile("TagFile_", "TF_", Options{.createIfMissing = true, .reuseSpace = true}, "TagFile_.TPS") {}

VekformFile::VekformFile() : DelimitedFile("VEKFORM", "VEK", "VEKFORM") {}

CsvTextRecord::CsvTextRecord() : TextRecord("CsvTextFile", "M:", "") {}

}  // namespace tolve

#include "shell/dictionary/data_files.h"

#include <string>

#include "shell/dictionary/stored_counts.h"

namespace tolve {

MailFile::MailFile() : RecordFile("MAIL", "MAI", Options{.createIfMissing = true, .reuseSpace = true}) {
  // The levels list reads through an index of the names with a level, past
  // the customers at level 0 that lead the level key; the upline view and its
  // report through one of the names its walk marked.
  keepIndex("LEVELS", column(Level) + " <> 0", {&KeyLevel});
  keepIndex("UPLINE", column(FromWhat) + " = 'X'", {&KeyLevel});
}

ChecksFile::ChecksFile() : RecordFile("CHECKS", "CHE", Options{.createIfMissing = true, .reuseSpace = true}) {
  // The posting list and its total read through indexes of the checks still
  // to print alone: not marked "Y", and no draft. A file made when the index
  // took the drafts too keeps it so; it still serves, the drafts then left
  // out by the condition's second term.
  keepIndex("UNPOSTED", column(Done) + " <> 'Y' AND NOT " + draftCondition(),
            {&KeyFirstName, &KeyLastName, &KeyCompanyName, &KeyCheckID, &KeyState, &KeyCheckNumber});
  // The drafts list through indexes of the drafts with drafts left. A file
  // made when the index took every record with drafts left keeps it so; it
  // still serves, the checks then left out by the draft day's term.
  keepIndex("DRAFTS", draftCondition() + " AND " + CountAboveZeroSql(column(DraftsLeft)),
            {&KeyFirstName, &KeyLastName, &KeyCheckID, &KeyCheckDate, &KeyCheckNumber, &KeyCompanyName});
}

bool ChecksFile::isDraft() const { return CountOfText(DraftDay.value()) > 0; }

std::string ChecksFile::draftCondition() const { return CountAboveZeroSql(column(DraftDay)); }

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

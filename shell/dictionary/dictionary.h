#pragma once
// The data dictionary: one record buffer per data file, shared by the whole
// program. Procedures hand records to each other by leaving them in these
// buffers, so every procedure sees the same MAIL, CHECKS, ... objects.
//
// The named references below are inline variables initialised from
// dictionary(), which builds the one Dictionary on first use; any file that
// includes this header may use them, also from its own static initialisers.
#include <string_view>
#include <vector>

#include "platform/data/record_file.h"
#include "shell/dictionary/data_files.h"
#include "shell/dictionary/text_record.h"

namespace tolve {

class Dictionary {
 public:
  Dictionary();
  Dictionary(const Dictionary&) = delete;
  Dictionary& operator=(const Dictionary&) = delete;

  MailFile Mail;
  ChecksFile Checks;
  BlankFile Blank;
  PayeeFile Payee;
  OrdersFile Orders;
  InventorFile Inventor;
  CompanyFile Company;
  CardsFile Cards;
  DynalblsFile Dynalbls;
  ZipFile Zip;
  AreacodeFile Areacode;
  InformatFile Informat;
  HelpFile Help;
  WebFile Web;
  PasswordFile Password;
  ConfigFile Config;
  PlfFile Plf;
  TagFile Tags;
  VekformFile Vekform;
  CsvTextRecord CsvText;

  // Every record file (the order-form file among them), the tag file last.
  const std::vector<data::RecordFile*>& recordFiles() const { return recordFiles_; }
  // The files kept as plain text: CsvTextFile.
  const std::vector<TextRecord*>& textFiles() const { return textFiles_; }

  // By label, case-insensitive ("MAIL", "Checks", "TagFile_"); nullptr when unknown.
  data::RecordFile* recordFile(std::string_view label) const;
  TextRecord* textFile(std::string_view label) const;

  // Every buffer to spaces and zeros, memos and blobs emptied.
  void clearAllRecordBuffers();

 private:
  std::vector<data::RecordFile*> recordFiles_;
  std::vector<TextRecord*> textFiles_;
};

Dictionary& dictionary();

// Start-up: every record buffer of the dictionary blank.
void ClearAllRecordBuffers();

inline MailFile& MAIL = dictionary().Mail;
inline ChecksFile& CHECKS = dictionary().Checks;
inline BlankFile& BLANK = dictionary().Blank;
inline PayeeFile& PAYEE = dictionary().Payee;
inline OrdersFile& ORDERS = dictionary().Orders;
inline InventorFile& INVENTOR = dictionary().Inventor;
inline CompanyFile& COMPANY = dictionary().Company;
inline CardsFile& CARDS = dictionary().Cards;
inline DynalblsFile& DYNALBLS = dictionary().Dynalbls;
inline ZipFile& ZIP = dictionary().Zip;
inline AreacodeFile& AREACODE = dictionary().Areacode;
inline InformatFile& INFORMAT = dictionary().Informat;
inline HelpFile& HELP = dictionary().Help;
inline WebFile& WEB = dictionary().Web;
inline PasswordFile& PASSWORD = dictionary().Password;
inline ConfigFile& CONFIG = dictionary().Config;
inline PlfFile& PLF = dictionary().Plf;
inline TagFile& TagFile_ = dictionary().Tags;
inline VekformFile& VEKFORM = dictionary().Vekform;
inline CsvTextRecord& CsvTextFile = dictionary().CsvText;

}  // namespace tolve

/*
 * Binds named C++ members to the fields, memos, blobs and keys of the program's data files, so
 * that other code reads and writes a record through typed variables. On construction the base
 * class is set up first with the file's names and options, then the member initialisers run from
 * top to bottom, each registering its item and binding a reference to the variable the call
 * returns. Constructor bodies in data_files.cpp run last, which is why they can build index
 * conditions from bound members. A key must stand below the fields it lists, since it uses their
 * references. The classes share no state in this header, and columns of the same name may differ
 * in width or type between them.
 */
#pragma once
// The record layouts of every data file: one class per file, a member per
// field, memo, blob and key, named after its label. Each field is declared
// once, where its member is, under its stored label; the declaration order is
// the record order, so a field is never moved or renamed once files exist
// (tests/shell/dictionary/layout_fingerprint_test.cpp holds the stored forms).
// The keys' labels, components and attributes are those the procedures rely on.
// Card numbers and bank account and routing numbers are protected (sealed at
// rest): no key, order or search of the program needs them in clear.
//
//   StringVariable& FirstName = field("FIRSTNAME", StringVariable{15});
//   data::Key& KeyFirstName = key("KEYFIRSTNAME", {FirstName}, data::Dup);
#include "platform/data/linetext/delimited_file.h"
#include "platform/data/record_file.h"
#include "platform/values/variable.h"
#include "shell/dictionary/text_record.h"

namespace tolve {

// Clients and distributors: the names list.
class MailFile : public data::RecordFile {
 public:
  // Runs once the members below are bound, then adds two filtered indexes, LEVELS and UPLINE, both
  // in KeyLevel's order. A record with Level 2 and FromWhat "X" falls in both, one with Level 0
  // and "X" in UPLINE alone. A change to Level, FromWhat or KeyLevel therefore reaches these
  // indexes too.
  MailFile();

  StringVariable& FirstName = field("FIRSTNAME", StringVariable{15});
  StringVariable& LastName = field("LASTNAME", StringVariable{15});
  // Thirty characters here and in BlankFile, but forty in ChecksFile, so a 35-character name taken
  // from a check does not fit whole.
  StringVariable& CompanyName = field("COMPANYNAME", StringVariable{30});
  StringVariable& Address = field("ADDRESS", StringVariable{40});
  // Wider than the City of ChecksFile and BlankFile, which have 15 characters. A name such as
  // "Rancho Santa Margarita", 22 letters, fits here but not there.
  StringVariable& City = field("CITY", StringVariable{25});
  StringVariable& State = field("STATE", StringVariable{2});
  // Twelve characters leave room for a ZIP+4 with its dash, which takes ten. OrdersFile keeps
  // five, just the basic code.
  StringVariable& Zip = field("ZIP", StringVariable{12});
  StringVariable& HomePhone =
      field("HOMEPHONE", StringVariable{15});  // phone number 1 (its kind is the caption Phone1)
  StringVariable& WorkPhone = field("WORKPHONE", StringVariable{15});  // phone number 2 (caption Phone2)
  StringVariable& Fax = field("FAX", StringVariable{15});              // phone number 3 (caption Phone3)
  StringVariable& CellPhone = field("CELLPHONE", StringVariable{15});  // phone number 4 (caption Phone4)
  StringVariable& Beeper = field("BEEPER", StringVariable{15});        // phone number 5 (caption Phone5)
  StringVariable& EMail = field("EMAIL", StringVariable{80});
  // The spelling is part of the stored label as well as of the member name, so correcting it would
  // change the name the column is stored under.
  StringVariable& CkeckName = field("CKECKNAME", StringVariable{40});
  // Ten characters narrower than PayTo in ChecksFile and the same width as PayeeFile's.
  StringVariable& PayTo = field("PAYTO", StringVariable{30});
  StringVariable& BankName = field("BANKNAME", StringVariable{40});
  StringVariable& BankAddress = field("BANKADDRESS", StringVariable{40});
  StringVariable& BankCityStateZip = field("BANKCITYSTATEZIP", StringVariable{40});
  StringVariable& CheckNumber = field("CHECKNUMBER", StringVariable{10});
  // Holds its place in the record even though it is spare, because the declaration order is the
  // record order. It is a short, while the CheckDate of ChecksFile and BlankFile is a long.
  ShortVariable& CheckDate = field("CHECKDATE", ShortVariable{});  // spare
  // Seven digits with two after the point, so the largest amount is 99,999.99. The check files use
  // the same size, and an amount passes between them without rounding.
  DecimalVariable& Amount = field("AMOUNT", DecimalVariable{7, 2});
  StringVariable& MonthlyDraft = field("MONTHLYDRAFT", StringVariable{2});  // spare
  // A separate figure from Amount above, and the one KeyAmount sorts by.
  DecimalVariable& MonthlyAmount = field("MONTHLYAMOUNT", DecimalVariable{7, 2});
  StringVariable& FedNumber1 = field("FEDNUMBER1", StringVariable{25});
  StringVariable& FedNumber2 = field("FEDNUMBER2", StringVariable{25});
  // Nine characters are exactly the length of a US routing number, so a form with spaces or dashes
  // would not fit whole.
  StringVariable& Transit = field("TRANSIT", StringVariable{9}, data::Protected);  // routing number (stored sealed)
  StringVariable& AccountNumber = field("ACCOUNTNUMBER", StringVariable{20}, data::Protected);  // (stored sealed)
  // Also the last component of KeyLevel, where it puts the people of one sponsor at one level in
  // the order they were added.
  LongVariable& Date = field("DATE", LongVariable{});  // day number: the day the record was added
  StringVariable& CheckMemo = field("CHECKMEMO", StringVariable{40});
  StringVariable& SponsorID = field("SPONSORID", StringVariable{12});
  StringVariable& IDNumber = field("IDNUMBER", StringVariable{15});
  StringVariable& Printed = field("PRINTED", StringVariable{2});   // spare
  LongVariable& AccessDate = field("ACCESSDATE", LongVariable{});  // day number: last save through the names form
  StringVariable& Note1 = field("NOTE1", StringVariable{80});
  StringVariable& Phone1 = field("PHONE1", StringVariable{10});
  StringVariable& Phone2 = field("PHONE2", StringVariable{10});
  StringVariable& Phone3 = field("PHONE3", StringVariable{10});
  StringVariable& Phone4 = field("PHONE4", StringVariable{10});
  StringVariable& Phone5 = field("PHONE5", StringVariable{10});
  StringVariable& Ext1 = field("EXT1", StringVariable{3});  // STRING(@N3)
  StringVariable& Ext2 = field("EXT2", StringVariable{3});
  StringVariable& Ext3 = field("EXT3", StringVariable{3});
  StringVariable& Ext4 = field("EXT4", StringVariable{3});
  StringVariable& Ext5 = field("EXT5", StringVariable{3});
  StringVariable& Check1 = field("CHECK1", StringVariable{1});  // "More Notes" check box
  StringVariable& Check2 = field("CHECK2", StringVariable{1});
  StringVariable& Check3 = field("CHECK3", StringVariable{1});
  StringVariable& Check4 = field("CHECK4", StringVariable{1});
  StringVariable& Check5 = field("CHECK5", StringVariable{1});
  StringVariable& Tab1 = field("TAB1", StringVariable{20});
  StringVariable& Tab2 = field("TAB2", StringVariable{20});
  StringVariable& Tab3 = field("TAB3", StringVariable{20});
  StringVariable& Tab4 = field("TAB4", StringVariable{20});  // networking company
  StringVariable& Tab5 = field("TAB5", StringVariable{20});  // number of drafts
  StringVariable& FollowUp = field("FOLLOWUP", StringVariable{20});
  StringVariable& ContDate =
      field("CONTDATE", StringVariable{3});                  // first component of the contact key; no form fills it
  // The zero that stands for no contact is an ordinary number to the keys, so those records sort
  // ahead of each real day in ContactKey.
  LongVariable& ContDay = field("CONTDAY", LongVariable{});  // day number of the next contact; 0 = none
  StringVariable& EMail1 = field("EMAIL1", StringVariable{20});
  StringVariable& EMail2 = field("EMAIL2", StringVariable{20});
  StringVariable& EMail3 = field("EMAIL3", StringVariable{20});
  StringVariable& EMService1 = field("EMSERVICE1", StringVariable{10});
  StringVariable& EMService2 = field("EMSERVICE2", StringVariable{10});
  StringVariable& EMService3 = field("EMSERVICE3", StringVariable{10});
  StringVariable& FromWho = field("FROMWHO", StringVariable{20});
  // The UPLINE index compares the stored text with "X", so a record marked with other text stays
  // out of the upline view and its report.
  StringVariable& FromWhat = field("FROMWHAT", StringVariable{20});  // upline mark: "X" while marked
  StringVariable& AppoitmentType = field("APPOITMENTTYPE", StringVariable{20});
  StringVariable& AppointmentDate = field("APPOINTMENTDATE", StringVariable{20});  // a day number as decimal digits
  // Sorts as text inside the appointment keys, so the hour needs its leading zero: "09:30" comes
  // before "14:05", but "9:30" would come after it.
  StringVariable& AppointmentTime = field("APPOINTMENTTIME", StringVariable{5});   // "hh:mm"
  StringVariable& AppointmentSubject = field("APPOINTMENTSUBJECT", StringVariable{30});
  StringVariable& AM = field("AM", StringVariable{2});
  StringVariable& PM = field("PM", StringVariable{20});
  // The name that groups records in KeySponsor and, within one level, in KeyLevel. SponsorID is a
  // separate field with its own key.
  StringVariable& Sponsor = field("SPONSOR", StringVariable{20});
  // Zero marks a customer outside the levels. The LEVELS index takes each record whose level is
  // not 0, so a change from 0 to 1 brings a name into the levels list and a change back takes it
  // out.
  ShortVariable& Level = field("LEVEL", ShortVariable{});
  // A number here, whereas ChecksFile keeps its draft day as text under the label X1. Code that
  // carries the day from one to the other crosses between the two types.
  DecimalVariable& DraftDay =
      field("DRAFTDAY", DecimalVariable{3, 0});  // day of the month of the monthly draft; 0 = none
  StringVariable& X1 = field("X1", StringVariable{20});
  StringVariable& X2 = field("X2", StringVariable{20});
  StringVariable& X3 = field("X3", StringVariable{20});
  StringVariable& X4 = field("X4", StringVariable{20});
  StringVariable& X5 = field("X5", StringVariable{20});
  StringVariable& X6 = field("X6", StringVariable{20});
  StringVariable& X7 = field("X7", StringVariable{20});
  StringVariable& X8 = field("X8", StringVariable{20});
  // The credit card, both stored sealed; stored as X9 and X10.
  StringVariable& CardExpiry = field("X9", StringVariable{20}, data::Protected);
  // The label X10 is what the stored column is called, so SQL has to go through the stored label
  // and not through the member name.
  StringVariable& CardNumber = field("X10", StringVariable{20}, data::Protected);
  StringVariable& WebSite = field("WEBSITE", StringVariable{40});
  // The downline counts per network level, stored as L1..L10.
  DecimalVariable& LevelCount1 = field("L1", DecimalVariable{5, 2});
  // Five digits with two after the point, as in the other nine counts, so the largest whole count
  // is 999 although the values are counts.
  DecimalVariable& LevelCount2 = field("L2", DecimalVariable{5, 2});
  DecimalVariable& LevelCount3 = field("L3", DecimalVariable{5, 2});
  DecimalVariable& LevelCount4 = field("L4", DecimalVariable{5, 2});
  DecimalVariable& LevelCount5 = field("L5", DecimalVariable{5, 2});
  DecimalVariable& LevelCount6 = field("L6", DecimalVariable{5, 2});
  DecimalVariable& LevelCount7 = field("L7", DecimalVariable{5, 2});
  DecimalVariable& LevelCount8 = field("L8", DecimalVariable{5, 2});
  DecimalVariable& LevelCount9 = field("L9", DecimalVariable{5, 2});
  DecimalVariable& LevelCount10 = field("L10", DecimalVariable{5, 2});
  // The memo labels are in mixed case where the field labels are in capitals. They are stored
  // names as well, so the case stays as written.
  MemoVariable& Notes3 = memo("Notes3", MemoVariable{1000});
  MemoVariable& ContactNotes = memo("ContactNotes", MemoVariable{1000});
  MemoVariable& ContactLetter = memo("ContactLetter", MemoVariable{2000});
  MemoVariable& ContactResults = memo("ContactResults", MemoVariable{1000});
  MemoVariable& Letter = memo("Letter", MemoVariable{2000});
  MemoVariable& AppointmentNotes = memo("AppointmentNotes", MemoVariable{1000});
  // Takes no width, unlike the memos above, which each state their greatest length.
  BlobVariable& Letters = blob("LETTERS", BlobVariable{});

  // Names repeat freely under data::Dup, so a lookup by first name may meet several records and
  // has to read on to find the right one.
  data::Key& KeyFirstName = key("KEYFIRSTNAME", {FirstName}, data::Dup);
  data::Key& KeyDate = key("KEYDATE", {Date}, data::Dup | data::Optional);
  // ContDate leads the key but no form fills it. Among records where it is blank the order
  // therefore comes from ContDay, then FirstName, then FollowUp.
  data::Key& KeyContact = key("KEYCONTACT", {ContDate, ContDay, FirstName, FollowUp}, data::Dup | data::Optional);
  // Orders by the contact day alone. Records with no next contact hold 0 and come first, so a walk
  // through the planned contacts has to start above 0.
  data::Key& ContactKey = key("CONTACTKEY", {ContDay}, data::Dup | data::Optional);
  // AppointmentDate is a day number kept as text, so the order follows the days as long as the
  // numbers have equally many digits: "80000" sorts before "80001", but "100000" would sort before
  // both.
  data::Key& ApointDate = key("APOINTDATE", {AppointmentDate, AppointmentTime, AM, PM}, data::Dup | data::Optional);
  data::Key& KeyFollowUp = key("KEYFOLLOWUP", {FollowUp}, data::Dup | data::Optional);
  data::Key& KeyLastName = key("KEYLASTNAME", {LastName}, data::Dup);
  data::Key& KeyCompanyName = key("KEYCOMPANYNAME", {CompanyName}, data::Dup);
  data::Key& KeyCity = key("KEYCITY", {City}, data::Dup);
  data::Key& KeyState = key("KEYSTATE", {State}, data::Dup);
  data::Key& KeyZip = key("KEYZIP", {Zip}, data::Dup);
  // Has the same components and attributes as ApointDate above. Both labels are stored, so a
  // change to one order leaves the other as it was.
  data::Key& KeyAppointment =
      key("KEYAPPOINTMENT", {AppointmentDate, AppointmentTime, AM, PM}, data::Dup | data::Optional);
  // Both filtered indexes of the constructor use this order: level, then sponsor, then the day
  // added. With levels 0, 1 and 2 present the customers at 0 come first, which is the stretch the
  // LEVELS index lets a list skip.
  data::Key& KeyLevel = key("KEYLEVEL", {Level, Sponsor, Date}, data::Dup | data::Optional);
  data::Key& KeySponsor = key("KEYSPONSOR", {Sponsor}, data::Dup | data::Optional);
  data::Key& KeyPayTo = key("KEYPAYTO", {PayTo}, data::Dup | data::Optional);
  // Records without a monthly draft hold 0 and lead this order, so a pass over the drafts of a
  // month starts at day 1.
  data::Key& KeyDraftDay = key("KEYDRAFTDAY", {DraftDay}, data::Dup | data::Optional);
  // Sorts by MonthlyAmount in spite of its name. There is no key on the Amount field.
  data::Key& KeyAmount = key("KEYAMOUNT", {MonthlyAmount}, data::Dup | data::Optional);
  data::Key& KeyIDNumber = key("KEYIDNUMBER", {IDNumber}, data::Dup | data::Optional);
  // Brings together the records that carry one sponsor's ID, while KeyIDNumber finds a person by
  // their own.
  data::Key& KeySponsorID = key("KEYSPONSORID", {SponsorID}, data::Dup | data::Optional);
  // The mailing labels' order "by last name": last name, then first name.
  data::Key& OrderLastFirst = order("LASTFIRST", {LastName, FirstName});
};

// Checks and monthly drafts drawn on clients' accounts. A monthly draft is
// the record of a client's draft: it has a draft day (DraftDay read as a
// count above 0) and prints only through the drafts path, however often; a
// check has none and prints once, then is marked "Y".
class ChecksFile : public data::RecordFile {
 public:
  // Splits the records between two filtered indexes. With no draft day, a blank Done puts a check
  // in UNPOSTED and "Y" takes it out. With draft day "15", the record is in DRAFTS while
  // DraftsLeft is "3" and in neither once it is "0". Each index is kept in six key orders, so a
  // list sorted by another key, such as KeyCity, has no filtered index behind it.
  ChecksFile();

  // Whether the record in the buffer is a monthly draft, and the same in SQL.
  bool isDraft() const;
  // Builds the test from DraftDay's column, and the constructor uses it plain for DRAFTS and
  // negated for UNPOSTED. It has to agree with isDraft(), which counts the same text in the
  // buffer; if the two differed, a record could be listed as a check and handled as a draft.
  std::string draftCondition() const;

  StringVariable& FirstName = field("FIRSTNAME", StringVariable{15});
  StringVariable& LastName = field("LASTNAME", StringVariable{15});
  // Forty characters, ten more than in MailFile and BlankFile, so names coming from the names list
  // fit and names going to BlankFile may be cut.
  StringVariable& CompanyName = field("COMPANYNAME", StringVariable{40});
  StringVariable& CheckName = field("CHECKNAME", StringVariable{40});
  StringVariable& Address = field("ADDRESS", StringVariable{40});
  StringVariable& City = field("CITY", StringVariable{15});
  StringVariable& State = field("STATE", StringVariable{2});
  StringVariable& Zip = field("ZIP", StringVariable{12});
  // Room for a number with its punctuation: "(212) 555-0100" takes 14 of the 16 characters.
  // BlankFile has 12.
  StringVariable& Phone = field("PHONE", StringVariable{16});
  StringVariable& CkAddress = field("CKADDRESS", StringVariable{40});
  StringVariable& CkCityStateAddress = field("CKCITYSTATEADDRESS", StringVariable{40});
  StringVariable& BankName = field("BANKNAME", StringVariable{40});
  StringVariable& BankAddress = field("BANKADDRESS", StringVariable{40});
  StringVariable& BankCityStateZip = field("BANKCITYSTATEZIP", StringVariable{40});
  // A plain number, so KeyCheckDate follows the calendar, unlike the appointment dates of
  // MailFile, which sort as text.
  LongVariable& CheckDate = field("CHECKDATE", LongVariable{});            // day number
  StringVariable& CheckNumber = field("CHECKNUMBER", StringVariable{10});  // text of digits
  DecimalVariable& Amount = field("AMOUNT", DecimalVariable{7, 2});
  StringVariable& FedNumber1 = field("FEDNUMBER1", StringVariable{25});
  StringVariable& FedNumber2 = field("FEDNUMBER2", StringVariable{25});
  StringVariable& Transit = field("TRANSIT", StringVariable{9}, data::Protected);  // routing number (stored sealed)
  StringVariable& AccountNumber = field("ACCOUNTNUMBER", StringVariable{20}, data::Protected);  // (stored sealed)
  StringVariable& CheckMemo = field("CHECKMEMO", StringVariable{40});
  DecimalVariable& MonthlyAmount = field("MONTHLYAMOUNT", DecimalVariable{7, 2});
  StringVariable& PayTo = field("PAYTO", StringVariable{40});
  // Seven digits without decimals, so the numbering can run up to 9,999,999. Because each new
  // number comes from the highest one present, deleting the last check makes its number available
  // again.
  DecimalVariable& CheckID = field("CHECKID", DecimalVariable{7, 0});  // one above the highest on add
  // The UNPOSTED index leaves out a record marked "Y" and takes one that is blank or holds another
  // letter. Setting the mark is what removes a check from the posting list and its total.
  StringVariable& Done = field("DONE", StringVariable{1});             // "Y" once printed
  StringVariable& CkSign = field("CKSIGN", StringVariable{1});         // MICR on-us symbol character
  StringVariable& ANSign = field("ANSIGN", StringVariable{1});         // MICR transit symbol character
  StringVariable& Funds = field("FUNDS", StringVariable{30});
  // Stored as X1, so column() and not the member name gives its SQL name. The text is read as a
  // count: "15" makes the record a monthly draft, "0" leaves it a check. Writing to it moves the
  // record between the two lists.
  StringVariable& DraftDay = field("X1", StringVariable{20});    // draft day of a monthly draft
  // Stored as X2. At "0" the record leaves the DRAFTS index but keeps its draft day, so it is
  // still a draft and does not turn up among the checks to post.
  StringVariable& DraftsLeft = field("X2", StringVariable{20});  // drafts left, as text
  // The numbering starts at 3 because the labels X1 and X2 belong to DraftDay and DraftsLeft
  // above.
  StringVariable& X3 = field("X3", StringVariable{20});
  StringVariable& X4 = field("X4", StringVariable{20});
  StringVariable& X5 = field("X5", StringVariable{20});
  StringVariable& X6 = field("X6", StringVariable{20});
  StringVariable& X7 = field("X7", StringVariable{20});
  StringVariable& X8 = field("X8", StringVariable{20});
  StringVariable& X9 = field("X9", StringVariable{20});
  StringVariable& X10 = field("X10", StringVariable{20});

  data::Key& KeyFirstName = key("KEYFIRSTNAME", {FirstName}, data::Dup);
  // Sorts the digits as text, so "100" comes before "99". Numbers of equal length sort by value.
  data::Key& KeyCheckNumber = key("KEYCHECKNUMBER", {CheckNumber}, data::Dup | data::Optional);
  data::Key& KeyPayTo = key("KEYPAYTO", {PayTo}, data::Dup | data::Optional);
  data::Key& KeyLastName = key("KEYLASTNAME", {LastName}, data::Dup);
  data::Key& KeyCompanyName = key("KEYCOMPANYNAME", {CompanyName}, data::Dup);
  data::Key& KeyBankName = key("KEYBANKNAME", {BankName}, data::Dup);
  data::Key& KeyCity = key("KEYCITY", {City}, data::Dup | data::Optional);
  data::Key& KeyState = key("KEYSTATE", {State}, data::Dup | data::Optional);
  data::Key& KeyZip = key("KEYZIP", {Zip}, data::Dup | data::Optional);
  // The one unique key of this class. It backs the numbering of CheckID: two checks that were
  // given the same number cannot both be stored. Its label is in mixed case, unlike the keys
  // around it, and is a stored name too.
  data::Key& KeyCheckID = key("KeyCheckID", {CheckID}, data::Unique | data::Optional);
  data::Key& KeyCheckDate = key("KEYCHECKDATE", {CheckDate}, data::Dup | data::Optional);
};

// Checks printed complete on blank stock, with their picture.
class BlankFile : public data::RecordFile {
 public:
  // Adds no filtered indexes, unlike ChecksFile, so lists of these records go through the ordinary
  // keys below.
  BlankFile();

  StringVariable& FirstName = field("FIRSTNAME", StringVariable{15});
  // CheckID and Amount follow FirstName directly, while ChecksFile has them much later. The two
  // records share most names but not their layout, so a check is copied member by member and not
  // as a block.
  DecimalVariable& CheckID = field("CHECKID", DecimalVariable{7, 0});
  DecimalVariable& Amount = field("AMOUNT", DecimalVariable{7, 2});
  StringVariable& LastName = field("LASTNAME", StringVariable{15});
  // Several texts here are narrower than in ChecksFile: company, address, bank and pay-to have 30
  // characters instead of 40, and CheckName has 31. A value of 35 characters fits there and not
  // here.
  StringVariable& CompanyName = field("COMPANYNAME", StringVariable{30});
  StringVariable& CheckName = field("CHECKNAME", StringVariable{31});
  StringVariable& Address = field("ADDRESS", StringVariable{30});
  StringVariable& City = field("CITY", StringVariable{15});
  StringVariable& State = field("STATE", StringVariable{2});
  StringVariable& Zip = field("ZIP", StringVariable{12});
  StringVariable& BankName = field("BANKNAME", StringVariable{30});
  StringVariable& BankAddress = field("BANKADDRESS", StringVariable{30});
  StringVariable& BankCityStateZip = field("BANKCITYSTATEZIP", StringVariable{30});
  StringVariable& FedNumber1 = field("FEDNUMBER1", StringVariable{25});
  StringVariable& FedNumber2 = field("FEDNUMBER2", StringVariable{25});
  DecimalVariable& MonthlyAmount = field("MONTHLYAMOUNT", DecimalVariable{7, 2});
  StringVariable& CheckNumber = field("CHECKNUMBER", StringVariable{10});          // text of digits
  LongVariable& CheckDate = field("CHECKDATE", LongVariable{});                    // day number
  StringVariable& Transit = field("TRANSIT", StringVariable{9}, data::Protected);  // routing number (stored sealed)
  StringVariable& AccountNumber = field("ACCOUNTNUMBER", StringVariable{20}, data::Protected);  // (stored sealed)
  StringVariable& CheckMemo = field("CHECKMEMO", StringVariable{40});
  StringVariable& Done = field("DONE", StringVariable{1});
  StringVariable& PayTo = field("PAYTO", StringVariable{30});
  // Exactly fits "212-555-0100". The same number written "(212) 555-0100" needs 14 characters.
  StringVariable& Phone = field("PHONE", StringVariable{12});
  StringVariable& CkSign = field("CKSIGN", StringVariable{1});
  StringVariable& ANSign = field("ANSIGN", StringVariable{1});
  StringVariable& CkAddress = field("CKADDRESS", StringVariable{30});
  StringVariable& CkCityStateAddress = field("CKCITYSTATEADDRESS", StringVariable{30});
  StringVariable& Funds = field("FUNDS", StringVariable{30});
  // X1 and X2 are plain members in this class. The same labels in ChecksFile hold the draft day
  // and the drafts left, so matching labels do not mean matching contents.
  StringVariable& X1 = field("X1", StringVariable{20});
  StringVariable& X2 = field("X2", StringVariable{20});
  StringVariable& X3 = field("X3", StringVariable{20});
  StringVariable& X4 = field("X4", StringVariable{20});
  StringVariable& X5 = field("X5", StringVariable{20});
  StringVariable& X6 = field("X6", StringVariable{20});
  StringVariable& X7 = field("X7", StringVariable{20});
  StringVariable& X8 = field("X8", StringVariable{20});
  StringVariable& X9 = field("X9", StringVariable{20});
  StringVariable& X10 = field("X10", StringVariable{20});
  // The picture kept with the check; ChecksFile has no such column, so it has to be filled
  // separately from the copied fields.
  BlobVariable& Photograph = blob("PHOTOGRAPH", BlobVariable{});

  data::Key& KeyFirstName = key("KEYFIRSTNAME", {FirstName}, data::Dup);
  // Descending on the text, not the value: "9" lists before "12" and "100".
  data::Key& KeyCheckNumber = key("KEYCHECKNUMBER", {data::Descending(CheckNumber)}, data::Dup | data::Optional);
  data::Key& KeyPayTo = key("KEYPAYTO", {PayTo}, data::Dup | data::Optional);
  data::Key& KeyLastName = key("KEYLASTNAME", {LastName}, data::Dup);
  data::Key& KeyCompanyName = key("KEYCOMPANYNAME", {CompanyName}, data::Dup);
  data::Key& KeyBankName = key("KEYBANKNAME", {BankName}, data::Dup);
  data::Key& KeyCity = key("KEYCITY", {City}, data::Dup | data::Optional);
  data::Key& KeyState = key("KEYSTATE", {State}, data::Dup | data::Optional);
  data::Key& KeyZip = key("KEYZIP", {Zip}, data::Dup | data::Optional);
  // Unique within this file alone. The same number may stand in ChecksFile, whose key is a
  // separate one.
  data::Key& KeyCheckID = key("KeyCheckID", {CheckID}, data::Unique | data::Optional);
  data::Key& KeyCheckDate = key("KEYCHECKDATE", {CheckDate}, data::Dup | data::Optional);
};

// Pay-to names.
class PayeeFile : public data::RecordFile {
 public:
  PayeeFile();

  // Thirty characters, ten fewer than the PayTo of a check, so a longer name entered on a check
  // cannot be matched whole against this list.
  StringVariable& PayTo = field("PAYTO", StringVariable{30});
  StringVariable& Address = field("ADDRESS", StringVariable{30});
  StringVariable& CityStateZip = field("CITYSTATEZIP", StringVariable{30});
  StringVariable& X1 = field("X1", StringVariable{20});
  StringVariable& X2 = field("X2", StringVariable{20});
  StringVariable& X3 = field("X3", StringVariable{20});
  StringVariable& X4 = field("X4", StringVariable{20});
  StringVariable& X5 = field("X5", StringVariable{20});

  // Duplicates are allowed, so one name may have several addresses and a lookup by name finds the
  // first of them.
  data::Key& KeyPayTo = key("KEYPAYTO", {PayTo}, data::Dup);
};

// Orders and their invoices (ten item lines, eight line totals).
class OrdersFile : public data::RecordFile {
 public:
  // Keeps one filtered index, over the orders whose Printed is empty, in first-name order. An
  // unprinted list sorted by company, date or invoice number would not be served by it.
  OrdersFile();

  StringVariable& FirstName = field("FIRSTNAME", StringVariable{15});
  StringVariable& LastName = field("LASTNAME", StringVariable{15});
  StringVariable& Company = field("COMPANY", StringVariable{30});
  StringVariable& Address = field("ADDRESS", StringVariable{40});
  StringVariable& City = field("CITY", StringVariable{25});
  StringVariable& State = field("STATE", StringVariable{2});
  // Five characters hold the basic code. "12345-6789", which fits in MailFile's twelve, keeps its
  // first five at most.
  StringVariable& Zip = field("ZIP", StringVariable{5});
  LongVariable& OrderDate = field("ORDERDATE", LongVariable{});  // day number
  // As wide as the Item field of InventorFile, so an item number fits whole. The lines of an order
  // are stored as runs: the ten item numbers, then the ten Disc fields, and so on, so one line's
  // values lie apart in the record.
  StringVariable& ItemNo1 = field("ITEMNO1", StringVariable{8});
  StringVariable& ItemNo2 = field("ITEMNO2", StringVariable{8});
  StringVariable& ItemNo3 = field("ITEMNO3", StringVariable{8});
  StringVariable& ItemNo4 = field("ITEMNO4", StringVariable{8});
  StringVariable& ItemNo5 = field("ITEMNO5", StringVariable{8});
  StringVariable& ItemNo6 = field("ITEMNO6", StringVariable{8});
  StringVariable& ItemNo7 = field("ITEMNO7", StringVariable{8});
  StringVariable& ItemNo8 = field("ITEMNO8", StringVariable{8});
  StringVariable& ItemNo9 = field("ITEMNO9", StringVariable{8});
  StringVariable& ItemNo10 = field("ITEMNO10", StringVariable{8});
  // As wide as InventorFile's Disc, so the text of an inventory item carries over without loss.
  StringVariable& Disc1 = field("DISC1", StringVariable{20});
  StringVariable& Disc2 = field("DISC2", StringVariable{20});
  StringVariable& Disc3 = field("DISC3", StringVariable{20});
  StringVariable& Disc4 = field("DISC4", StringVariable{20});
  StringVariable& Disc5 = field("DISC5", StringVariable{20});
  StringVariable& Disc6 = field("DISC6", StringVariable{20});
  StringVariable& Disc7 = field("DISC7", StringVariable{20});
  StringVariable& Disc8 = field("DISC8", StringVariable{20});
  StringVariable& Disc9 = field("DISC9", StringVariable{20});
  StringVariable& Disc10 = field("DISC10", StringVariable{20});
  // A byte holds no more than 255, so a larger number has to be caught before it is assigned to
  // one of Q1 to Q10.
  ByteVariable& Q1 = field("Q1", ByteVariable{});
  ByteVariable& Q2 = field("Q2", ByteVariable{});
  ByteVariable& Q3 = field("Q3", ByteVariable{});
  ByteVariable& Q4 = field("Q4", ByteVariable{});
  ByteVariable& Q5 = field("Q5", ByteVariable{});
  ByteVariable& Q6 = field("Q6", ByteVariable{});
  ByteVariable& Q7 = field("Q7", ByteVariable{});
  ByteVariable& Q8 = field("Q8", ByteVariable{});
  ByteVariable& Q9 = field("Q9", ByteVariable{});
  ByteVariable& Q10 = field("Q10", ByteVariable{});
  DecimalVariable& P1 = field("P1", DecimalVariable{7, 2});
  DecimalVariable& P2 = field("P2", DecimalVariable{7, 2});
  DecimalVariable& P3 = field("P3", DecimalVariable{7, 2});
  DecimalVariable& P4 = field("P4", DecimalVariable{7, 2});
  DecimalVariable& P5 = field("P5", DecimalVariable{7, 2});
  DecimalVariable& P6 = field("P6", DecimalVariable{7, 2});
  DecimalVariable& P7 = field("P7", DecimalVariable{7, 2});
  DecimalVariable& P8 = field("P8", DecimalVariable{7, 2});
  DecimalVariable& P9 = field("P9", DecimalVariable{7, 2});
  DecimalVariable& P10 = field("P10", DecimalVariable{7, 2});
  // This run stops at T8, while the four runs before it go on to 10. A loop over the lines of an
  // order cannot use the same upper bound for all of them.
  DecimalVariable& T1 = field("T1", DecimalVariable{7, 2});
  DecimalVariable& T2 = field("T2", DecimalVariable{7, 2});
  DecimalVariable& T3 = field("T3", DecimalVariable{7, 2});
  DecimalVariable& T4 = field("T4", DecimalVariable{7, 2});
  DecimalVariable& T5 = field("T5", DecimalVariable{7, 2});
  DecimalVariable& T6 = field("T6", DecimalVariable{7, 2});
  DecimalVariable& T7 = field("T7", DecimalVariable{7, 2});
  DecimalVariable& T8 = field("T8", DecimalVariable{7, 2});
  DecimalVariable& SubTotal = field("SUBTOTAL", DecimalVariable{7, 2});
  // Seven digits, two after the point, as in SubTotal, so an order is limited to 99,999.99 with
  // its tax and shipping included.
  DecimalVariable& Total = field("TOTAL", DecimalVariable{7, 2});
  StringVariable& Taxable = field("TAXABLE", StringVariable{1});
  StringVariable& ShippingType = field("SHIPPINGTYPE", StringVariable{10});
  StringVariable& Speed = field("SPEED", StringVariable{12});
  // Five digits with two after the point, so the tax amount goes up to 999.99. The rate itself is
  // kept in CompanyFile.
  DecimalVariable& Tax = field("TAX", DecimalVariable{5, 2});
  DecimalVariable& Shipping = field("SHIPPING", DecimalVariable{5, 2});
  LongVariable& InvoiceNumber = field("INVOICENUMBER", LongVariable{});  // one above the highest on a new order
  // Empty means not yet printed, and that is the exact test of the UNPRINTED index. Storing a mark
  // here takes the order off the invoice list's unprinted tab.
  StringVariable& Printed = field("PRINTED", StringVariable{1});
  StringVariable& CardNumber = field("CARDNUMBER", StringVariable{30}, data::Protected);  // stored sealed
  StringVariable& PaymentType = field("PAYMENTTYPE", StringVariable{12});
  // Being text, this and Balance have to be turned into numbers before arithmetic or comparison:
  // as text "100.00" sorts before "20.00".
  StringVariable& Paid = field("PAID", StringVariable{20});        // amount as text
  StringVariable& Balance = field("BALANCE", StringVariable{20});  // amount as text
  // Numbered from 3, as this record has no X1 or X2 label.
  StringVariable& X3 = field("X3", StringVariable{20});
  StringVariable& X4 = field("X4", StringVariable{20});
  StringVariable& X5 = field("X5", StringVariable{20});
  StringVariable& X6 = field("X6", StringVariable{20});
  StringVariable& X7 = field("X7", StringVariable{20});
  StringVariable& X8 = field("X8", StringVariable{20});
  StringVariable& X9 = field("X9", StringVariable{20});
  StringVariable& X10 = field("X10", StringVariable{20});
  // The member Memo and the inherited function memo() differ only in the case of their first
  // letter.
  MemoVariable& Memo = memo("Memo", MemoVariable{1000});

  data::Key& KeyFirstName = key("KEYFIRSTNAME", {FirstName}, data::Dup);
  data::Key& KeyLastName = key("KEYLASTNAME", {LastName}, data::Dup);
  data::Key& KeyCompany = key("KEYCOMPANY", {Company}, data::Dup);
  data::Key& KeyOrderDate = key("KEYORDERDATE", {OrderDate}, data::Dup | data::Optional);
  // Unique, so two orders cannot be stored under one invoice number. This matters because a new
  // number is worked out from the highest one present, and two orders begun together could arrive
  // at the same one.
  data::Key& KeyInvoiceNumber = key("KeyInvoiceNumber", {InvoiceNumber}, data::Unique | data::Optional);
};

// Inventory items.
class InventorFile : public data::RecordFile {
 public:
  InventorFile();

  // Eight characters, matching the item numbers on an order. Widening it alone would let in items
  // that an order line could not hold.
  StringVariable& Item = field("ITEM", StringVariable{8});
  StringVariable& Disc = field("DISC", StringVariable{20});
  DecimalVariable& Price = field("PRICE", DecimalVariable{7, 2});
  StringVariable& X1 = field("X1", StringVariable{20});
  StringVariable& X2 = field("X2", StringVariable{20});
  StringVariable& X3 = field("X3", StringVariable{20});
  StringVariable& X4 = field("X4", StringVariable{20});
  StringVariable& X5 = field("X5", StringVariable{20});

  // One record per item number, so a lookup from an order line finds a single price. KeyDisc below
  // allows repeats.
  data::Key& KeyItem = key("KEYITEM", {Item}, data::Unique | data::Optional);
  data::Key& KeyDisc = key("KEYDISC", {Disc}, data::Dup);
};

// The user's own companies (return address, sales tax rate).
class CompanyFile : public data::RecordFile {
 public:
  CompanyFile();

  StringVariable& CompanyName = field("COMPANYNAME", StringVariable{30});
  StringVariable& Address = field("ADDRESS", StringVariable{30});
  StringVariable& CityStateZip = field("CITYSTATEZIP", StringVariable{30});
  // A number of up to eleven digits, room for a leading 1 and ten more. It keeps no punctuation,
  // so brackets and dashes have to be added for display. The phone fields of the other files are
  // text.
  DecimalVariable& Phone = field("PHONE", DecimalVariable{11, 0});
  DecimalVariable& Fax = field("FAX", DecimalVariable{11, 0});
  // Five of the seven digits come after the point: 7.375 % is stored as 0.07375, and an order of
  // 200.00 then gives a tax of 14.75. Storing 7.375 itself would tax it at more than seven times
  // its price.
  DecimalVariable& SalesTax = field("SALESTAX", DecimalVariable{7, 5});  // rate as a fraction
  StringVariable& X1 = field("X1", StringVariable{20});
  StringVariable& X2 = field("X2", StringVariable{20});
  StringVariable& X3 = field("X3", StringVariable{20});
  StringVariable& X4 = field("X4", StringVariable{20});
  StringVariable& X5 = field("X5", StringVariable{20});

  data::Key& KeyCompany = key("KEYCOMPANY", {CompanyName}, data::Dup | data::Optional);
};

// Business cards.
class CardsFile : public data::RecordFile {
 public:
  CardsFile();

  StringVariable& BusinessName = field("BUSINESSNAME", StringVariable{40});
  StringVariable& Blank = field("BLANK", StringVariable{1});  // one-character field printed by card style 2
  StringVariable& Name = field("NAME", StringVariable{40});
  StringVariable& Title = field("TITLE", StringVariable{20});
  StringVariable& Address = field("ADDRESS", StringVariable{40});
  StringVariable& CityStateZip = field("CITYSTATEZIP", StringVariable{40});
  StringVariable& Phone = field("PHONE", StringVariable{15});
  StringVariable& Fax = field("FAX", StringVariable{15});
  StringVariable& Email = field("EMAIL", StringVariable{30});
  StringVariable& WebSite = field("WEBSITE", StringVariable{30});
  BlobVariable& Photograph = blob("PHOTOGRAPH", BlobVariable{});

  // Business names may repeat, so one business can have a card for each of its people; KeyName
  // finds them by person.
  data::Key& KeyBusinessName = key("KEYBUSINESSNAME", {BusinessName}, data::Dup);
  data::Key& KeyName = key("KEYNAME", {Name}, data::Dup);
};

// Label and paper definitions (inches, three decimals).
class DynalblsFile : public data::RecordFile {
 public:
  DynalblsFile();

  StringVariable& LabelName = field("LABELNAME", StringVariable{33});
  ByteVariable& LabelType = field("LABELTYPE", ByteVariable{});  // dot-matrix or laser
  StringVariable& PaperName = field("PAPERNAME", StringVariable{20});
  // Five digits with three after the point, so sizes run up to 99.999 inches and letter width is
  // held as 8.500. The measures below have the same precision, and sums of margins and label sizes
  // stay exact.
  DecimalVariable& PaperWidth = field("PAPERWIDTH", DecimalVariable{5, 3});
  DecimalVariable& PaperHeight = field("PAPERHEIGHT", DecimalVariable{5, 3});
  DecimalVariable& LabelWidth = field("LABELWIDTH", DecimalVariable{5, 3});
  DecimalVariable& LabelHeight = field("LABELHEIGHT", DecimalVariable{5, 3});
  DecimalVariable& TopMargin = field("TOPMARGIN", DecimalVariable{5, 3});
  DecimalVariable& LeftMargin = field("LEFTMARGIN", DecimalVariable{5, 3});
  StringVariable& PrinterName = field("PRINTERNAME", StringVariable{30});
  DecimalVariable& XPrintAdj = field("XPRINTADJ", DecimalVariable{5, 3});
  DecimalVariable& YPrintAdj = field("YPRINTADJ", DecimalVariable{5, 3});

  data::Key& LabelNameKey = key("LABELNAMEKEY", {LabelName}, data::Dup | data::Optional);
  // Despite its name, the second component is PaperName and not LabelName. It lists the labels of
  // one type by paper; LabelNameKey gives the order by label.
  data::Key& LabelTypeNameKey = key("LABELTYPENAMEKEY", {LabelType, PaperName}, data::Dup | data::Optional);
};

// Zip codes.
class ZipFile : public data::RecordFile {
 public:
  ZipFile();

  StringVariable& City = field("CITY", StringVariable{20});
  StringVariable& State = field("STATE", StringVariable{2});
  // Text and not a number, which keeps leading zeros: "02134" would otherwise come back as 2134.
  StringVariable& Zip = field("ZIP", StringVariable{5});
  DecimalVariable& Population = field("POPULATION", DecimalVariable{7, 0});

  data::Key& KeyCity = key("KEYCITY", {City}, data::Dup);
  data::Key& KeyState = key("KEYSTATE", {State}, data::Dup);
  // Allows repeats, as one code can cover several places. A lookup by code may have to read on
  // past the first city.
  data::Key& KeyZip = key("KEYZIP", {Zip}, data::Dup);
  // Ascending, so the smallest places come first; a list with the largest on top reads this key
  // from its end.
  data::Key& KeyPopulation = key("KEYPOPULATION", {Population}, data::Dup);
};

// Telephone area codes.
class AreacodeFile : public data::RecordFile {
 public:
  AreacodeFile();

  // Three digits held as a number, so a search value given as text has to be converted first.
  DecimalVariable& AreaCode = field("AREACODE", DecimalVariable{3, 0});
  StringVariable& State = field("STATE", StringVariable{2});
  StringVariable& City = field("CITY", StringVariable{30});
  StringVariable& TimeZone = field("TIMEZONE", StringVariable{10});

  // Repeats are allowed, which lets one area code have a record for each of its cities.
  data::Key& KeyAreaCode = key("KEYAREACODE", {AreaCode}, data::Dup);
  data::Key& KeyState = key("KEYSTATE", {State}, data::Dup);
  data::Key& KeyCity = key("KEYCITY", {City}, data::Dup);
};

// Information topics.
class InformatFile : public data::RecordFile {
 public:
  InformatFile();

  StringVariable& InformationFile = field("INFORMATIONFILE", StringVariable{40});
  MemoVariable& Info = memo("Info", MemoVariable{6000});

  // Unique, so the topic's name identifies its text. Adding a second topic of the same name fails
  // instead of hiding the first.
  data::Key& KeyInformationFile = key("KeyInformationFile", {InformationFile}, data::Unique | data::Optional);
};

// Help topics.
class HelpFile : public data::RecordFile {
 public:
  HelpFile();

  StringVariable& Help = field("HELP", StringVariable{40});
  MemoVariable& HelpInfo = memo("HelpInfo", MemoVariable{6000});

  // Unique like the key of InformatFile, whose shape this record repeats under other labels.
  data::Key& KeyHelp = key("KeyHelp", {Help}, data::Unique | data::Optional);
};

// Web bookmarks; the category is the text in General, the fields after it are spare.
class WebFile : public data::RecordFile {
 public:
  WebFile();

  StringVariable& SiteName = field("SITENAME", StringVariable{30});
  // Eighty characters at most, so a long address with a query part may not fit whole.
  StringVariable& URL = field("URL", StringVariable{80});
  StringVariable& General = field("GENERAL", StringVariable{20});
  // This field and those after it, down to AudioVideo, keep their place in the record though the
  // category is in General. Removing one would shift the layout of stored files.
  StringVariable& Search = field("SEARCH", StringVariable{20});
  StringVariable& News = field("NEWS", StringVariable{20});
  StringVariable& Software = field("SOFTWARE", StringVariable{20});
  StringVariable& Computers = field("COMPUTERS", StringVariable{20});
  StringVariable& Travel = field("TRAVEL", StringVariable{20});
  StringVariable& Entertainment = field("ENTERTAINMENT", StringVariable{20});
  StringVariable& Shopping = field("SHOPPING", StringVariable{20});
  StringVariable& Hobbies = field("HOBBIES", StringVariable{20});
  StringVariable& Sports = field("SPORTS", StringVariable{20});
  StringVariable& Finance = field("FINANCE", StringVariable{20});
  StringVariable& Business = field("BUSINESS", StringVariable{20});
  StringVariable& Home = field("HOME", StringVariable{20});
  StringVariable& Local = field("LOCAL", StringVariable{20});
  StringVariable& AudioVideo = field("AUDIOVIDEO", StringVariable{20});

  data::Key& KeySiteName = key("KEYSITENAME", {SiteName}, data::Dup);
};

// The user's passwords for web sites and programs; the secret fields are
// stored sealed and held in clear in the buffer.
class PasswordFile : public data::RecordFile {
 public:
  PasswordFile();

  StringVariable& SoftwareTitle = field("SOFTWARETITLE", StringVariable{40});
  StringVariable& WebSiteTitle = field("WEBSITETITLE", StringVariable{40});
  StringVariable& BankInformation = field("BANKINFORMATION", StringVariable{40});
  StringVariable& CardType = field("CARDTYPE", StringVariable{40});
  StringVariable& CardNumber = field("CARDNUMBER", StringVariable{40}, data::Protected);
  StringVariable& ExpDate = field("EXPDATE", StringVariable{8}, data::Protected);
  // Misspelled in the member and in the stored label alike, so the spelling stays as it is.
  StringVariable& PinNumner = field("PINNUMNER", StringVariable{20}, data::Protected);
  StringVariable& UserID = field("USERID", StringVariable{20});
  StringVariable& Password = field("PASSWORD", StringVariable{40}, data::Protected);
  StringVariable& WebbAddress = field("WEBBADDRESS", StringVariable{40});
  StringVariable& WebSiteAddress = field("WEBSITEADDRESS", StringVariable{60});
  MemoVariable& Comments = memo("Comments", MemoVariable{5000});

  // The three keys are all on titles that carry no Protected mark. A key on one of the sealed
  // fields would sort by the sealed form and not by the text the user sees.
  data::Key& KeySoftwareTitle = key("KEYSOFTWARETITLE", {SoftwareTitle}, data::Dup);
  data::Key& KeyWebSiteTitle = key("KEYWEBSITETITLE", {WebSiteTitle}, data::Dup);
  data::Key& KeyBankInformation = key("KEYBANKINFORMATION", {BankInformation}, data::Dup);
};

// Configuration: a file without keys.
class ConfigFile : public data::RecordFile {
 public:
  // With no keys, the records can be read in file order but not looked up by a value.
  ConfigFile();

  // Four characters, which a name such as "COM4" fills completely.
  StringVariable& CommPort = field("COMMPORT", StringVariable{4});
  ByteVariable& DialTime = field("DIALTIME", ByteVariable{});
};

// Product information: read, never created or written by the program.
class PlfFile : public data::RecordFile {
 public:
  // The one RecordFile here that is constructed with createIfMissing false, so a missing file is
  // not replaced by an empty one and callers must expect that it may be absent.
  PlfFile();

  StringVariable& ProductName = field("PRODUCTNAME", StringVariable{40});
  StringVariable& CompanyName = field("COMPANYNAME", StringVariable{40});
  StringVariable& Address = field("ADDRESS", StringVariable{40});
  StringVariable& CityStateZip = field("CITYSTATEZIP", StringVariable{40});
  StringVariable& Phone = field("PHONE", StringVariable{20});
  StringVariable& Fax = field("FAX", StringVariable{20});
  StringVariable& Email = field("EMAIL", StringVariable{60});
  StringVariable& Price = field("PRICE", StringVariable{40});
  StringVariable& Web = field("WEB", StringVariable{60});
  MemoVariable& Need = memo("Need", MemoVariable{2000});
  MemoVariable& Info = memo("Info", MemoVariable{2000});

  data::Key& KeyProduct = key("KEYPRODUCT", {ProductName}, data::Dup | data::Optional);
};

// The tag file: one record per tagged record of a data file.
class TagFile : public data::RecordFile {
 public:
  // Passes a fourth argument, the disk name "TagFile_.TPS", which the other RecordFile classes
  // leave out.
  TagFile();

  LongVariable& Usr = field("USR", LongVariable{});        // user number: always 0
  // Separates independent selections: the same record can be tagged in set 1 and not in set 2. It
  // stands in both keys, so a walk through one set stops where this value changes.
  ShortVariable& Tbl = field("TBL", ShortVariable{});      // tag set
  LongVariable& Ptr = field("PTR", LongVariable{});        // record pointer of the tagged record
  StringVariable& Val = field("VAL", StringVariable{10});  // tag value

  // The primary key allows one tag per user, set and record. With Usr 0, Tbl 2 and Ptr 1057
  // present, tagging record 1057 again in set 2 meets the existing entry, while set 3 can still
  // take it.
  data::Key& PtrKey = key("PTRKEY", {Usr, Tbl, Ptr}, data::Primary | data::Optional);
  // Reads the tags of one set in order of their value. Many records may share a value, hence the
  // duplicates.
  data::Key& ValKey = key("VALKEY", {Usr, Tbl, Val}, data::Dup | data::Optional);
};

// The order-form file: one web order per line, 50 quoted fields, written by
// the web shopping cart and read and changed through the comma-delimited driver.
class VekformFile : public data::DelimitedFile {
 public:
  // Built on DelimitedFile and not RecordFile, so there are no keys, and a record is found by
  // reading the lines in turn.
  VekformFile();

  // First of the 50 columns. A value is matched to its member by position in the line, so the
  // order below has to stay that of the lines the shopping cart writes.
  StringVariable& FirstName = field("FIRSTNAME", StringVariable{40});
  StringVariable& LastName = field("LASTNAME", StringVariable{40});
  StringVariable& CompanyName = field("COMPANYNAME", StringVariable{40});
  StringVariable& Address = field("ADDRESS", StringVariable{40});
  StringVariable& City = field("CITY", StringVariable{40});
  StringVariable& State = field("STATE", StringVariable{40});
  // Up to 40 characters from the web form, while an order's Zip has 5 and MailFile's has 12.
  // Copying into either can shorten it.
  StringVariable& ZipCode = field("ZIPCODE", StringVariable{40});
  StringVariable& Phone = field("PHONE", StringVariable{40});
  StringVariable& Fax = field("FAX", StringVariable{40});
  StringVariable& Country = field("COUNTRY", StringVariable{40});
  StringVariable& Email = field("EMAIL", StringVariable{40});
  StringVariable& PaymentType = field("PAYMENTTYPE", StringVariable{40});
  StringVariable& NameOnCard = field("NAMEONCARD", StringVariable{40});
  StringVariable& CardNumber = field("CARDNUMBER", StringVariable{40});
  StringVariable& CardExp = field("CARDEXP", StringVariable{40});
  StringVariable& PaymentMadeTo = field("PAYMENTMADETO", StringVariable{40});
  StringVariable& NameOnCheck = field("NAMEONCHECK", StringVariable{40});
  StringVariable& BankName = field("BANKNAME", StringVariable{40});
  StringVariable& BankAddress = field("BANKADDRESS", StringVariable{40});
  StringVariable& BankCity = field("BANKCITY", StringVariable{40});
  StringVariable& BankState = field("BANKSTATE", StringVariable{40});
  StringVariable& BankZipCode = field("BANKZIPCODE", StringVariable{20});
  StringVariable& CheckNumber = field("CHECKNUMBER", StringVariable{20});
  StringVariable& RoutingNumber = field("ROUTINGNUMBER", StringVariable{20});
  StringVariable& AccountNumber = field("ACCOUNTNUMBER", StringVariable{20});
  // The product lines are stored in groups of four columns, line after line, unlike the runs of
  // OrdersFile. Product n starts at column 26 + 4 × (n - 1), so the third starts at column 34.
  StringVariable& ProdChosen1 = field("PRODCHOSEN1", StringVariable{40});
  // Quantities and prices arrive as text and have to be read as numbers before use. A blank or
  // badly formed entry is possible, since the column holds whatever the line contains.
  StringVariable& Qty1 = field("QTY1", StringVariable{40});
  StringVariable& UnitPrice1 = field("UNITPRICE1", StringVariable{40});
  StringVariable& ExtPrice1 = field("EXTPRICE1", StringVariable{40});
  StringVariable& ProdChosen2 = field("PRODCHOSEN2", StringVariable{40});
  StringVariable& Qty2 = field("QTY2", StringVariable{40});
  StringVariable& UnitPrice2 = field("UNITPRICE2", StringVariable{40});
  StringVariable& ExtPrice2 = field("EXTPRICE2", StringVariable{40});
  StringVariable& ProdChosen3 = field("PRODCHOSEN3", StringVariable{40});
  StringVariable& Qty3 = field("QTY3", StringVariable{40});
  StringVariable& UnitPrice3 = field("UNITPRICE3", StringVariable{40});
  StringVariable& ExtPrice3 = field("EXTPRICE3", StringVariable{40});
  StringVariable& ProdChosen4 = field("PRODCHOSEN4", StringVariable{40});
  StringVariable& Qty4 = field("QTY4", StringVariable{40});
  StringVariable& UnitPrice4 = field("UNITPRICE4", StringVariable{40});
  StringVariable& ExtPrice4 = field("EXTPRICE4", StringVariable{40});
  StringVariable& ProdChosen5 = field("PRODCHOSEN5", StringVariable{40});
  StringVariable& Qty5 = field("QTY5", StringVariable{40});
  StringVariable& UnitPrice5 = field("UNITPRICE5", StringVariable{40});
  StringVariable& ExtPrice5 = field("EXTPRICE5", StringVariable{40});
  // Column 46, directly after the five product groups of columns 26 to 45. A sixth group would
  // push this and the four fields after it out of step with the existing lines.
  StringVariable& Taxable = field("TAXABLE", StringVariable{40});
  StringVariable& SalesTax = field("SALESTAX", StringVariable{40});
  StringVariable& GrandTotal = field("GRANDTOTAL", StringVariable{40});
  StringVariable& Date = field("DATE", StringVariable{40});
  // The last column, and with 60 characters the widest of the record.
  StringVariable& Comment = field("COMMENT", StringVariable{60});
};

// The comma-separated file being imported or exported: one line per record;
// its disk name is the global CsvFileName.
class CsvTextRecord : public TextRecord {
 public:
  CsvTextRecord();

  // Receives a copy of the engine's line when one is read or written. Fields are taken apart and
  // put together in the engine's own line, so changing this value does not alter what CsvNextField
  // reads. Up to 16,000 characters of the line fit here.
  StringVariable& Record = field("RECORD", StringVariable{16000});
};

}  // namespace tolve

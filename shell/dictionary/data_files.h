#pragma once
// The record layouts of every data file: one class per file, a member per
// field, memo, blob and key, named after its label. Fields are registered in
// record order under their labels; the keys' labels, components and attributes
// are those the procedures rely on.
#include "platform/data/record_file.h"
#include "platform/values/variable.h"
#include "shell/dictionary/text_record.h"

namespace tolve {

// Clients and distributors: the names list.
class MailFile : public data::RecordFile {
 public:
  MailFile();

  StringVariable FirstName{15};
  StringVariable LastName{15};
  StringVariable CompanyName{30};
  StringVariable Address{40};
  StringVariable City{25};
  StringVariable State{2};
  StringVariable Zip{12};
  StringVariable HomePhone{15};          // phone number 1 (its kind is the caption Phone1)
  StringVariable WorkPhone{15};          // phone number 2 (caption Phone2)
  StringVariable Fax{15};                // phone number 3 (caption Phone3)
  StringVariable CellPhone{15};          // phone number 4 (caption Phone4)
  StringVariable Beeper{15};             // phone number 5 (caption Phone5)
  StringVariable EMail{80};
  StringVariable CkeckName{40};
  StringVariable PayTo{30};
  StringVariable BankName{40};
  StringVariable BankAddress{40};
  StringVariable BankCityStateZip{40};
  StringVariable CheckNumber{10};
  ShortVariable CheckDate;               // spare
  DecimalVariable Amount{7, 2};
  StringVariable MonthlyDraft{2};        // spare
  DecimalVariable MonthlyAmount{7, 2};
  StringVariable FedNumber1{25};
  StringVariable FedNumber2{25};
  StringVariable Transit{9};
  StringVariable AccountNumber{20};
  LongVariable Date;                     // day number: the day the record was added
  StringVariable CheckMemo{40};
  StringVariable SponsorID{12};
  StringVariable IDNumber{15};
  StringVariable Printed{2};             // spare
  LongVariable AccessDate;               // day number: last save through the names form
  StringVariable Note1{80};
  StringVariable Phone1{10};
  StringVariable Phone2{10};
  StringVariable Phone3{10};
  StringVariable Phone4{10};
  StringVariable Phone5{10};
  StringVariable Ext1{3};                // STRING(@N3)
  StringVariable Ext2{3};
  StringVariable Ext3{3};
  StringVariable Ext4{3};
  StringVariable Ext5{3};
  StringVariable Check1{1};              // "More Notes" check box
  StringVariable Check2{1};
  StringVariable Check3{1};
  StringVariable Check4{1};
  StringVariable Check5{1};
  StringVariable Tab1{20};
  StringVariable Tab2{20};
  StringVariable Tab3{20};
  StringVariable Tab4{20};               // networking company
  StringVariable Tab5{20};               // number of drafts
  StringVariable FollowUp{20};
  StringVariable ContDate{3};            // first component of the contact key; no form fills it
  LongVariable ContDay;                  // day number of the next contact; 0 = none
  StringVariable EMail1{20};
  StringVariable EMail2{20};
  StringVariable EMail3{20};
  StringVariable EMService1{10};
  StringVariable EMService2{10};
  StringVariable EMService3{10};
  StringVariable FromWho{20};
  StringVariable FromWhat{20};           // upline mark: "X" while marked
  StringVariable AppoitmentType{20};
  StringVariable AppointmentDate{20};    // a day number as decimal digits
  StringVariable AppointmentTime{5};     // "hh:mm"
  StringVariable AppointmentSubject{30};
  StringVariable AM{2};
  StringVariable PM{20};
  StringVariable Sponsor{20};
  ShortVariable Level;
  DecimalVariable DraftDay{3, 0};        // day of the month of the monthly draft; 0 = none
  StringVariable X1{20};
  StringVariable X2{20};
  StringVariable X3{20};
  StringVariable X4{20};
  StringVariable X5{20};
  StringVariable X6{20};
  StringVariable X7{20};
  StringVariable X8{20};
  StringVariable X9{20};                 // credit card expiry (stored sealed)
  StringVariable X10{20};                // credit card number (stored sealed)
  StringVariable WebSite{40};
  DecimalVariable L1{5, 2};              // L1..L10: downline counts per network level
  DecimalVariable L2{5, 2};
  DecimalVariable L3{5, 2};
  DecimalVariable L4{5, 2};
  DecimalVariable L5{5, 2};
  DecimalVariable L6{5, 2};
  DecimalVariable L7{5, 2};
  DecimalVariable L8{5, 2};
  DecimalVariable L9{5, 2};
  DecimalVariable L10{5, 2};
  MemoVariable Notes3{1000};
  MemoVariable ContactNotes{1000};
  MemoVariable ContactLetter{2000};
  MemoVariable ContactResults{1000};
  MemoVariable Letter{2000};
  MemoVariable AppointmentNotes{1000};
  BlobVariable Letters;

  data::Key& KeyFirstName = key("KEYFIRSTNAME", {FirstName}, data::Dup);
  data::Key& KeyDate = key("KEYDATE", {Date}, data::Dup | data::Optional);
  data::Key& KeyContact = key("KEYCONTACT", {ContDate, ContDay, FirstName, FollowUp}, data::Dup | data::Optional);
  data::Key& ContactKey = key("CONTACTKEY", {ContDay}, data::Dup | data::Optional);
  data::Key& ApointDate = key("APOINTDATE", {AppointmentDate, AppointmentTime, AM, PM}, data::Dup | data::Optional);
  data::Key& KeyFollowUp = key("KEYFOLLOWUP", {FollowUp}, data::Dup | data::Optional);
  data::Key& KeyLastName = key("KEYLASTNAME", {LastName}, data::Dup);
  data::Key& KeyCompanyName = key("KEYCOMPANYNAME", {CompanyName}, data::Dup);
  data::Key& KeyCity = key("KEYCITY", {City}, data::Dup);
  data::Key& KeyState = key("KEYSTATE", {State}, data::Dup);
  data::Key& KeyZip = key("KEYZIP", {Zip}, data::Dup);
  data::Key& KeyAppointment = key("KEYAPPOINTMENT", {AppointmentDate, AppointmentTime, AM, PM}, data::Dup | data::Optional);
  data::Key& KeyLevel = key("KEYLEVEL", {Level, Sponsor, Date}, data::Dup | data::Optional);
  data::Key& KeySponsor = key("KEYSPONSOR", {Sponsor}, data::Dup | data::Optional);
  data::Key& KeyPayTo = key("KEYPAYTO", {PayTo}, data::Dup | data::Optional);
  data::Key& KeyDraftDay = key("KEYDRAFTDAY", {DraftDay}, data::Dup | data::Optional);
  data::Key& KeyAmount = key("KEYAMOUNT", {MonthlyAmount}, data::Dup | data::Optional);
  data::Key& KeyIDNumber = key("KEYIDNUMBER", {IDNumber}, data::Dup | data::Optional);
  data::Key& KeySponsorID = key("KEYSPONSORID", {SponsorID}, data::Dup | data::Optional);
};

// Checks and monthly drafts drawn on clients' accounts.
class ChecksFile : public data::RecordFile {
 public:
  ChecksFile();

  StringVariable FirstName{15};
  StringVariable LastName{15};
  StringVariable CompanyName{40};
  StringVariable CheckName{40};
  StringVariable Address{40};
  StringVariable City{15};
  StringVariable State{2};
  StringVariable Zip{12};
  StringVariable Phone{16};
  StringVariable CkAddress{40};
  StringVariable CkCityStateAddress{40};
  StringVariable BankName{40};
  StringVariable BankAddress{40};
  StringVariable BankCityStateZip{40};
  LongVariable CheckDate;                // day number
  StringVariable CheckNumber{10};        // text of digits
  DecimalVariable Amount{7, 2};
  StringVariable FedNumber1{25};
  StringVariable FedNumber2{25};
  StringVariable Transit{9};
  StringVariable AccountNumber{20};
  StringVariable CheckMemo{40};
  DecimalVariable MonthlyAmount{7, 2};
  StringVariable PayTo{40};
  DecimalVariable CheckID{7, 0};         // one above the highest on add
  StringVariable Done{1};                // "Y" once printed
  StringVariable CkSign{1};              // MICR on-us symbol character
  StringVariable ANSign{1};              // MICR transit symbol character
  StringVariable Funds{30};
  StringVariable X1{20};                 // draft day of a monthly draft
  StringVariable X2{20};                 // drafts left, as text
  StringVariable X3{20};
  StringVariable X4{20};
  StringVariable X5{20};
  StringVariable X6{20};
  StringVariable X7{20};
  StringVariable X8{20};
  StringVariable X9{20};
  StringVariable X10{20};

  data::Key& KeyFirstName = key("KEYFIRSTNAME", {FirstName}, data::Dup);
  data::Key& KeyCheckNumber = key("KEYCHECKNUMBER", {CheckNumber}, data::Dup | data::Optional);
  data::Key& KeyPayTo = key("KEYPAYTO", {PayTo}, data::Dup | data::Optional);
  data::Key& KeyLastName = key("KEYLASTNAME", {LastName}, data::Dup);
  data::Key& KeyCompanyName = key("KEYCOMPANYNAME", {CompanyName}, data::Dup);
  data::Key& KeyBankName = key("KEYBANKNAME", {BankName}, data::Dup);
  data::Key& KeyCity = key("KEYCITY", {City}, data::Dup | data::Optional);
  data::Key& KeyState = key("KEYSTATE", {State}, data::Dup | data::Optional);
  data::Key& KeyZip = key("KEYZIP", {Zip}, data::Dup | data::Optional);
  data::Key& KeyCheckID = key("KeyCheckID", {CheckID}, data::Unique | data::Optional);
  data::Key& KeyCheckDate = key("KEYCHECKDATE", {CheckDate}, data::Dup | data::Optional);
};

// Checks printed complete on blank stock, with their picture.
class BlankFile : public data::RecordFile {
 public:
  BlankFile();

  StringVariable FirstName{15};
  DecimalVariable CheckID{7, 0};
  DecimalVariable Amount{7, 2};
  StringVariable LastName{15};
  StringVariable CompanyName{30};
  StringVariable CheckName{31};
  StringVariable Address{30};
  StringVariable City{15};
  StringVariable State{2};
  StringVariable Zip{12};
  StringVariable BankName{30};
  StringVariable BankAddress{30};
  StringVariable BankCityStateZip{30};
  StringVariable FedNumber1{25};
  StringVariable FedNumber2{25};
  DecimalVariable MonthlyAmount{7, 2};
  StringVariable CheckNumber{10};        // text of digits
  LongVariable CheckDate;                // day number
  StringVariable Transit{9};
  StringVariable AccountNumber{20};
  StringVariable CheckMemo{40};
  StringVariable Done{1};
  StringVariable PayTo{30};
  StringVariable Phone{12};
  StringVariable CkSign{1};
  StringVariable ANSign{1};
  StringVariable CkAddress{30};
  StringVariable CkCityStateAddress{30};
  StringVariable Funds{30};
  StringVariable X1{20};
  StringVariable X2{20};
  StringVariable X3{20};
  StringVariable X4{20};
  StringVariable X5{20};
  StringVariable X6{20};
  StringVariable X7{20};
  StringVariable X8{20};
  StringVariable X9{20};
  StringVariable X10{20};
  BlobVariable Photograph;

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
  data::Key& KeyCheckID = key("KeyCheckID", {CheckID}, data::Unique | data::Optional);
  data::Key& KeyCheckDate = key("KEYCHECKDATE", {CheckDate}, data::Dup | data::Optional);
};

// Pay-to names.
class PayeeFile : public data::RecordFile {
 public:
  PayeeFile();

  StringVariable PayTo{30};
  StringVariable Address{30};
  StringVariable CityStateZip{30};
  StringVariable X1{20};
  StringVariable X2{20};
  StringVariable X3{20};
  StringVariable X4{20};
  StringVariable X5{20};

  data::Key& KeyPayTo = key("KEYPAYTO", {PayTo}, data::Dup);
};

// Orders and their invoices (ten item lines, eight line totals).
class OrdersFile : public data::RecordFile {
 public:
  OrdersFile();

  StringVariable FirstName{15};
  StringVariable LastName{15};
  StringVariable Company{30};
  StringVariable Address{40};
  StringVariable City{25};
  StringVariable State{2};
  StringVariable Zip{5};
  LongVariable OrderDate;                // day number
  StringVariable ItemNo1{8};
  StringVariable ItemNo2{8};
  StringVariable ItemNo3{8};
  StringVariable ItemNo4{8};
  StringVariable ItemNo5{8};
  StringVariable ItemNo6{8};
  StringVariable ItemNo7{8};
  StringVariable ItemNo8{8};
  StringVariable ItemNo9{8};
  StringVariable ItemNo10{8};
  StringVariable Disc1{20};
  StringVariable Disc2{20};
  StringVariable Disc3{20};
  StringVariable Disc4{20};
  StringVariable Disc5{20};
  StringVariable Disc6{20};
  StringVariable Disc7{20};
  StringVariable Disc8{20};
  StringVariable Disc9{20};
  StringVariable Disc10{20};
  ByteVariable Q1;
  ByteVariable Q2;
  ByteVariable Q3;
  ByteVariable Q4;
  ByteVariable Q5;
  ByteVariable Q6;
  ByteVariable Q7;
  ByteVariable Q8;
  ByteVariable Q9;
  ByteVariable Q10;
  DecimalVariable P1{7, 2};
  DecimalVariable P2{7, 2};
  DecimalVariable P3{7, 2};
  DecimalVariable P4{7, 2};
  DecimalVariable P5{7, 2};
  DecimalVariable P6{7, 2};
  DecimalVariable P7{7, 2};
  DecimalVariable P8{7, 2};
  DecimalVariable P9{7, 2};
  DecimalVariable P10{7, 2};
  DecimalVariable T1{7, 2};
  DecimalVariable T2{7, 2};
  DecimalVariable T3{7, 2};
  DecimalVariable T4{7, 2};
  DecimalVariable T5{7, 2};
  DecimalVariable T6{7, 2};
  DecimalVariable T7{7, 2};
  DecimalVariable T8{7, 2};
  DecimalVariable SubTotal{7, 2};
  DecimalVariable Total{7, 2};
  StringVariable Taxable{1};
  StringVariable ShippingType{10};
  StringVariable Speed{12};
  DecimalVariable Tax{5, 2};
  DecimalVariable Shipping{5, 2};
  LongVariable InvoiceNumber;            // one above the highest on a new order
  StringVariable Printed{1};
  StringVariable CardNumber{30};         // stored sealed
  StringVariable PaymentType{12};
  StringVariable Paid{20};               // amount as text
  StringVariable Balance{20};            // amount as text
  StringVariable X3{20};
  StringVariable X4{20};
  StringVariable X5{20};
  StringVariable X6{20};
  StringVariable X7{20};
  StringVariable X8{20};
  StringVariable X9{20};
  StringVariable X10{20};
  MemoVariable Memo{1000};

  data::Key& KeyFirstName = key("KEYFIRSTNAME", {FirstName}, data::Dup);
  data::Key& KeyLastName = key("KEYLASTNAME", {LastName}, data::Dup);
  data::Key& KeyCompany = key("KEYCOMPANY", {Company}, data::Dup);
  data::Key& KeyOrderDate = key("KEYORDERDATE", {OrderDate}, data::Dup | data::Optional);
  data::Key& KeyInvoiceNumber = key("KeyInvoiceNumber", {InvoiceNumber}, data::Unique | data::Optional);
};

// Inventory items.
class InventorFile : public data::RecordFile {
 public:
  InventorFile();

  StringVariable Item{8};
  StringVariable Disc{20};
  DecimalVariable Price{7, 2};
  StringVariable X1{20};
  StringVariable X2{20};
  StringVariable X3{20};
  StringVariable X4{20};
  StringVariable X5{20};

  data::Key& KeyItem = key("KEYITEM", {Item}, data::Unique | data::Optional);
  data::Key& KeyDisc = key("KEYDISC", {Disc}, data::Dup);
};

// The user's own companies (return address, sales tax rate).
class CompanyFile : public data::RecordFile {
 public:
  CompanyFile();

  StringVariable CompanyName{30};
  StringVariable Address{30};
  StringVariable CityStateZip{30};
  DecimalVariable Phone{11, 0};
  DecimalVariable Fax{11, 0};
  DecimalVariable SalesTax{7, 5};        // rate as a fraction
  StringVariable X1{20};
  StringVariable X2{20};
  StringVariable X3{20};
  StringVariable X4{20};
  StringVariable X5{20};

  data::Key& KeyCompany = key("KEYCOMPANY", {CompanyName}, data::Dup | data::Optional);
};

// Business cards.
class CardsFile : public data::RecordFile {
 public:
  CardsFile();

  StringVariable BusinessName{40};
  StringVariable Blank{1};               // one-character field printed by card style 2
  StringVariable Name{40};
  StringVariable Title{20};
  StringVariable Address{40};
  StringVariable CityStateZip{40};
  StringVariable Phone{15};
  StringVariable Fax{15};
  StringVariable Email{30};
  StringVariable WebSite{30};
  BlobVariable Photograph;

  data::Key& KeyBusinessName = key("KEYBUSINESSNAME", {BusinessName}, data::Dup);
  data::Key& KeyName = key("KEYNAME", {Name}, data::Dup);
};

// Label and paper definitions (inches, three decimals).
class DynalblsFile : public data::RecordFile {
 public:
  DynalblsFile();

  StringVariable LabelName{33};
  ByteVariable LabelType;                // dot-matrix or laser
  StringVariable PaperName{20};
  DecimalVariable PaperWidth{5, 3};
  DecimalVariable PaperHeight{5, 3};
  DecimalVariable LabelWidth{5, 3};
  DecimalVariable LabelHeight{5, 3};
  DecimalVariable TopMargin{5, 3};
  DecimalVariable LeftMargin{5, 3};
  StringVariable PrinterName{30};
  DecimalVariable XPrintAdj{5, 3};
  DecimalVariable YPrintAdj{5, 3};

  data::Key& LabelNameKey = key("LABELNAMEKEY", {LabelName}, data::Dup | data::Optional);
  data::Key& LabelTypeNameKey = key("LABELTYPENAMEKEY", {LabelType, PaperName}, data::Dup | data::Optional);
};

// Zip codes.
class ZipFile : public data::RecordFile {
 public:
  ZipFile();

  StringVariable City{20};
  StringVariable State{2};
  StringVariable Zip{5};
  DecimalVariable Population{7, 0};

  data::Key& KeyCity = key("KEYCITY", {City}, data::Dup);
  data::Key& KeyState = key("KEYSTATE", {State}, data::Dup);
  data::Key& KeyZip = key("KEYZIP", {Zip}, data::Dup);
  data::Key& KeyPopulation = key("KEYPOPULATION", {Population}, data::Dup);
};

// Telephone area codes.
class AreacodeFile : public data::RecordFile {
 public:
  AreacodeFile();

  DecimalVariable AreaCode{3, 0};
  StringVariable State{2};
  StringVariable City{30};
  StringVariable TimeZone{10};

  data::Key& KeyAreaCode = key("KEYAREACODE", {AreaCode}, data::Dup);
  data::Key& KeyState = key("KEYSTATE", {State}, data::Dup);
  data::Key& KeyCity = key("KEYCITY", {City}, data::Dup);
};

// Information topics.
class InformatFile : public data::RecordFile {
 public:
  InformatFile();

  StringVariable InformationFile{40};
  MemoVariable Info{6000};

  data::Key& KeyInformationFile = key("KeyInformationFile", {InformationFile}, data::Unique | data::Optional);
};

// Help topics.
class HelpFile : public data::RecordFile {
 public:
  HelpFile();

  StringVariable Help{40};
  MemoVariable HelpInfo{6000};

  data::Key& KeyHelp = key("KeyHelp", {Help}, data::Unique | data::Optional);
};

// Web bookmarks; the category is the text in General, the fields after it are spare.
class WebFile : public data::RecordFile {
 public:
  WebFile();

  StringVariable SiteName{30};
  StringVariable URL{80};
  StringVariable General{20};
  StringVariable Search{20};
  StringVariable News{20};
  StringVariable Software{20};
  StringVariable Computers{20};
  StringVariable Travel{20};
  StringVariable Entertainment{20};
  StringVariable Shopping{20};
  StringVariable Hobbies{20};
  StringVariable Sports{20};
  StringVariable Finance{20};
  StringVariable Business{20};
  StringVariable Home{20};
  StringVariable Local{20};
  StringVariable AudioVideo{20};

  data::Key& KeySiteName = key("KEYSITENAME", {SiteName}, data::Dup);
};

// The user's passwords for web sites and programs; the secret fields are
// stored sealed and held in clear in the buffer.
class PasswordFile : public data::RecordFile {
 public:
  PasswordFile();

  StringVariable SoftwareTitle{40};
  StringVariable WebSiteTitle{40};
  StringVariable BankInformation{40};
  StringVariable CardType{40};
  StringVariable CardNumber{40};
  StringVariable ExpDate{8};
  StringVariable PinNumner{20};
  StringVariable UserID{20};
  StringVariable Password{40};
  StringVariable WebbAddress{40};
  StringVariable WebSiteAddress{60};
  MemoVariable Comments{5000};

  data::Key& KeySoftwareTitle = key("KEYSOFTWARETITLE", {SoftwareTitle}, data::Dup);
  data::Key& KeyWebSiteTitle = key("KEYWEBSITETITLE", {WebSiteTitle}, data::Dup);
  data::Key& KeyBankInformation = key("KEYBANKINFORMATION", {BankInformation}, data::Dup);
};

// Configuration: a file without keys.
class ConfigFile : public data::RecordFile {
 public:
  ConfigFile();

  StringVariable CommPort{4};
  ByteVariable DialTime;
};

// Product information: read, never created or written by the program.
class PlfFile : public data::RecordFile {
 public:
  PlfFile();

  StringVariable ProductName{40};
  StringVariable CompanyName{40};
  StringVariable Address{40};
  StringVariable CityStateZip{40};
  StringVariable Phone{20};
  StringVariable Fax{20};
  StringVariable Email{60};
  StringVariable Price{40};
  StringVariable Web{60};
  MemoVariable Need{2000};
  MemoVariable Info{2000};

  data::Key& KeyProduct = key("KEYPRODUCT", {ProductName}, data::Dup | data::Optional);
};

// The tag file: one record per tagged record of a data file.
class TagFile : public data::RecordFile {
 public:
  TagFile();

  LongVariable Usr;                      // user number: always 0
  ShortVariable Tbl;                     // tag set
  LongVariable Ptr;                      // record pointer of the tagged record
  StringVariable Val{10};                // tag value

  data::Key& PtrKey = key("PTRKEY", {Usr, Tbl, Ptr}, data::Primary | data::Optional);
  data::Key& ValKey = key("VALKEY", {Usr, Tbl, Val}, data::Dup | data::Optional);
};

// The order-form file: one web order per line, 50 quoted fields.
class VekformRecord : public TextRecord {
 public:
  VekformRecord();

  StringVariable FirstName{40};
  StringVariable LastName{40};
  StringVariable CompanyName{40};
  StringVariable Address{40};
  StringVariable City{40};
  StringVariable State{40};
  StringVariable ZipCode{40};
  StringVariable Phone{40};
  StringVariable Fax{40};
  StringVariable Country{40};
  StringVariable Email{40};
  StringVariable PaymentType{40};
  StringVariable NameOnCard{40};
  StringVariable CardNumber{40};
  StringVariable CardExp{40};
  StringVariable PaymentMadeTo{40};
  StringVariable NameOnCheck{40};
  StringVariable BankName{40};
  StringVariable BankAddress{40};
  StringVariable BankCity{40};
  StringVariable BankState{40};
  StringVariable BankZipCode{20};
  StringVariable CheckNumber{20};
  StringVariable RoutingNumber{20};
  StringVariable AccountNumber{20};
  StringVariable ProdChosen1{40};
  StringVariable Qty1{40};
  StringVariable UnitPrice1{40};
  StringVariable ExtPrice1{40};
  StringVariable ProdChosen2{40};
  StringVariable Qty2{40};
  StringVariable UnitPrice2{40};
  StringVariable ExtPrice2{40};
  StringVariable ProdChosen3{40};
  StringVariable Qty3{40};
  StringVariable UnitPrice3{40};
  StringVariable ExtPrice3{40};
  StringVariable ProdChosen4{40};
  StringVariable Qty4{40};
  StringVariable UnitPrice4{40};
  StringVariable ExtPrice4{40};
  StringVariable ProdChosen5{40};
  StringVariable Qty5{40};
  StringVariable UnitPrice5{40};
  StringVariable ExtPrice5{40};
  StringVariable Taxable{40};
  StringVariable SalesTax{40};
  StringVariable GrandTotal{40};
  StringVariable Date{40};
  StringVariable Comment{60};
};

// The comma-separated file being imported or exported: one line per record;
// its disk name is the global CsvFileName.
class CsvTextRecord : public TextRecord {
 public:
  CsvTextRecord();

  StringVariable Record{16000};
};

}  // namespace tolve

#include "shell/dictionary/data_files.h"

namespace tolve {

MailFile::MailFile()
    : RecordFile("MAIL", "MAI", Options{.createIfMissing = true, .reuseSpace = true}) {
  field("FIRSTNAME", FirstName);
  field("LASTNAME", LastName);
  field("COMPANYNAME", CompanyName);
  field("ADDRESS", Address);
  field("CITY", City);
  field("STATE", State);
  field("ZIP", Zip);
  field("HOMEPHONE", HomePhone);
  field("WORKPHONE", WorkPhone);
  field("FAX", Fax);
  field("CELLPHONE", CellPhone);
  field("BEEPER", Beeper);
  field("EMAIL", EMail);
  field("CKECKNAME", CkeckName);
  field("PAYTO", PayTo);
  field("BANKNAME", BankName);
  field("BANKADDRESS", BankAddress);
  field("BANKCITYSTATEZIP", BankCityStateZip);
  field("CHECKNUMBER", CheckNumber);
  field("CHECKDATE", CheckDate);
  field("AMOUNT", Amount);
  field("MONTHLYDRAFT", MonthlyDraft);
  field("MONTHLYAMOUNT", MonthlyAmount);
  field("FEDNUMBER1", FedNumber1);
  field("FEDNUMBER2", FedNumber2);
  field("TRANSIT", Transit);
  field("ACCOUNTNUMBER", AccountNumber);
  field("DATE", Date);
  field("CHECKMEMO", CheckMemo);
  field("SPONSORID", SponsorID);
  field("IDNUMBER", IDNumber);
  field("PRINTED", Printed);
  field("ACCESSDATE", AccessDate);
  field("NOTE1", Note1);
  field("PHONE1", Phone1);
  field("PHONE2", Phone2);
  field("PHONE3", Phone3);
  field("PHONE4", Phone4);
  field("PHONE5", Phone5);
  field("EXT1", Ext1);
  field("EXT2", Ext2);
  field("EXT3", Ext3);
  field("EXT4", Ext4);
  field("EXT5", Ext5);
  field("CHECK1", Check1);
  field("CHECK2", Check2);
  field("CHECK3", Check3);
  field("CHECK4", Check4);
  field("CHECK5", Check5);
  field("TAB1", Tab1);
  field("TAB2", Tab2);
  field("TAB3", Tab3);
  field("TAB4", Tab4);
  field("TAB5", Tab5);
  field("FOLLOWUP", FollowUp);
  field("CONTDATE", ContDate);
  field("CONTDAY", ContDay);
  field("EMAIL1", EMail1);
  field("EMAIL2", EMail2);
  field("EMAIL3", EMail3);
  field("EMSERVICE1", EMService1);
  field("EMSERVICE2", EMService2);
  field("EMSERVICE3", EMService3);
  field("FROMWHO", FromWho);
  field("FROMWHAT", FromWhat);
  field("APPOITMENTTYPE", AppoitmentType);
  field("APPOINTMENTDATE", AppointmentDate);
  field("APPOINTMENTTIME", AppointmentTime);
  field("APPOINTMENTSUBJECT", AppointmentSubject);
  field("AM", AM);
  field("PM", PM);
  field("SPONSOR", Sponsor);
  field("LEVEL", Level);
  field("DRAFTDAY", DraftDay);
  field("X1", X1);
  field("X2", X2);
  field("X3", X3);
  field("X4", X4);
  field("X5", X5);
  field("X6", X6);
  field("X7", X7);
  field("X8", X8);
  field("X9", X9, data::Protected);
  field("X10", X10, data::Protected);
  field("WEBSITE", WebSite);
  field("L1", L1);
  field("L2", L2);
  field("L3", L3);
  field("L4", L4);
  field("L5", L5);
  field("L6", L6);
  field("L7", L7);
  field("L8", L8);
  field("L9", L9);
  field("L10", L10);
  memo("Notes3", Notes3);
  memo("ContactNotes", ContactNotes);
  memo("ContactLetter", ContactLetter);
  memo("ContactResults", ContactResults);
  memo("Letter", Letter);
  memo("AppointmentNotes", AppointmentNotes);
  blob("LETTERS", Letters);
}

ChecksFile::ChecksFile()
    : RecordFile("CHECKS", "CHE", Options{.createIfMissing = true, .reuseSpace = true}) {
  field("FIRSTNAME", FirstName);
  field("LASTNAME", LastName);
  field("COMPANYNAME", CompanyName);
  field("CHECKNAME", CheckName);
  field("ADDRESS", Address);
  field("CITY", City);
  field("STATE", State);
  field("ZIP", Zip);
  field("PHONE", Phone);
  field("CKADDRESS", CkAddress);
  field("CKCITYSTATEADDRESS", CkCityStateAddress);
  field("BANKNAME", BankName);
  field("BANKADDRESS", BankAddress);
  field("BANKCITYSTATEZIP", BankCityStateZip);
  field("CHECKDATE", CheckDate);
  field("CHECKNUMBER", CheckNumber);
  field("AMOUNT", Amount);
  field("FEDNUMBER1", FedNumber1);
  field("FEDNUMBER2", FedNumber2);
  field("TRANSIT", Transit);
  field("ACCOUNTNUMBER", AccountNumber);
  field("CHECKMEMO", CheckMemo);
  field("MONTHLYAMOUNT", MonthlyAmount);
  field("PAYTO", PayTo);
  field("CHECKID", CheckID);
  field("DONE", Done);
  field("CKSIGN", CkSign);
  field("ANSIGN", ANSign);
  field("FUNDS", Funds);
  field("X1", X1);
  field("X2", X2);
  field("X3", X3);
  field("X4", X4);
  field("X5", X5);
  field("X6", X6);
  field("X7", X7);
  field("X8", X8);
  field("X9", X9);
  field("X10", X10);
  // The posting list and its total read through indexes of the unposted checks alone.
  keepIndex("UNPOSTED", column(Done) + " <> 'Y'",
            {&KeyFirstName, &KeyLastName, &KeyCompanyName, &KeyCheckID, &KeyState, &KeyCheckNumber});
}

BlankFile::BlankFile()
    : RecordFile("BLANK", "CHE1", Options{.createIfMissing = true, .reuseSpace = true}) {
  field("FIRSTNAME", FirstName);
  field("CHECKID", CheckID);
  field("AMOUNT", Amount);
  field("LASTNAME", LastName);
  field("COMPANYNAME", CompanyName);
  field("CHECKNAME", CheckName);
  field("ADDRESS", Address);
  field("CITY", City);
  field("STATE", State);
  field("ZIP", Zip);
  field("BANKNAME", BankName);
  field("BANKADDRESS", BankAddress);
  field("BANKCITYSTATEZIP", BankCityStateZip);
  field("FEDNUMBER1", FedNumber1);
  field("FEDNUMBER2", FedNumber2);
  field("MONTHLYAMOUNT", MonthlyAmount);
  field("CHECKNUMBER", CheckNumber);
  field("CHECKDATE", CheckDate);
  field("TRANSIT", Transit);
  field("ACCOUNTNUMBER", AccountNumber);
  field("CHECKMEMO", CheckMemo);
  field("DONE", Done);
  field("PAYTO", PayTo);
  field("PHONE", Phone);
  field("CKSIGN", CkSign);
  field("ANSIGN", ANSign);
  field("CKADDRESS", CkAddress);
  field("CKCITYSTATEADDRESS", CkCityStateAddress);
  field("FUNDS", Funds);
  field("X1", X1);
  field("X2", X2);
  field("X3", X3);
  field("X4", X4);
  field("X5", X5);
  field("X6", X6);
  field("X7", X7);
  field("X8", X8);
  field("X9", X9);
  field("X10", X10);
  blob("PHOTOGRAPH", Photograph);
}

PayeeFile::PayeeFile()
    : RecordFile("PAYEE", "PAY", Options{.createIfMissing = true, .reuseSpace = true}) {
  field("PAYTO", PayTo);
  field("ADDRESS", Address);
  field("CITYSTATEZIP", CityStateZip);
  field("X1", X1);
  field("X2", X2);
  field("X3", X3);
  field("X4", X4);
  field("X5", X5);
}

OrdersFile::OrdersFile()
    : RecordFile("ORDERS", "ORD", Options{.createIfMissing = true, .reuseSpace = true}) {
  field("FIRSTNAME", FirstName);
  field("LASTNAME", LastName);
  field("COMPANY", Company);
  field("ADDRESS", Address);
  field("CITY", City);
  field("STATE", State);
  field("ZIP", Zip);
  field("ORDERDATE", OrderDate);
  field("ITEMNO1", ItemNo1);
  field("ITEMNO2", ItemNo2);
  field("ITEMNO3", ItemNo3);
  field("ITEMNO4", ItemNo4);
  field("ITEMNO5", ItemNo5);
  field("ITEMNO6", ItemNo6);
  field("ITEMNO7", ItemNo7);
  field("ITEMNO8", ItemNo8);
  field("ITEMNO9", ItemNo9);
  field("ITEMNO10", ItemNo10);
  field("DISC1", Disc1);
  field("DISC2", Disc2);
  field("DISC3", Disc3);
  field("DISC4", Disc4);
  field("DISC5", Disc5);
  field("DISC6", Disc6);
  field("DISC7", Disc7);
  field("DISC8", Disc8);
  field("DISC9", Disc9);
  field("DISC10", Disc10);
  field("Q1", Q1);
  field("Q2", Q2);
  field("Q3", Q3);
  field("Q4", Q4);
  field("Q5", Q5);
  field("Q6", Q6);
  field("Q7", Q7);
  field("Q8", Q8);
  field("Q9", Q9);
  field("Q10", Q10);
  field("P1", P1);
  field("P2", P2);
  field("P3", P3);
  field("P4", P4);
  field("P5", P5);
  field("P6", P6);
  field("P7", P7);
  field("P8", P8);
  field("P9", P9);
  field("P10", P10);
  field("T1", T1);
  field("T2", T2);
  field("T3", T3);
  field("T4", T4);
  field("T5", T5);
  field("T6", T6);
  field("T7", T7);
  field("T8", T8);
  field("SUBTOTAL", SubTotal);
  field("TOTAL", Total);
  field("TAXABLE", Taxable);
  field("SHIPPINGTYPE", ShippingType);
  field("SPEED", Speed);
  field("TAX", Tax);
  field("SHIPPING", Shipping);
  field("INVOICENUMBER", InvoiceNumber);
  field("PRINTED", Printed);
  field("CARDNUMBER", CardNumber, data::Protected);
  field("PAYMENTTYPE", PaymentType);
  field("PAID", Paid);
  field("BALANCE", Balance);
  field("X3", X3);
  field("X4", X4);
  field("X5", X5);
  field("X6", X6);
  field("X7", X7);
  field("X8", X8);
  field("X9", X9);
  field("X10", X10);
  memo("Memo", Memo);
  // The invoice list's unprinted tab reads through an index of the unprinted orders alone.
  keepIndex("UNPRINTED", column(Printed) + " = ''", {&KeyFirstName});
}

InventorFile::InventorFile()
    : RecordFile("INVENTOR", "INV", Options{.createIfMissing = true, .reuseSpace = true}) {
  field("ITEM", Item);
  field("DISC", Disc);
  field("PRICE", Price);
  field("X1", X1);
  field("X2", X2);
  field("X3", X3);
  field("X4", X4);
  field("X5", X5);
}

CompanyFile::CompanyFile()
    : RecordFile("COMPANY", "COM", Options{.createIfMissing = true, .reuseSpace = true}) {
  field("COMPANYNAME", CompanyName);
  field("ADDRESS", Address);
  field("CITYSTATEZIP", CityStateZip);
  field("PHONE", Phone);
  field("FAX", Fax);
  field("SALESTAX", SalesTax);
  field("X1", X1);
  field("X2", X2);
  field("X3", X3);
  field("X4", X4);
  field("X5", X5);
}

CardsFile::CardsFile()
    : RecordFile("CARDS", "CAR", Options{.createIfMissing = true, .reuseSpace = false}) {
  field("BUSINESSNAME", BusinessName);
  field("BLANK", Blank);
  field("NAME", Name);
  field("TITLE", Title);
  field("ADDRESS", Address);
  field("CITYSTATEZIP", CityStateZip);
  field("PHONE", Phone);
  field("FAX", Fax);
  field("EMAIL", Email);
  field("WEBSITE", WebSite);
  blob("PHOTOGRAPH", Photograph);
}

DynalblsFile::DynalblsFile()
    : RecordFile("DYNALBLS", "DYN", Options{.createIfMissing = true, .reuseSpace = false}) {
  field("LABELNAME", LabelName);
  field("LABELTYPE", LabelType);
  field("PAPERNAME", PaperName);
  field("PAPERWIDTH", PaperWidth);
  field("PAPERHEIGHT", PaperHeight);
  field("LABELWIDTH", LabelWidth);
  field("LABELHEIGHT", LabelHeight);
  field("TOPMARGIN", TopMargin);
  field("LEFTMARGIN", LeftMargin);
  field("PRINTERNAME", PrinterName);
  field("XPRINTADJ", XPrintAdj);
  field("YPRINTADJ", YPrintAdj);
}

ZipFile::ZipFile()
    : RecordFile("ZIP", "ZIP", Options{.createIfMissing = true, .reuseSpace = false}) {
  field("CITY", City);
  field("STATE", State);
  field("ZIP", Zip);
  field("POPULATION", Population);
}

AreacodeFile::AreacodeFile()
    : RecordFile("AREACODE", "ARE", Options{.createIfMissing = true, .reuseSpace = false}) {
  field("AREACODE", AreaCode);
  field("STATE", State);
  field("CITY", City);
  field("TIMEZONE", TimeZone);
}

InformatFile::InformatFile()
    : RecordFile("INFORMAT", "INF", Options{.createIfMissing = true, .reuseSpace = true}) {
  field("INFORMATIONFILE", InformationFile);
  memo("Info", Info);
}

HelpFile::HelpFile()
    : RecordFile("HELP", "HEL", Options{.createIfMissing = true, .reuseSpace = true}) {
  field("HELP", Help);
  memo("HelpInfo", HelpInfo);
}

WebFile::WebFile()
    : RecordFile("WEB", "WEB", Options{.createIfMissing = true, .reuseSpace = false}) {
  field("SITENAME", SiteName);
  field("URL", URL);
  field("GENERAL", General);
  field("SEARCH", Search);
  field("NEWS", News);
  field("SOFTWARE", Software);
  field("COMPUTERS", Computers);
  field("TRAVEL", Travel);
  field("ENTERTAINMENT", Entertainment);
  field("SHOPPING", Shopping);
  field("HOBBIES", Hobbies);
  field("SPORTS", Sports);
  field("FINANCE", Finance);
  field("BUSINESS", Business);
  field("HOME", Home);
  field("LOCAL", Local);
  field("AUDIOVIDEO", AudioVideo);
}

PasswordFile::PasswordFile()
    : RecordFile("PASSWORD", "PAS", Options{.createIfMissing = true, .reuseSpace = false}) {
  field("SOFTWARETITLE", SoftwareTitle);
  field("WEBSITETITLE", WebSiteTitle);
  field("BANKINFORMATION", BankInformation);
  field("CARDTYPE", CardType);
  field("CARDNUMBER", CardNumber, data::Protected);
  field("EXPDATE", ExpDate, data::Protected);
  field("PINNUMNER", PinNumner, data::Protected);
  field("USERID", UserID);
  field("PASSWORD", Password, data::Protected);
  field("WEBBADDRESS", WebbAddress);
  field("WEBSITEADDRESS", WebSiteAddress);
  memo("Comments", Comments);
}

ConfigFile::ConfigFile()
    : RecordFile("CONFIG", "CON", Options{.createIfMissing = true, .reuseSpace = true}) {
  field("COMMPORT", CommPort);
  field("DIALTIME", DialTime);
}

PlfFile::PlfFile()
    : RecordFile("PLF", "PLF", Options{.createIfMissing = false, .reuseSpace = false}) {
  field("PRODUCTNAME", ProductName);
  field("COMPANYNAME", CompanyName);
  field("ADDRESS", Address);
  field("CITYSTATEZIP", CityStateZip);
  field("PHONE", Phone);
  field("FAX", Fax);
  field("EMAIL", Email);
  field("PRICE", Price);
  field("WEB", Web);
  memo("Need", Need);
  memo("Info", Info);
}

TagFile::TagFile()
    : RecordFile("TagFile_", "TF_", Options{.createIfMissing = true, .reuseSpace = true}, "TagFile_.TPS") {
  field("USR", Usr);
  field("TBL", Tbl);
  field("PTR", Ptr);
  field("VAL", Val);
}

VekformRecord::VekformRecord() : TextRecord("VEKFORM", "VEK", "VEKFORM") {
  field("FIRSTNAME", FirstName);
  field("LASTNAME", LastName);
  field("COMPANYNAME", CompanyName);
  field("ADDRESS", Address);
  field("CITY", City);
  field("STATE", State);
  field("ZIPCODE", ZipCode);
  field("PHONE", Phone);
  field("FAX", Fax);
  field("COUNTRY", Country);
  field("EMAIL", Email);
  field("PAYMENTTYPE", PaymentType);
  field("NAMEONCARD", NameOnCard);
  field("CARDNUMBER", CardNumber);
  field("CARDEXP", CardExp);
  field("PAYMENTMADETO", PaymentMadeTo);
  field("NAMEONCHECK", NameOnCheck);
  field("BANKNAME", BankName);
  field("BANKADDRESS", BankAddress);
  field("BANKCITY", BankCity);
  field("BANKSTATE", BankState);
  field("BANKZIPCODE", BankZipCode);
  field("CHECKNUMBER", CheckNumber);
  field("ROUTINGNUMBER", RoutingNumber);
  field("ACCOUNTNUMBER", AccountNumber);
  field("PRODCHOSEN1", ProdChosen1);
  field("QTY1", Qty1);
  field("UNITPRICE1", UnitPrice1);
  field("EXTPRICE1", ExtPrice1);
  field("PRODCHOSEN2", ProdChosen2);
  field("QTY2", Qty2);
  field("UNITPRICE2", UnitPrice2);
  field("EXTPRICE2", ExtPrice2);
  field("PRODCHOSEN3", ProdChosen3);
  field("QTY3", Qty3);
  field("UNITPRICE3", UnitPrice3);
  field("EXTPRICE3", ExtPrice3);
  field("PRODCHOSEN4", ProdChosen4);
  field("QTY4", Qty4);
  field("UNITPRICE4", UnitPrice4);
  field("EXTPRICE4", ExtPrice4);
  field("PRODCHOSEN5", ProdChosen5);
  field("QTY5", Qty5);
  field("UNITPRICE5", UnitPrice5);
  field("EXTPRICE5", ExtPrice5);
  field("TAXABLE", Taxable);
  field("SALESTAX", SalesTax);
  field("GRANDTOTAL", GrandTotal);
  field("DATE", Date);
  field("COMMENT", Comment);
}

CsvTextRecord::CsvTextRecord() : TextRecord("CsvTextFile", "M:", "") {
  field("RECORD", Record);
}

}  // namespace tolve

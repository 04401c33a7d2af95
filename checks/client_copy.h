#pragma once
// The client of the names list (the MAIL buffer) copied into a check-shaped
// record, CHECKS or BLANK: the payer, the bank and MICR numbers, the amounts,
// today's date, pay-to and phone, each text cut at the check's own width. The
// account holder's name on the check is the client's check name, else the
// client's name ("Nina Smith"), else the client's company: a check always
// names whose account it is drawn on when the client has a name at all.
//
//   CopyClientInto(BLANK);   // after SelectClient chose a client
#include <string>

#include "platform/values/date.h"
#include "platform/values/text.h"
#include "shell/dictionary/dictionary.h"

namespace tolve {

// The account holder's name the client's checks carry.
inline std::string HolderNameOfClient() {
  const MailFile& m = MAIL;
  if (!text::isBlank(m.CkeckName.value())) return m.CkeckName.value();
  const std::string name(text::trim(std::string(text::trimRight(m.FirstName.value())) + " " +
                                    std::string(text::trimRight(m.LastName.value()))));
  return name.empty() ? std::string(text::trimRight(m.CompanyName.value())) : name;
}

template <class Check>
void CopyClientInto(Check& c) {
  const MailFile& m = MAIL;
  c.FirstName = m.FirstName.value();
  c.LastName = m.LastName.value();
  c.CheckName = HolderNameOfClient();
  c.BankName = m.BankName.value();
  c.Address = m.Address.value();
  c.City = m.City.value();
  c.State = m.State.value();
  c.Zip = m.Zip.value();
  c.BankAddress = m.BankAddress.value();
  c.BankCityStateZip = m.BankCityStateZip.value();
  c.FedNumber1 = m.FedNumber1.value();
  c.FedNumber2 = m.FedNumber2.value();
  c.Transit = m.Transit.value();
  c.AccountNumber = m.AccountNumber.value();
  c.CheckNumber = m.CheckNumber.value();
  c.CheckMemo = m.CheckMemo.value();
  c.MonthlyAmount.setNumber(m.MonthlyAmount.value());
  c.CompanyName = m.CompanyName.value();
  c.CheckDate = date::today();
  c.Amount.setNumber(m.Amount.value());
  c.PayTo = m.PayTo.value();
  c.Phone = m.HomePhone.value();
}

}  // namespace tolve

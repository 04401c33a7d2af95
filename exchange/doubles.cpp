/*
 * Finds records that an import would add a second time and words the question put to the user.
 * Each question pairs functions that read the current MAIL or CHECKS buffer with the phrases for
 * its messages. ExistingRecords walks a stored file and gathers an identity text for each record
 * that counts. AskAboutDoubles turns the user's button into an answer, and DoublesLeftOut words
 * the report of what was skipped.
 */
#include "exchange/doubles.h"

#include "platform/ui/runtime.h"
#include "platform/values/text.h"
#include "shell/bank/check_number.h"
#include "shell/dictionary/dictionary.h"

namespace tolve {

namespace {

// Case and outer blanks do not matter. The bar after each field keeps the parts apart, even empty
// ones: " Ann ", "Lee", "" and "12345" give "ANN|LEE||12345|", while "AB", "C" and "A", "BC" stay
// different.
std::string joined(std::initializer_list<const StringVariable*> fields) {
  std::string id;
  for (const StringVariable* f : fields) id += text::upper(text::trim(f->value())) + "|";
  return id;
}

// The outer trim removes the joining space when either name is blank.
std::string fullName(const StringVariable& first, const StringVariable& last) {
  return std::string(text::trim(std::string(text::trim(first.value())) + " " + std::string(text::trim(last.value()))));
}

std::string nameIdentity() { return joined({&MAIL.FirstName, &MAIL.LastName, &MAIL.CompanyName, &MAIL.Zip}); }
std::string nameShown() { return fullName(MAIL.FirstName, MAIL.LastName); }

// The amount goes in as its whole number of units, so no display format can make equal amounts
// differ.
std::string checkIdentity() {
  return joined({&CHECKS.FirstName, &CHECKS.LastName, &CHECKS.Transit, &CHECKS.AccountNumber}) +
         std::to_string(CHECKS.Amount.value().units());
}
std::string checkShown() { return fullName(CHECKS.FirstName, CHECKS.LastName); }
// Anything but a Y, a blank included, counts as not printed.
bool unprinted() { return text::upper(text::trim(CHECKS.Done.value())) != "Y"; }

// A check number on its account, as a bank's sorter reads it.
std::string numberIdentity() {
  return CheckOnAccountKey(CHECKS.CheckNumber.value(), CHECKS.Transit.value(), CHECKS.AccountNumber.value());
}
// A monthly draft keeps the number it was entered with until it is drawn.
bool numbered() { return !CHECKS.isDraft() && !numberIdentity().empty(); }

}  // namespace

// The null third entry means that no stored name is passed over.
const DoublesQuestion kNameDoubles{nameIdentity,
                                   nameShown,
                                   nullptr,
                                   "names",
                                   "name",
                                   "already in the names list",
                                   "with the same first name, last name, company and zip",
                                   "adding them again would list them twice",
                                   "Names Already in the List",
                                   false};
// Printed checks are passed over, so a repeat payment of the same amount to the same account is
// not held to be a double of one already printed.
const DoublesQuestion kCheckDoubles{checkIdentity,
                                    checkShown,
                                    unprinted,
                                    "checks",
                                    "check",
                                    "already in the checks and not yet printed",
                                    "with the same name, amount and account",
                                    "adding them again would draw the money twice",
                                    "Checks Already Imported",
                                    false};

// Drafts and checks whose number gives an empty key are passed over; otherwise all those without a
// usable key would match one another.
const DoublesQuestion kCheckNumberDoubles{numberIdentity,
                                          checkShown,
                                          numbered,
                                          "checks",
                                          "check",
                                          "already in the checks or earlier in the file",
                                          "with the same check number on the same transit and account number",
                                          "a bank takes each check number of an account once",
                                          "Check Numbers Already Used",
                                          true};

// The identity functions read the global buffer and not this argument, so the file must be the one
// the question is about. The walk overwrites that buffer, so build this before filling in a record
// to add.
ExistingRecords::ExistingRecords(data::RecordFile& file, const DoublesQuestion& q) : identity_(q.identity) {
  file.setRecordOrder();
  while (file.next() == 0)
    if (!q.counts || q.counts()) known_.insert(identity_());
  // Empties the buffer, so the last record read is not left behind in it.
  file.clear();
}

// A count of 3 for checks begins "3 of the checks in", then the source, then "are"; a count of 1
// begins "One of the checks in" and takes "is".
DoublesAnswer AskAboutDoubles(const DoublesQuestion& q, size_t count, std::string_view source) {
  const std::string many = count == 1
                               ? "One of the " + std::string(q.kind) + " in " + std::string(source) + " is"
                               : std::to_string(count) + " of the " + q.kind + " in " + std::string(source) + " are";
  switch (ui::ShowMessage(many + " " + q.whereIn + ", " + q.sameWhat + ": " + q.harm +
                              ".|Yes adds them all the same, No adds only the others.",
                          q.caption, ui::IconExclamation, ui::ButtonYes | ui::ButtonNo | ui::ButtonCancel,
                          ui::ButtonNo)) {
    case ui::ButtonYes:
      return DoublesAnswer::AddAll;
    case ui::ButtonNo:
      return DoublesAnswer::AddOthers;
    // Cancel, or any result other than Yes and No, adds nothing.
    default:
      return DoublesAnswer::AddNone;
  }
}

// Two names give "2 names already in the names list were not added, as you chose:", the colon
// leading into whatever the caller puts after it.
std::string DoublesLeftOut(const DoublesQuestion& q, size_t count) {
  return (count == 1 ? "One " + std::string(q.one) + " " + q.whereIn + " was"
                     : std::to_string(count) + " " + q.kind + " " + q.whereIn + " were") +
         " not added, as you chose:";
}

}  // namespace tolve

// ImportVEKFormChecks, ImportVEKFormOrders and ImportVEKFormNames: processes
// that copy every record of the order-form file (the checks run: every one
// with an account number) into a new check, order or name, each by its own
// table of copies. The record added starts cleared (memos and the letters
// blob too) and takes only what its table copies; nothing is derived from it.
//
// The checks run first looks for the cart's checks that are already in the
// file and not yet printed, with the same name, amount and account (the cart
// imported twice), the names run for the names already in the list: it says
// how many and asks whether to add them again, add only the others, or
// cancel; those not added at the user's word are listed apart from the
// lines left out for a fault.
//
// A run adds in one transaction. A record whose value does not fit its field
// (a quantity over 255, a date that is no date) or that cannot be added is
// left out and the run goes on; at the end one message says how many records
// were added, to which file and from where, and lists the lines left out with
// their reasons. Cancel, or an order-form file that cannot be read to
// its end, adds nothing. The message never quotes a card number: those go only
// into the sealed fields.
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/doubles.h"
#include "exchange/exchange.h"
#include "exchange/export.h"
#include "exchange/field_values.h"
#include "exchange/import.h"
#include "platform/data/error.h"
#include "platform/ui/runtime.h"
#include "platform/values/date.h"
#include "platform/values/picture.h"
#include "platform/values/text.h"
#include "shell/dictionary/dictionary.h"
#include "shell/process/process.h"

namespace tolve {

namespace {

// How a copy converts the order-form text: by the target's type (a text cut
// to its width, a number read from the start of the text), or as a day.
enum class Conversion { ByType, Day };

struct Copy {
  const char* target;
  const char* source;
  Conversion conversion = Conversion::ByType;
};

constexpr Copy kCheckCopies[] = {
    {"CHE:FirstName", "VEK:FirstName"},
    {"CHE:LastName", "VEK:LastName"},
    {"CHE:CheckName", "VEK:NameOnCheck"},
    {"CHE:Address", "VEK:Address"},
    {"CHE:City", "VEK:City"},
    {"CHE:State", "VEK:State"},
    {"CHE:Zip", "VEK:ZipCode"},
    {"CHE:Phone", "VEK:Phone"},
    {"CHE:BankName", "VEK:BankName"},
    {"CHE:BankAddress", "VEK:BankAddress"},
    {"CHE:BankCityStateZip", "VEK:BankCity"},
    {"CHE:CheckNumber", "VEK:CheckNumber"},
    {"CHE:Amount", "VEK:GrandTotal"},
    {"CHE:Transit", "VEK:RoutingNumber"},
    {"CHE:AccountNumber", "VEK:AccountNumber"},
    {"CHE:MonthlyAmount", "VEK:GrandTotal"},
    {"CHE:PayTo", "VEK:PaymentMadeTo"},
};

constexpr Copy kOrderCopies[] = {
    {"ORD:FirstName", "VEK:FirstName"},
    {"ORD:LastName", "VEK:LastName"},
    {"ORD:Company", "VEK:CompanyName"},
    {"ORD:Address", "VEK:Address"},
    {"ORD:City", "VEK:City"},
    {"ORD:State", "VEK:State"},
    {"ORD:Zip", "VEK:ZipCode"},
    {"ORD:Disc1", "VEK:ProdChosen1"},
    {"ORD:Q1", "VEK:Qty1"},
    {"ORD:P1", "VEK:UnitPrice1"},
    {"ORD:T1", "VEK:ExtPrice1"},
    {"ORD:Disc2", "VEK:ProdChosen2"},
    {"ORD:Q2", "VEK:Qty2"},
    {"ORD:P2", "VEK:UnitPrice2"},
    {"ORD:T2", "VEK:ExtPrice2"},
    {"ORD:Disc3", "VEK:ProdChosen3"},
    {"ORD:Q3", "VEK:Qty3"},
    {"ORD:P3", "VEK:UnitPrice3"},
    {"ORD:T3", "VEK:ExtPrice3"},
    {"ORD:Disc4", "VEK:ProdChosen4"},
    {"ORD:Q4", "VEK:Qty4"},
    {"ORD:P4", "VEK:UnitPrice4"},
    {"ORD:T4", "VEK:ExtPrice4"},
    {"ORD:Disc5", "VEK:ProdChosen5"},
    {"ORD:Q5", "VEK:Qty5"},
    {"ORD:P5", "VEK:UnitPrice5"},
    {"ORD:T5", "VEK:ExtPrice5"},
    {"ORD:Total", "VEK:GrandTotal"},
    {"ORD:Taxable", "VEK:Taxable"},
    {"ORD:Tax", "VEK:SalesTax"},
    {"ORD:CardNumber", "VEK:CardNumber"},
    {"ORD:PaymentType", "VEK:PaymentType"},
    {"ORD:Paid", "VEK:GrandTotal"},
};

constexpr Copy kNameCopies[] = {
    {"MAI:FirstName", "VEK:FirstName"},
    {"MAI:LastName", "VEK:LastName"},
    {"MAI:CompanyName", "VEK:CompanyName"},
    {"MAI:Address", "VEK:Address"},
    {"MAI:City", "VEK:City"},
    {"MAI:State", "VEK:State"},
    {"MAI:Zip", "VEK:ZipCode"},
    {"MAI:HomePhone", "VEK:Phone"},
    {"MAI:Fax", "VEK:Fax"},
    {"MAI:EMail", "VEK:Email"},
    {"MAI:PayTo", "VEK:PaymentMadeTo"},
    {"MAI:BankName", "VEK:BankName"},
    {"MAI:BankAddress", "VEK:BankAddress"},
    {"MAI:BankCityStateZip", "VEK:BankCity"},
    {"MAI:CheckNumber", "VEK:CheckNumber"},
    {"MAI:Transit", "VEK:RoutingNumber"},
    {"MAI:AccountNumber", "VEK:AccountNumber"},
    {"MAI:Date", "VEK:Date", Conversion::Day},
    {"MAI:X9", "VEK:CardExp"},
    {"MAI:X10", "VEK:CardNumber"},
};

// What sets one run apart from the others.
struct OrderFormImport {
  const char* name;
  std::span<const Copy> copies;
  const char* fileShown;    // the file added to, as the user knows it ("the checks")
  bool onlyWithAccount;     // the records whose account number is filled in
  const char* text;         // the progress window's own line
  int64_t constantDivisor;  // of the percentage; 0: the file's size in bytes
  const char* failedAddCaption;
  const DoublesQuestion* doubles = nullptr;  // the records already in the file asked about (none: not asked)
};

constexpr OrderFormImport kChecks{
    "ImportVEKFormChecks",   kCheckCopies,  "the checks", true, "Records Are Being Imported", 500,
    "Cannot ADD to Checks!", &kCheckDoubles};
constexpr OrderFormImport kOrders{"ImportVEKFormOrders",  kOrderCopies, "the invoices", false, "", 0,
                                  "Cannot ADD to ORDERS!"};
constexpr OrderFormImport kNames{"ImportVEKFormNames",  kNameCopies,  "the names list", false, "", 0,
                                 "Cannot ADD to MAIL!", &kNameDoubles};

// The order-form bytes read in one timer tick.
constexpr int64_t kBytesPerTick = 1000;

class OrderFormImportRun : public Process {
 public:
  OrderFormImportRun(const OrderFormImport& settings, data::RecordFile& target)
      : Process(settings.name, VEKFORM), settings_(settings), target_(target) {
    usesFile(target);
    setText(settings.text);
    if (settings.constantDivisor)
      setMeasure(Measure::Bytes, Total::Constant, kBytesPerTick, settings.constantDivisor);
    else
      setMeasure(Measure::Bytes, Total::FileBytes, kBytesPerTick);
    setWrittenFile(target);
    setWholeRunTransaction();
    for (const Copy& c : settings.copies) {
      data::Field* to = target.findField(c.target);
      data::Field* from = VEKFORM.findField(c.source);
      if (!to || !from) throw std::logic_error(std::string(settings.name) + ": no field " + (to ? c.source : c.target));
      copies_.push_back({to->variable, from->variable, c.target, c.conversion});
    }
  }

 protected:
  void PrepareProcedure() override {
    ownResponse = Response::Cancelled;
    if (settings_.doubles) askAboutDoubles();
  }

  int FilterRecord() override {
    const int status = Process::FilterRecord();
    if (status == TakeRecord && settings_.onlyWithAccount && text::isBlank(VEKFORM.AccountNumber.text()))
      return SkipRecord;
    if (status == TakeRecord && doubles_.count(VEKFORM.recordPointer())) {
      doublesLeftOut_.push_back(lineShown());
      return SkipRecord;
    }
    return status;
  }

  int ProcessRecord() override {
    if (const std::string why = copyLine(); !why.empty()) return leaveOut(why);
    if (target_.add() != 0)
      return leaveOut("Error #" + std::to_string(data::errorCode()) + " - " +
                      std::string(text::trimRight(data::errorText())));
    ++added_;
    return 0;
  }
  void CancelPressed() override {
    cancelled_ = true;
    Process::CancelPressed();
  }
  void NothingToWalk() override {
    nothing_ = true;
    Process::NothingToWalk();
  }

  // How many records were added, into which file and from where; then the
  // lines left out, once the run has ended with its records kept.
  void CloseDownProcedure() override {
    if (cancelled_) {
      ui::ShowMessage("The import was cancelled: nothing was added to " + std::string(settings_.fileShown) + ".",
                      "Import Cancelled", ui::IconInformation);
      return;
    }
    if (readFailed() || (ownResponse != Response::Completed && !nothing_)) return;
    const std::string told = RecordsCounted(added_, "added to " + std::string(settings_.fileShown) +
                                                        " from the order-form file " + VEKFORM.path()) +
                             ".";
    const std::string notAdded =
        doublesLeftOut_.empty()
            ? std::string()
            : ListedLines("|" + DoublesLeftOut(*settings_.doubles, doublesLeftOut_.size()), doublesLeftOut_);
    if (leftOut_.empty()) {
      ui::ShowMessage(told + notAdded, "Import Finished", ui::IconInformation);
      return;
    }
    ui::ShowMessage(
        ListedLines(told + (leftOut_.size() == 1 ? std::string("|One line was left out:")
                                                 : "|" + std::to_string(leftOut_.size()) + " lines were left out:"),
                    leftOut_) +
            notAdded,
        settings_.failedAddCaption, ui::IconStop);
  }

 private:
  struct Stored {
    Variable* target;
    const Variable* source;
    const char* label;
    Conversion conversion;
  };

  // The order-form line copied into the cleared record; why not ("" when it was).
  std::string copyLine() {
    target_.clear();
    for (const Stored& c : copies_) {
      std::string why = BankNumberTooLong(target_, *c.target, c.source->text(), c.label);
      if (why.empty()) why = store(c);
      if (!why.empty()) return why;
    }
    return RoutingNumberRefusal(target_);
  }

  // The cart's records already in the file (the checks not yet printed): how
  // many, and whether to add them all the same, only the others or none.
  void askAboutDoubles() {
    const ExistingRecords known(target_, *settings_.doubles);
    VEKFORM.setRecordOrder();
    while (!known.empty() && VEKFORM.next() == 0) {
      if (settings_.onlyWithAccount && text::isBlank(VEKFORM.AccountNumber.text())) continue;
      if (copyLine().empty() && known.holds()) doubles_.insert(VEKFORM.recordPointer());
    }
    target_.clear();
    if (doubles_.empty()) return;
    if (!SettleDoubles(*settings_.doubles, doubles_, "the order-form file")) {
      cancelled_ = true;
      ExitProcedure();
    }
  }

  // Why the value could not be stored ("" when it was).
  static std::string store(const Stored& c) {
    const std::string source = c.source->text();
    const std::string_view given = text::trimRight(source);
    // A date written as month/day/year is that day; anything else is read as
    // a day number.
    if (c.conversion == Conversion::Day && given.find('/') != std::string_view::npos) {
      const std::optional<int32_t> day = picture::deformatDate(text::trim(given), "@D2");
      if (!day) return std::string(text::trim(given).substr(0, 40)) + " is not a date (" + c.label + ")";
      c.target->setNumber(Decimal(*day));
      return {};
    }
    // The cart's amounts may carry a dollar sign and grouping commas: a
    // check or order of 0 for "$125.50" would be plainly wrong.
    if (c.target->type() == ValueType::Decimal) return StoreColumnText(*c.target, PlainAmount(given), c.label);
    return StoreColumnText(*c.target, given, c.label);
  }
  // The record by the file line it begins on and its customer's name.
  static std::string lineShown() {
    std::string name =
        std::string(text::trim(VEKFORM.FirstName.text())) + " " + std::string(text::trim(VEKFORM.LastName.text()));
    name = std::string(text::trim(name));
    const int64_t line = VEKFORM.lineNumber(VEKFORM.recordPointer());
    return "Line " + std::to_string(line) + (name.empty() ? "" : " (" + name + ")");
  }
  // The record left out, with the reason.
  int leaveOut(const std::string& why) {
    leftOut_.push_back(lineShown() + ": " + why);
    return 0;
  }

  const OrderFormImport& settings_;
  data::RecordFile& target_;
  std::vector<Stored> copies_;
  std::vector<std::string> leftOut_;
  std::set<int64_t> doubles_;  // the records already in the file, not to be added
  std::vector<std::string> doublesLeftOut_;
  int64_t added_ = 0;
  bool cancelled_ = false;
  bool nothing_ = false;  // the file held no record to copy
};

template <const OrderFormImport& settings>
void registerImport(ui::Registry& registry, data::RecordFile& (*target)()) {
  registry.registerProcedure(settings.name, [target] {
    OrderFormImportRun run(settings, target());
    run.run();
  });
}

}  // namespace

void RegisterOrderFormImports(ui::Registry& registry) {
  registerImport<kChecks>(registry, []() -> data::RecordFile& { return CHECKS; });
  registerImport<kOrders>(registry, []() -> data::RecordFile& { return ORDERS; });
  registerImport<kNames>(registry, []() -> data::RecordFile& { return MAIL; });
}

}  // namespace tolve

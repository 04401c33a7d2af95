#pragma once
// The program's globals: the call protocol between procedures (a request left
// by the caller, a response left by the called procedure) and the values one
// procedure chooses and others print or copy. They live in memory for one run;
// start-up blanks every text and zeroes every number.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/values/variable.h"

namespace tolve {

// ProcedureRequest values.
constexpr int32_t RequestInsert = 1;
constexpr int32_t RequestChange = 2;
constexpr int32_t RequestDelete = 3;
constexpr int32_t RequestSelect = 4;
constexpr int32_t RequestSearch = 8;

// ProcedureResponse values; a search form that tagged or untagged n records
// leaves -n instead.
constexpr int32_t ResponseCompleted = 1;
constexpr int32_t ResponseCancelled = 2;
constexpr int32_t ResponseEditFound = 11;

// One use counter per data file: the number of open procedures using it.
class FileUseCounts {
 public:
  static constexpr std::array<std::string_view, 19> kLabels = {
      "TagFile_", "PASSWORD", "VEKFORM", "DYNALBLS", "HELP",     "INFORMAT", "ZIP",
      "CARDS",    "AREACODE", "PLF",     "CONFIG",   "ORDERS",   "COMPANY",  "INVENTOR",
      "PAYEE",    "BLANK",    "CHECKS",  "WEB",      "MAIL"};

  // By file label, without regard to case. Throws std::out_of_range for a label
  // that has no counter (CsvTextFile, a misspelling), so no count goes astray.
  LongVariable& operator[](std::string_view label);
  const LongVariable& operator[](std::string_view label) const;
  bool has(std::string_view label) const;
  void clear();

 private:
  std::array<LongVariable, kLabels.size()> counts_;
};

struct Globals {
  Globals() = default;
  Globals(const Globals&) = delete;
  Globals& operator=(const Globals&) = delete;

  // Call protocol.
  LongVariable ProcedureRequest;
  LongVariable ProcedureResponse;
  LongVariable NavigationRequest;

  // The company chosen in the company select browses: the sender of invoices and labels.
  StringVariable ReturnCompanyName{30};
  StringVariable ReturnAddress{30};
  StringVariable ReturnCityStateZip{30};
  StringVariable ReturnPhone{20};  // plain digits
  StringVariable ReturnFax{20};    // plain digits
  DecimalVariable SalesTaxRate{7, 5};

  // The sponsor chosen for a new distributor.
  StringVariable SponsorLevel{20};
  StringVariable SponsorIDNumber{20};
  StringVariable SponsorName{20};

  StringVariable LastCheckNumber{10};  // digits
  StringVariable ImageFileName{40};
  // The payee printed after "Order Of"; read from the settings at start-up.
  StringVariable BusinessName{40};
  StringVariable& CheckPayeeName = BusinessName;  // the same global under its check-printing name
  DecimalVariable CheckID{7, 0};

  // Comma-separated files.
  StringVariable CsvFileName{80};
  StringVariable CsvFieldBuffer{4000};

  FileUseCounts FileUseCount;

  // Every text blank, every number and counter 0.
  void clear();
};

// The one globals object of the program.
Globals& globals();

// Start-up: blanks every text and zeroes every number.
void ClearGlobals();

// Reads BusinessName from tolve.INI, section "Settings", key "BusinessName"
// (blank when it is not set).
void LoadBusinessName();

}  // namespace tolve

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

// What a caller asks of the procedure it calls (ProcedureRequest).
enum class Request : int32_t {
  None = 0,
  Insert = 1,
  Change = 2,
  Delete = 3,
  Select = 4,
  Search = 8,
};

// How a called procedure ended (ProcedureResponse). A search form that tagged
// or untagged n records leaves TaggedResponse(n) instead.
enum class Response : int32_t {
  None = 0,
  Completed = 1,
  Cancelled = 2,
  EditFound = 11,
};

//   globals().ProcedureResponse = TaggedResponse(3);
//   TaggedCount(globals().ProcedureResponse.value());   // 3
constexpr Response TaggedResponse(int64_t records) { return static_cast<Response>(-records); }
constexpr int64_t TaggedCount(Response r) { return static_cast<int32_t>(r) < 0 ? -static_cast<int64_t>(r) : 0; }

// A global that holds one code of an enum; start-up leaves it at the code 0.
template <class Code>
class CodeGlobal {
 public:
  Code value() const { return value_; }
  CodeGlobal& operator=(Code code) {
    value_ = code;
    return *this;
  }
  friend bool operator==(const CodeGlobal& g, Code code) { return g.value_ == code; }
  void clear() { value_ = Code{}; }

 private:
  Code value_{};
};

// One use counter per data file: the number of open procedures using it.
class FileUseCounts {
 public:
  static constexpr std::array<std::string_view, 19> kLabels = {
      "TagFile_", "PASSWORD", "VEKFORM", "DYNALBLS", "HELP",  "INFORMAT", "ZIP",    "CARDS", "AREACODE", "PLF",
      "CONFIG",   "ORDERS",   "COMPANY", "INVENTOR", "PAYEE", "BLANK",    "CHECKS", "WEB",   "MAIL"};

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
  CodeGlobal<Request> ProcedureRequest;
  CodeGlobal<Response> ProcedureResponse;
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

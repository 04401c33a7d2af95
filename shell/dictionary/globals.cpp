/*
 * Keeps the run's shared values in one object built on first use, and finds a file's use counter
 * by its label's position in the label table. Clearing works in place, so references to the
 * globals stay valid. Start-up must clear before loading the business name, since clearing blanks
 * that too.
 */
#include "shell/dictionary/globals.h"

#include <stdexcept>
#include <string>

#include "platform/values/ini.h"
#include "platform/values/text.h"

namespace tolve {
namespace {

// An unknown label gives the table's size, one past the last index, which the callers test for.
size_t indexOf(std::string_view label) {
  for (size_t i = 0; i < FileUseCounts::kLabels.size(); ++i) {
    const std::string_view known = FileUseCounts::kLabels[i];
    if (label.size() == known.size() && text::compareNoCase(label, known) == 0) return i;
  }
  return FileUseCounts::kLabels.size();
}

}  // namespace

LongVariable& FileUseCounts::operator[](std::string_view label) {
  const size_t i = indexOf(label);
  if (i == counts_.size()) throw std::out_of_range("no use count for file " + std::string(label));
  return counts_[i];
}

const LongVariable& FileUseCounts::operator[](std::string_view label) const {
  return const_cast<FileUseCounts&>(*this)[label];
}

bool FileUseCounts::has(std::string_view label) const { return indexOf(label) < counts_.size(); }

void FileUseCounts::clear() {
  for (LongVariable& c : counts_) c.clear();
}

void Globals::clear() {
  ProcedureRequest.clear();
  ProcedureResponse.clear();
  // CheckPayeeName is absent because it refers to BusinessName; a variable added to Globals must
  // be listed here or it keeps its old value.
  Variable* all[] = {&NavigationRequest, &ReturnCompanyName, &ReturnAddress,   &ReturnCityStateZip,
                     &ReturnPhone,       &ReturnFax,         &SalesTaxRate,    &SponsorLevel,
                     &SponsorIDNumber,   &SponsorName,       &LastCheckNumber, &ImageFileName,
                     &BusinessName,      &CheckID,           &CsvFileName,     &CsvFieldBuffer};
  for (Variable* v : all) v->clear();
  FileUseCount.clear();
}

Globals& globals() {
  static Globals g;
  return g;
}

void ClearGlobals() { globals().clear(); }

void LoadBusinessName() { globals().BusinessName = ini::get("tolve.INI", "Settings", "BusinessName"); }

}  // namespace tolve

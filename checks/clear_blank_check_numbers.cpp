/*
 * Walks BLANK by its check-number key, writes "0" into each record visited and returns the result
 * of the put.
 */
#include "checks/clear_blank_check_numbers.h"

#include "shell/dictionary/dictionary.h"

namespace tolve {

ClearBlankCheckNumbers::ClearBlankCheckNumbers() : Process("ClearBlankCheckNumbers", BLANK) {
  setOrder(&BLANK.KeyCheckNumber);
  setMeasure(Measure::Records, Total::FileRecords, 25);
}

int ClearBlankCheckNumbers::ProcessRecord() {
  BLANK.CheckNumber = "0";
  return BLANK.put();
}

}  // namespace tolve

#pragma once
// UpdateMAIL: the form of one names record (the MAIL buffer), called with
// Request::Insert, Request::Change or Request::Delete.
#include <string>
#include <vector>

#include "shell/dictionary/dictionary.h"
#include "names/names_form.h"

namespace tolve {

class UpdateMAIL : public NamesForm {
 public:
  UpdateMAIL();

 protected:
  void CompleteForm() override;
  ui::AfterEvent HandleEvent() override;
  int StoreWithNewRecord() override;

 private:
  void copySponsor();

  std::vector<std::string> counterReport_;  // the upline's counters found at their maximum
};

}  // namespace tolve

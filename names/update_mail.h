#pragma once
// UpdateMAIL: the form of one names record (the MAIL buffer), called with
// RequestInsert, RequestChange or RequestDelete.
#include "shell/dictionary/dictionary.h"
#include "names/names_form.h"

namespace tolve {

class UpdateMAIL : public NamesForm {
 public:
  UpdateMAIL();

 protected:
  void CompleteForm() override;
  int HandleEvent() override;

 private:
  void copySponsor();
};

}  // namespace tolve

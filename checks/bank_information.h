#pragma once
// BankInformation: a client's check, bank and monthly-draft data, edited in
// the MAIL buffer that the names form is editing. Called with no request; it
// writes nothing (the names form stores the values with its record). Enter
// moves to the next entry, and the monthly amount, once typed, becomes the
// client's single check amount too.
//
//   CallProcedure("BankInformation");   // from UpdateMAIL's bank button
#include "shell/form/form.h"

namespace tolve {

class BankInformation : public Form {
 public:
  BankInformation();

 protected:
  ui::Bindings Bindings() override;
  std::unique_ptr<ui::Window> LoadProcedureWindow() override;
  ui::AfterEvent HandleEvent() override;
};

}  // namespace tolve

// AddlNotes: the free notes (MAI:Notes3) of the names record in the buffer.
// Its callers call it with no request and store the memo with the record;
// either button closes the window and keeps what was typed.
#include "names/names_procedures.h"
#include "platform/ui/runtime.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/form/form.h"
#include "shell/warnings/standard_warning.h"
#include "windows/AddlNotes.h"

namespace tolve {

namespace {

namespace ctl = win::AddlNotes;

class AddlNotes : public Form {
 public:
  AddlNotes() : Form("AddlNotes", MAIL) {
    setButtons(ctl::Close, ctl::Ok);
    setFirstField(ctl::MAI_Notes3);
    setUnsavedChanges(UnsavedChanges::Saving);
    setCompareOnChangeOnly(true);
    closesOnOkWithoutRequest();
  }

 protected:
  void OpenProcedure() override {
    // Notes are never added or deleted on their own.
    if (workingRequest == Request::Insert || workingRequest == Request::Delete) {
      StandardWarningNoText(workingRequest == Request::Insert ? Warning::InsertNotAllowed : Warning::DeleteNotAllowed);
      ownResponse = Response::Cancelled;
      ExitProcedure();
    }
    Form::OpenProcedure();
  }
};

}  // namespace

void RegisterAddlNotes(ui::Registry& registry) { registerProcedure<AddlNotes>(registry, "AddlNotes"); }

}  // namespace tolve

#pragma once
// UpdateChecks1: the form of one blank check (the BLANK buffer), called with
// Request::Insert (add, and copy from the highlighted check), Request::Change
// or Request::Delete. A new blank check is numbered one above the highest
// check ID and stored as the form opens (cancelling takes it back); it starts
// payable in U.S. funds and without a picture. "Select Client" fills it from
// the client chosen, and only from a client actually chosen.
//
// The picture is the chosen file's own bytes, kept in the record's blob and
// shown fitted into 100 x 100 dialog units. A file that cannot be read or is
// not a picture is reported and the stored picture stays; a stored picture
// that cannot be shown stays until another file is chosen. A new picture is
// a change of the record: OK writes it, closing asks about it.
//
//   globals().ProcedureRequest = Request::Change;
//   CallProcedure("UpdateChecks1");   // Response::Completed: the check is stored
#include <string>

#include "platform/values/variable.h"
#include "shell/form/form.h"

namespace tolve {

class UpdateChecks1 : public Form {
 public:
  UpdateChecks1();

  // The dialog's filter of picture files.
  static constexpr const char* kPictureFilter = "Image Files|*.GIF;*.BMP;*.JPG;*.PCX";

 protected:
  ui::Bindings Bindings() override;
  void PrepareProcedure() override;
  void SetDefaults() override;
  void ProcedureSettings() override;
  ui::AfterEvent HandleEvent() override;

 private:
  // Reads the picture file named in the entry into the record and shows it;
  // a file that cannot be read or shown is reported and changes nothing.
  void takePicture();
  // Shows the record's picture, fitted; false when it cannot be decoded.
  bool showPicture();

  StringVariable imageFile_{255};  // the picture file's whole path
};

}  // namespace tolve

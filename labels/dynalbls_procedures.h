#pragma once
// The label and paper definitions' browse and form.
//
// BrowseDynaLbls lists the definitions on three tabs (all by name, dot matrix,
// laser). Called with Request::Select it opens on the definition in the
// DYNALBLS buffer (the first when it holds none), and its Print button (or a
// double click) ends it with Response::Completed and the chosen definition in
// the buffer; Print with no definition in the list, or on one whose label
// cannot hold the face of the report asking (FaceBeingPrinted), says so and
// chooses nothing. Close ends it with Response::Cancelled. UpdateDynaLbls adds, changes or deletes one definition.
#include "platform/ui/registry.h"
#include "platform/values/variable.h"
#include "shell/browse/browse.h"
#include "shell/form/form.h"

namespace tolve {

class BrowseDynaLbls : public SelectBrowse {
 public:
  BrowseDynaLbls();

 protected:
  ui::AfterEvent HandleEvent() override;

 private:
  StringVariable typeText_{6};  // the Type column: "DotMtx" or "Laser"
};

class UpdateDynaLbls : public Form {
 public:
  UpdateDynaLbls();

 protected:
  void SetDefaults() override;
  void ShowActionText() override;
  void ProcedureSettings() override;
  ui::AfterEvent HandleEvent() override;

 private:
  // Sets the paper size for the paper chosen and shows the custom size only
  // for custom paper. On opening, custom paper keeps its stored size.
  void paperChosen(bool opening);
  void choosePrinter();
  void keepInRange(int control);
};

// Registers both procedures.
void RegisterLabelDefinitionProcedures(ui::Registry& registry);

}  // namespace tolve

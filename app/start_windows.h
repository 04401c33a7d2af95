#pragma once
// The splash window and the main window.
//
// Splash greets the user with the chime, the product picture and the product
// name from PLF, and after three seconds (or a click) hands over to MainMenu,
// which it runs from its close-down: Splash returns only when MainMenu has
// closed. MainMenu holds CONFIG, MAIL and PLF open while it runs and starts
// every area of the program from its menu, toolbar, buttons and picture tiles,
// each through the procedure registry.
#include <string>

#include "platform/ui/registry.h"
#include "shell/frame/procedure.h"

namespace tolve {

class Splash : public PlainWindow {
 public:
  Splash();

 protected:
  ui::Bindings Bindings() override;
  void OpenProcedure() override;
  void PrepareProcedure() override;
  void ProcedureSettings() override;
  ui::AfterEvent HandleEvent() override;
  void CloseDownProcedure() override;
};

class MainMenu : public PlainWindow {
 public:
  MainMenu();

 protected:
  ui::Bindings Bindings() override;
  void PrepareProcedure() override;
  void ProcedureSettings() override;

 private:
  // A picture region: the procedure only, no PrepareCall, no request reset, no refresh.
  void regionCalls(int control, std::string name);
  void runWordProcessor();
};

// Plays the splash chime (shipped among the resources) without waiting; a
// missing sound player or file is ignored.
void PlayChime();

// Registers Splash and MainMenu.
void RegisterStartWindows(ui::Registry& registry);

}  // namespace tolve

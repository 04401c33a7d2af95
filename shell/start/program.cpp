#include "shell/start/program.h"

#include <exception>
#include <string>

#include "platform/ui/runtime.h"
#include "shell/csv/csv_engine.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/files/open_data_file.h"
#include "shell/registry/procedure_registry.h"
#include "shell/tagging/tagging.h"

namespace tolve {

namespace {

void closeAllDataFiles() noexcept {
  for (data::RecordFile* file : dictionary().recordFiles()) {
    try {
      if (file->isOpen()) file->close();
    } catch (...) {
    }
  }
}

void closeAllWindows() noexcept {
  try {
    ui::CloseAllWindows();
  } catch (...) {
  }
}

}  // namespace

void InitialiseProgram() {
  ClearGlobals();
  ClearAllRecordBuffers();
  ClearTaggingData();  // the tag count cache
  CsvModuleInit();     // the comma-separated line engine's state and buffer
}

void ProgramMain() {
  LoadBusinessName();
  CallProcedure("Splash");
}

int RunProgram(ui::Backend& backend) {
  ui::Backend* previous = ui::CurrentBackend();
  ui::SetBackend(&backend);
  int code = 0;
  try {
    InitialiseProgram();
    ProgramMain();
  } catch (const ProgramHalt& halt) {
    code = halt.exitCode;
  } catch (const std::exception& e) {
    // A failure nothing could handle: say so, then end unlike a normal close.
    try {
      ui::ShowMessage(std::string("The program cannot go on: ") + e.what(), "Tolve", ui::IconHand, ui::ButtonOk);
    } catch (...) {
    }
    code = 1;
  }
  closeAllWindows();
  closeAllDataFiles();
  ui::SetBackend(previous);
  return code;
}

}  // namespace tolve

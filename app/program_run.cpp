#include "app/program_run.h"

#include <QApplication>

#include "app/procedures.h"
#include "platform/data/record_file.h"
#include "platform/os/core_dumps.h"
#include "platform/os/heap.h"
#include "platform/report/micr/micr_font.h"
#include "platform/report/micr/micr_glyphs.h"
#include "platform/ui/qt/qt_backend.h"
#include "platform/ui/resource_reader.h"
#include "resources/resources.h"
#include "shell/start/program.h"

namespace tolve {

int RunTolve(int& argc, char** argv, const std::function<void(ui::Registry&)>& alsoRegister) {
  os::forbidCoreDumps();  // before anything holds a secret
  os::keepFreedMemory();  // before anything large is allocated
  QApplication app(argc, argv);
  ui::InstallResourceReader({resources::read, resources::list});  // its windows and reports
  ui::qt::QtBackend backend;
  data::setDataFolder({});
  report::registerMicrFaces();      // the MICR line is drawn by our own glyphs
  report::installMicrScreenFont();  // and shown on screen in the same shapes
  RegisterProgramProcedures(ui::procedures());
  if (alsoRegister) alsoRegister(ui::procedures());
  const int code = RunProgram(backend);
  data::useServer("");  // the data server's connections end with the run
  return code;
}

}  // namespace tolve

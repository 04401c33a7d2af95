// Program entry: no core dumps, the heap kept for reuse, the program's
// resources, the Qt backend, the
// data folder (the current directory), the procedures built so far, then the
// whole run.
#include <QApplication>

#include "app/procedures.h"
#include "platform/data/record_file.h"
#include "platform/os/core_dumps.h"
#include "platform/os/heap.h"
#include "platform/report/micr/micr_font.h"
#include "platform/report/micr/micr_glyphs.h"
#include "platform/ui/qt/qt_backend.h"
#include "platform/ui/registry.h"
#include "platform/ui/resource_reader.h"
#include "resources/resources.h"
#include "shell/start/program.h"

int main(int argc, char** argv) {
  tolve::os::forbidCoreDumps();  // before anything holds a secret
  tolve::os::keepFreedMemory();  // before anything large is allocated
  QApplication app(argc, argv);
  tolve::ui::InstallResourceReader({tolve::resources::read, tolve::resources::list});  // its windows and reports
  tolve::ui::qt::QtBackend backend;
  tolve::data::setDataFolder({});
  tolve::report::registerMicrFaces();      // the MICR line is drawn by our own glyphs
  tolve::report::installMicrScreenFont();  // and shown on screen in the same shapes
  tolve::RegisterProgramProcedures(tolve::ui::procedures());
  const int code = tolve::RunProgram(backend);
  tolve::data::useServer("");  // the data server's connections end with the run
  return code;
}

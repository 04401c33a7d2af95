#include "shell/reports/print_status.h"

#include "platform/report/printer.h"
#include "platform/ui/runtime.h"
#include "platform/ui/window.h"

namespace tolve {

std::string PrintedJobText() {
  const std::optional<report::JobSent>& job = report::PrinterTarget::instance().lastJob();
  if (!job) return {};
  if (!job->fileName.empty()) return "Printed to " + job->fileName;
  if (job->id > 0) return "Printed as job " + std::to_string(job->id) + " on " + job->printer;
  return "Printed on " + job->printer;
}

void ShowPrintedJob() {
  const std::string text = PrintedJobText();
  if (text.empty()) return;
  for (ui::Window* w : ui::OpenWindows())
    if (ui::GetPropertyInt(*w, 0, ui::PropStatusZones) > 0) {
      ui::SetProperty(*w, 0, ui::PropStatusZoneText, text, 1);
      return;
    }
}

}  // namespace tolve

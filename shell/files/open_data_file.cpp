#include "shell/files/open_data_file.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/data/conversion.h"
#include "platform/data/data_set.h"
#include "platform/data/error.h"
#include "platform/data/lost_connection.h"
#include "platform/data/record_file.h"
#include "platform/ui/runtime.h"
#include "platform/ui/window.h"
#include "windows/ConvertingWindow.h"
#include "shell/dictionary/data_files.h"
#include "shell/dictionary/globals.h"
#include "shell/labels/label_definition.h"
#include "shell/warnings/standard_warning.h"

namespace tolve {

namespace {

LongVariable* counterOf(const data::RecordFile& file) {
  FileUseCounts& counts = globals().FileUseCount;
  return counts.has(file.label()) ? &counts[file.label()] : nullptr;
}

// How long, and how often, an opening is tried again on a new session.
constexpr auto kReconnectFor = std::chrono::seconds(10);
constexpr auto kReconnectPause = std::chrono::milliseconds(250);

bool opened(int code) { return code == data::kNoError || code == data::kFileAlreadyOpen; }

// A file the data server could not open, make or rebuild because its
// connection was lost or refused (the server full, or gone) past a restart's
// time: said, and the procedure that wanted it ends (FileNotOpened); the
// program goes on, and the next opening connects again.
void GoOnWithoutTheServer(data::RecordFile& file) {
  if (!data::errorIsConnectionLost()) return;
  StandardWarningGoingOn(Warning::FileAccessError, file.label());
  throw FileNotOpened{};
}

// Creates a missing file and opens it; returns only with the file open.
void CreateMissingFile(data::RecordFile& file, int mode) {
  if (file.create() != data::kNoError) {
    GoOnWithoutTheServer(file);
    StandardWarningWithText(Warning::FileCreationError, file.label());  // ends the program
  }
  if (!opened(file.open(mode))) {
    GoOnWithoutTheServer(file);
    StandardWarningWithText(Warning::CreatedFileOpenError, file.label());  // ends the program
  }
  // A new definitions file starts with the stock the program's reports print on.
  if (auto* definitions = dynamic_cast<DynalblsFile*>(&file); definitions && AddStarterDefinitions(*definitions) != 0)
    StandardWarningWithText(Warning::InsertError, file.label());
}

// While a file opens: the window its conversion from an earlier format shows
// ("Converting MAIL.TPS to the new format: 40%"), opened at the conversion's
// first word and closed when the opening returns, before any warning.
class ConversionWindow {
 public:
  ConversionWindow() {
    data::setConversionProgress([this](const std::string& file, int percent) { show(file, percent); });
  }
  ~ConversionWindow() {
    data::setConversionProgress({});
    if (window_) ui::DisposeWindow(window_);
  }
  ConversionWindow(const ConversionWindow&) = delete;
  ConversionWindow& operator=(const ConversionWindow&) = delete;

 private:
  void show(const std::string& file, int percent) {
    if (!ui::CurrentBackend()) return;
    if (!window_) {
      window_ = ui::LoadWindow("ConvertingWindow");
      ui::OpenWindowStructure(*window_);
    }
    ui::SetProperty(*window_, win::ConvertingWindow::Converting_Text, ui::PropText,
                    "Converting " + file + " to the new format: " + std::to_string(percent) + "%");
    ui::SetProperty(*window_, win::ConvertingWindow::Converting_Bar, ui::PropProgress, static_cast<long>(percent));
    ui::DisplayControls(*window_, 0, 0);
    ui::DispatchPendingTimers();  // shown now: the opening goes on without the event loop
  }
  std::unique_ptr<ui::Window> window_;
};

int openShowingConversion(data::RecordFile& file, int mode) {
  const ConversionWindow conversion;
  return file.open(mode);
}

}  // namespace

void OpenDataFile(data::RecordFile& file, bool createIfMissing, int openMode) {
  int code = openShowingConversion(file, openMode);
  if (code == data::kFileLocked) {
    // One recovery attempt, then one more open.
    (void)file.send("Recover=10");
    code = openShowingConversion(file, openMode);
  }
  // A session the data server ended under the opening: the next try connects
  // again, for as long as a server restart takes.
  for (const auto until = std::chrono::steady_clock::now() + kReconnectFor;
       !opened(code) && data::errorIsConnectionLost() && std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(kReconnectPause);
    code = file.open(openMode);
  }
  if (!opened(code)) GoOnWithoutTheServer(file);
  switch (code) {
    case data::kNoError:
    case data::kFileAlreadyOpen:
      return;
    case data::kFileNotFound:
      if (createIfMissing) {
        CreateMissingFile(file, openMode);
        return;
      }
      StandardWarningWithText(Warning::FileCreationError, file.label());  // ends the program
      break;
    case data::kKeyFileMustBeRebuilt:
      StandardWarningWithText(Warning::InvalidKey, file.label());  // No ends the program
      if (file.build() != data::kNoError) {
        GoOnWithoutTheServer(file);
        StandardWarningWithText(Warning::KeyRebuildError, file.label());  // ends the program
      }
      if (!opened(openShowingConversion(file, openMode))) GoOnWithoutTheServer(file);
      break;
    case data::kInvalidRecordDeclaration:
      StandardWarningWithText(Warning::InvalidFile, file.label());  // ends the program
      break;
    default:
      break;
  }
  // Warning 30 ends the program itself.
  if (data::errorCode() != data::kNoError && !file.isOpen())
    StandardWarningWithText(Warning::FileAccessError, file.label());
  // A file the warnings let through unopened would be used closed: never go on so.
  if (!file.isOpen()) FatalStop(data::dataSetHaltText());
}

void AcquireFile(data::RecordFile& file) {
  LongVariable* count = counterOf(file);
  if (!count) {
    OpenDataFile(file, file.options().createIfMissing);
    return;
  }
  if (count->value() == 0 || !file.isOpen()) OpenDataFile(file, file.options().createIfMissing);
  count->set(count->value() + 1);
}

void ReleaseFile(data::RecordFile& file) {
  LongVariable* count = counterOf(file);
  if (!count) {
    file.close();
    return;
  }
  if (count->value() > 0) count->set(count->value() - 1);
  if (count->value() == 0) file.close();
}

long FileUsers(const data::RecordFile& file) {
  LongVariable* count = counterOf(file);
  return count ? static_cast<long>(count->value()) : 0;
}

void FatalStop(std::string_view message, int exitCode) {
  if (!message.empty() && ui::CurrentBackend()) {
    try {
      ui::ShowMessage(message, "Tolve", ui::IconHand, ui::ButtonOk);
    } catch (...) {
      // The message could not be shown; the program ends all the same.
    }
  }
  throw ProgramHalt{exitCode == 0 ? 1 : exitCode};
}

}  // namespace tolve

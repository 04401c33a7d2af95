#include "shell/files/open_data_file.h"

#include <string>

#include "platform/ui/runtime.h"
#include "shell/dictionary/globals.h"

namespace tolve {

namespace {

// "File Not Found (2)": the runtime's text of the current error with its code.
std::string errorDescription() {
  int code = data::errorCode();
  if (code == data::kFileSystemError && !data::fileErrorText().empty())
    return data::fileErrorText() + " (" + data::fileErrorCode() + ")";
  return data::errorText() + " (" + std::to_string(code) + ")";
}

LongVariable* counterOf(const data::RecordFile& file) {
  FileUseCounts& counts = globals().FileUseCount;
  return counts.has(file.label()) ? &counts[file.label()] : nullptr;
}

}  // namespace

void OpenDataFile(data::RecordFile& file, bool createIfMissing, int openMode) {
  int code = file.open(openMode);
  if (code == data::kNoError || code == data::kFileAlreadyOpen) return;
  if (code == data::kFileNotFound) {
    if (!createIfMissing) {
      FatalStop("Error: (" + errorDescription() + ") creating " + file.label() +
                ".  Press OK to end this application.");
    }
    if (file.create() != data::kNoError) {
      FatalStop("Error: (" + errorDescription() + ") creating " + file.label() +
                ".  Press OK to end this application.");
    }
    code = file.open(openMode);
    if (code == data::kNoError || code == data::kFileAlreadyOpen) return;
    FatalStop("Error: (" + errorDescription() + ") opening created file:" + file.label() +
              ".  Press OK to end this application.");
  }
  FatalStop("File (" + file.label() + ") could not be opened.  Error: " + errorDescription() + ".");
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

#include "shell/start/program.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/data/data_set.h"
#include "platform/data/record_file.h"
#include "platform/os/file_system.h"
#include "platform/report/abandoned_files.h"
#include "platform/ui/runtime.h"
#include "platform/values/ini.h"
#include "platform/values/text.h"
#include "shell/claims/claims.h"
#include "shell/csv/csv_engine.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/dictionary/run_state.h"
#include "shell/files/open_data_file.h"
#include "shell/registry/procedure_registry.h"
#include "shell/start/business_name.h"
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
  ClearTaggingData();  // gives back a use of the tag file a listing held
  ResetRunState();     // every part's memory of an earlier run (shell/dictionary/run_state.h)
  CsvModuleInit();     // the comma-separated line engine's buffer
}

namespace {

// Whether a settings file too large to be read names a data server: its
// lines read one by one for "Server=" with a value in the section [Data].
bool namesServer(const std::filesystem::path& settings) {
  std::ifstream in(settings, std::ios::binary);
  bool inData = false;
  for (std::string line; std::getline(in, line);) {
    const std::string t = text::upper(text::trim(line));
    if (t.starts_with("[")) {
      inData = t.starts_with("[DATA]");
      continue;
    }
    const std::string_view entry(t);
    const size_t equals = entry.find('=');
    if (inData && equals != std::string_view::npos && text::trim(entry.substr(0, equals)) == "SERVER" &&
        !text::trim(entry.substr(equals + 1)).empty())
      return true;
  }
  return false;
}

}  // namespace

void SelectDataSet() {
  // A settings file that cannot be read may name a server: the program does
  // not start on the folder's files while other stations work on the server.
  const std::filesystem::path settings = ini::resolve("tolve.INI");
  const ini::Problem problem = ini::problem(settings);
  if (problem == ini::Problem::Unreadable)
    FatalStop("The settings file " + settings.string() +
              " cannot be read, so it is not known whether the data are on a data server. Make the file readable "
              "by this user, or move it away.");
  if (problem == ini::Problem::TooLarge && namesServer(settings))
    FatalStop("The settings file " + settings.string() + " is larger than " +
              std::to_string(ini::kMaxFileBytes / (1024L * 1024)) +
              " MB, so it is not read, and it names a data server: the program would start on this folder's files "
              "instead. Shorten the file.");
  const ini::Section data = ini::section("tolve.INI", "Data");
  const std::string server = data.get("Server");
  if (server.empty()) return;  // the data folder's own files
  if (data::useServer(server, data.get("Schema", "tolve")) != data::kNoError) {
    std::string why = data::serverError();
    if (!why.empty() && why.back() != '.') why += '.';
    FatalStop(why + " The server is set as \"Server=\" in the section [Data] of " + ini::resolve("tolve.INI").string() +
              ".");
  }
}

void CheckStartingPlace() {
  SelectDataSet();
  const std::string folder = data::dataFolderPath();
  // The refusal is for the data files, whose locks a network file system does
  // not keep; on a server none of them is in the folder.
  if (const auto network = data::dataSetInFolder() ? os::networkFileSystem(folder) : std::nullopt)
    FatalStop("The data folder " + folder + " is on a network file system (" + *network +
              "). Stations cannot share data files safely there: its locks do not hold, and two stations could "
              "damage a file. Keep the data folder on this computer's own disk, where its stations share it, or "
              "keep the data on a database server for stations on several computers.");
  const std::filesystem::path settings = ini::resolve("tolve.INI");
  if (ini::problem(settings) == ini::Problem::TooLarge)
    ui::ShowMessage("The settings file " + settings.string() + " is larger than " +
                        std::to_string(ini::kMaxFileBytes / (1024L * 1024)) +
                        " MB, so it is not read: the program starts with its default settings and keeps none. "
                        "Move the file away or shorten it.",
                    "Tolve", ui::IconExclamation, ui::ButtonOk);
  // The product file is never created: a folder without it ends the program
  // (standard warning 4) before the user is asked anything.
  AcquireFile(PLF);
  ReleaseFile(PLF);
}

void DropRecordsEndedStationsLeft() {
  for (const std::string& label : FilesWithAbandonedNumberedRecords()) {
    data::RecordFile* file = dictionary().recordFile(label);
    if (!file) continue;
    AcquireFile(*file);
    DropAbandonedNumberedRecords(*file);
    ReleaseFile(*file);
  }
}

void ProgramMain() {
  try {
    CheckStartingPlace();
    // Page files a killed run left in the temporary folder may hold bank numbers.
    report::RemoveAbandonedPageFiles();
    DropRecordsEndedStationsLeft();
  } catch (const FileNotOpened&) {
    // Before the first window there is nothing to go on with (the warning said why).
    FatalStop("Data Server Error");
  }
  LoadBusinessName();
  // Asked only where the answer can be kept.
  if (globals().BusinessName.isBlankOrZero() && ini::problem(ini::resolve("tolve.INI")) == ini::Problem::None)
    AskBusinessName();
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
  CloseNumberedClaims();
  ui::SetBackend(previous);
  return code;
}

}  // namespace tolve

#include "shell/csv/csv_engine.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/data/error.h"
#include "platform/data/linetext/csv_line.h"
#include "platform/data/linetext/line_text_file.h"
#include "platform/ui/runtime.h"
#include "platform/values/picture.h"
#include "platform/values/text.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/dictionary/run_state.h"

namespace tolve {

LongVariable CsvLinePosition;

namespace {

constexpr std::string_view kExportFilters = "Export Files|*.CSV|All Files|*.*";
constexpr std::string_view kImportFilters = "Import Files|*.CSV|All Files|*.*";

struct Engine {
  data::LineTextFile file{data::LineTextFile::kDefaultMaxLine};
  std::string path;       // the file's full name (CsvFileName holds 80 characters)
  std::string partPath;   // an export's lines until they take the file's place
  std::string readError;  // the last read's error, as told
  std::string line;       // the line being built or read
  bool lineHasField = false;
  bool converted = false;   // CsvFieldBuffer has been deformatted
  bool convertedOk = true;  // ... and its picture could read it
  std::string field;        // scratch for CsvNextField
  std::string value;        // CsvFieldBuffer without its padding
};

Engine& engine() { return runState<Engine>(); }

// "Error #5 - Access Denied", and the driver's sentence when it has one.
std::string errorMessage(int code) {
  std::string text = "Error #" + std::to_string(code) + " - " + std::string(text::trimRight(data::errorTextFor(code)));
  if (code == data::kInvalidRecordDeclaration || code == data::kFileSystemError) {
    const std::string detail = data::fileErrorText();
    if (!detail.empty()) text += "|" + detail;
  }
  return text;
}

int showFileError(std::string_view operation, int code, int buttons = ui::ButtonOk, int defaultButton = 0) {
  return ui::ShowMessage(errorMessage(code), std::string(operation) + engine().path, ui::IconStop, buttons,
                         defaultButton);
}

void setFileName(std::string_view name) {
  engine().path.assign(text::trimRight(name));
  globals().CsvFileName = engine().path;
}

void closeQuietly() {
  Engine& e = engine();
  if (e.file.isOpen()) e.file.close();
  if (!e.partPath.empty()) std::remove(e.partPath.c_str());  // an export never finished
  e.partPath.clear();
}

// The separator before every field but the first.
void startField(Engine& e) {
  const int64_t pos = CsvLinePosition.value();
  if (pos < 1 || !e.lineHasField) {
    e.line.clear();
  } else {
    // A position set past the line pads it, as the record is padded; never past the record.
    const int64_t limit = std::max<int64_t>(static_cast<int64_t>(e.line.size()), CsvTextFile.Record.size());
    e.line.resize(static_cast<size_t>(std::min(pos - 1, limit)), ' ');
    e.line += ',';
  }
  e.lineHasField = true;
}

// The bare value of a field written through a picture we cannot read it back
// with: its digits, with the sign and point for a number.
std::string digitsOf(std::string_view s, bool withSignAndPoint) {
  std::string out;
  for (char c : s)
    if ((c >= '0' && c <= '9') || (withSignAndPoint && (c == '-' || c == '.'))) out += c;
  return out;
}

}  // namespace

void CsvModuleInit() {
  Engine& e = engine();
  closeQuietly();
  e.line.clear();
  e.lineHasField = false;
  e.converted = false;
  CsvLinePosition.clear();
  CsvTextFile.Record.clear();
}

const std::string& CsvCurrentLine() { return engine().line; }

// ---- Writing ----

bool CsvCreateExportFile(std::string_view name, std::string_view offered) {
  Engine& e = engine();
  closeQuietly();
  if (text::isBlank(name)) {
    // The file offered, in the data folder (the current directory).
    std::error_code ec;
    std::string chosen = text::isBlank(offered) ? std::string() : std::filesystem::absolute(offered, ec).string();
    if (!ui::FileDialog("Export File", chosen, kExportFilters, ui::FileDialogSave) || text::isBlank(chosen))
      return false;
    setFileName(chosen);
  } else {
    setFileName(name);
  }
  // Only a file may be replaced (never a folder, a device or a pipe).
  struct stat st {};
  if (::stat(e.path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    data::setError(data::kAccessDenied, e.path, "CREATE");
    showFileError("Cannot CREATE ", data::kAccessDenied);
    return false;
  }
  const std::string part = e.path + ".part";
  if (int code = e.file.create(part, /*ownerOnly=*/true); code != 0) {
    showFileError("Cannot CREATE ", code);
    return false;
  }
  if (int code = e.file.open(part, data::LineTextFile::Mode::Write); code != 0) {
    showFileError("Cannot OPEN ", code);
    std::remove(part.c_str());
    return false;
  }
  e.partPath = part;
  return true;
}

void CsvClearLine() {
  Engine& e = engine();
  e.line.clear();
  e.lineHasField = false;
  CsvLinePosition = 1;
}

void CsvAppendField(const Variable& value, std::string_view picture, bool heading) {
  Engine& e = engine();
  picture = text::trimRight(picture.substr(0, 30));
  const char kind = picture.size() > 1 ? picture[1] : ' ';
  startField(e);
  if (kind == 'S' || kind == 's') {
    // A text field is read in place (an export writes one for every field of every record).
    std::string owned;
    std::string_view v;
    if (value.type() == ValueType::String) {
      v = static_cast<const StringVariable&>(value).trimmed();
    } else {
      owned = value.text();
      v = text::trimRight(owned);
    }
    if (heading && v.find('[') != std::string_view::npos) {
      owned = std::string(v);
      for (char& c : owned) c = (c == ',' || c == '[') ? '_' : c == ']' ? ' ' : c;
      owned.resize(text::trimRight(owned).size());
      v = owned;
    }
    data::csv::appendQuoted(e.line, v);
  } else if (kind == 'N' || kind == 'n') {
    const std::string v = value.text();
    const std::string_view t = text::trim(v);
    if (data::csv::needsQuotes(t))
      data::csv::appendQuoted(e.line, t);
    else
      e.line.append(t);
  } else {
    data::csv::appendQuoted(e.line, picture::show(value, picture));
  }
  CsvLinePosition = static_cast<int64_t>(e.line.size()) + 1;
}

bool CsvAddLine() {
  Engine& e = engine();
  CsvTextFile.Record = e.line;
  for (;;) {
    const int code = e.file.add(e.line);
    if (code == 0) return true;
    if (showFileError("Cannot ADD to ", code, ui::ButtonRetry | ui::ButtonAbort, ui::ButtonAbort) != ui::ButtonRetry)
      return false;
  }
}

bool CsvCloseExport() {
  Engine& e = engine();
  if (!e.file.isOpen() || e.partPath.empty()) return false;
  int code = e.file.close();
  if (code == 0 && ::rename(e.partPath.c_str(), e.path.c_str()) != 0) {
    const int err = errno;
    code = data::setError(
        err == EACCES || err == EPERM || err == EROFS || err == EISDIR ? data::kAccessDenied : data::kFileSystemError,
        e.path, "CLOSE", std::to_string(err), std::strerror(err));
  }
  if (code != 0) {
    std::remove(e.partPath.c_str());
    e.partPath.clear();
    showFileError("Cannot CLOSE ", code);
    return false;
  }
  e.partPath.clear();
  return true;
}

void CsvDiscardExport() { closeQuietly(); }

const std::string& CsvFilePath() { return engine().path; }

// ---- Reading ----

int64_t CsvOpenImportFile(std::string_view name) {
  Engine& e = engine();
  closeQuietly();
  const bool ask = text::isBlank(name);
  for (;;) {
    if (ask) {
      std::string chosen;
      if (!ui::FileDialog("Import File", chosen, kImportFilters, ui::FileDialogOpen) || text::isBlank(chosen)) return 0;
      setFileName(chosen);
    } else {
      setFileName(name);
    }
    if (int code = e.file.open(e.path, data::LineTextFile::Mode::Read); code != 0) {
      showFileError("Cannot OPEN ", code);
      if (ask) continue;
      return 0;
    }
    if (e.file.fileSize() > 0) {
      CsvLinePosition = 0;
      e.line.clear();
      return e.file.fileSize();
    }
    e.file.close();
    if (!ask) return 0;
    ui::ShowMessage("That file is empty!  Please pick another file.", "Attention!", ui::IconInformation, ui::ButtonOk);
  }
}

void CsvRewind(bool quick) {
  Engine& e = engine();
  if (!e.file.isOpen()) return;
  e.file.rewind();
  if (quick) e.file.send("QUICKSCAN=on");
}

const std::string& CsvReadError() { return engine().readError; }

bool CsvLineAltered() {
  const Engine& e = engine();
  return e.file.isOpen() && e.file.lineAltered();
}

int64_t CsvReadLine(bool tell) {
  Engine& e = engine();
  e.readError.clear();
  const int code = e.file.isOpen() ? e.file.next(e.line) : data::kFileNotOpen;
  if (code != 0) {
    e.line.clear();
    CsvTextFile.Record.clear();
    CsvLinePosition = 0;
    // The end of the file is no error; anything else is told, then ends the file too.
    if (code != data::kRecordNotAvailable && code != data::kFileNotOpen) {
      e.readError = errorMessage(code);
      if (tell) showFileError("Cannot READ ", code);
    }
    return 0;
  }
  CsvTextFile.Record = e.line;
  CsvLinePosition = 1;
  return e.file.lineBytes();
}

int CsvNextField() {
  Engine& e = engine();
  e.converted = false;
  const int64_t at = CsvLinePosition.value();
  size_t pos = at <= 0 ? std::string::npos : static_cast<size_t>(at - 1);
  const int kind = data::csv::takeField(e.line, pos, e.field);
  CsvLinePosition = pos == std::string::npos ? 0 : static_cast<int64_t>(pos) + 1;
  if (kind != data::csv::kNoField) {
    StringVariable& buffer = globals().CsvFieldBuffer;
    buffer = e.field;
    e.value.assign(e.field, 0, std::min(e.field.size(), static_cast<size_t>(buffer.size())));
  }
  return kind;
}

const std::string& CsvFieldValue() { return engine().value; }

int64_t CsvImportFileSize() {
  const Engine& e = engine();
  return e.file.isOpen() && e.file.mode() == data::LineTextFile::Mode::Read ? e.file.fileSize() : 0;
}

bool CsvDeformatField(std::string_view picture) {
  Engine& e = engine();
  if (e.converted) return e.convertedOk;
  e.converted = true;
  e.convertedOk = true;
  picture = text::trimRight(picture);
  const char kind = picture.size() > 1 ? picture[1] : ' ';
  if (kind == 'S' || kind == 's' || kind == 'N' || kind == 'n') return true;
  StringVariable& buffer = globals().CsvFieldBuffer;
  // The buffer holds the field CsvNextField took (callers convert before they
  // change it); the engine's copy spares scanning 4000 characters for its end.
  const std::string input(text::trimRight(std::string_view(e.field).substr(0, static_cast<size_t>(buffer.size()))));
  std::string bare;
  switch (picture::parse(picture).kind) {
    case picture::Kind::Date: {
      const auto day = picture::deformatDate(input, picture);
      e.convertedOk = day.has_value() || text::isBlank(input);
      bare = std::to_string(day.value_or(0));
      break;
    }
    case picture::Kind::Time: {
      const auto time = picture::deformatTime(input, picture);
      e.convertedOk = time.has_value() || text::isBlank(input);
      bare = std::to_string(time.value_or(0));
      break;
    }
    case picture::Kind::Pattern:
      bare = digitsOf(input, false);  // "09:30" is 0930: a pattern's text keeps its zeros
      break;
    case picture::Kind::Number:
    case picture::Kind::Text:
      if (auto d = picture::deformatNumber(input, picture))
        bare = d->toString();
      else
        bare = digitsOf(input, true);
      break;
    case picture::Kind::Invalid:
      return true;  // a picture we do not know leaves the text as it is
  }
  buffer = bare;
  e.value = bare;
  return e.convertedOk;
}

void CsvCloseImport() { closeQuietly(); }

}  // namespace tolve

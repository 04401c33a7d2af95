#pragma once
// The comma-separated line engine (module S_IMPEXP): the one file of the import
// and export windows, CsvTextFile, named by CsvFileName; a line built field by
// field from values and pictures and written, or read and taken apart field by
// field into CsvFieldBuffer.
//
// Export: CsvCreateExportFile; optionally a heading line (CsvClearLine,
// CsvAppendField(name, "@s50", true) per name, CsvAddLine); per record
// CsvClearLine, CsvAppendField per field, CsvAddLine; CsvCloseExport.
// Import: CsvOpenImportFile (the file's size, the 100 % of a progress display);
// optionally CsvRewind; per line CsvReadLine (its bytes feed the progress),
// then per column CsvNextField and, for a column that feeds a field,
// CsvDeformatField with its picture before taking CsvFieldBuffer; CsvCloseImport.
//
// The line format is that of platform/data/linetext/csv_line.h: text and
// formatted fields between double quotes, a quote inside them doubled, line
// breaks inside them kept; number fields bare (quoted only when their text
// holds a comma, a line break or a leading quote, which would break the line).
//
// The line being built or read is the engine's own; CsvTextFile's record gets
// a copy of it when it is written or read.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/values/variable.h"

namespace tolve {

// The 1-based position in the line of the next field; 0 when a read line has
// no more fields.
extern LongVariable CsvLinePosition;

// Module start (InitialiseProgram): empties the line and CsvTextFile's record,
// clears the converted mark and CsvLinePosition.
void CsvModuleInit();

// Writing. An empty name asks for it ("Export File"), offering `offered` (a
// file's name in the data folder); a given name is used as it is. The lines go to a file beside it (the name +
// ".part"), readable by its owner alone, that CsvCloseExport puts in the named file's place: until then a file of that
// name stays as it was. False when cancelled or failed (after the message; a created file that cannot be opened is
// removed).
bool CsvCreateExportFile(std::string_view name, std::string_view offered = {});
void CsvClearLine();
// Appends one field; the picture's second character gives its kind: "S"/"s"
// text, "N"/"n" number, else formatted through the picture. `heading` marks
// the names of the heading line ("," and "[" become "_", "]" a space, in a
// name that holds "["); the value itself is never changed.
void CsvAppendField(const Variable& value, std::string_view picture, bool heading = false);
// Writes the line. On an error the user may retry; false when they give up.
bool CsvAddLine();
// Closes the lines written and puts them in the named file's place; false
// (after the message) when that fails, the named file then as it was.
bool CsvCloseExport();
// Gives the export up: the lines written are removed, the named file stays as it was.
void CsvDiscardExport();
// The full name of the file being (or last) written or read, for the user.
const std::string& CsvFilePath();

// Reading. Returns the file's size in bytes, 0 when no file was opened. An
// empty name asks until a file opens that is not empty, or the user cancels.
int64_t CsvOpenImportFile(std::string_view name);
void CsvRewind(bool quick);
// The next line; returns the bytes of the file it took, 0 at the end of the
// file or after a read error (shown to the user unless `tell` is false; the
// lines before it stand; CsvReadError() then says what went wrong).
int64_t CsvReadLine(bool tell = true);
// The last read's error as the user reads it ("Error #47 - ...|detail"), "" when none.
const std::string& CsvReadError();
// The last line read held letters the program cannot hold, kept as their
// nearest letters ("L" for a Polish L with a stroke).
bool CsvLineAltered();
// The next field into CsvFieldBuffer: 1 quoted, 2 plain, 0 no more fields.
int CsvNextField();
// What CsvFieldBuffer holds, without its padding (and without scanning it):
// the field as taken, cut to the buffer's width, or its deformatted value.
const std::string& CsvFieldValue();
// CsvFieldBuffer from its picture's form to the bare value (a date's day
// number, a pattern's digits), once per field; text and number pictures leave it.
// False when a date or time picture cannot read a text that is not blank
// (the buffer then holds 0).
bool CsvDeformatField(std::string_view picture);
// The size in bytes of the file open for reading, 0 when none is.
int64_t CsvImportFileSize();
void CsvCloseImport();

// The line as built or read (without padding), for the driver's callers and tests.
const std::string& CsvCurrentLine();

// The picture window: the picture the user confirmed, or "" when cancelled.
std::string AskPicture(std::string_view picture);

}  // namespace tolve

#pragma once
// Program start and close-down: the initialisers that blank the program's data,
// ProgramMain (the first procedure, Splash, and through it the whole session)
// and RunProgram, which ties them to a window backend.
namespace tolve::ui {
class Backend;
}

namespace tolve {

// Blanks every global, every file use count and every record buffer of the
// dictionary (texts to spaces, numbers to 0), so a procedure that reads a
// buffer before any file operation sees spaces and zeros; and starts the run's
// state (shell/dictionary/run_state.h) blank.
void InitialiseProgram();

// Where the data set lives: the data folder's files, or the PostgreSQL server
// tolve.INI names ([Data] Server=, a libpq connection string or
// "service=<name>"; [Data] Schema=, "tolve" when unset). A server that cannot
// be reached, or a setting that holds a password, ends the program with a
// message naming the host and the reason, before any file opens.
void SelectDataSet();

// Checks where the program starts: the data set chosen (SelectDataSet); a data folder on a network file system ends
// the program with a message naming it (unless the data lives on a server:
// the folder then holds no data file); a settings file too large to read is
// reported and the program goes on with the defaults; a data folder without
// the product file ends the program (standard warning 4) before any question.
void CheckStartingPlace();

// The records auto-numbered forms added as they opened and that stations no
// longer running left unsaved (a program killed or crashed with such a form
// open) are taken away (shell/claims/claims.h).
void DropRecordsEndedStationsLeft();

// Checks where it starts, removes the page files killed runs left in the
// temporary folder (platform/report/abandoned_files.h), takes away what ended
// stations left unsaved, loads
// BusinessName from the settings (asking for it while none is set:
// business_name.h) and runs Splash; returns when Splash
// (and the main window it hands over to) has closed.
void ProgramMain();

// The whole run on `backend`: initialise, ProgramMain, close every window and
// data file still open. Returns the process's exit code: 0, or the non-zero
// code of a fatal stop (after its message), or 1 after a failure the program
// could not go on from (reported first).
int RunProgram(ui::Backend& backend);

}  // namespace tolve

#pragma once
// The comma-separated import: the user picks a file, the window "Assign fields
// for Import..." shows its columns (named Field_1, Field_2 ... with their
// pictures and the values of the line shown; "&Next" steps through the lines)
// beside the data file's fields, the user assigns columns to fields by hand or
// with "Au&to" (a heading line's labels), and the run adds one record per line.
// A file whose first line is the program's own heading (every value a field's
// label, as an export writes it) opens with "Strip header record" ticked.
//
// An import is all or nothing: the run adds in one transaction, committed
// after the last line. A line that cannot be read or whose value does not fit
// its field is rejected; the run reads on and then lists every rejected line
// with its number and reason, and nothing is imported. A failed add (a
// repeated unique key) stops the run with its message naming the line, and
// Cancel keeps nothing either. An import of names first looks for the names
// already in the list (the same first name, last name, company and zip) and
// asks whether to add them again, add only the others, or cancel. Each record starts cleared: a field no column
// sets is blank or zero. Blank lines add nothing. A run that ends says how
// many records were imported from which file into which; a cancelled one
// says that nothing was.
//
// Import and ImportCheck (names and checks, from the import and export panel)
// and the free-layout imports of web orders CorvaneName, CorvaneCheck and
// CorvaneInvoice are one procedure in five settings:
//   registry.registerProcedure("Import", [] { Import p(kNamesImport); p.run(); });
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/doubles.h"
#include "platform/data/record_file.h"
#include "platform/ui/window.h"
#include "shell/frame/procedure.h"

namespace tolve {

struct ImportSettings {
  const char* name;                           // the procedure, its INI section
  data::RecordFile* file;                     // the file added to
  const char* fileShown;                      // the file as the user knows it ("the names list")
  std::span<const std::string_view> targets;  // the fields offered, in order
  const char* failedAddCaption;               // "Cannot ADD to MAIL!"
  bool showsLineNumber;                       // "Rec#" and the number of the line shown
  bool helpOpensHelp;                         // "Help" calls HelpBrowse (else it does nothing)
  const DoublesQuestion* doubles = nullptr;   // the records already in the file asked about (none: not asked)
};

// The one message of a run's left-out lines: `head`, then each line on a line
// of its own, the first 20 listed and the rest counted.
std::string ListedLines(std::string head, const std::vector<std::string>& lines);

extern const ImportSettings kNamesImport;      // Import
extern const ImportSettings kChecksImport;     // ImportCheck
extern const ImportSettings kWebNamesImport;   // CorvaneName
extern const ImportSettings kWebChecksImport;  // CorvaneCheck
extern const ImportSettings kWebOrdersImport;  // CorvaneInvoice

class Import : public PlainWindow {
 public:
  explicit Import(const ImportSettings& settings);
  ~Import() override;

  // A column of the file.
  struct Column {
    std::string name;     // "Field_3"
    std::string picture;  // what it is read with
    std::string value;    // its text in the line shown, first 100 characters
  };
  // A field of the data file and the column it takes (0: none; 1-based).
  struct Target {
    std::string label;
    Variable* field = nullptr;
    int column = 0;
  };

 protected:
  ui::Bindings Bindings() override;
  void PrepareProcedure() override;
  void ProcedureSettings() override;
  ui::AfterEvent HandleEvent() override;
  void CloseDownProcedure() override;

 private:
  class Columns;
  class Targets;
  bool readLineShown();
  int highlighted(int list) const;
  void highlight(int list, int row);
  void next();
  void askPicture();
  void assign(bool on);
  void autoAssign();
  void moreInformation();
  void ok();

  const ImportSettings& settings_;
  std::vector<Column> columns_;
  std::vector<Target> targets_;
  std::unique_ptr<Columns> columnList_;
  std::unique_ptr<Targets> targetList_;
  StringVariable lineShown_{4};
  StringVariable strip_{1};
  int line_ = 0;
  bool fileOpen_ = false;
};

}  // namespace tolve

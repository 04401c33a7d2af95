#pragma once
// The comma-separated export: the window "Choose Fields for Export..." where
// the user picks the fields (the file's columns, in order), gives any its own
// picture and chooses a heading line of labels, then the run that writes one
// line per record - the tagged records of the procedure's tag set when it
// holds any, else every record - under a progress window. The lists mark as
// desktop lists select: a click or a key that moves the highlight marks that
// field alone, Ctrl adds or takes away one, Shift a range; the first field is
// marked as the window opens, and "Add" takes the marked fields (the
// highlighted one when none is marked), several at once.
//
// The lines go to a file beside the chosen one (readable by its owner alone)
// that takes the chosen name when the run ends, also after Cancel (the lines
// written so far); a message then says how many records went to which file. A run whose lines cannot be written (the
// user gave up) or whose records cannot be read is told and leaves an earlier file of that name as it was.
//
// Export (names) and ExportCheck (checks) are one procedure in two settings:
//   registry.registerProcedure("Export", [] { Export p(kNamesExport); p.run(); });
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "exchange/catalogues.h"
#include "platform/data/record_file.h"
#include "platform/ui/window.h"
#include "shell/frame/procedure.h"

namespace tolve {

struct ExportSettings {
  const char* name;                        // the procedure, its INI section
  data::RecordFile* file;                  // the file written out
  int tagTable;                            // its tag set
  std::span<const ExportField> catalogue;  // the fields offered
  const char* offeredFile;                 // the file the save dialog offers ("Names.csv")
};

extern const ExportSettings kNamesExport;   // Export
extern const ExportSettings kChecksExport;  // ExportCheck

class Export : public PlainWindow {
 public:
  explicit Export(const ExportSettings& settings);

  // An entry of either list: a field and the picture it is written with.
  struct Entry {
    std::string label;
    std::string picture;
    bool marked = false;
  };

  // A list of entries as the window shows it (a mark, the label), marked by
  // clicks and keys from an anchor.
  class FieldList : public ui::ListSource {
   public:
    std::vector<Entry> entries;
    int anchor = 0;
    int rows() const override { return static_cast<int>(entries.size()); }
    int columns() const override { return 2; }
    std::string cell(int row, int column) const override;
    // The marking of a click or key on entry `current` (1-based).
    void mark(int current, int keyCode);
  };

 protected:
  ui::Bindings Bindings() override;
  void PrepareProcedure() override;
  void ProcedureSettings() override;
  void RefreshWindow() override;
  ui::AfterEvent HandleEvent() override;

 private:
  int highlighted(int list) const;
  void highlight(int list, int row);
  void move(int list, ui::Event e);
  void listKey(int list, int keyCode);
  void add();
  void remove();
  void shift(int by);
  void askPicture();
  void ok();

  const ExportSettings& settings_;
  FieldList all_, chosen_;
  StringVariable pictureKind_{40};
  StringVariable heading_{1};
  int allList_ = 0, chosenList_ = 0, kindText_ = 0;
};

// What the window shows for a picture's kind: "Alpha-numeric", "Numeric" or the picture.
std::string PictureKindText(std::string_view picture, std::string_view textWord);

// How many records a run wrote or read, as its closing message says it:
// RecordsCounted(2, "exported to /home/ann/names.csv") is
// "2 records were exported to /home/ann/names.csv" ("1 record was ...",
// "No records were ...").
std::string RecordsCounted(int64_t count, std::string_view what);

}  // namespace tolve

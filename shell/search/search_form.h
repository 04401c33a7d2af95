#pragma once
// The search-form skeleton: a form over one data file whose controls, called
// with Request::Search, become query-by-example criteria. The user types values,
// chooses a match type for each ("&Search Type" or a right click), presses
// "&Begin Search" and then steps through the matching records ("&Edit This" /
// "&Find Next") or tags (or untags) every match in the form's tag set.
//
//   namespace ctl = win::UpdateMAILSearch;  // windows/UpdateMAILSearch.h
//
//   class UpdateMAILSearch : public SearchForm {
//    public:
//     UpdateMAILSearch() : SearchForm("UpdateMAILSearch", MAIL, Variant::HandsOver) {
//       setButtons(ctl::OK, ctl::Cancel, ctl::SearchType, ctl::BeginSearch);
//       criterion(ctl::MAI_FirstName, SearchFieldKind::String);
//       criterion(ctl::MAI_Date, SearchFieldKind::Date);
//       searchPriority(ctl::MAI_FirstName, MAIL.KeyFirstName);
//       setTagging(NamesTagTable, MAIL.FirstName);
//       setUpdateForm("UpdateMAIL");
//     }
//   };
//
// Variants:
//  - HandsOver: any request other than Request::Search goes to the update form
//    (its response is the search form's); "&Edit This" closes the search
//    window and calls the update form with Request::Change on the found record,
//    and the search ends with Response::Cancelled.
//  - EditsInPlace: with another request the procedure is an ordinary form
//    (Form) on the same window, its search buttons hidden; "&Edit This" ends
//    the search with Response::EditFound, and the caller calls it again with
//    Request::Change (the window opens where the search window was).
// A Select or Unselect run ends with minus the number of records tagged or
// untagged; a cancelled or closed search with Response::Cancelled. A search
// never ends with Response::Completed.
//
// The record offered by "&Edit This" is read again under watch, so a change
// another station made before the edit is shown and one made during it makes
// the write fail (error 89) instead of being overwritten.
//
// The progress window of Select and Unselect (and of each step of Edit) is
// the window labelled P1$PROGRESSWINDOW of the procedure's resource, with its
// bar, found count, percentage and Cancel under the labels ?ProgressThermometer,
// ?ProgressUserString, ?ProgressPctText and ?ProgressCancel. Every 100 records
// the scan lets it take one timer tick of events: Cancel there stops the scan
// with what was tagged kept.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/record_file.h"
#include "shell/form/form.h"
#include "shell/qbe/qbe.h"
#include "shell/tagging/tagging.h"

namespace tolve {

class SearchForm : public Form {
 public:
  enum class Variant { HandsOver, EditsInPlace };
  // How a search in the criteria window ended.
  enum class Outcome {
    None,            // no search ended yet
    BackToCriteria,  // nothing found, cancelled or closed: the criteria again
    EditFound,       // the record found goes to the form
    Tagged,          // the records found were tagged or untagged
  };

  SearchForm(std::string name, data::RecordFile& file, Variant variant);
  ~SearchForm() override;

  Variant variant() const { return variant_; }

  // Search state (read by tests and by procedures that depart).
  int matchType(int control) const;
  int64_t foundCount() const { return found_; }
  int64_t recordsRead() const { return read_; }

 protected:
  // ---- Declarations (constructor) ----
  void setButtons(int okButton, int cancelButton, int searchTypeButton, int beginSearchButton);
  // A criteria control (bound to a field of the file) and its kind.
  void criterion(int control, SearchFieldKind kind);
  // A further control hidden in search mode (the OK button always is).
  void hideInSearch(int control);
  // The criteria that may start the scan on a key beginning with their field, in this order.
  void searchPriority(int control, const data::Key& key);
  // The tag set of Select and Unselect, and the field stored as the tag value.
  void setTagging(int table, Variable& value);
  // HandsOver: the update form.
  void setUpdateForm(std::string name) { updateForm_ = std::move(name); }
  // Where the progress window is (default: this procedure's resource).
  void setProgressWindow(std::string resource, std::string label = "P1$PROGRESSWINDOW");

  // ---- Routines (a search form overrides only its departures) ----
  void OpenProcedure() override;
  void ProcedureSettings() override;
  virtual void RunCriteriaWindow();
  virtual void CreateMatchGlyphs();
  virtual void PrepareCriteriaControls();
  virtual void TrackCriteriaFocus(int control);
  virtual void DefaultMatchType(int control);
  // The match type a value typed before one was chosen gets (0: the value is erased).
  virtual int DefaultTypeOf(SearchFieldKind kind) const { return DefaultMatchTypeOf(kind); }
  virtual void ShowMatchGlyph(int control);
  virtual void ChooseMatchType();
  virtual void SaveCriteria();
  virtual void RestoreCriteria();
  virtual void BeginSearch();
  virtual void PositionSearch();
  virtual bool FindNextMatch();
  virtual bool TestCriterion(int control);
  // Whether the record in the buffer may be tagged: a search that tags
  // finds only what the list its tags serve shows.
  virtual bool Taggable() const { return true; }
  virtual void EditFoundRecord();

  bool isCriterion(int control) const { return kinds_.count(control) != 0; }
  SearchFieldKind kindOf(int control) const;
  Variable* variableOf(int control) const;

 private:
  ui::AfterEvent criteriaEvent();
  ui::AfterEvent foundEvent();
  void enterFoundMode();
  void leaveFoundMode();
  void backToCriteria();
  void openSearchProgress();
  void closeSearchProgress();
  void showSearchProgress();
  void showFoundCount();
  bool progressPause();  // false when Cancel was pressed
  void markRecord();
  void endTagBatch();

  Variant variant_;
  int ok_ = 0, cancel_ = 0, searchType_ = 0, beginSearch_ = 0;
  std::map<int, SearchFieldKind> kinds_;  // criteria, by control
  std::vector<int> hidden_;
  std::vector<std::pair<int, const data::Key*>> priority_;
  int tagSet_ = 0;
  Variable* tagValue_ = nullptr;
  std::string updateForm_;
  std::string progressResource_, progressLabel_ = "P1$PROGRESSWINDOW";

  // Per call.
  std::map<int, int> types_;                         // match type per criterion
  std::map<int, int> glyphs_;                        // glyph control per criterion
  std::map<int, std::unique_ptr<Variable>> limits_;  // upper limits of the range types
  std::vector<int> criteriaList_;
  struct Saved {
    std::string search;  // the search value as tested (texts upper-case)
    std::string shown;   // the value put back into the buffer
    Decimal number;
    std::string upper;  // the upper limit, upper-case
    Decimal third;      // the upper limit or the divisor of "Begins with"
  };
  std::map<int, Saved> saved_;
  RecordCopy savedRecord_;
  int selected_ = 0;
  Outcome result_ = Outcome::None;
  bool foundMode_ = false;
  std::vector<int> madeReadOnly_;
  std::string searchTypeText_, beginSearchText_;

  // The scan.
  int action_ = 0;
  int keyControl_ = 0;
  bool walkTags_ = false;
  std::vector<int64_t> tagPointers_;
  size_t nextTag_ = 0;
  int64_t found_ = 0;
  int counter_ = 0;
  bool stopped_ = false;
  int64_t read_ = 0, toRead_ = 0;
  int lastError_ = 0;
  int shownPercent_ = -1;
  std::unique_ptr<ui::Window> progress_;
  int progressBar_ = 0, progressFound_ = 0, progressPercent_ = 0, progressCancel_ = 0;
  std::unique_ptr<TagWalk> tagBatch_;
};

}  // namespace tolve

#pragma once
// The browse skeleton: a list showing one page of a data file's records in one
// of several sort orders, with locators, scrolling by row, page, end and thumb,
// tagging, the update form's buttons and a popup menu built from their texts.
//
// BrowseList is the list machinery (several can run in one window); Browse is
// the browse procedure with one list; SelectBrowse adds the select button. A
// browse procedure declares its file, orders, columns, buttons and forms in its
// constructor and overrides only the routines in which it departs:
//
//   class BrowseNames : public Browse {
//    public:
//     BrowseNames() : Browse("BrowseNames", MAIL, ctl::List) {
//       BrowseList& b = list();
//       b.setSheet(ctl::Sheet);
//       b.addOrder(&MAIL.KeyFirstName, 1).stops = ThumbStops::Kind::Text;
//       b.addOrder(&MAIL.KeyLastName, 2);
//       b.addTagColumn();
//       b.addColumn(MAIL.FirstName, "@s15");
//       b.setTagging(NamesTagTable, MAIL.FirstName);
//       b.updateForm = "UpdateMAIL";
//     }
//   };
//
// The columns are declared in the order of the list's COLUMN attributes in the
// structure, which give their headings and widths: a list whose columns differ
// from its structure's in number, or in which show icons, does not open
// (ui::Window::setListSource says which).
//
// The window's ?Insert, ?Change, ?Delete... buttons work the list without a
// word from the procedure (see Buttons), and its controls that use a field of
// the browse's file (MAI:FirstName) show that field.
//
// Every row of the list keeps its record's view position (order, key values
// and record pointer), so the browse finds that very record again after a
// call, a tag or a refresh, also among records with equal keys.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/record_file.h"
#include "platform/data/view.h"
#include "platform/values/picture.h"
#include "platform/ui/window.h"
#include "shell/browse/thumb_stops.h"
#include "shell/frame/procedure.h"

namespace tolve {

// FilterRecord's verdicts.
constexpr int RecordTake = 0;
constexpr int RecordStop = 1;  // beyond the procedure's range: reading ends
constexpr int RecordSkip = 2;

enum class LocatorKind { None, Incremental, Step };

struct BrowseOrder {
  data::Key* key = nullptr;  // nullptr: record order
  int tab = 0;               // the sheet's tab (1..) that selects it; 0 without a sheet
  LocatorKind locator = LocatorKind::Incremental;
  int locatorEntry = 0;  // the order's locator entry (bound to the key's first field), 0 none
  ThumbStops::Kind stops = ThumbStops::Kind::None;
  data::Filter filter;  // the order's range, when it has one
  // State.
  std::string locatorText;  // what was typed, at most 30 characters
  ThumbStops thumbStops;
  uint64_t stopsChange = 0;    // the file's change count the stops were built at (0: not built)
  std::string stopsFilter;     // the filter they were built under
  Variable* keyField() const;  // the key's first field, nullptr in record order
};

struct BrowseColumn {
  Variable* field = nullptr;  // nullptr: the tag column
  std::string picture;        // empty: the field's text as it is
  std::function<int()> icon;  // icon number from the record buffer (the procedure's rule)
  picture::Picture parsed;    // the picture, parsed once
};

class Browse;

class BrowseList : public ui::ListSource {
 public:
  // The list control `list` of `host`'s window shows records of `file`.
  BrowseList(Procedure& host, data::RecordFile& file, int list);
  ~BrowseList() override;

  // ---- Declarations ----
  void setSheet(int sheet) { sheet_ = sheet; }
  BrowseOrder& addOrder(data::Key* key, int tab = 0);
  void addColumn(Variable& field, std::string picture = {}, std::function<int()> icon = {});
  void addTagColumn();
  // A field copied into each row and back besides the columns (the orders' key
  // fields are always kept).
  void addHotField(Variable& field);
  // The browse's tag set and the field whose text is stored as the tag value.
  void setTagging(int table, Variable& valueField);
  // The fields of the file that the list's own tests read (its columns' icon
  // rules, its judge, its orders' filter predicates). A page then reads only
  // the columns the list shows, keeps or tests; the record is read whole when
  // it is taken (ReadSelectedRecord: open, change, select...). A list with such
  // a test and no declaration reads whole records.
  //   b.readsFields({&MAIL.ContDay, &MAIL.AppointmentDate});
  void readsFields(std::initializer_list<Variable*> fields);
  // The list's icon files (PropIconList 1..n) and the tag column's two icons.
  std::vector<std::string> iconFiles;
  int untaggedIcon = 1, taggedIcon = 2;

  // The list's buttons. A browse's own list takes each one the procedure
  // leaves at 0 from its standard label when the window loads (?Insert,
  // ?Change, ?Delete, ?Copy, ?Search, ?Close, ?Tag, ?Untag, ?TagAll,
  // ?UntagAll, ?NextTagged, ?PreviousTagged, ?ShowTagged), unless another
  // list of the window has that control; kNone keeps a labelled button out.
  // The select button is SelectBrowse's.
  struct Buttons {
    static constexpr int kNone = -1;
    int insert = 0, change = 0, remove = 0, copy = 0, select = 0, search = 0, close = 0;
    int tag = 0, untag = 0, tagAll = 0, untagAll = 0, nextTagged = 0, previousTagged = 0, showTagged = 0;
  } buttons;
  std::string updateForm;      // the procedure called by insert, change, delete and copy
  std::string searchForm;      // the query-by-example form
  bool rightClickMenu = true;  // false: a right click on the list shows nothing
  // Further popup items after a separator: the item's text and the control it presses.
  std::vector<std::pair<std::string, int>> extraPopupItems;
  bool quickScanHints = true;  // "QUICKSCAN=on/off" around reads of several records
  // A selection from an empty list selects nothing: in select mode the select
  // button (and so Enter) is off while the list is empty. A procedure that
  // handles the press on an empty list itself (it says why nothing can be
  // chosen, or goes on without a choice) keeps the button on.
  bool selectOnEmptyHandled = false;
  // The file's places may come to hold other records (a text file another
  // program rewrites, its records named by where their lines start): a row
  // knows its record by its version, which for such a file is a hash of its
  // line (RecordFile::recordVersion), and when the row's place holds another
  // record its own is looked for elsewhere in the file.
  bool placesReused = false;
  // The procedure's own judgement of a record read (after show-tagged-only).
  std::function<int()> judge;
  // Runs whenever the list is rebuilt: a new order, a forced refresh, after a
  // form call (a figure over the whole view follows the list).
  std::function<void()> rebuilt;

  // ---- Use by the procedure ----
  int listControl() const { return list_; }
  data::RecordFile& file() const { return file_; }
  int entries() const { return static_cast<int>(queue_.size()); }
  int highlighted() const { return highlighted_; }
  int currentOrder() const { return currentOrder_; }
  int thumb() const { return thumb_; }
  bool showTaggedOnly() const { return showTaggedOnly_; }
  bool isTagged(int row) const;  // asks the tag file when the list has no tag column
  const std::string& position(int row) const;
  BrowseOrder& order(int n) { return orders_[static_cast<size_t>(n) - 1]; }

  // OpenProcedure's part (after the window is open): icons, alert keys, state.
  virtual void Open();
  // Handles the current event when it is this list's (its list, sheet, locator
  // entries or buttons); returns true when it was. `after` gets the loop's answer.
  virtual bool HandleEvent(ui::AfterEvent& after);
  // RefreshWindow's part: follows the sheet, the thumb and the locator text.
  virtual void Refresh();
  bool forceRefresh = false;
  // PrepareCall: re-reads the highlighted record (watched) into the buffer:
  // the row's very record (by its pointer; in a list whose places are reused,
  // by its version, found again where it has moved), never another.
  virtual void ReadSelectedRecord();

  // ---- The list routines (a procedure overrides only its departures) ----
  virtual void CheckSortOrder();
  virtual void OpenViewInOrder();
  virtual void LocateRecord();
  virtual void RefillList();
  virtual void FillPage();
  virtual int FilterRecord();
  virtual void FillListEntry();
  virtual void CopyEntryToRecord();
  virtual void PostNewSelectionOnce();
  virtual void HandleListClick();
  virtual void HandleScrollEvent();
  // One of the scrolling events (ScrollUp..ScrollBottom) carried out.
  void Scroll(ui::Event e);
  virtual void HandleThumbDrag();
  virtual void HandleListKey();
  virtual void IncrementalLocator();
  virtual void StepLocator();
  virtual void EntryLocator();
  virtual void BuildThumbStops();
  virtual void CallUpdateForm(Request request);
  virtual void InsertViaForm();
  virtual void ChangeViaForm();
  virtual void CopyViaForm();
  virtual void DeleteViaForm();
  virtual void SearchViaForm();
  virtual void TagSelected();
  virtual void UntagSelected();
  virtual void TagAllRecords();
  virtual void UntagAllRecords();
  virtual void GoToNextTagged();
  virtual void GoToPreviousTagged();
  virtual void ToggleShowTagged();

  // Where the next LocateRecord finds its record, and how the next
  // RefillList reads its page; each goes back to its first mode after use.
  enum class Locate {
    KeyValue,  // at the key value in the buffer (the file position in an order without a key)
    Record,    // at the very record in the buffer
  };
  enum class Refill {
    Page,      // around the page shown (from the top when it is empty), keeping the highlighted record
    FromView,  // forward from where the view stands, the record found first
    Backward,  // backward from where the view stands, the record found last
  };
  Locate locateMode = Locate::KeyValue;
  Refill refillMode = Refill::Page;

  // ui::ListSource
  int rows() const override { return entries(); }
  int columns() const override { return static_cast<int>(columns_.size()); }
  std::string cell(int row, int column) const override;
  bool showsIcons(int column) const override;
  int icon(int row, int column) const override;

 protected:
  struct Entry {
    std::string mark;                       // "X" when tagged
    std::vector<std::string> cells;         // per column, as shown
    std::vector<int> icons;                 // per column
    std::vector<std::string> values;        // per kept field, as text (but those kept unopened)
    std::vector<data::KeptSecret> secrets;  // per kept field kept unopened, in order
    std::string position;                   // the view position of the record
    int64_t pointer = 0;                    // the record's pointer
    bool tagPending = false;                // its tag mark is read with its page's (markTags)
    int64_t version = 0;                    // the record's version as listed (placesReused only)
  };

  ui::Window& window() const;
  BrowseOrder* current();
  bool selectMode() const;
  bool hasEntries() const { return !queue_.empty(); }
  int visibleRows() const;
  void send(bool on);
  void ScrollOneRecord(bool up);
  void ScrollOnePage(bool up);
  void ScrollToEnd(bool top);
  void clearLocator();
  // Empties the list; its entries are kept to be filled again.
  void clearEntries();
  void clearRecord();
  void enableRecordButtons(bool enable);
  void showList();
  void pressButton(int control);
  void walkTagged(bool forward);
  void tagAll(bool tag);
  void setMark(Entry& e, bool tagged);
  void markTags();
  // The fields a page fill reads (`read` empty: whole records), and the
  // protected fields it only keeps, unopened: each row's are opened when the
  // row goes into the buffer (a page of bank numbers costs no decryption
  // for the rows that are never highlighted).
  struct PageFields {
    std::vector<const Variable*> read, unopened;
  };
  PageFields pageFields() const;
  // After a refill: highlight and show the entries (or an empty list).
  void showRefilled();
  bool retrievalFailed(int code);
  // A read that got its record (a protected field it could not open aside).
  static bool readOk(int code);
  // The tag file when a read of the list reads tags (in the same snapshot), else nullptr.
  data::RecordFile* tagsRead() const;
  data::Filter viewFilter();
  void refreshHost();
  void afterForm(bool locate);
  // After ReadSelectedRecord, before acting on the highlighted record: when it
  // moved, the list follows it (the highlight stays on it, and it is read
  // again); when it has gone the user is told, the list shows the file as it
  // is now, and the answer is true: nothing is to act on.
  bool selectedRecordGone();
  // The highlighted entry's record, looked for through the whole view by its
  // version; true when found (its entry then names its new place).
  bool findSelectedAgain(Entry& e);

  Procedure& host_;
  data::RecordFile& file_;
  int list_;
  int sheet_ = 0;
  std::vector<BrowseOrder> orders_;
  std::vector<BrowseColumn> columns_;
  std::vector<Variable*> kept_;     // fields copied into entries
  std::vector<bool> keptUnopened_;  // per kept field: kept as the file stores it (pageFields)
  std::vector<Variable*> tested_;   // readsFields
  bool testsDeclared_ = false;
  int tagTable_ = 0;
  Variable* tagValue_ = nullptr;
  data::View view_;

  std::deque<Entry> queue_;
  std::vector<Entry> spares_;  // entries of rows that left the list, reused
  int highlighted_ = 0;
  int rowsToRead_ = 0;
  bool forward_ = true;
  bool addToList_ = true;
  bool quickScan_ = false;
  bool deferTags_ = false;  // FillPage reads the page's tags in one query
  bool showsTags_ = false;  // a tag column: only then are a page's tags read
  std::string savedPosition_;
  std::string locatePosition_;  // a position LocateRecord's mode 3 takes instead of the buffer's
  int currentOrder_ = 0, previousOrder_ = 0;
  bool showTaggedOnly_ = false;
  bool selectionPosted_ = false;
  bool closing_ = false;        // a retrieval error closed the browse
  bool selectedRead_ = false;   // the last ReadSelectedRecord found its record
  bool selectedMoved_ = false;  // ... at another place than its row's
  int thumb_ = 0;
  friend class Browse;
};

// The browse procedure: the frame with one list (more may be added).
class Browse : public Procedure {
 public:
  // `list` is the list control of the procedure's window.
  Browse(std::string name, data::RecordFile& file, int list);

  BrowseList& list() { return *lists_.front(); }

 protected:
  // A further list of the window (its BrowseList is kept by the procedure).
  void addList(BrowseList& other) { lists_.push_back(&other); }
  // A control that calls another procedure with the highlighted record.
  void callsOnAccepted(int control, std::string name, Request request = Request::None);
  // The handling of a further control's EVENT:Accepted.
  void onAccepted(int control, std::function<void()> action) { accepted_.emplace_back(control, std::move(action)); }
  // A browse that empties its tag set when it opens.
  void clearsTagsOnEntry() { clearsTags_ = true; }

  // The window, with its own list's file fields and standard buttons bound.
  std::unique_ptr<ui::Window> LoadProcedureWindow() override;
  void OpenProcedure() override;
  void RefreshWindow() override;
  void PrepareCall() override;
  ui::AfterEvent HandleEvent() override;
  // Back from a button's call (an add through another list, a form): the
  // focus goes to the list, so that Enter takes the highlighted record.
  void FocusAfterCall(int button, Request request, Response response) override;

 private:
  void bindStandardButtons(const ui::Window& w);
  std::unique_ptr<BrowseList> own_;
  std::vector<BrowseList*> lists_;
  std::vector<std::pair<int, std::pair<std::string, Request>>> calls_;
  std::vector<std::pair<int, std::function<void()>>> accepted_;
  bool clearsTags_ = false;
  friend class BrowseList;
};

// A browse that lets its caller choose a record: in select mode (called with
// Request::Select) it opens on the caller's record and its select button (or a
// double click, or the popup's "&Select") ends it with Response::Completed and
// the chosen record, re-read, in the file's buffer.
class SelectBrowse : public Browse {
 public:
  SelectBrowse(std::string name, data::RecordFile& file, int list, int selectButton, bool hideOutsideSelect = false);

 protected:
  // The insert button (and the Insert key on the list) adds a record through
  // the list's update form; when nothing was added the buffer holds the
  // highlighted record again, so that a later choice is not lost.
  void insertsKeepingChoice(int insertButton);

  void OpenProcedure() override;
  ui::AfterEvent HandleEvent() override;

 private:
  bool hideOutsideSelect_;
  int keepingInsert_ = 0;
};

}  // namespace tolve

#pragma once
// The process skeleton: walks the records of one data file in an order and
// filter, changing (or deleting) each one without a form, in slices on the
// timer of a small progress window that shows the percentage and can be
// cancelled between slices.
//
//   class ClearUpline : public Process {
//    public:
//     ClearUpline() : Process("ClearUpline", MAIL) {
//       setText("Clearing Upline");
//       setMeasure(Measure::Bytes, Total::FileBytes, 1000);
//     }
//     int ProcessRecord() override { MAIL.FromWhat = ""; return MAIL.put(); }
//   };
//
// The plain writes of one slice share one transaction, committed at the end
// of the slice: a Cancel (or a crash) leaves exactly the finished slices
// changed. A failed write or delete rolls back the slice in progress, is
// reported with warning 31 and ends the run cancelled, never with
// "Process Completed".
#include <cstdint>
#include <memory>
#include <string>

#include "platform/data/record_file.h"
#include "shell/frame/procedure.h"

namespace tolve {

// The progress window shared by processes and reports ("Progress...").
inline constexpr const char* kProgressWindow = "ProgressWindow";

class Process : public Procedure {
 public:
  enum class Measure { Records, Bytes };
  enum class Total { Constant, FileRecords, FileBytes };
  enum class Action { Put, Delete };

  Process(std::string name, data::RecordFile& file);
  ~Process() override;

  // Progress state.
  int64_t recordsToProcess = 0;
  int64_t recordsPerCycle = 25;
  int64_t recordsProcessed = 0;
  int64_t recordsThisCycle = 0;
  int percentile = 0;
  ByteVariable shownPercentile;  // bound to the progress bar

 protected:
  // ---- Declarations ----
  void setText(std::string text) { text_ = std::move(text); }
  // The order (nullptr: the file's record order) and the filter of the view.
  void setOrder(const data::Key* key) { order_ = key; }
  void setFilter(data::Filter filter) { filter_ = std::move(filter); }
  // How progress is measured: records or bytes, the total (a constant, or
  // the file's records or bytes) and the amount per timer tick.
  void setMeasure(Measure measure, Total total, int64_t perCycle, int64_t constant = 0);
  // What the action does on failure ("Put" or "Delete" in warning 31), and
  // whether the slice's writes share one transaction (plain writes); actions
  // that write through a routine with its own transaction say false.
  void setAction(Action action, bool sliceTransaction = true);

  // The action on the current record: 0 when it succeeded, else an error
  // (the warning of a write routine, if one is used, has been shown).
  virtual int ProcessRecord() = 0;

  // The view, open while the process runs.
  data::View* view() const { return view_.get(); }
  data::RecordFile& file() const { return file_; }

  // The frame.
  std::unique_ptr<ui::Window> LoadProcedureWindow() override;
  ui::Bindings Bindings() override;
  void OpenProcedure() override;
  void HandleCommonEvent() override {}
  int HandleEvent() override;

 private:
  void start();
  void slice();
  bool readNext();   // false at the end (or after a read error)
  void finish(int32_t response, const char* shownText);
  void closeView();

  data::RecordFile& file_;
  std::string text_;
  const data::Key* order_ = nullptr;
  data::Filter filter_;
  Measure measure_ = Measure::Records;
  Total total_ = Total::FileRecords;
  int64_t constantTotal_ = 0;
  Action action_ = Action::Put;
  bool sliceTransaction_ = true;
  std::unique_ptr<data::View> view_;
  bool ended_ = false;
  bool readFailed_ = false;
};

}  // namespace tolve

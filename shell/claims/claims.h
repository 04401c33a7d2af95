#pragma once
// Claims: a run's hold on the records it is posting, so that two stations
// posting at once never print one record twice. A run claims each record
// before making its page and skips a record another running station holds;
// the claims end with the run, and a claim of a station that is no longer
// running holds nothing (the next claimant takes it over).
//
//   RecordClaims claims(CHECKS);
//   if (!claims.claim(CHECKS.recordPointer())) return RecordSkip;  // another run has it
//   ...                                                            // claims.releaseAll() at the end
//
// A run making its pages a slice at a time may claim a slice's records in
// one transaction (begin(), the claims, commit()), as long as nothing of the
// slice is output before the commit. A claim is committed without waiting
// for the disk (other stations see it at once; a power failure that takes
// it ends its station too); its printing mark (below) waits for the disk.
//
// Just before its pages go out, a run marks the claims of the records on
// them as printing (markPrinting): that mark holds on the stored claim
// whatever becomes of the station's session, so a record whose page may
// have printed is never printed elsewhere without asking. A claim lost
// before the mark (another station took it over while this station's
// session was gone) is named, and its page does not print. A claim marked
// printing whose run ended without posting it (keep()) is refused to the
// next run as maybePrinted() until a user chooses to print it again
// (takeOver()).
//
// The claims live in CLAIMS.TPS in the data folder, one record per claimed
// record (the file's label, the record pointer, the station, "printing:"
// before it once marked).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/record_file.h"

namespace tolve {

class RecordClaims {
 public:
  explicit RecordClaims(const data::RecordFile& file);
  ~RecordClaims();  // releases what is still held
  RecordClaims(const RecordClaims&) = delete;
  RecordClaims& operator=(const RecordClaims&) = delete;

  // True when this run now holds the record (also when it held it already);
  // false when another running station holds it, or the claims file cannot
  // be used (the record is then not to be posted: `error` says why).
  bool claim(int64_t pointer);
  // Claims made from begin() to commit() share one transaction and hold once
  // it is committed; commit() is false when that failed, and none of them is
  // then held (error() says why). Inside it, the claims file stays as it was
  // when it began, whatever other stations do: a run that ends meanwhile
  // releases what it held before the frame or after it, never in between.
  // begin() is false when the frame could not be had (the claims file is
  // unusable, or another station kept it locked; error() says why): each
  // claim is then committed on its own. Without begin() each claim is
  // committed on its own; releaseAll() drops a frame left open.
  bool begin();
  bool commit();
  void releaseAll();
  const std::string& error() const { return error_; }

  // Whether the last refused claim() was refused because the record may have
  // printed in a run that ended before posting it (this station's or one
  // that has ended), not because a running station is printing it.
  bool maybePrinted() const { return maybePrinted_; }
  // Takes such a record over: the user chose to print it again.
  bool takeOver(int64_t pointer);
  // Whether this run holds the record (a reprint is printed unclaimed).
  bool holds(int64_t pointer) const { return std::find(held_.begin(), held_.end(), pointer) != held_.end(); }
  // Marks these held records as printing, in one transaction; returns the
  // ones this run no longer holds (all of them when the mark could not be
  // written: error() says why). Only the others may print.
  std::vector<int64_t> markPrinting(const std::vector<int64_t>& pointers);
  // The record printed and was not posted: its claim stays, marked, past
  // releaseAll(), so that no run prints it again without asking.
  void keep(int64_t pointer) { kept_.push_back(pointer); }

 private:
  struct File;
  bool openFile();
  // The claims file open, its buffer aimed at the claim of `pointer`; false
  // when the file cannot be used (error() says why).
  bool aimAt(int64_t pointer);
  void endFrame(bool keep);

  std::unique_ptr<File> file_;
  std::string label_;
  std::vector<int64_t> held_, kept_;
  std::string error_;
  bool maybePrinted_ = false;
  bool framed_ = false;
  size_t heldBeforeFrame_ = 0;
};

// Whether a run of another running station holds the record now (a claim of
// a RecordClaims over that file): the write routines then refuse to change
// or delete it, so that what such a run posts is what its page showed.
// False when nothing holds it, or when the claims file cannot be read (the
// run's posting then finds any change itself).
//
//   if (HeldByAnotherRun(CHECKS, CHECKS.recordPointer())) ...   // say so, write nothing
bool HeldByAnotherRun(const data::RecordFile& file, int64_t pointer);

// Numbered records: the record an auto-numbered form adds as it opens, to
// take its number, is held by its station until the form saves it or takes it
// away again. One that a station left held when it ended (killed, crashed, the
// power gone) was never saved: the next station that numbers a record of that
// file, or starts, takes it away, so no blank record is left in the lists.
//
//   HoldNumberedRecord(CHECKS, added);      // after the add at opening
//   ReleaseNumberedRecord(CHECKS, added);   // before the save, or after the drop
bool HoldNumberedRecord(const data::RecordFile& file, int64_t pointer);
void ReleaseNumberedRecord(const data::RecordFile& file, int64_t pointer);
// Deletes from `file` (open; its buffer is left as it was) the numbered
// records held by stations no longer running; returns how many.
int DropAbandonedNumberedRecords(data::RecordFile& file);
// The labels of the files holding such records.
std::vector<std::string> FilesWithAbandonedNumberedRecords();
// The claims file these look-ups and the numbered records use stays open
// from its first use; this closes it (the program's end).
void CloseNumberedClaims();

}  // namespace tolve

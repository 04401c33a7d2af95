// Holds and transactions: read scopes, locks and streams of one file, the
// thread's transaction over several files, writes that wait for no disk.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/record_file_impl.h"

namespace tolve::data {

using detail::Control;

namespace {

// How long a station waits for another's lock by default.
constexpr int kBusyMillis = detail::kLockWaitMillis;

// The transaction of this thread (logout .. commit/rollback).
thread_local std::vector<RecordFile*> threadTransaction;

bool inFileTransaction(RecordFile::Impl& im) { return im.conn && im.conn->inTransaction(); }

int failed(RecordFile::Impl& im, const char* operation) { return im.conn->fail(operation); }

bool beginImmediate(RecordFile::Impl& im, int millis) {
  im.endReadScope();
  return im.conn->control(Control::BeginImmediate, millis);
}

// Begins holding the file (see lock()). `unsyncedCommit`: under an
// UnsyncedWrites scope, the transaction begun here commits without waiting
// for the disk (lowered before it begins, raised when it ends).
bool holdFile(RecordFile::Impl& im, int seconds, bool unsyncedCommit) {
  im.endReadScope();
  if (im.conn->inTransaction()) {
    im.holds.push_back(false);  // inside a transaction already: it holds the file
    return true;
  }
  const bool lower = unsyncedCommit && im.unsynced && im.conn->lowerSync();
  if (!beginImmediate(im, seconds < 0 ? 0 : seconds * 1000)) {
    if (lower) im.conn->raiseSync();
    return false;
  }
  im.holds.push_back(true);
  im.loweredHold = lower;
  return true;
}

}  // namespace

void detail::leaveTransaction(RecordFile& file) { std::erase(threadTransaction, &file); }

void detail::endLoweredHold(RecordFile::Impl& im) {
  if (std::exchange(im.loweredHold, false)) im.conn->raiseSync();
}

// ---- Read scopes -----------------------------------------------------------------------------

void RecordFile::Impl::endReadScope() {
  if (!readScope) return;
  readScope = false;
  if (inFileTransaction(*this)) conn->control(Control::Commit);
}

ReadTransaction::ReadTransaction(std::initializer_list<RecordFile*> files) {
  for (RecordFile* f : files) {
    if (!f) continue;
    files_.push_back(f);
    RecordFile::Impl& im = f->impl();
    if (!im.conn || im.readScope || im.conn->inTransaction()) continue;
    im.sync();  // a backed file's mirror is brought up to date once for the scope
    if (!im.conn->control(Control::Begin)) continue;
    im.readScope = true;
    begun_.push_back(f);
  }
}

ReadTransaction::~ReadTransaction() {
  for (RecordFile* f : begun_) f->impl().endReadScope();
}

void ReadTransaction::endWithNextRead() {
  for (RecordFile* f : files_)
    if (f->impl().conn && f->impl().readScope) f->impl().conn->endReadWithNext();
}

// ---- Writes that wait for no disk ------------------------------------------------------------

UnsyncedWrites::UnsyncedWrites(RecordFile& file) : impl_(file.impl()), was_(impl_.unsynced) { impl_.unsynced = true; }

UnsyncedWrites::~UnsyncedWrites() { impl_.unsynced = was_; }

// ---- Locks and streams -----------------------------------------------------------------------

int RecordFile::lock(int seconds) {
  Impl& im = *impl_;
  if (!im.conn) return setError(kFileNotOpen, label_, "LOCK");
  if (!holdFile(im, seconds, true)) return failed(im, "LOCK");
  return setError(kNoError, label_, "LOCK");
}

int RecordFile::unlock() {
  Impl& im = *impl_;
  if (!im.conn) return setError(kFileNotOpen, label_, "UNLOCK");
  if (im.holds.empty()) return setError(kNoError, label_, "UNLOCK");
  const bool began = im.holds.back();
  im.holds.pop_back();
  if (began && im.conn->inTransaction()) {
    if (!im.conn->control(Control::Commit)) {
      const int code = failed(im, "UNLOCK");
      im.conn->control(Control::Rollback);
      detail::endLoweredHold(im);
      ++im.generation;
      return code;
    }
  }
  if (began) detail::endLoweredHold(im);
  return setError(kNoError, label_, "UNLOCK");
}

int RecordFile::stream() {
  Impl& im = *impl_;
  if (!im.conn) return setError(kFileNotOpen, label_, "STREAM");
  if (!holdFile(im, kBusyMillis / 1000, false)) return failed(im, "STREAM");
  return setError(kNoError, label_, "STREAM");
}

void RecordFile::flushWithNextWrite() {
  const Impl& im = *impl_;
  // Only the hold that began the transaction, with none inside it, ends it.
  if (im.conn && im.holds.size() == 1 && im.holds.back()) im.conn->commitWithNextWrite();
}

int RecordFile::flush() {
  const int rc = unlock();
  setError(rc, label_, "FLUSH", fileErrorCode(), fileErrorText());
  return rc;
}

// ---- The thread's transaction ----------------------------------------------------------------

namespace {

// Begins the thread's transaction over the files; `unsynced`: its commit
// waits for no disk (lowered before each file's transaction begins, raised
// when it has ended).
int beginThreadTransaction(int seconds, const std::vector<RecordFile*>& files, bool unsynced) {
  if (!threadTransaction.empty()) return setError(kTransactionActive, {}, "LOGOUT");
  std::vector<RecordFile*> begun;
  auto undo = [&] {
    for (RecordFile* f : begun) {
      f->impl().conn->control(Control::Rollback);
      detail::endLoweredHold(f->impl());
    }
  };
  for (RecordFile* f : files) {
    RecordFile::Impl& im = f->impl();
    if (im.backing) continue;  // written outside any transaction
    if (!im.conn) {
      undo();
      return setError(kFileNotOpen, f->label(), "LOGOUT");
    }
    im.endReadScope();
    if (im.conn->inTransaction()) {
      undo();
      return setError(kTransactionActive, f->label(), "LOGOUT");
    }
    const bool lower = unsynced && im.conn->lowerSync();
    if (!beginImmediate(im, seconds < 0 ? 0 : seconds * 1000)) {
      const int code = failed(im, "LOGOUT");
      const std::string fc = fileErrorCode(), ft = fileErrorText();
      if (lower) im.conn->raiseSync();
      undo();
      return setError(code, f->label(), "LOGOUT", fc, ft);
    }
    im.loweredHold = lower;
    begun.push_back(f);
  }
  threadTransaction = begun;
  return setError(kNoError, {}, "LOGOUT");
}

}  // namespace

int logout(int seconds, std::initializer_list<RecordFile*> files) {
  return beginThreadTransaction(seconds, std::vector<RecordFile*>(files), false);
}

int logout(int seconds, const std::vector<RecordFile*>& files) { return beginThreadTransaction(seconds, files, false); }

int logoutUnsynced(int seconds, std::initializer_list<RecordFile*> files) {
  return beginThreadTransaction(seconds, std::vector<RecordFile*>(files), true);
}

int commit() {
  if (threadTransaction.empty()) return setError(kNoTransaction, {}, "COMMIT");
  std::vector<RecordFile*> files;
  files.swap(threadTransaction);
  int result = kNoError;
  std::string file, fc, ft;
  for (RecordFile* f : files) {
    RecordFile::Impl& im = f->impl();
    if (inFileTransaction(im) && !(result == kNoError && im.conn->control(Control::Commit))) {
      if (result == kNoError) {
        result = failed(im, "COMMIT");
        file = f->label(), fc = fileErrorCode(), ft = fileErrorText();
      }
      im.conn->control(Control::Rollback);
      ++im.generation;
    }
    detail::endLoweredHold(im);
  }
  return setError(result, file, "COMMIT", fc, ft);
}

int rollback() {
  if (threadTransaction.empty()) return setError(kNoTransaction, {}, "ROLLBACK");
  std::vector<RecordFile*> files;
  files.swap(threadTransaction);
  for (RecordFile* f : files) {
    RecordFile::Impl& im = f->impl();
    if (inFileTransaction(im)) {
      im.conn->control(Control::Rollback);
      ++im.generation;
    }
    detail::endLoweredHold(im);
  }
  return setError(kNoError, {}, "ROLLBACK");
}

int markTransaction() {
  if (threadTransaction.empty()) return setError(kNoTransaction, {}, "MARK");
  for (RecordFile* f : threadTransaction) {
    RecordFile::Impl& im = f->impl();
    if (!inFileTransaction(im)) continue;
    // One mark at a time: the one before is merged into the transaction.
    im.conn->control(Control::ReleaseMark);
    if (!im.conn->control(Control::Mark)) return failed(im, "MARK");
  }
  return setError(kNoError, {}, "MARK");
}

int rollbackToMark() {
  if (threadTransaction.empty()) return setError(kNoTransaction, {}, "ROLLBACK");
  for (RecordFile* f : threadTransaction) {
    RecordFile::Impl& im = f->impl();
    if (!inFileTransaction(im)) continue;
    im.conn->control(Control::RollbackToMark);
    // The records are as they were at the mark: put() no longer knows what is
    // stored, nor whether the file's key check is still there.
    im.stored.rec = 0;
    im.sealChecked.clear();
    ++im.generation;
  }
  return setError(kNoError, {}, "ROLLBACK");
}

bool inTransaction() { return !threadTransaction.empty(); }

}  // namespace tolve::data

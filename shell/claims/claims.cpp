#include "shell/claims/claims.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "platform/data/data_set.h"
#include "platform/data/error.h"
#include "platform/values/text.h"
#include "shell/writes/record_writes.h"

namespace tolve {

namespace {
// How long a claims transaction waits for another station.
constexpr int kWaitSeconds = 2;
}  // namespace

namespace {

// CLAIMS.TPS: one record per record held (the file's label, the pointer, the station).
struct ClaimsFile : data::RecordFile {
  ClaimsFile() : data::RecordFile("CLAIMS", "CLA") {}
  StringVariable& Label = field("FILE", StringVariable{8});
  LongVariable& Pointer = field("PTR", LongVariable{});
  StringVariable& Station = field("STATION", StringVariable{40});
  data::Key& Claimed = key("CLAIMEDKEY", {Label, Pointer}, data::Unique);
};

// The label a numbered record is held under: apart from the posting runs' claims.
std::string numberedLabel(std::string_view label) { return ("+" + std::string(label)).substr(0, 8); }

// The buffer blank but for the key of the claim of `label`'s record
// `pointer`: to add it, or to read it by the key.
void aim(ClaimsFile& f, const std::string& label, int64_t pointer) {
  f.clear();
  f.Label = label;
  f.Pointer = static_cast<int32_t>(pointer);
}

// Opens the claims file, made first when it is missing and `create`: 0, else the error.
int openClaims(ClaimsFile& f, bool create) {
  const int rc = f.open();
  if (rc != data::kFileNotFound || !create) return rc;
  return f.create() == 0 ? f.open() : data::errorCode();
}

// Before the station of a claim whose record's page is going out.
constexpr std::string_view kPrinting = "printing:";

// The station a claim in the buffer names, without its printing mark;
// `printing`: whether it has one.
std::string claimant(const ClaimsFile& f, bool* printing = nullptr) {
  const std::string station(text::trimRight(f.Station.value()));
  const bool marked = station.starts_with(kPrinting);
  if (printing) *printing = marked;
  return marked ? station.substr(kPrinting.size()) : station;
}

}  // namespace

struct RecordClaims::File : ClaimsFile {};

RecordClaims::RecordClaims(const data::RecordFile& file) : file_(std::make_unique<File>()), label_(file.label()) {}

RecordClaims::~RecordClaims() { releaseAll(); }

bool RecordClaims::openFile() {
  File& f = *file_;
  if (f.isOpen()) return true;
  const int rc = openClaims(f, true);
  if (rc != 0) error_ = data::errorText();
  return rc == 0;
}

bool RecordClaims::begin() {
  if (framed_) return true;
  if (!openFile()) return false;
  // Without the frame the claims are committed one by one. Either way a
  // claim waits for no disk (see claim()).
  framed_ = data::logoutUnsynced(kWaitSeconds, {file_.get()}) == 0;
  if (!framed_) error_ = data::errorText();
  heldBeforeFrame_ = held_.size();
  return framed_;
}

void RecordClaims::endFrame(bool keep) {
  framed_ = false;
  if (keep) return;
  data::rollback();
  held_.resize(heldBeforeFrame_);
}

bool RecordClaims::commit() {
  if (!framed_) return true;
  const bool ok = data::commit() == 0;
  if (!ok) error_ = data::errorText();
  endFrame(ok);
  return ok;
}

bool RecordClaims::aimAt(int64_t pointer) {
  if (!openFile()) return false;
  aim(*file_, label_, pointer);
  return true;
}

bool RecordClaims::claim(int64_t pointer) {
  maybePrinted_ = false;
  if (std::find(held_.begin(), held_.end(), pointer) != held_.end()) return true;
  if (!aimAt(pointer)) return false;
  File& f = *file_;
  // A claim is for the other running stations to see, not for the disk: a
  // power failure that takes it ends this station too, and an ended
  // station's claims hold nothing. The printing mark, which outlasts the
  // station, is synced (markPrinting) before any page goes out.
  const data::UnsyncedWrites forOthersToSee(f);
  const std::string me = data::stationName();
  f.Station = me;
  int rc = f.add();
  if (rc == data::kDuplicateKey) {
    // Held already: taken over only from a station that has ended, and
    // never while its page may have gone out.
    f.watch();
    rc = f.get(f.Claimed);
    if (rc != 0) {
      error_ = data::errorText();
      return false;
    }
    bool printing = false;
    const std::string holder = claimant(f, &printing);
    if (printing) {
      maybePrinted_ = holder == me || !data::stationAlive(holder);
      return false;
    }
    if (data::stationAlive(holder)) return false;
    f.Station = me;
    rc = f.put();  // another claimant taking it over at the same moment makes this fail
    if (rc != 0) return false;
  } else if (rc != 0) {
    error_ = data::errorText();
    return false;
  }
  held_.push_back(pointer);
  return true;
}

bool RecordClaims::takeOver(int64_t pointer) {
  if (!aimAt(pointer)) return false;
  File& f = *file_;
  const std::string me = data::stationName();
  f.watch();
  if (f.get(f.Claimed) != 0) {
    error_ = data::errorText();
    return false;
  }
  bool printing = false;
  const std::string holder = claimant(f, &printing);
  if (!printing || (holder != me && data::stationAlive(holder))) return false;
  f.Station = me;
  if (f.put() != 0) {
    error_ = data::errorText();
    return false;
  }
  held_.push_back(pointer);
  return true;
}

std::vector<int64_t> RecordClaims::markPrinting(const std::vector<int64_t>& pointers) {
  error_.clear();
  File& f = *file_;
  if (pointers.empty()) return {};
  if (!openFile()) return pointers;
  const std::string me = data::stationName();
  const std::string marked = std::string(kPrinting) + me;
  // Each mark is written only over this station's own claim, as read
  // watched: a station taking the claim over at the same moment makes it fail.
  const bool framed = data::logout(kWaitSeconds, {&f}) == 0;
  std::vector<int64_t> lost;
  for (int64_t pointer : pointers) {
    bool ok = std::find(held_.begin(), held_.end(), pointer) != held_.end();
    if (ok) {
      aim(f, label_, pointer);
      f.watch();
      ok = f.get(f.Claimed) == 0;
      bool printing = false;
      if (ok) ok = claimant(f, &printing) == me;
      if (ok && !printing) {
        f.Station = marked;
        ok = f.put() == 0;
        if (!ok && data::errorCode() != data::kRecordChanged) error_ = data::errorText();
      }
    }
    if (!ok) lost.push_back(pointer);
  }
  if (framed && data::commit() != 0) {
    // Whether it stands is not known: nothing of it prints.
    error_ = data::errorText();
    data::rollback();
    lost = pointers;
  }
  if (!error_.empty()) lost = pointers;
  for (int64_t pointer : lost) std::erase(held_, pointer);
  return lost;
}

void RecordClaims::releaseAll() {
  File& f = *file_;
  if (framed_) endFrame(false);
  if (!f.isOpen()) return;
  if (held_.empty()) {  // nothing to let go: no wait for the file
    f.close();
    return;
  }
  const std::string me = data::stationName();
  auto release = [&] {
    for (int64_t pointer : held_) {
      if (std::find(kept_.begin(), kept_.end(), pointer) != kept_.end()) continue;
      aim(f, label_, pointer);
      if (f.get(f.Claimed) == 0 && claimant(f) == me) f.erase();
    }
  };
  // One transaction for them all when it can be had and kept; else each on its own.
  bool released = false;
  if (data::logout(kWaitSeconds, {&f}) == 0) {
    release();
    released = data::commit() == 0;
    if (!released) data::rollback();
  }
  if (!released) release();
  held_.clear();
  kept_.clear();
  f.close();
}

}  // namespace tolve

namespace tolve {

// ---- Numbered records ----------------------------------------------------------------

namespace {

// The claims file the numbered records are held in (and the other runs'
// claims looked up in), opened at the first use and kept open while the
// process works in one data folder: a save then costs
// two small writes that wait for no disk, not three openings and closings of
// the file (the last connection's close copies its log into the file and
// waits for the disk). CloseNumberedClaims ends it with the program's run.
struct NumberedClaims {
  ClaimsFile* file = new ClaimsFile;
  pid_t process = 0;
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;

  static NumberedClaims& the() {
    static auto* claims = new NumberedClaims;
    return *claims;
  }

  // The open file; nullptr when it is missing (`create`: it is made then) or
  // cannot be opened. In the data folder the open one serves while it is
  // still the file at that name (not one put in its place since); where the
  // data set's files are elsewhere (a server's tables), while the data set
  // stays the same.
  ClaimsFile* get(bool create) {
    forsakeInherited();
    ClaimsFile& f = *file;
    const bool inFolder = data::dataSetInFolder();
    const std::string now = inFolder ? f.path() : data::dataSetPlace();
    struct stat st {};
    const bool exists = !inFolder || ::stat(now.c_str(), &st) == 0;
    if (f.isOpen()) {
      if (exists && now == path && st.st_dev == device && st.st_ino == inode) return &f;
      f.close();
    }
    if (!exists && !create) return nullptr;
    if (openClaims(f, create) != 0 || (inFolder && ::stat(now.c_str(), &st) != 0)) {
      if (f.isOpen()) f.close();
      return nullptr;
    }
    process = ::getpid();
    path = now;
    device = st.st_dev;  // none off the folder
    inode = st.st_ino;
    return &f;
  }

  void close() {
    forsakeInherited();
    if (file->isOpen()) file->close();
  }

  // A forked process neither uses nor closes the connection of the process it
  // came from: it opens one of its own, and that one is left as it is.
  void forsakeInherited() {
    if (!file->isOpen() || process == ::getpid()) return;
    static auto* forsaken = new std::vector<ClaimsFile*>;
    forsaken->push_back(std::exchange(file, new ClaimsFile));
  }
};

}  // namespace

bool HeldByAnotherRun(const data::RecordFile& file, int64_t pointer) {
  ClaimsFile* claims = NumberedClaims::the().get(false);
  if (!claims) return false;  // nothing was ever claimed here
  ClaimsFile& f = *claims;
  aim(f, file.label(), pointer);
  if (f.get(f.Claimed) != 0) return false;
  const std::string station = claimant(f);
  return station != data::stationName() && data::stationAlive(station);
}

bool HoldNumberedRecord(const data::RecordFile& file, int64_t pointer) {
  ClaimsFile* claims = NumberedClaims::the().get(true);
  if (!claims) return false;
  ClaimsFile& f = *claims;
  // As unsynced as the add it stands for.
  const data::UnsyncedWrites holding(f);
  aim(f, numberedLabel(file.label()), pointer);
  f.Station = data::stationName();
  int rc = f.add();
  if (rc == data::kDuplicateKey && f.get(f.Claimed) == 0) {
    f.Station = data::stationName();
    rc = f.put();
  }
  return rc == 0;
}

void ReleaseNumberedRecord(const data::RecordFile& file, int64_t pointer) {
  ClaimsFile* claims = NumberedClaims::the().get(false);
  if (!claims) return;
  ClaimsFile& f = *claims;
  const data::UnsyncedWrites holding(f);
  aim(f, numberedLabel(file.label()), pointer);
  if (f.get(f.Claimed) == 0 && text::trimRight(f.Station.value()) == data::stationName()) f.erase();
}

namespace {

// The claims of numbered records whose stations have ended, as (label, pointer).
std::vector<std::pair<std::string, int64_t>> abandoned(ClaimsFile& f) {
  std::vector<std::pair<std::string, int64_t>> out;
  if (f.setKeyOrder(f.Claimed) != 0) return out;
  while (f.next() == 0) {
    const std::string label(text::trimRight(f.Label.value()));
    if (label.empty() || label.front() != '+') continue;
    if (data::stationAlive(text::trimRight(f.Station.value()))) continue;
    out.emplace_back(label.substr(1), f.Pointer.value());
  }
  return out;
}

}  // namespace

int DropAbandonedNumberedRecords(data::RecordFile& file) {
  ClaimsFile* claims = NumberedClaims::the().get(false);
  if (!claims) return 0;  // nothing was ever held
  ClaimsFile& f = *claims;
  int dropped = 0;
  const RecordCopy caller(file);
  for (const auto& [label, pointer] : abandoned(f)) {
    if (label != numberedLabel(file.label()).substr(1)) continue;
    if (file.getByPointer(pointer) == 0 && file.erase() == 0) ++dropped;
    // Gone by now (or never stored): the claim holds nothing either.
    aim(f, "+" + label, pointer);
    if (f.get(f.Claimed) == 0) f.erase();
  }
  caller.restore(file);
  return dropped;
}

void CloseNumberedClaims() { NumberedClaims::the().close(); }

std::vector<std::string> FilesWithAbandonedNumberedRecords() {
  std::vector<std::string> labels;
  ClaimsFile* claims = NumberedClaims::the().get(false);
  if (!claims) return labels;
  for (const auto& [label, pointer] : abandoned(*claims))
    if (std::find(labels.begin(), labels.end(), label) == labels.end()) labels.push_back(label);
  return labels;
}

}  // namespace tolve

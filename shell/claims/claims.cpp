#include "shell/claims/claims.h"

#include <algorithm>

#include "platform/data/error.h"
#include "platform/os/station.h"
#include "platform/values/text.h"

namespace tolve {

namespace {
// How long a claims transaction waits for another station.
constexpr int kWaitSeconds = 2;
}  // namespace

struct RecordClaims::File : data::RecordFile {
  File() : data::RecordFile("CLAIMS", "CLA") {}
  StringVariable& Label = field("FILE", StringVariable{8});
  LongVariable& Pointer = field("PTR", LongVariable{});
  StringVariable& Station = field("STATION", StringVariable{40});
  data::Key& Claimed = key("CLAIMEDKEY", {Label, Pointer}, data::Unique);
};

RecordClaims::RecordClaims(const data::RecordFile& file) : file_(std::make_unique<File>()), label_(file.label()) {}

RecordClaims::~RecordClaims() { releaseAll(); }

bool RecordClaims::openFile() {
  File& f = *file_;
  if (f.isOpen()) return true;
  int rc = f.open();
  if (rc == data::kFileNotFound) rc = f.create() == 0 ? f.open() : data::errorCode();
  if (rc != 0) error_ = data::errorText();
  return rc == 0;
}

void RecordClaims::begin() {
  if (framed_ || !openFile()) return;
  // Without the frame the claims are committed one by one.
  framed_ = data::logout(kWaitSeconds, {file_.get()}) == 0;
  heldBeforeFrame_ = held_.size();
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

bool RecordClaims::claim(int64_t pointer) {
  if (std::find(held_.begin(), held_.end(), pointer) != held_.end()) return true;
  File& f = *file_;
  if (!openFile()) return false;
  const std::string me = os::StationName();
  f.clear();
  f.Label = label_;
  f.Pointer = static_cast<int32_t>(pointer);
  f.Station = me;
  int rc = f.add();
  if (rc == data::kDuplicateKey) {
    // Held already: taken over only from a station that has ended.
    f.watch();
    rc = f.get(f.Claimed);
    if (rc != 0) {
      error_ = data::errorText();
      return false;
    }
    if (os::StationAlive(text::trimRight(f.Station.value()))) return false;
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

void RecordClaims::releaseAll() {
  File& f = *file_;
  if (framed_) endFrame(false);
  if (!f.isOpen()) return;
  const std::string me = os::StationName();
  auto release = [&] {
    for (int64_t pointer : held_) {
      f.clear();
      f.Label = label_;
      f.Pointer = static_cast<int32_t>(pointer);
      if (f.get(f.Claimed) == 0 && text::trimRight(f.Station.value()) == me) f.erase();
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
  f.close();
}

}  // namespace tolve

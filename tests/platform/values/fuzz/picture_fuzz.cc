// Fuzzes the pictures: the input is a picture, then after a byte 0x01 a text.
// Every entry of any text into any picture must end without a crash. The
// round trip is the oracle: a value a number or pattern picture shows (not as
// "#"s, and a sign only where the picture takes one) is taken back as the same
// value, and an entry taken once shows as text that is taken back alike; a
// negative entry is taken only where the picture shows a minus.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/values/decimal.h"
#include "platform/values/picture.h"

namespace picture = tolve::picture;
using tolve::Decimal;

namespace {

// The value as a picture of this kind keeps it (numbers at its decimals,
// patterns whole and without a sign).
std::optional<Decimal> asKept(const Decimal& v, const picture::Picture& p) {
  try {
    if (p.kind == picture::Kind::Number) return v.rounded(p.decimals);
    if (p.kind == picture::Kind::Pattern) {
      if (v.isNegative()) return std::nullopt;  // a pattern shows no sign
      return v.rounded(0);
    }
  } catch (const tolve::DecimalOverflow&) {
  }
  return std::nullopt;
}

// What the picture shows of `v` is taken back as `v` (as the picture keeps it).
void roundTrip(const Decimal& v, const std::string& pic, const picture::Picture& p) {
  const std::optional<Decimal> kept = asKept(v, p);
  if (!kept) return;
  if (kept->isNegative() && !p.minus && !kept->isZero()) return;  // shown, but not to be typed
  const std::string shown = picture::format(v, pic);
  if (shown.find('#') != std::string::npos) return;
  const std::optional<Decimal> back = picture::deformatNumber(shown, pic);
  if (!back || *back != *kept) abort();
  if (p.kind == picture::Kind::Pattern && picture::deformatText(shown, pic) != shown) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\x01');
  const std::string pic = input.substr(0, split);
  const std::string text = split == std::string::npos ? std::string() : input.substr(split + 1);
  if (pic.size() > 64) return 0;
  const picture::Picture p = picture::parse(pic);

  (void)picture::deformatDate(text, pic);
  (void)picture::deformatTime(text, pic);
  (void)picture::deformatText(text, pic);
  (void)picture::formatText(text, pic);
  const std::optional<Decimal> entered = picture::deformatNumber(text, pic);
  // A negative entry only where the picture shows a minus.
  if (entered && entered->isNegative() && p.kind == picture::Kind::Number && !p.minus) abort();
  if (entered) roundTrip(*entered, pic, p);
  try {
    if (const std::optional<Decimal> value = Decimal::parse(text)) roundTrip(*value, pic, p);
  } catch (const tolve::DecimalOverflow&) {
  }
  return 0;
}

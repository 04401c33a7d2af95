// The value layer's hot paths: the key collation (every index comparison of the
// record files), money arithmetic and formatting through pictures.
#include <benchmark/benchmark.h>

#include "platform/values/decimal.h"
#include "platform/values/picture.h"
#include "platform/values/text.h"

namespace {

void BM_CompareNoCase(benchmark::State& state) {
  // Case aside, the first difference is Y against Z in the 21st character, so the comparison
  // cannot be settled by the opening letters.
  const std::string a = tolve::text::fit("Johnson & Sons Supply", 30);
  const std::string b = "JOHNSON & SONS SUPPLZ";
  for (auto _ : state) benchmark::DoNotOptimize(tolve::text::compareNoCase(a, b));
}
BENCHMARK(BM_CompareNoCase);

void BM_TaxOnSubtotal(benchmark::State& state) {
  // Parsing stays outside the loop; only the product, 89.5056, and its rounding to two places are
  // timed.
  const tolve::Decimal rate = *tolve::Decimal::parse("0.07250");
  const tolve::Decimal subtotal = *tolve::Decimal::parse("1234.56");
  for (auto _ : state) benchmark::DoNotOptimize((rate * subtotal).rounded(2));
}
BENCHMARK(BM_TaxOnSubtotal);

void BM_FormatMoney(benchmark::State& state) {
  const tolve::Decimal amount = *tolve::Decimal::parse("-1234.5");
  for (auto _ : state) benchmark::DoNotOptimize(tolve::picture::format(amount, "@n$-10.2"));
}
BENCHMARK(BM_FormatMoney);

void BM_FormatDate(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tolve::picture::format(int64_t{58015}, "@D1"));
}
BENCHMARK(BM_FormatDate);

void BM_Utf8RoundTrip(benchmark::State& state) {
  // The literal is split after \xdf because a hex escape takes in all hex digits that follow, and
  // the "e" would become part of it.
  const std::string s =
      "Caf\xe9 M\xfcller \x80 100 - Stra\xdf"
      "e 12, M\xfcnchen";
  // Both conversions are timed together, the second fed by the first.
  for (auto _ : state) benchmark::DoNotOptimize(tolve::text::fromUtf8(tolve::text::toUtf8(s)));
}
BENCHMARK(BM_Utf8RoundTrip);

}  // namespace

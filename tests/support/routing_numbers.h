#pragma once
// Transit (routing) numbers a bank accepts, for tests that need many
// different ones: eight digits from `n`, then the check digit that makes the
// digits weighted 3, 7, 1, 3, 7, 1, 3, 7, 1 add up to a multiple of ten.
//
//   SoundRoutingNumber(0);   // "100000007"
#include <string>

namespace tolve::testing {

inline std::string SoundRoutingNumber(int n) {
  std::string t = std::to_string(10000000 + n % 90000000);
  constexpr int kWeights[] = {3, 7, 1, 3, 7, 1, 3, 7};
  int sum = 0;
  for (size_t d = 0; d < 8; ++d) sum += (t[d] - '0') * kWeights[d];
  return t + std::to_string((10 - sum % 10) % 10);
}

}  // namespace tolve::testing

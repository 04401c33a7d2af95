#!/usr/bin/env bash
# Installs what is missing, builds Tolve and runs every test (no display needed);
# then builds the whole suite again under AddressSanitizer and UBSan in
# build-san/ and runs it there.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)"

# The sanitizer build: -O1, no benchmarks, no fuzz targets (the first build runs them).
if ! printf 'int main() { return 0; }\n' |
    c++ -x c++ -fsanitize=address,undefined -o /dev/null - >/dev/null 2>&1; then
  echo "Sanitizer build skipped: the C++ compiler cannot build with AddressSanitizer and UBSan."
  exit 0
fi
TOLVE_BUILD_DIR=build-san \
  TOLVE_CMAKE_ARGS="-DTOLVE_SANITIZE=ON -DTOLVE_BUILD_BENCH=OFF -DTOLVE_BUILD_FUZZERS=OFF" \
  ./scripts/build.sh
# No strict string checks: libxkbcommon's strndup of a keymap name reads no
# further than it may, yet fails them, and every test on a real X server loads it.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build-san --output-on-failure -j "$(nproc)"

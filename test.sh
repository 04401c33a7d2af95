#!/usr/bin/env bash
# Installs what is missing, then builds everything once, under AddressSanitizer
# and UndefinedBehaviorSanitizer with warnings as errors, in build-san/: the
# program, every test, the fuzz targets and the benchmarks (built so that they
# keep building; they are run by hand, in a Release build). Then runs every
# test with CTest: each test program whole with its tests shuffled, and each
# fuzz target shortly on its seeds (labels "whole" and "fuzz"; `ctest -R <test>`
# runs a test alone in a process of its own). Where the compiler
# cannot build with the sanitizers, the same runs use a plain build in
# build-test/, with a line saying so. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
if printf 'int main() { return 0; }\n' |
    c++ -x c++ -fsanitize=address,undefined -o /dev/null - >/dev/null 2>&1; then
  export TOLVE_BUILD_DIR=build-san
  export TOLVE_CMAKE_ARGS="-DTOLVE_SANITIZE=ON -DTOLVE_WERROR=ON -DTOLVE_BUILD_TESTS=ON -DTOLVE_BUILD_BENCH=ON -DTOLVE_BUILD_FUZZERS=ON"
else
  echo "The C++ compiler cannot build with AddressSanitizer and UBSan: the tests run in a plain build (build-test/)."
  export TOLVE_BUILD_DIR=build-test
  export TOLVE_CMAKE_ARGS="-DTOLVE_WERROR=ON -DTOLVE_BUILD_TESTS=ON -DTOLVE_BUILD_BENCH=ON -DTOLVE_BUILD_FUZZERS=ON"
fi
./scripts/build.sh
export QT_QPA_PLATFORM=offscreen
# No strict string checks: libxkbcommon's strndup of a keymap name reads no
# further than it may, yet fails them, and every test on a real X server loads it.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# A private PostgreSQL cluster for the server engine's runs (".server"),
# stopped and removed at the end; where it cannot start they are skipped with
# the reason.
server_folder=$(mktemp -d /tmp/tolve-server.XXXXXX)
trap './scripts/test-server.sh stop "$server_folder"' EXIT
if connection=$(./scripts/test-server.sh start "$server_folder" 2>"$server_folder.err"); then
  export TOLVE_TEST_SERVER="$connection"
else
  export TOLVE_TEST_SERVER_SKIP="the test server did not start: $(tail -n 3 "$server_folder.err" | tr '\n' ' ')"
  echo "$TOLVE_TEST_SERVER_SKIP"
fi
rm -f "$server_folder.err"
ctest --test-dir "$TOLVE_BUILD_DIR" --output-on-failure -j "$(nproc)" --label-regex 'whole|fuzz'

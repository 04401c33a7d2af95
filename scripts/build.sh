#!/usr/bin/env bash
# Configures (once) and builds Tolve in build/ (Release, Ninja, ccache).
# TOLVE_BUILD_DIR names another build folder; TOLVE_CMAKE_ARGS adds settings to
# its first configuration (e.g. "-DTOLVE_SANITIZE=ON").
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TOLVE_BUILD_DIR:-build}
if [ ! -f "$build_dir/build.ninja" ]; then
  # shellcheck disable=SC2086
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release ${TOLVE_CMAKE_ARGS:-}
fi
cmake --build "$build_dir" "$@"

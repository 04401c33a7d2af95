#!/usr/bin/env bash
# Configures (once) and builds Tolve in build/ (Release, Ninja, ccache).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TOLVE_BUILD_DIR:-build}
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build_dir" "$@"

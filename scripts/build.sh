#!/usr/bin/env bash
# Configures (once) and builds Tolve in build/ (Release, Ninja, ccache). Extra
# arguments go to the build, e.g. --target program or -j 4. TOLVE_BUILD_DIR
# names another build folder; TOLVE_CMAKE_ARGS adds settings to its
# configuration (e.g. "-DTOLVE_SANITIZE=ON"), also to one configured before.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TOLVE_BUILD_DIR:-build}
if [ ! -f "$build_dir/build.ninja" ]; then
  echo "Configuring the build in $build_dir/"
  mkdir -p "$build_dir"
  # shellcheck disable=SC2086
  if ! cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release ${TOLVE_CMAKE_ARGS:-} > "$build_dir/configure.log" 2>&1; then
    cat "$build_dir/configure.log" >&2
    exit 1
  fi
elif [ -n "${TOLVE_CMAKE_ARGS:-}" ]; then
  # shellcheck disable=SC2086
  if ! cmake -B "$build_dir" ${TOLVE_CMAKE_ARGS} > "$build_dir/configure.log" 2>&1; then
    cat "$build_dir/configure.log" >&2
    exit 1
  fi
fi
cmake --build "$build_dir" "$@"

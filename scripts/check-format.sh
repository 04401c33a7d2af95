#!/usr/bin/env bash
# Fails, listing the files, when a tracked .cpp or .h is not as clang-format
# (the tree's .clang-format) would write it. `clang-format -i <file>` mends one.
set -euo pipefail
cd "$(dirname "$0")/.."
bad=$(git ls-files -z '*.cpp' '*.h' |
  xargs -0 -n 16 -P "$(nproc)" sh -c 'for f; do clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || echo "  $f"; done' sh)
if [ -n "$bad" ]; then
  echo "Not formatted (run clang-format -i on them):"
  echo "$bad" | sort
  exit 1
fi

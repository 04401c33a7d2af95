#!/usr/bin/env bash
# Installs what is missing, builds the program (no tests, no benchmarks),
# prepares the data folder data/ and starts Tolve in it.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
# One line of progress, e.g. "Building Tolve: step 12 of 120".
NINJA_STATUS="Building Tolve: step %f of %t  " ./scripts/build.sh --target program
paths=${TOLVE_BUILD_DIR:-build}/program-paths
tolve=$(sed -n 's/^tolve=//p' "$paths")
mkplf=$(sed -n 's/^mkplf=//p' "$paths")
mkdir -p data
# The product information file is made by a tool from resources/, never by the program.
if [ ! -f data/PLF.TPS ]; then
  "$mkplf" resources/product/product.txt data/PLF.TPS
fi
cd data
exec "$tolve" "$@"

#!/usr/bin/env bash
# Installs what is missing, builds Tolve, prepares the data folder data/ and starts the program in it.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/build.sh
mkdir -p data
# The product information file is made by a tool from resources/, never by the program.
if [ -x build/tools/mkplf/tolve-mkplf ] && [ ! -f data/PLF.TPS ]; then
  build/tools/mkplf/tolve-mkplf resources/product/product.txt data/PLF.TPS
fi
cd data
exec ../build/app/tolve "$@"

#!/usr/bin/env bash
# Installs what is missing, builds the engine and runs it on the demo game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== vesqua-tool on the demo game (demo/)"
./build/tools/vesqua-tool --help

#!/usr/bin/env bash
# Installs what is missing, builds the engine and runs it on the demo game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Until the engine's window exists: the demo's language-only script, run
# headless; its dump is what "value.txt" would hold (CP932, CR LF), shown
# here as UTF-8.
echo "== vesqua-tool script run demo/script/data/_language.txt"
./build/tools/vesqua-tool script run demo/script/data/_language.txt >build/demo-value.txt
iconv -f CP932 -t UTF-8 build/demo-value.txt | tr -d '\r'

#!/usr/bin/env bash
# Installs what is missing, builds the engine and runs it on the demo game:
# in a window when there is a desktop, else headless, writing a few frames.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
# -R is taken from the program's folder (build/): give the demo's full path.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/vesqua -R"$root/demo/"
fi
frames=$root/build/demo-frames
rm -rf "$frames"
mkdir -p "$frames"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VESQUA_ANSWERS=ok VESQUA_CLOCK=virtual VESQUA_FRAMES=400 \
  VESQUA_CAPTURE="$frames" VESQUA_CAPTURE_AT=0,30,60,200 VESQUA_DUMP="$frames/value.txt" \
  ./build/vesqua -W -R"$root/demo/"
echo "No display: the demo ran headless for 400 frames."
echo "Its frames are in $frames:"
ls "$frames"

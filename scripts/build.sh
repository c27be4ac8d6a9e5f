#!/usr/bin/env bash
# Configures and builds one configuration: build.sh <dir> [cmake options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
jobs=${VESQUA_JOBS:-$(nproc)}
cmake -S "$root" -B "$root/$dir" -G Ninja -Wno-dev "$@" >/dev/null
cmake --build "$root/$dir" -j "$jobs" | grep -Ev '^\[[0-9]+/[0-9]+\] ' || true
# The build's own status decides, not grep's.
cmake --build "$root/$dir" -j "$jobs" >/dev/null

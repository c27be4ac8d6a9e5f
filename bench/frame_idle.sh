#!/usr/bin/env bash
# Processor time of an idle game: a script waiting for a click on the frame
# step with fixed 16 ms pacing, and the same with the window inactive (the
# pump blocks until the window is active again). Prints the share of one
# core each used over a few seconds; goals: under 5 % and under 1 %.
#
#   bash bench/frame_idle.sh [BUILD_DIR] [SECONDS]
#
# Runs on SDL's dummy video driver, and in a real X11 window under Xvfb
# when xvfb-run is installed.
set -euo pipefail
build=${1:-build}
seconds=${2:-5}
tool=$(realpath "$build/tools/vesqua-tool")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'WAIT 100000000\n' >"$work/idle.txt"
ticks=$(getconf CLK_TCK)

# Share of a core the process used between 1 s after its start and
# `seconds` later, in percent.
measure() {
  "$@" "$tool" frame run "$work/idle.txt" --fix-fps=16 --no-sound $extra >/dev/null 2>&1 &
  local pid=$!
  sleep 1
  local child
  child=$(pgrep -f "^$tool frame run $work/idle.txt" | head -1)
  local a b
  a=$(awk '{print $14 + $15}' "/proc/$child/stat")
  sleep "$seconds"
  b=$(awk '{print $14 + $15}' "/proc/$child/stat")
  kill -TERM "$child" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v d=$((b - a)) -v t="$ticks" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * d / t / s }'
}

report() {
  local name=$1
  shift
  extra=""
  local active
  active=$(measure "$@")
  extra="--inactive"
  local inactive
  inactive=$(measure "$@")
  printf '%-22s idle game %6s %% of a core (goal < 5)   inactive window %6s %% (goal < 1)\n' \
    "$name" "$active" "$inactive"
}

report "SDL dummy video" env SDL_VIDEODRIVER=dummy
if command -v xvfb-run >/dev/null; then
  report "X11 window (Xvfb)" xvfb-run -a env SDL_VIDEODRIVER=x11 ${RENDER:+SDL_RENDER_DRIVER=$RENDER}
fi

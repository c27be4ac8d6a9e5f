#!/usr/bin/env bash
# Start-up cost of the engine on the demo game: the time from exec to the
# end of the first frame the demo's script draws (its capture written), and
# the process's peak resident memory. Goals: within 150 ms and under 60 MB.
#
#   bash bench/startup.sh [BUILD_DIR] [RUNS]
#
# Headless (SDL's dummy drivers), real clock, sound on the dummy device; the
# program is copied into a folder of its own, as every run of it needs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-9}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/vesqua" "$work/vesqua"
python3 - "$work" "$root/demo/" "$runs" <<'PY'
import os, resource, statistics, subprocess, sys, time
work, demo, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", VESQUA_ANSWERS="ok",
           VESQUA_FRAMES="30", VESQUA_CAPTURE=work + "/cap", VESQUA_CAPTURE_AT="1")
first, peak = [], []
for _ in range(runs):
    os.makedirs(work + "/cap", exist_ok=True)
    target = work + "/cap/000001.png"
    if os.path.exists(target):
        os.remove(target)
    start = time.monotonic()
    p = subprocess.Popen([work + "/vesqua", "-W", "-R" + demo], env=env,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seen = None
    while seen is None and p.poll() is None:
        if os.path.exists(target):
            seen = time.monotonic() - start
        else:
            time.sleep(0.0005)
    _, status, usage = os.wait4(p.pid, 0)
    if seen is None or status != 0:
        sys.exit("the demo did not run (exit status %d)" % status)
    first.append(seen * 1000)
    peak.append(usage.ru_maxrss / 1024)  # kilobytes
print("startup: first frame %.1f ms median, %.1f ms worst of %d runs (goal: within 150 ms)"
      % (statistics.median(first), max(first), runs))
print("startup: peak RSS %.1f MB median, %.1f MB worst (goal: under 60 MB)"
      % (statistics.median(peak), max(peak)))
PY

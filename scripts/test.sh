#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the unit
# and end-to-end tests, the fuzz targets for a short time each, and last the
# unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer (and
# the tests that run several threads under ThreadSanitizer).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
jobs=${VESQUA_JOBS:-$(nproc)}

echo "== layout (clang-format)"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

echo "== build (release with debug info)"
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== fuzz targets (clang, libFuzzer)"
bash scripts/build.sh build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESQUA_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
echo "== thread sanitizer build (TSan)"
bash scripts/build.sh build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESQUA_TSAN=ON -DVESQUA_BENCH=OFF
echo "== sanitizer build (ASan + UBSan)"
bash scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DVESQUA_SANITIZE=ON -DVESQUA_BENCH=OFF

# Runs ctest in a build folder; prints its summary, and the whole log of the
# failed tests when any failed.
run_ctest() {
  local dir=$1
  shift
  local log="$dir/ctest.log"
  if ctest --test-dir "$dir" -j "$jobs" --no-tests=error --output-on-failure "$@" >"$log" 2>&1; then
    grep -E '^(100% tests passed|[0-9]+% tests passed|Total Test time)' "$log" || true
  else
    cat "$log"
    return 1
  fi
}

echo "== tests"
run_ctest build --timeout 600
echo "== fuzz"
run_ctest build-fuzz --timeout 600
echo "== tests that run several threads, under TSan"
TSAN_OPTIONS=halt_on_error=1 run_ctest build-tsan --timeout 600 \
  -R 'Stress|TwoThreads|SoundSdl|SoundRun|Channel\.|LostOutput'
echo "== tests under ASan + UBSan"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan -j "$jobs" --no-tests=error --output-on-failure --timeout 900

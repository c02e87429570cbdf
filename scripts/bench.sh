#!/usr/bin/env bash
# Benchmarks of the program under Wine, each a median of several runs beside a
# floor measured in the same run (not part of the test command):
#   scripts/bench.sh                 64-bit, 9 runs each
#   scripts/bench.sh --runs 15 --arch win32
# Prints start-up, form build (A4 at 300 dpi, 100 fields), message save and
# open (100 fields of 200 characters), GIF snapshots (default and 1920 x 1080
# window), a wheel step on the A4 form with their ratios to the floor, the peak
# working sets, and the memory of saving and printing the A4 form whole.
# No set -e: a benchmark that fails is said and the others still run.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

runs=9
arch=win64
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --arch) arch=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--arch win64|win32]" >&2; exit 2 ;;
  esac
done

bash scripts/setup.sh || { echo "setup failed" >&2; exit 1; }
build=build/bench-$arch
mkdir -p build
cmake --preset "$arch" -B "$build" -DPALLIMOR_BENCH=ON >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log"; exit 1; }
cmake --build "$build" --target pallimor bench_pallimor bench_start bench_floor_window \
  bench_floor_imports bench_floor_start_libraries 2>&1 | tail -n 2
[ "${PIPESTATUS[0]}" -eq 0 ] || { echo "bench: build failed" >&2; exit 1; }

results=$(mktemp /tmp/pallimor-bench.XXXXXX)
trap 'rm -f "$results"' EXIT
(
  # shellcheck source=wine-session.sh
  . scripts/wine-session.sh || exit 1
  work=$(mktemp -d /tmp/pallimor-bench-work.XXXXXX)
  trap 'rm -rf "$work"; pallimor_session_cleanup' EXIT
  cp -r resources/sample/. "$work/"
  mkdir -p "$work/Outgoing" "$work/Completed messages" "$work/Incoming" "$work/Templates"
  w() { winepath -w "$1" 2>/dev/null; }
  bench="$build/bench"
  # step PREFIX PROGRAM ARGS...: PREFIX goes in front of the names of the parts measured.
  step() {
    local prefix=$1
    shift
    echo "bench: $*" >&2
    wine "$@" 2>&1 | tr -d '\r' | grep -E '^(RESULT|INFO)' | sed "s/^RESULT part-/RESULT ${prefix}part-/" >>"$results"
  }
  step "" "$bench/bench_start.exe" startup "$runs" PLR "$(w "$build/Pallimor.exe")" "$(w "$work")"
  step "" "$bench/bench_start.exe" startup-floor "$runs" PallimorFloor "$(w "$bench/bench_floor_window.exe")" "$(w "$work")"
  step "" "$bench/bench_start.exe" startup-floor-imports "$runs" PallimorFloor "$(w "$bench/bench_floor_imports.exe")" "$(w "$work")"
  step "" "$bench/bench_start.exe" startup-floor-start-libraries "$runs" PallimorFloor "$(w "$bench/bench_floor_start_libraries.exe")" "$(w "$work")"
  for b in build build-floor build-floor-startup message message-floor message-floor-durable; do
    step "" "$bench/bench_pallimor.exe" "$b" "$(w "$work")" "$runs"
  done
  for size in "0 0" "1920 1080"; do
    # shellcheck disable=SC2086
    step "" "$bench/bench_pallimor.exe" gif "$(w "$work")" "$runs" $size
    # shellcheck disable=SC2086
    step "" "$bench/bench_pallimor.exe" gif-floor "$(w "$work")" "$runs" $size
  done
  for b in scroll gif-memory gif-memory-parts print-memory print-command-memory; do
    step "" "$bench/bench_pallimor.exe" "$b" "$(w "$work")" "$runs"
  done
  step "" "$bench/bench_pallimor.exe" parts "$(w "$work")" "$runs" 0 0
  step "large-" "$bench/bench_pallimor.exe" parts "$(w "$work")" "$runs" 1920 1080
) || { echo "bench: a benchmark failed" >&2; cat "$results"; exit 1; }

python3 bench/report.py "$results" "$runs" "$arch"
rm -f "$results"

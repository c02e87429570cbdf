#!/usr/bin/env bash
# Benchmarks of the program under Wine, each a median of several runs beside a
# floor measured in the same run (not part of the test command):
#   scripts/bench.sh                 64-bit, 9 runs each
#   scripts/bench.sh --runs 15 --arch win32
# Prints start-up, form build (A4 at 300 dpi, 100 fields), message save and
# open (100 fields of 200 characters), GIF snapshots (default and 1920 x 1080
# window) with their ratios to the floor and the peak working sets.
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
cmake --preset "$arch" -B "$build" -DPALLIMOR_BENCH=ON >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log"; exit 1; }
cmake --build "$build" --target pallimor bench_pallimor bench_start bench_floor_window 2>&1 | tail -n 2
[ "${PIPESTATUS[0]}" -eq 0 ] || { echo "bench: build failed" >&2; exit 1; }

results=$(mktemp /tmp/pallimor-bench.XXXXXX)
(
  # shellcheck source=wine-session.sh
  . scripts/wine-session.sh || exit 1
  work=$(mktemp -d /tmp/pallimor-bench-work.XXXXXX)
  trap 'rm -rf "$work"; pallimor_session_cleanup' EXIT
  cp -r resources/sample/. "$work/"
  mkdir -p "$work/Outgoing" "$work/Completed messages" "$work/Incoming" "$work/Templates"
  w() { winepath -w "$1" 2>/dev/null; }
  bench="$build/bench"
  step() {
    echo "bench: $*" >&2
    wine "$@" 2>&1 | tr -d '\r' | grep '^RESULT' >>"$results"
  }
  step "$bench/bench_start.exe" startup "$runs" PLR "$(w "$build/Pallimor.exe")" "$(w "$work")"
  step "$bench/bench_start.exe" startup-floor "$runs" PallimorFloor "$(w "$bench/bench_floor_window.exe")" "$(w "$work")"
  for b in build build-floor build-floor-startup message message-floor; do
    step "$bench/bench_pallimor.exe" "$b" "$(w "$work")" "$runs"
  done
  for size in "0 0" "1920 1080"; do
    # shellcheck disable=SC2086
    step "$bench/bench_pallimor.exe" gif "$(w "$work")" "$runs" $size
    # shellcheck disable=SC2086
    step "$bench/bench_pallimor.exe" gif-floor "$(w "$work")" "$runs" $size
  done
) || { echo "bench: a benchmark failed" >&2; cat "$results"; exit 1; }

python3 - "$results" "$runs" "$arch" <<'PY'
import re, sys
results, runs, arch = sys.argv[1], sys.argv[2], sys.argv[3]
r = {}
for line in open(results):
    parts = line.split()
    r[parts[1]] = {k: float(v) for k, v in (p.split("=") for p in parts[2:])}
gifs = sorted({n[4:] for n in r if n.startswith("gif-") and not n.startswith("gif-floor")})
rows = [
    ("start-up to shown and idle", "startup", "startup-floor", 1.3, "empty Win32 window"),
    ("form build, A4 PNG, 100 fields", "build", "build-floor", 1.2, "GDI+ decode + draw"),
    ("  same, GDI+ started per build", "build", "build-floor-startup", None, "GDI+ start, decode, draw, stop"),
    ("message save", "message-save", "message-floor-save", None, "C stdio write"),
    ("message open", "message-open", "message-floor-open", None, "C stdio read"),
    ("message save + open", "message", "message-floor", 2.0, "C stdio write + read"),
] + [("GIF snapshot " + g, "gif-" + g, "gif-floor-" + g, None, "BitBlt + GDI+ GIF encoder") for g in gifs]
print(f"\nPallimor benchmarks ({arch}, median of {runs} runs)")
print(f"{'':34} {'ms':>9} {'floor ms':>9} {'ratio':>7} {'goal':>6}  floor")
missed = []
for label, name, floor, goal, what in rows:
    if name not in r or floor not in r:
        continue
    a, b = r[name]["median_ms"], r[floor]["median_ms"]
    ratio = a / b if b > 0 else float("inf")
    mark = ""
    if goal is not None:
        mark = f"{goal:.1f}" + ("" if ratio <= goal else " MISSED")
        if ratio > goal:
            missed.append(label.strip())
    print(f"{label:34} {a:9.2f} {b:9.2f} {ratio:7.2f} {mark:>6}  {what}")
print(f"\n{'peak working set':34} {'MB':>9} {'bitmap MB':>9} {'ratio':>7}")
for label, name in [("start-up (720 x 500 form)", "startup"), ("start-up floor", "startup-floor"),
                    ("form build (A4)", "build"), ("GDI+ floor (A4)", "build-floor"),
                    ("message save + open", "message")] + [("GIF snapshot " + g, "gif-" + g) for g in gifs]:
    if name not in r:
        continue
    peak = r[name]["peak_ws_mb"]
    bitmap = r[name].get("bitmap_mb")
    if name.startswith("startup") and name == "startup":
        bitmap = 720 * 500 * 4 / 1048576
    if bitmap:
        print(f"{label:34} {peak:9.1f} {bitmap:9.1f} {peak / bitmap:7.2f}")
    else:
        print(f"{label:34} {peak:9.1f} {'-':>9}")
b = r.get("build")
if b:
    growth = b["ws_after_last_mb"] - b["ws_after_first_mb"]
    print(f"\nrepeated A4 builds: working set after the first {b['ws_after_first_mb']:.1f} MB, "
          f"after the last {b['ws_after_last_mb']:.1f} MB ({growth:+.1f} MB)")
if missed:
    print("goals missed: " + ", ".join(missed))
PY
rm -f "$results"

#!/usr/bin/env bash
# Fuzzes the portable readers with libFuzzer (clang-14, ASan + UBSan) in build/fuzz.
#   scripts/fuzz.sh                      every target for 600 s, all at once
#   scripts/fuzz.sh --seconds 60         the short run of the test command
#   scripts/fuzz.sh --target message     one target (repeatable)
# Prints executions and coverage per target; exits non-zero when a target
# finds something. Findings land in build/fuzz/findings/, the grown corpus in
# build/fuzz/corpus/ (kept between runs, never committed).
# No set -e: every target runs and is counted, whatever another found.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

seconds=600
targets=()
while [ $# -gt 0 ]; do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --target) targets+=("$2"); shift 2 ;;
    *) echo "usage: $0 [--seconds N] [--target definitions|message]..." >&2; exit 2 ;;
  esac
done
[ ${#targets[@]} -gt 0 ] || targets=(definitions message names)

build=build/fuzz
mkdir -p build
if ! command -v clang++-14 >/dev/null; then
  echo "fuzz: clang++-14 missing (scripts/setup.sh installs it)" >&2
  exit 1
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DPALLIMOR_FUZZ=ON \
  >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" --target "${targets[@]/#/fuzz_}" 2>&1 | tail -n 3
[ "${PIPESTATUS[0]}" -eq 0 ] || { echo "fuzz: build failed" >&2; exit 1; }

# Seeds made by the project: the handwritten ones, the sample workspace, and
# a few large ones written here rather than kept in the repository.
generated=$build/seeds-generated
rm -rf "$generated"
mkdir -p "$generated/definitions" "$generated/message" "$generated/names" "$build/findings"
find resources/sample -name '*.defs' -exec cp {} "$generated/definitions/" \;
cp resources/sample/Incoming/* "$generated/message/"
find resources/sample -name '*.png' -exec sh -c 'head -c 4096 "$1" >"$2/$(basename "$1")"' _ {} "$generated/names" \;
printf 'COM1.defs' >"$generated/names/device"
{
  printf 'many.png,'
  for i in $(seq 1 1100); do printf '%d,%d,20,10,' "$i" "$i"; done
} >"$generated/definitions/1100_groups.defs"
{
  printf 'Default.defs`'
  for i in $(seq 1 100); do printf 'field %d\r\r\nsecond line`' "$i"; done
} >"$generated/message/100_fields.plr"

declare -A max_len=([definitions]=16384 [message]=8192 [names]=4096)
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t"
  "$build/tests/fuzz/fuzz_$t" "$build/corpus/$t" "tests/fuzz/seeds/$t" "$generated/$t" \
    -dict="tests/fuzz/$t.dict" -max_len="${max_len[$t]:-8192}" -max_total_time="$seconds" \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$t-" >"$build/$t.log" 2>&1 &
  pids+=($!)
done

status=0
passed=0
failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  wait "${pids[$i]}"
  rc=$?
  log=$build/$t.log
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  counters=$(sed -n 's/.*Loaded [0-9]* modules *(\([0-9]*\) inline 8-bit counters).*/\1/p' "$log" | head -n 1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")
  echo "fuzz $t: ${execs:-?} executions in ${seconds} s, coverage ${cov:-?} of ${counters:-?} edges, ${ft:-?} features, corpus ${corp:-?}"
  if [ $rc -ne 0 ]; then
    echo "fuzz $t: FOUND SOMETHING (exit $rc); log $log" >&2
    grep -E 'property failed|ERROR: |SUMMARY: |Test unit written' "$log" >&2
    status=1
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
exit $status

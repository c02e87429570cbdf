#!/usr/bin/env bash
# The test command: installs what is missing, builds everything, runs every test.
#   native unit tests (ASan + UBSan), then the Windows tests under Wine, 64- and 32-bit.
# No set -e: every stage runs and its failures are counted; the logs stay for reading.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh || { echo "setup failed" >&2; exit 1; }

logs=$(mktemp -d /tmp/pallimor-test-logs.XXXXXX)
passed=0
failed=0
status=0

# Adds up one ctest run's counts from its closing line.
count_ctest() {
  local log=$1 line total bad
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [ -z "$line" ]; then
    failed=$((failed + 1))
    return
  fi
  total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
  bad=$(sed -E 's/.*tests passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
  passed=$((passed + total - bad))
  failed=$((failed + bad))
}

run_ctest() {
  local preset=$1 log="$logs/ctest-$1.log"
  echo "== ctest $preset"
  ctest --preset "$preset" 2>&1 | tee "$log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  count_ctest "$log"
}

build() {
  local preset=$1
  echo "== build $preset"
  cmake --preset "$preset" >"$logs/configure-$preset.log" 2>&1 || { cat "$logs/configure-$preset.log"; return 1; }
  cmake --build --preset "$preset" -j "$(nproc)" 2>&1 | tail -n 20
  return "${PIPESTATUS[0]}"
}

start=$(date +%s)

# The committed .clang-format is the house style; an unformatted file fails the run.
echo "== format"
unformatted=$(git ls-files '*.cpp' '*.h' | while read -r f; do
  clang-format --dry-run "$f" 2>&1 | grep -q warning && echo "$f"
done)
if [ -z "$unformatted" ]; then
  passed=$((passed + 1))
else
  echo "not clang-formatted: $unformatted" >&2
  failed=$((failed + 1))
  status=1
fi

# The include directions of the program's folders, written once in the script.
echo "== layers"
if python3 scripts/check_layers.py && python3 scripts/test_check_layers.py; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
  status=1
fi

for preset in native win64 win32; do
  build "$preset" || { echo "build $preset failed" >&2; exit 1; }
done

run_ctest native

# Short fuzz run of the portable readers; a finding fails the test command.
echo "== fuzz"
bash scripts/fuzz.sh --seconds "${PALLIMOR_FUZZ_SECONDS:-60}" 2>&1 | tee "$logs/fuzz.log"
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1
fuzz_line=$(grep -E '^fuzz: [0-9]+ passed, [0-9]+ failed$' "$logs/fuzz.log" | tail -n 1)
if [ -n "$fuzz_line" ]; then
  passed=$((passed + $(sed -E 's/fuzz: ([0-9]+) passed.*/\1/' <<<"$fuzz_line")))
  failed=$((failed + $(sed -E 's/.* ([0-9]+) failed/\1/' <<<"$fuzz_line")))
else
  failed=$((failed + 1))
fi

(
  export PALLIMOR_SESSION_PRINTER=1
  # shellcheck source=wine-session.sh
  . scripts/wine-session.sh || exit 1
  st=0
  for preset in win64 win32; do
    echo "== ctest $preset"
    ctest --preset "$preset" 2>&1 | tee "$logs/ctest-$preset.log"
    [ "${PIPESTATUS[0]}" -eq 0 ] || st=1
  done
  exit $st
) || status=1
count_ctest "$logs/ctest-win64.log"
count_ctest "$logs/ctest-win32.log"

if [ -d tests/e2e ] && [ -x tests/e2e/run.sh ]; then
  for arch in win64 win32; do
    echo "== end-to-end $arch"
    if tests/e2e/run.sh "build/$arch" 2>&1 | tee "$logs/e2e-$arch.log"; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
      status=1
    fi
  done
fi

echo "logs in $logs; total time $(( $(date +%s) - start )) s"
echo "$passed passed, $failed failed"
exit $status

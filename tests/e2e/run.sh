#!/usr/bin/env bash
# End-to-end suite: the built program, used through its window under Wine on a private Xvfb
# display with a fresh prefix and a file printer, plus its ZIP package.
#   tests/e2e/run.sh BUILD_DIR [SCENARIO ...]
# SCENARIO names are the keys of SCENARIOS in scenarios.py; none given runs them all.
# `tests/e2e/run.sh build/win64 debian_package` runs only the Debian package (as root).
# Exits non-zero when a scenario fails; screenshots and files of every step of a failed
# scenario are kept in BUILD_DIR/e2e-results/<scenario>/.
# No set -e: every scenario runs and is counted.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
start=$(date +%s)

[ $# -ge 1 ] || { echo "usage: tests/e2e/run.sh BUILD_DIR [SCENARIO ...]" >&2; exit 2; }
build=$(cd "$1" && pwd) || exit 2
shift
exe="$build/Pallimor.exe"
[ -f "$exe" ] || { echo "e2e: no program at $exe (build it first)" >&2; exit 1; }

version=$(sed -n 's/^set(PALLIMOR_VERSION "\(.*\)")$/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || { echo "e2e: no PALLIMOR_VERSION in CMakeLists.txt" >&2; exit 1; }

results="$build/e2e-results"
rm -rf "$results"
mkdir -p "$results"

# The packages a Windows user downloads, made from this build: the ZIP and the setup program.
zip=
if [ $# -eq 0 ] || [[ " $* " == *" package "* ]]; then
    if (cd "$build" && cpack -G ZIP) >"$results/cpack.log" 2>&1; then
        zip=$(ls "$build"/package/pallimor-*.zip 2>/dev/null | head -n 1)
    else
        echo "e2e: cpack failed (see $results/cpack.log)" >&2
    fi
fi
if [ $# -eq 0 ] || [[ " $* " == *" installer "* ]]; then
    rm -f "$build"/package/pallimor-*-setup.exe
    (cd "$build" && cpack -G NSIS) >"$results/cpack-nsis.log" 2>&1 ||
        echo "e2e: cpack -G NSIS failed (see $results/cpack-nsis.log)" >&2
fi

(
    export PALLIMOR_SESSION_PRINTER=1
    export PYTHONDONTWRITEBYTECODE=1
    # shellcheck source=../../scripts/wine-session.sh
    . "$root/scripts/wine-session.sh" || exit 1
    only=()
    [ $# -gt 0 ] && only=(--only "$@")
    /usr/bin/python3 "$here/scenarios.py" --exe "$exe" --samples "$root/resources/sample" \
        --version "$version" --build "$build" --results "$results" ${zip:+--zip "$zip"} \
        "${only[@]}"
) 2>&1 | tee "$results/e2e.log"
status=${PIPESTATUS[0]}

echo "end-to-end total time $(($(date +%s) - start)) s (log: $results/e2e.log)"
exit "$status"

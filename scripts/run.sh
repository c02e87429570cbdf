#!/usr/bin/env bash
# The run command: installs what is missing, builds the 64-bit program and starts it under
# Wine in ~/Pallimor (through scripts/pallimor, as the installed launcher would).
#   With a display: returns when the program is closed.
#   Without one: runs it on a private Xvfb display, saves a screenshot of the window,
#   prints the screenshot's path and closes the program again.
# PALLIMOR_BUILD_DIR picks another build folder than build/win64 (same preset).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

version=$(sed -n 's/^set(PALLIMOR_VERSION "\(.*\)")$/\1/p' CMakeLists.txt)
TITLE="Pallimor v$version"

bash scripts/setup.sh || { echo "run.sh: setup failed" >&2; exit 1; }

build=${PALLIMOR_BUILD_DIR:-build/win64}
echo "run.sh: building the program in $build"
configure_log=$(mktemp /tmp/pallimor-configure.XXXXXX)
cmake --preset win64 -B "$build" >"$configure_log" 2>&1 ||
    { cat "$configure_log" >&2; rm -f "$configure_log"; exit 1; }
rm -f "$configure_log"
cmake --build "$build" --target pallimor -j "$(nproc)" | tail -n 3

launch=(scripts/pallimor --exe "$build/Pallimor.exe" --samples resources/sample)

if [ -n "${DISPLAY:-}" ]; then
    exec "${launch[@]}"
fi

# ---- No display: a private one, a screenshot, and everything we started ended again.
xvfb_pid=
program_pid=
prefix=${PALLIMOR_WINEPREFIX:-${XDG_DATA_HOME:-$HOME/.local/share}/pallimor/wine}

cleanup() {
    if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
        WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
        wait "$program_pid" 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

# shellcheck source=private-display.sh
. "$root/scripts/private-display.sh"
start_private_display 1024x768x24 /dev/null || { echo "run.sh: Xvfb did not start" >&2; exit 1; }
xvfb_pid=$PRIVATE_XVFB_PID
echo "run.sh: no display, so Pallimor runs on a private one ($DISPLAY)"

"${launch[@]}" &
program_pid=$!

window=
for _ in $(seq 1 1200); do
    window=$(xdotool search --name "^${TITLE}\$" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$program_pid" 2>/dev/null || { echo "run.sh: Pallimor exited before its window showed" >&2; exit 1; }
    sleep 0.1
done
[ -n "$window" ] || { echo "run.sh: no window \"$TITLE\" within 120 s" >&2; exit 1; }

# The window is mapped before the form is painted: wait for two equal screenshots.
shot="$root/$build/pallimor-window.png"
previous=
for _ in $(seq 1 50); do
    sleep 0.2
    /usr/bin/import -display "$DISPLAY" -window root "$shot"
    current=$(md5sum <"$shot")
    [ "$current" = "$previous" ] && break
    previous=$current
done
echo "run.sh: the window \"$TITLE\" is shown; screenshot: $shot"

# Close it as a user would (Alt+F4); the prefix's server is ended if it lingers.
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus "$window" || true
xdotool key --window "$window" alt+F4 >/dev/null 2>&1 || true
for _ in $(seq 1 50); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$program_pid" 2>/dev/null; then
    WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
fi
wait "$program_pid" 2>/dev/null || true
program_pid=
# Wine's helpers leave on their own a few seconds later; the display must outlive them.
WINEPREFIX="$prefix" timeout 15 wineserver -w >/dev/null 2>&1 || WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
echo "run.sh: Pallimor closed"

#!/usr/bin/env bash
# Source this file for start_private_display GEOMETRY LOG: starts an Xvfb of our own and sets
# DISPLAY and PRIVATE_XVFB_PID. The server picks and locks a free display number itself
# (-displayfd), so two runs starting at the same moment never end up on one display.
start_private_display() {
  local geometry=$1 log=$2 numbers n
  numbers=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp 3>"$numbers" >"$log" 2>&1 &
  PRIVATE_XVFB_PID=$!
  # The number is written once the server accepts connections.
  for _ in $(seq 1 100); do
    [ -s "$numbers" ] && break
    kill -0 "$PRIVATE_XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  n=$(tr -dc 0-9 <"$numbers")
  rm -f "$numbers"
  if [ -z "$n" ]; then
    kill "$PRIVATE_XVFB_PID" 2>/dev/null || true
    return 1
  fi
  export DISPLAY=":$n"
}

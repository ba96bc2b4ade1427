#!/usr/bin/env bash
# Without any display the program and the start script each print the one line that says
# so and how to give one, and end with a failure code: no toolkit abort, no build started.
set -u
program=$1
start=$2
expected="No display to show the window on: set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland), start it from a desktop session, or run it under xvfb-run."

failed=0
check() {  # name, command...
  local name=$1
  shift
  local out code
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$@" 2>&1)
  code=$?
  if [[ "$out" != "$expected" ]]; then
    echo "FAIL ($name): printed:"
    printf '%s\n' "$out"
    failed=1
  fi
  if ((code == 0 || code >= 124)); then
    echo "FAIL ($name): exit code $code, wanted a failure code of its own"
    failed=1
  fi
}

check program "$program"
# An empty variable is no display either.
check "program, empty DISPLAY" env DISPLAY= WAYLAND_DISPLAY= "$program"
check start.sh bash "$start"

# A platform named explicitly is the user's choice: the program starts (and is ended here).
runtime=$(mktemp -d)
out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$runtime" \
  timeout 3 "$program" 2>&1)
rm -rf "$runtime"
if [[ "$out" == *"No display"* ]]; then
  echo "FAIL: refused to start on a platform named in QT_QPA_PLATFORM"
  failed=1
fi

((failed == 0)) && echo "PASS"
exit "$failed"

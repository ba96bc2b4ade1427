#!/usr/bin/env bash
# Drives pointer_probe with the real X pointer under Xvfb: a left press on image A holds
# through a move outside the window and its release; a right press on A released over B
# goes to A, then to B. Also checks that the window title is the caption alone.
# Exit 77 (skipped) when the X tools are missing.
set -u
probe=$1

if [[ "${POINTER_TEST_INNER:-}" != 1 ]]; then
  for tool in xvfb-run xdotool xprop; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
  POINTER_TEST_INNER=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$probe"
fi

unset QT_QPA_PLATFORM
export XDG_RUNTIME_DIR=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"
log="$XDG_RUNTIME_DIR/probe.log"
"$probe" >"$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$XDG_RUNTIME_DIR"' EXIT

# Waits until the log holds a line matching $1 (up to 20 s).
wait_for() {
  for _ in $(seq 200); do
    grep -q -- "$1" "$log" && return 0
    sleep 0.1
  done
  echo "FAIL: no line matching '$1'"
  cat "$log"
  exit 1
}

wait_for '^ready '
read -r _ ox oy < <(grep '^ready ' "$log")
# Client coordinates of the images: A at 30,30 and B at 120,30.
ax=$((ox + 30)) ay=$((oy + 30)) bx=$((ox + 120)) by=$((oy + 30))

title=$(xprop -id "$(xdotool search --name '^Pointer probe' | head -1)" WM_NAME)
if [[ "$title" != 'WM_NAME('*') = "Pointer probe"' ]]; then
  echo "FAIL: window title is $title"
  exit 1
fi

xdotool mousemove $((ax + 5)) $((ay + 5)) mousedown 1
wait_for '^A down L 5,5$'
xdotool mousemove $((ox - 50)) $((oy - 50))
wait_for '^A move -80,-80$'
xdotool mouseup 1
wait_for '^A up L -80,-80$'

xdotool mousemove $((ax + 5)) $((ay + 5)) mousedown 3
wait_for '^A down R 5,5$'
xdotool mousemove $((bx + 6)) $((by + 7)) mouseup 3
wait_for '^B up R 6,7$'

presses=$(grep -v ' move ' "$log" | grep -v '^ready ')
expected=$'A down L 5,5\nA up L -80,-80\nA down R 5,5\nB up R 6,7'
if [[ "$presses" != "$expected" ]]; then
  echo "FAIL: events were"
  echo "$presses"
  exit 1
fi
echo "PASS"

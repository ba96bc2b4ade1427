#!/usr/bin/env bash
# Runs a command on a private X server with openbox: Wine's windows need a display, as Qt's
# do, and a window manager, without which Wine waits two seconds for every hidden window.
#   run_in_xvfb.sh command [args...]
# VLMR_XVFB_SCREEN sets the screen (default 1280x1024x24), larger for scaled windows.
# Exits 77 (skipped) when Xvfb is missing.
set -euo pipefail
if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is not installed: skipped"
  exit 77
fi
numberFile=$(mktemp)
Xvfb -displayfd 5 -screen 0 "${VLMR_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp 5>"$numberFile" >/dev/null 2>&1 &
server=$!
manager=
trap 'kill $manager "$server" 2>/dev/null || true; rm -f "$numberFile"' EXIT
# Xvfb writes its display number once it accepts clients.
for _ in $(seq 100); do
  [[ -s $numberFile ]] && break
  sleep 0.1
done
if [[ ! -s $numberFile ]]; then
  echo "Xvfb did not start"
  exit 1
fi
export DISPLAY=:$(head -n1 "$numberFile")
if command -v openbox >/dev/null; then
  openbox --sm-disable >/dev/null 2>&1 &
  manager=$!
  # Ready once it has announced itself on the root window.
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
  done
fi
"$@"

#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Said before installing and building, so a user on a server learns it in seconds; the
# program prints the same line.
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "No display to show the window on: set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland)," \
    "start it from a desktop session, or run it under xvfb-run." >&2
  exit 1
fi
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVLMR_BENCH=OFF
cmake --build "$root/build/release" --target vlmrqle sample_pictures
exec "$root/build/release/bin/vlmrqle"

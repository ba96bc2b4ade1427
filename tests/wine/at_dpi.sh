#!/usr/bin/env bash
# Runs a Windows program under Wine at a given DPI, with a wineserver of its own:
#   at_dpi.sh DPI PREFIX program.exe [args...]
# The DPI is the prefix's LogPixels; Wine reads it when its desktop starts, so each DPI
# keeps a prefix of its own.
set -euo pipefail
dpi=$1 prefix=$2
shift 2
run=$(dirname "$0")/run.sh
"$run" "$prefix" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
  >/dev/null 2>&1
exec "$run" "$prefix" --own-server "$@"

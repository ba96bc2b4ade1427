#!/usr/bin/env bash
# Runs a Windows executable under 64-bit Wine in a private prefix:
#   run.sh PREFIX program.exe [args...]   run it (creating the prefix on first use)
#   run.sh PREFIX --start                 create the prefix, start a persistent wineserver
#   run.sh PREFIX --stop                  end that prefix's wineserver
# CTest uses it as the cross-compiling emulator.
set -euo pipefail
prefix=$1
shift

wine_dir=/usr/lib/wine
export WINEPREFIX=$prefix
export WINELOADER=$wine_dir/wine64
export WINESERVER=$wine_dir/wineserver
export WINEARCH=win64
# Without a UTF-8 locale Wine turns non-ASCII window titles and file names into '?'.
export LANG=C.UTF-8
export LC_ALL=C.UTF-8
export WINEDEBUG=${WINEDEBUG:--all}
# No Gecko or Mono installer dialogs and no desktop menu entries while the prefix is created.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}

ensure_prefix() {
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [[ ! -f $prefix/system.reg ]]; then
      "$WINELOADER" wineboot -i >/dev/null 2>&1
      "$WINESERVER" -w
    fi
  ) 9>"$prefix.lock"
}

case ${1:-} in
  --start)
    ensure_prefix
    # Persistent until --stop. One already serving this prefix makes the new one exit
    # with an error, which is as good.
    "$WINESERVER" -p </dev/null >/dev/null 2>&1 || true
    # Wine's own services start with the first program and live as long as the server;
    # started here, they do not hold a test's output pipe open (CTest would wait for it).
    "$WINELOADER" wineboot </dev/null >/dev/null 2>&1
    exit 0
    ;;
  --stop)
    "$WINESERVER" -k 2>/dev/null || true
    exit 0
    ;;
esac

ensure_prefix
exec "$WINELOADER" "$@"

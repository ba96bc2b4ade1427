#!/usr/bin/env bash
# Runs a Windows executable under 64-bit Wine in a private prefix:
#   run.sh PREFIX program.exe [args...]   run it (creating the prefix on first use)
#   run.sh PREFIX --start                 create the prefix, start a persistent wineserver
#   run.sh PREFIX --stop                  end that prefix's wineserver
#   run.sh PREFIX --own-server program.exe   run it with a server of its own, then put the
#                                         persistent one back (for programs that show
#                                         windows: a server's desktop stays on the display
#                                         it first met)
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

start_server() {
  # One already serving this prefix makes the new one exit with an error, which is as good.
  "$WINESERVER" -p </dev/null >/dev/null 2>&1 || true
  # Wine's own services start with the first program and live as long as the server;
  # started here, they do not hold a test's output pipe open (CTest would wait for it).
  env -u DISPLAY "$WINELOADER" wineboot </dev/null >/dev/null 2>&1
}

stop_server() {
  "$WINESERVER" -k 2>/dev/null || true
  "$WINESERVER" -w 2>/dev/null || true
}

case ${1:-} in
  --own-server)
    shift
    ensure_prefix
    stop_server
    status=0
    "$WINELOADER" "$@" || status=$?
    stop_server
    start_server
    exit $status
    ;;
  --start)
    ensure_prefix
    start_server  # persistent until --stop
    exit 0
    ;;
  --stop)
    stop_server
    exit 0
    ;;
esac

ensure_prefix
exec "$WINELOADER" "$@"

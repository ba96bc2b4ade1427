#!/usr/bin/env bash
# scripts/install-desktop.sh into a private XDG data folder: the entry is valid, launching it
# starts the real program, whose window carries the X11 class and the Wayland app id the
# entry names, the icon is in the theme, and --remove leaves no file behind.
set -u
program=$1
script=$2

tmp=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

export XDG_DATA_HOME=$tmp/data
export XDG_RUNTIME_DIR=$tmp/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
entry=$XDG_DATA_HOME/applications/vlmrqle.desktop

# Refused, writing nothing: no program there, and a path launchers cannot read back.
mkdir "$tmp/100%"
cp "$program" "$(dirname "$program")/vlmrqle.png" "$tmp/100%/"
for refused in "$tmp/nothing" "$tmp/100%/vlmrqle"; do
  if bash "$script" "$refused" >/dev/null 2>&1 || [[ -e $XDG_DATA_HOME ]]; then
    fail "$refused was not refused, or something was written for it"
  fi
done

# The program and its icon in a folder whose name an entry must quote and escape, reached
# through a link: the entry names the copy's real path.
dir="$tmp/built here \$HOME \"q\" \`b\` back\\slash"
mkdir -p "$dir"
cp "$program" "$(dirname "$program")/vlmrqle.png" "$dir/"
real=$(realpath "$dir/vlmrqle")
ln -s "$dir/vlmrqle" "$tmp/link"
bash "$script" "$tmp/link" >/dev/null || fail "install-desktop.sh failed"

if ! out=$(desktop-file-validate "$entry" 2>&1) || [[ -n $out ]]; then
  fail "desktop-file-validate: ${out:-exit code}"
fi
icons=("$XDG_DATA_HOME"/icons/hicolor/256x256/apps/vlmrqle.png)
cmp -s "${icons[0]}" "$dir/vlmrqle.png" || fail "the icon is not in the theme as hicolor/256x256"
grep -qx 'Icon=vlmrqle' "$entry" || fail "the entry does not name the icon by its theme name"
grep -qx 'Name=VLMR QLE' "$entry" || fail "the entry's name is not VLMR QLE"
class=$(sed -n 's/^StartupWMClass=//p' "$entry")
app_id=$(basename "$entry" .desktop)

# Launched through the entry on a private X server (GLib parses Exec as launchers do).
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$tmp/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [[ -s $tmp/display ]] && break; sleep 0.1; done
DISPLAY=:$(head -1 "$tmp/display")
export DISPLAY
gio launch "$entry" >/dev/null 2>&1 || fail "gio launch of the entry failed"
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Velmora' 2>/dev/null | head -1)
if [[ -z $window ]]; then
  fail "the launched program showed no window"
else
  pid=$(xprop -id "$window" _NET_WM_PID | awk '{ print $3 }')
  pids+=("$pid")
  [[ $(readlink "/proc/$pid/exe") == "$real" ]] ||
    fail "the entry started $(readlink "/proc/$pid/exe"), not $real"
  wm_class=$(xprop -id "$window" WM_CLASS)
  [[ $wm_class == *", \"$class\"" ]] || fail "window $wm_class, entry StartupWMClass=$class"
fi
unset DISPLAY

# On Wayland the shell matches the app id against the entry's file name.
socket=vlmr-desktop-$$
weston --backend=headless-backend.so --socket="$socket" --idle-time=0 \
  --log="$tmp/weston.log" &
pids+=($!)
for _ in $(seq 100); do [[ -S $XDG_RUNTIME_DIR/$socket ]] && break; sleep 0.1; done
WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client "$tmp/link" \
  2>"$tmp/wayland.log" &
pids+=($!)
for _ in $(seq 200); do grep -q 'set_app_id(' "$tmp/wayland.log" && break; sleep 0.1; done
got=$(grep -o 'set_app_id("[^"]*")' "$tmp/wayland.log" | head -1)
[[ $got == "set_app_id(\"$app_id\")" ]] || fail "Wayland app id: ${got:-none}, entry $app_id"

bash "$script" --remove >/dev/null || fail "install-desktop.sh --remove failed"
left=$(find "$XDG_DATA_HOME" -type f)
[[ -z $left ]] || fail "left behind: $left"

((failed == 0)) && echo "PASS"
exit "$failed"

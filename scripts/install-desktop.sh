#!/usr/bin/env bash
# Makes the built program known to the desktop: writes its entry and icon into the user's
# XDG folders, so launchers list it and task switchers name its window "VLMR QLE".
#   install-desktop.sh [PROGRAM]          PROGRAM defaults to build/release/bin/vlmrqle
#   install-desktop.sh --remove           takes the entry and the icon away again
# The entry names the program by its real absolute path: build it again in the same place
# and the entry stays right; move the build and run this again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
data_home=${XDG_DATA_HOME:-$HOME/.local/share}
# The file's base name is the window's Wayland app id (the program's desktop file name) and
# its X11 class; StartupWMClass says the same for shells that match by class.
id=vlmrqle
entry=$data_home/applications/$id.desktop
icons=$data_home/icons/hicolor

usage() {
  echo "usage: $0 [PROGRAM] | --remove" >&2
  exit 2
}

# Icon lookups notice a changed theme folder by its time; a theme cache already there is
# brought up to date rather than left stale.
refresh() {
  [[ -d $icons ]] || return 0
  touch "$icons"
  if [[ -f $icons/icon-theme.cache ]] && command -v gtk-update-icon-cache >/dev/null; then
    gtk-update-icon-cache -q -f -t "$icons" || true
  fi
}

if [[ ${1:-} == --remove ]]; then
  (($# == 1)) || usage
  rm -f "$entry"
  for icon in "$icons"/*/apps/"$id".png; do
    [[ -e $icon ]] || continue
    rm -f "$icon"
    # Only the folders this script may have made, and only when nothing else is in them.
    rmdir --ignore-fail-on-non-empty "$(dirname "$icon")" "$(dirname "$(dirname "$icon")")"
  done
  refresh
  echo "removed $entry and the icon"
  exit 0
fi
(($# <= 1)) || usage
[[ ${1:-} != -* ]] || usage

program=${1:-$root/build/release/bin/vlmrqle}
if [[ ! -f $program || ! -x $program ]]; then
  echo "no program at $program: build it first (bash scripts/start.sh builds it)" >&2
  exit 1
fi
program=$(realpath -- "$program")
icon_file=$(dirname "$program")/$id.png
if [[ ! -f $icon_file ]]; then
  echo "no icon beside the program ($icon_file): build the program again" >&2
  exit 1
fi
# The entry format would double a percent sign, but GLib's launchers then look for the
# doubled name and hide the entry; a line break it cannot hold at all.
if [[ $program == *[%$'\n']* ]]; then
  echo "the program's path ($program) holds a '%' or a line break, which launchers do not" \
    "read back from a desktop entry: build or copy the program elsewhere" >&2
  exit 1
fi

# A PNG's width and height are the big-endian words at bytes 16 and 20; the icon theme
# files an icon under its size.
read -r width height < <(od -An -tu1 -j16 -N8 "$icon_file" |
  awk '{ print ($1 * 2^24 + $2 * 2^16 + $3 * 2^8 + $4), ($5 * 2^24 + $6 * 2^16 + $7 * 2^8 + $8) }')
if [[ -z ${width:-} || $width != "$height" || $width -lt 16 ]]; then
  echo "the icon beside the program ($icon_file) is not a square PNG" >&2
  exit 1
fi

# Exec is quoted as the entry format asks (backslash, double quote, backquote and dollar
# escaped inside the quotes), then escaped once more as any string value is; TryExec is a
# plain string value. TryExec hides the entry once the program is gone.
string_value() { printf '%s' "$1" | sed 's/\\/\\\\/g'; }
quoted=$(printf '%s' "$program" | sed -e 's/[\\"`$]/\\&/g')
exec_value=$(string_value "\"$quoted\"")

mkdir -p "$data_home/applications" "$icons/${width}x${width}/apps"
install -m 644 "$icon_file" "$icons/${width}x${width}/apps/$id.png"
# Written aside and moved in whole, so a launcher never reads half an entry.
tmp=$(mktemp "$data_home/applications/.$id.XXXXXX")
trap 'rm -f "$tmp"' EXIT
cat >"$tmp" <<EOF
[Desktop Entry]
Type=Application
Name=VLMR QLE
GenericName=Background picture composer
Comment=Composes a background picture from a scene and figures
TryExec=$(string_value "$program")
Exec=$exec_value
Icon=$id
Terminal=false
Categories=Graphics;
StartupWMClass=$id
EOF
chmod 644 "$tmp"
mv -f "$tmp" "$entry"
refresh
echo "wrote $entry for $program"

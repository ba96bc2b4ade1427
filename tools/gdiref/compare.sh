#!/usr/bin/env bash
# Renders pictures with our loader (picdump) and with Windows' GDI under Wine (gdiref.exe),
# then prints how far apart they are, per picture and per corpus (gdicmp).
#
#   compare.sh --bin DIR --gdiref GDIREF.exe --work DIR [--limits FILE] CORPUS=FOLDER...
#
# --bin names the Linux build's bin folder (picdump, gdicmp); --work a scratch folder (its
# wineprefix, set up with the font families of fonts.reg, is kept there between runs:
# creating one takes half a minute; diffs/ there shows where each picture is off). Each
# CORPUS=FOLDER names the pictures (.emf .wmf .ico .bmp) of FOLDER, read in place, as CORPUS.
# With --limits, a file of "PICTURE <tab> PERCENT" lines, only those pictures are compared,
# each must be within its limit, and the exit status says whether all were.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bin='' gdiref='' work='' limits=''
corpora=()
while (($#)); do
  case $1 in
    --bin) bin=$2; shift ;;
    --gdiref) gdiref=$2; shift ;;
    --work) work=$2; shift ;;
    --limits) limits=$2; shift ;;
    *=*) corpora+=("$1") ;;
    *) echo "usage: $0 --bin DIR --gdiref GDIREF.exe --work DIR [--limits FILE] CORPUS=FOLDER..." >&2
       exit 2 ;;
  esac
  shift
done
if [[ -z $bin || -z $gdiref || -z $work || ${#corpora[@]} -eq 0 ]]; then
  echo "usage: $0 --bin DIR --gdiref GDIREF.exe --work DIR [--limits FILE] CORPUS=FOLDER..." >&2
  exit 2
fi
mkdir -p "$work"
work=$(cd "$work" && pwd)
out=$work/renders
rm -rf "$out"
mkdir -p "$out"

declare -A limit=()
if [[ -n $limits ]]; then
  while IFS=$'\t' read -r name percent; do
    [[ -z $name || $name == \#* ]] && continue
    limit[$name]=$percent
  done <"$limits"
fi

# Our side. A picture we refuse is still drawn by GDI, at a nominal size, to tell a refusal
# of something GDI draws from a refusal of something it cannot draw either.
list=$work/gdi.list
: >"$list"
rows=$work/rows
: >"$rows"
n=0
for entry in "${corpora[@]}"; do
  corpus=${entry%%=*}
  folder=${entry#*=}
  [[ -d $folder ]] || { echo "$corpus: no folder $folder, skipped" >&2; continue; }
  while IFS= read -r -d '' picture; do
    name=$corpus/$(basename "$picture")
    if [[ -n $limits && -z ${limit[$name]:-} ]]; then continue; fi
    n=$((n + 1))
    # Drawn over black and over white, as the reference is: an icon may invert what lies below.
    ours=$out/$n
    w=64 h=64
    if timeout 60 "$bin/picdump" --over 000000 "$picture" "$ours.black.pam" 2>/dev/null &&
      timeout 60 "$bin/picdump" --over FFFFFF "$picture" "$ours.white.pam" 2>/dev/null; then
      read -r w h < <(awk '/^WIDTH/{w=$2} /^HEIGHT/{h=$2} /^ENDHDR/{print w, h; exit}' \
        "$ours.black.pam")
    else
      ours=-
    fi
    printf '%s\t%s\t%s\t%s\n' "$w" "$h" "$picture" "$out/$n.gdi" >>"$list"
    printf '%s\t%s\t%s\t%s\t%s\n' "$corpus" "$picture" "$ours" "$out/$n.gdi" \
      "${limit[$name]:-}" >>"$rows"
  done < <(find -L "$folder" -maxdepth 1 -type f -iregex '.*\.\(emf\|wmf\|ico\|bmp\)' -print0 |
    sort -z)
done

# GDI's side: one Wine process for the whole list. Wine's GDI crashes on some pictures; the
# run goes on after the one it was drawing.
prefix=$work/wineprefix
overrides="mscoree,mshtml=;winemenubuilder.exe=d;winedbg.exe=d"
# The font families the reference draws with, as ours does (fonts.reg says why): imported
# into the prefix once, and again whenever the list changes.
fonts=$here/fonts.reg
if ! cmp -s "$fonts" "$prefix/vlmr-fonts.reg" 2>/dev/null; then
  WINEDLLOVERRIDES=$overrides "$root/tests/wine/run.sh" "$prefix" reg import \
    "Z:${fonts//\//\\}" >/dev/null 2>&1 ||
    { echo "could not set the reference's fonts in $prefix" >&2; exit 1; }
  cp "$fonts" "$prefix/vlmr-fonts.reg"
fi
log=$work/gdi.log
: >"$log"
todo=$work/gdi.todo
cp "$list" "$todo"
while [[ -s $todo ]]; do
  status=0
  # Only the renderer's own lines: a crash adds Wine's report (no debugger is started for it).
  timeout 600 env WINEDLLOVERRIDES="$overrides" \
    "$root/tests/wine/run.sh" "$prefix" "$gdiref" "$todo" | tr -d '\r' |
    { grep -E $'^(ok|fail|skip)\t' || true; } >"$work/gdi.out" || status=$?
  cat "$work/gdi.out" >>"$log"
  ((status <= 1)) && break
  done_count=$(wc -l <"$work/gdi.out")
  crashed=$(sed -n "$((done_count + 1))p" "$todo" | cut -f3)
  [[ -z $crashed ]] && break
  printf 'crash\t%s\n' "$crashed" >>"$log"
  tail -n +"$((done_count + 2))" "$todo" >"$todo.next"
  mv "$todo.next" "$todo"
done
"$root/tests/wine/run.sh" "$prefix" --stop

# Pictures GDI did not draw are not compared; those it leaves unjudged say why.
manifest=$work/manifest
awk -F'\t' -v OFS='\t' 'NR == FNR { if ($1 == "ok") drawn[$2] = 1; if ($1 == "skip") why[$2] = $3
    next }
  { if (!drawn[$2]) $4 = "-" why[$2]; if ($5 == "") NF = 4; print }' "$log" "$rows" >"$manifest"
grep -v '^ok' "$log" >&2 || true
# Where each picture is off, for looking at: diffs/CORPUS-NAME.ppm.
rm -rf "$work/diffs"
mkdir -p "$work/diffs"
"$bin/gdicmp" --diffs "$work/diffs" "$manifest"

#!/usr/bin/env bash
# hostile_table.sh: plays every hostile metafile we know on the raster and prints, per file and
# side, the CPU it took past the floor, its peak memory and how the play ended, as a markdown
# table, so that a change to the player's budget or the raster can show what it did to them.
#
#   tools/hostile_table.sh BIN OUTDIR [SIDE...]
#
# BIN is a build's bin folder holding write_hostile and play_budget; OUTDIR receives the
# files played (hostile/), one line of figures per play (plays.tsv) and the table
# (table.md), which is printed too. Each file is played at SIDE x SIDE pixels for each SIDE
# (4096 and 8192 by default): the hostile set and the ordinary large drawings write_hostile
# writes, and every metafile seed of the fuzzers (fuzz/corpus, fuzz/regressions, and
# fuzz/budget when a long fuzzing run has kept inputs there).
# The floor at a side is the least CPU of three plays of one rectangle over the whole
# picture (floor4096.wmf, played at that side); "past floor" is a play's user + system CPU
# less that. A row is flagged when it ran more than a second past the floor or over 1 GiB,
# when an ordinary drawing did not draw whole at the 4096 x 4096 it is drawn for, or when the
# play failed (a seed that does not parse is only refused). Set HOSTILE_JOBS to change the
# number of plays run at once (4 by default) and HOSTILE_TIMEOUT the seconds a play may take
# before it counts as hung (120 by default).
set -euo pipefail

bin=${1:-}
out=${2:-}
if [[ -z $bin || -z $out ]]; then
  sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
shift 2
sides=("$@")
((${#sides[@]})) || sides=(4096 8192)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
jobs=${HOSTILE_JOBS:-4}
limit=${HOSTILE_TIMEOUT:-120}
bin=$(realpath "$bin")
for tool in write_hostile play_budget; do
  [[ -x $bin/$tool ]] || { echo "no $tool in $bin" >&2; exit 2; }
done
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 2; }

mkdir -p "$out/hostile"
out=$(realpath "$out")
"$bin/write_hostile" "$out/hostile"
# The ordinary drawings, which must draw whole; the rest must stop in time.
ordinary=" polygons100k.emf polyline4m.emf polyline62k.emf floor4096.wmf "

# One line per play: kind, name, file, side.
{
  for side in "${sides[@]}"; do
    find "$out/hostile" -type f \( -name '*.emf' -o -name '*.wmf' \) | LC_ALL=C sort |
      while read -r f; do
        name=${f##*/}
        kind=hostile
        [[ $ordinary == *" $name "* ]] && kind=ordinary
        printf '%s\t%s\t%s\t%s\n' "$kind" "$name" "$f" "$side"
      done
    for seeds in "$root"/fuzz/{corpus,regressions,budget}/fuzz_{emf,wmf}; do
      [[ -d $seeds ]] || continue
      find "$seeds" -type f | LC_ALL=C sort | while read -r f; do
        printf 'seed\t%s\t%s\t%s\n' "${f#"$root"/fuzz/}" "$f" "$side"
      done
    done
  done
} >"$out/plays"

# play_one KIND NAME FILE SIDE: prints KIND NAME SIDE CPU-SECONDS PEAK-KIB EXIT BUDGET RECORD
# FORMAT, tab-separated.
play_one() {
  local kind=$1 name=$2 file=$3 side=$4 times result rc
  times=$(mktemp)
  set +e
  result=$(timeout "$HOSTILE_LIMIT" /usr/bin/time -o "$times" -f '%U %S %M' \
    "$HOSTILE_BIN/play_budget" "$file" "$side" 2>/dev/null)
  rc=$?
  set -e
  # A play killed by a signal leaves "Command terminated ..." before the figures.
  read -r user sys peak < <(tail -n 1 "$times") || true
  rm -f "$times"
  read -r budget record format <<<"${result:-- - -}" || true
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$kind" "$name" "$side" \
    "$(awk -v u="${user:-0}" -v s="${sys:-0}" 'BEGIN { printf "%.3f", u + s }')" "${peak:-0}" \
    "$rc" "$budget" "$record" "$format"
}
export -f play_one
export HOSTILE_BIN=$bin HOSTILE_LIMIT=$limit

# The floors first, alone, so that the plays around them do not slow them down.
: >"$out/floors.tsv"
for side in "${sides[@]}"; do
  best=
  for _ in 1 2 3; do
    cpu=$(play_one floor floor "$out/hostile/floor4096.wmf" "$side" | cut -f4)
    best=$(awk -v a="$cpu" -v b="${best:-1e9}" 'BEGIN { print (a < b ? a : b) }')
  done
  printf '%s\t%s\n' "$side" "$best" >>"$out/floors.tsv"
done

xargs -P "$jobs" -d '\n' -n 1 bash -c '
  IFS=$'"'"'\t'"'"' read -r kind name file side <<<"$1"
  play_one "$kind" "$name" "$file" "$side"' _ <"$out/plays" >"$out/plays.tsv"

# Record numbers by name, EMF and WMF apart, from the header every part of the player names
# them through.
names=$(awk '
  function hex(s, v, i) {
    v = 0
    for (i = 3; i <= length(s); ++i) v = v * 16 + index("0123456789abcdef", tolower(substr(s, i, 1))) - 1
    return v
  }
  /namespace emr/ { f = "EMF" } /namespace wmf/ { f = "WMF" } /^}/ { f = "" }
  f && /inline constexpr/ {
    n = $4; sub(/^k/, "", n); v = $6; sub(/;$/, "", v)
    if (v ~ /^0x/) v = hex(v)
    print f "\t" v "\t" n
  }' "$root/vcl/graphics/metafile/Records.h")

{
  printf '| kind | file | side | CPU past floor (s) | peak MiB | ended | |\n'
  printf '|---|---|---:|---:|---:|---|---|\n'
  awk -F'\t' -v names="$names" '
    BEGIN {
      n = split(names, lines, "\n")
      for (i = 1; i <= n; ++i) { split(lines[i], p, "\t"); name[p[1] "\t" p[2]] = p[3] }
    }
    FNR == NR { floor[$1] = $2; next }
    {
      kind = $1; file = $2; side = $3; cpu = $4; mib = $5 / 1024; rc = $6
      past = cpu - floor[side]
      if (rc == 124) ended = "hung (timed out)"
      else if (rc == 1 && $7 == "-") ended = "refused (not a metafile)"
      else if (rc != 0 || $7 == "-") ended = "failed (exit " rc ")"
      else if ($7 == "None") ended = "whole"
      else {
        r = name[$9 "\t" $8]
        ended = $7 " at " (r != "" ? r : "record " $8) " (" $9 " " $8 ")"
      }
      flag = ""
      if (past > 1.0) flag = flag " over 1 s"
      if (mib > 1024) flag = flag " over 1 GiB"
      if (kind == "ordinary" && side == 4096 && ended != "whole") flag = flag " not whole"
      if (ended ~ /^(hung|failed)/) flag = flag " " ended
      printf "| %s | %s | %d | %.2f | %.0f | %s | %s |\n", kind, file, side, past, mib, ended,
        (flag == "" ? "" : "**" substr(flag, 2) "**")
    }' "$out/floors.tsv" <(LC_ALL=C sort -t$'\t' -k1,1 -k3,3n -k2,2 "$out/plays.tsv")
  echo
  awk -F'\t' '{ printf "Floor at %d: %.2f s of CPU.\n", $1, $2 }' "$out/floors.tsv"
} >"$out/table.md"
cat "$out/table.md"

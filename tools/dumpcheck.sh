#!/usr/bin/env bash
# dumpcheck.sh: dumps every picture of the shared test data and every hostile file the tests
# generate with picdump, and compares the dumps with a baseline, so that a change meant to
# keep the player's behaviour can show it kept it to the byte.
#
#   tools/dumpcheck.sh make  BASELINE [BUILD]   writes the baseline from BUILD's binaries
#   tools/dumpcheck.sh check BASELINE [BUILD]   compares BUILD's dumps with the baseline
#
# BUILD is a build directory holding bin/picdump and bin/write_hostile (build/release by
# default). Each picture is dumped at its natural size over nothing, over white, and its
# middle part over black; a dump is kept as the digest of its pixels with picdump's exit
# status and message, so that refused files are compared too. Set DUMPCHECK_JOBS to change
# the number of dumps run at once (6 by default) and TESTDATA for another picture folder.
set -euo pipefail

mode=${1:-}
baseline=${2:-}
build=${3:-build/release}
if [[ ($mode != make && $mode != check) || -z $baseline ]]; then
  sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
# The public pictures stand beside the repository, as the tests expect them.
testdata=${TESTDATA:-$(cd "$(dirname "$0")/../.." && pwd)/shared/testdata}
jobs=${DUMPCHECK_JOBS:-6}
picdump=$(realpath "$build/bin/picdump")
hostile=$(realpath "$build/bin/write_hostile")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/hostile" "$work/out"
"$hostile" "$work/hostile"

# One line per input: the path under which its dumps are kept, then the file.
{
  find "$testdata" -type f \( -iname '*.wmf' -o -iname '*.emf' -o -iname '*.ico' -o -iname '*.bmp' \) |
    LC_ALL=C sort | while read -r f; do printf '%s\t%s\n' "testdata/${f#"$testdata"/}" "$f"; done
  find "$work/hostile" -type f | LC_ALL=C sort |
    while read -r f; do printf '%s\t%s\n' "hostile/${f##*/}" "$f"; done
} >"$work/inputs"

# dump_one KEY FILE: prints KEY's three dumps, one line each.
dump_one() {
  local key=$1 file=$2 pam rc msg sum head w h
  pam=$(mktemp -p "$DUMPCHECK_OUT" dump.XXXXXX.pam)
  run() {
    set +e
    msg=$("$DUMPCHECK_PICDUMP" "$@" "$file" "$pam" 2>&1 >/dev/null)
    rc=$?
    set -e
    if [[ -s $pam ]]; then sum=$(sha256sum "$pam" | cut -d' ' -f1); else sum=-; fi
  }
  run
  printf '%s\tnatural\t%s\t%s\t%s\n' "$key" "$rc" "$sum" "${msg//$'\n'/ }"
  w=0 h=0
  if [[ $rc == 0 && -s $pam ]]; then
    head=$(head -c 64 "$pam" | tr '\n' ' ')
    w=$(sed -n 's/.*WIDTH \([0-9]*\).*/\1/p' <<<"$head")
    h=$(sed -n 's/.*HEIGHT \([0-9]*\).*/\1/p' <<<"$head")
  fi
  rm -f "$pam"
  run --over FFFFFF
  printf '%s\tover-white\t%s\t%s\t%s\n' "$key" "$rc" "$sum" "${msg//$'\n'/ }"
  rm -f "$pam"
  if ((w >= 2 && h >= 2)); then
    run --over 000000 --rect "$((w / 4)),$((h / 4)),$((w / 2)),$((h / 2))"
    printf '%s\tmiddle-black\t%s\t%s\t%s\n' "$key" "$rc" "$sum" "${msg//$'\n'/ }"
  fi
  rm -f "$pam"
}
export -f dump_one
export DUMPCHECK_PICDUMP=$picdump DUMPCHECK_OUT=$work/out

# Each input writes its own lines, so parallel dumps never interleave.
mkdir -p "$work/lines"
export DUMPCHECK_LINES=$work/lines
awk -F'\t' '{ printf "%s\t%s\t%d\n", $1, $2, NR }' "$work/inputs" |
  xargs -P "$jobs" -d '\n' -n 1 bash -c '
    IFS=$'"'"'\t'"'"' read -r key file n <<<"$1"
    dump_one "$key" "$file" >"$DUMPCHECK_LINES/$n"' _
dumps=$work/dumps.tsv
find "$work/lines" -type f | LC_ALL=C sort -t/ -k1 | xargs cat | LC_ALL=C sort >"$dumps"

inputs=$(wc -l <"$work/inputs")
total=$(wc -l <"$dumps")
if [[ $mode == make ]]; then
  mkdir -p "$baseline"
  cp "$dumps" "$baseline/dumps.tsv"
  echo "baseline: $inputs files, $total dumps in $baseline/dumps.tsv"
  exit 0
fi
same=$(LC_ALL=C comm -12 "$baseline/dumps.tsv" "$dumps" | wc -l)
expected=$(wc -l <"$baseline/dumps.tsv")
echo "compared: $inputs files, $expected baseline dumps, $same identical"
if [[ $same != "$expected" || $total != "$expected" ]]; then
  echo "differences (< baseline, > now):"
  diff "$baseline/dumps.tsv" "$dumps" || true
  exit 1
fi

#!/usr/bin/env bash
# Compares our drawing with GDI's (under Wine) on the fixed set in limits.tsv: our hand-made
# metafiles, the program's sample pictures and, where the shared folder is there, the public
# pictures listed. Fails when a picture is further off than its limit.
#   run.sh BIN WRITE_FIXTURES GENERATED GDIREF.exe WORK TESTDATA
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$1 write_fixtures=$2 generated=$3 gdiref=$4 work=$5 testdata=$6
testdata=${testdata#Z:}  # as a cross build names it for Wine

mkdir -p "$work"
rm -rf "$work/fixtures" "$work/program"
mkdir -p "$work/fixtures" "$work/program"
"$write_fixtures" "$work/fixtures"
for f in "$generated"/vlmrqle.ico "$generated"/template_figure.bmp "$generated"/data/*.bmp; do
  ln -s "$f" "$work/program/"
done

corpora=(fixtures="$work/fixtures" program="$work/program")
if [[ -d $testdata/ico ]]; then
  for c in emf/libemf2svg emf/pillow wmf/libwmf wmf/pillow ico/image-rs ico/pillow bmpsuite/g \
    bmpsuite/q bmpsuite/b; do
    corpora+=("$c=$testdata/$c")
  done
else
  echo "public test pictures not found at $testdata: comparing our own pictures only"
fi
exec bash "$here/../../tools/gdiref/compare.sh" --bin "$bin" --gdiref "$gdiref" --work "$work" \
  --limits "$here/limits.tsv" "${corpora[@]}"

#!/usr/bin/env bash
# Usage: fuzz/run.sh [--keep] [--no-build] SECONDS [TARGET...]
#        fuzz/run.sh --seed [TEST_BUILD_DIR]
#
# Builds the fuzz targets with clang in build-fuzz and runs each (or the TARGETs named, e.g.
# fuzz_bmp) for SECONDS, starting from its corpus in fuzz/corpus/<target>. The run works on
# a scratch copy, so the checkout is left as it was (what CI wants). Exits non-zero on any
# crash, leak, slow input (over 10 s) or memory blow-up (over 2 GiB); reproducers are kept
# in build-fuzz/artifacts and each becomes a fixture test.
#
# --keep      for long runs outside CI (e.g. `fuzz/run.sh --keep 1200 fuzz_wmf`): the fuzzer
#             runs in a child process (-fork=1) and carries on past crashes, slow inputs and
#             memory blow-ups, keeping each in build-fuzz/artifacts; afterwards the corpus
#             folder is re-minimised with libFuzzer's -merge=1 over the old corpus and
#             everything the run found, so it keeps only inputs that add coverage edges.
# Inputs that once crashed or stalled a target live in fuzz/regressions/<target>; every run
# replays them first, and minimising never drops them.
# Inputs that run a metafile play out of a budget (work, bitmap pixels, clip work) are kept by
# the target itself, one per budget and record type, the smallest found: in
# build-fuzz/budget/<target> on every run, and with --keep also in fuzz/budget/<target>.
# Every run starts from both folders as well as the corpus.
# --no-build  use the targets already built (lets two runs share one build at a time).
# --seed      rebuild every corpus from scratch: the shared test pictures of the target's
#             kind plus every file the BMP and icon/metafile tests build (they write them
#             when VLMR_DUMP_FIXTURES is set), minimised with -merge=1. The tests come from
#             TEST_BUILD_DIR (default build/dev, configured as the README says).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
testdata=$root/../shared/testdata
corpora=$root/fuzz/corpus
# Inputs are cut to this (libFuzzer's -max_len); seeds larger than seedmax are left out, so
# a corpus stays a few hundred KB.
maxlen=65536
seedmax=32768

keep=0 build_targets=1 seed=0
while (($# > 0)); do
  case $1 in
    --keep) keep=1 ;;
    --no-build) build_targets=0 ;;
    --seed) seed=1 ;;
    *) break ;;
  esac
  shift
done

usage() {
  sed -n '2,3p' "$0" | sed 's/^# //' >&2
  exit 2
}

if ((seed)); then
  test_build=${1:-$root/build/dev}
else
  seconds=${1:-}
  if ! [[ $seconds =~ ^[0-9]+$ ]] || ((seconds == 0)); then usage; fi
  shift
fi

if (($# > 0 && !seed)); then
  targets=("$@")
else
  mapfile -t targets < <(find "$root/fuzz/" -maxdepth 1 -name 'fuzz_*.cpp' -printf '%f\n' |
    sed 's/\.cpp$//' | sort)
fi
if ((${#targets[@]} == 0)); then
  echo "no fuzz targets in $root/fuzz" >&2
  exit 1
fi

if ((build_targets)); then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVLMR_FUZZ=ON -DVLMR_BENCH=OFF >/dev/null
  ninja -C "$build" -j2 "${targets[@]}"
fi

# The metafile targets draw text through fontconfig, whose set-up is never freed: its leaks
# are the system's, as in the tests.
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts=$build/artifacts
mkdir -p "$artifacts"

# Replaces the corpus of $1 by a minimal set covering what the folders after it cover.
minimise() {
  local target=$1 fresh=$work/$1.min
  shift
  rm -rf "$fresh"
  mkdir -p "$fresh" "$corpora/$target"
  # Edges only (no hit counts): the same coverage from a fraction of the files.
  (cd "$work" && "$build/bin/$target" -merge=1 -use_counters=0 -max_len=$maxlen \
    -rss_limit_mb=2048 -timeout=10 "$fresh" "$@" 2>&1 | grep -E '^MERGE-OUTER: [0-9]+ new files' || true)
  find "$corpora/$target" -type f -delete
  cp "$fresh"/* "$corpora/$target/" 2>/dev/null || true
}

if ((seed)); then
  ninja -C "$test_build" -j2 bmp_tests iconmeta_tests
  dumps=$work/fixtures
  VLMR_DUMP_FIXTURES=$dumps "$test_build/bin/bmp_tests" >/dev/null
  VLMR_DUMP_FIXTURES=$dumps "$test_build/bin/iconmeta_tests" >/dev/null
  for target in "${targets[@]}"; do
    format=${target#fuzz_}
    case $format in
      bmp) folder=bmpsuite ;;
      *) folder=$format ;;
    esac
    seeds=$work/$target.seeds
    mkdir -p "$seeds"
    # Numbered copies: the same name occurs in several subfolders.
    n=0
    if [[ -d $testdata/$folder ]]; then
      while IFS= read -r -d '' file; do
        cp "$file" "$seeds/seed$((n++))"
      done < <(find "$testdata/$folder" -type f -iname "*.$format" -size -$((seedmax / 1024 + 1))k -print0)
    fi
    if [[ -d $dumps/$format ]]; then
      find "$dumps/$format" -type f -size -$((seedmax / 1024 + 1))k -exec cp -t "$seeds" {} +
    fi
    echo "== $target: $(find "$seeds" -type f | wc -l) seeds"
    minimise "$target" "$seeds"
    echo "   kept $(find "$corpora/$target" -type f | wc -l) files," \
      "$(du -sk --apparent-size "$corpora/$target" | cut -f1) KiB"
  done
  exit 0
fi

# Copies the budget inputs of folder $1 into folder $2 where $2 has none of that name or a
# larger one.
keep_budget_inputs() {
  local file kept
  for file in "$1"/*; do
    [[ -f $file ]] || continue
    kept=$2/$(basename "$file")
    if [[ ! -f $kept ]] || (($(stat -c %s "$file") < $(stat -c %s "$kept"))); then
      mkdir -p "$2"
      cp "$file" "$kept"
    fi
  done
}

long=()
if ((keep)); then long=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1); fi
failed=()
for target in "${targets[@]}"; do
  corpus=$work/$target
  mkdir -p "$corpus"
  if [[ -d $corpora/$target ]]; then cp -r "$corpora/$target/." "$corpus/"; fi
  extra=()
  if [[ -d $root/fuzz/regressions/$target ]]; then extra=("$root/fuzz/regressions/$target"); fi
  found=$build/budget/$target
  mkdir -p "$found"
  extra+=("$found")
  if [[ -d $root/fuzz/budget/$target ]]; then extra+=("$root/fuzz/budget/$target"); fi
  echo "== $target: $(find "$corpus" "${extra[@]}" -type f | wc -l) inputs, ${seconds}s"
  if ! (cd "$work" && VLMR_FUZZ_BUDGET=$found "$build/bin/$target" "$corpus" "${extra[@]}" -max_total_time="$seconds" \
    -max_len=$maxlen -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$artifacts/$target-" "${long[@]}"); then
    failed+=("$target")
  fi
  if ((keep)); then
    keep_budget_inputs "$found" "$root/fuzz/budget/$target"
    minimise "$target" "$corpora/$target" "$corpus"
    echo "   corpus now $(find "$corpora/$target" -type f | wc -l) files," \
      "$(du -sk --apparent-size "$corpora/$target" | cut -f1) KiB"
  fi
done

if ((${#failed[@]} > 0)); then
  echo "failed: ${failed[*]} (reproducers in $artifacts)" >&2
  exit 1
fi
echo "all fuzz targets ran clean"

#!/usr/bin/env bash
# Usage: fuzz/run.sh SECONDS
# Builds every fuzz target with clang in build-fuzz and runs each for SECONDS, seeded from
# the shared test pictures when they are present. Exits non-zero on any crash, leak or
# timeout; reproducers are kept in build-fuzz/artifacts.
set -euo pipefail

seconds=${1:-}
if ! [[ $seconds =~ ^[0-9]+$ ]] || ((seconds == 0)); then
  echo "usage: $0 SECONDS" >&2
  exit 2
fi

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
testdata=$root/../shared/testdata

mapfile -t targets < <(find "$root/fuzz/" -maxdepth 1 -name 'fuzz_*.cpp' -printf '%f\n' |
  sed 's/\.cpp$//' | sort)
if ((${#targets[@]} == 0)); then
  echo "no fuzz targets in $root/fuzz" >&2
  exit 1
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVLMR_FUZZ=ON -DVLMR_BENCH=OFF >/dev/null
ninja -C "$build" -j2 "${targets[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts=$build/artifacts
mkdir -p "$artifacts"

# Seeds for a target: the shared pictures of its format (the suffix after fuzz_).
seed() {
  local corpus=$1 format=$2 folder pattern
  case $format in
    bmp) folder=bmpsuite pattern='*.bmp' ;;
    ico) folder=ico pattern='*.ico' ;;
    wmf) folder=wmf pattern='*.wmf' ;;
    emf) folder=emf pattern='*.emf' ;;
    *) return 0 ;;
  esac
  [[ -d $testdata/$folder ]] || return 0
  local n=0 file
  # Numbered copies: the same name occurs in several subfolders.
  while IFS= read -r -d '' file; do
    cp "$file" "$corpus/seed$((n++))"
  done < <(find "$testdata/$folder" -type f -iname "$pattern" -print0)
}

failed=()
for target in "${targets[@]}"; do
  corpus=$work/$target
  mkdir -p "$corpus"
  seed "$corpus" "${target#fuzz_}"
  echo "== $target: $(find "$corpus" -type f | wc -l) seeds, ${seconds}s"
  if ! (cd "$work" && "$build/bin/$target" "$corpus" -max_total_time="$seconds" \
    -max_len=262144 -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$artifacts/$target-"); then
    failed+=("$target")
  fi
done

if ((${#failed[@]} > 0)); then
  echo "failed: ${failed[*]} (reproducers in $artifacts)" >&2
  exit 1
fi
echo "all fuzz targets ran clean"

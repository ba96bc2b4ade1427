#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: a warnings-as-errors build,
# the Windows builds with their tests under Wine (and the zips), the same Linux build under
# AddressSanitizer and UndefinedBehaviorSanitizer, and each fuzz target for a short while.
# FUZZ_SECONDS sets the fuzzing time per target (default 30).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/deps.sh" --windows
# Each part says how long it took, so the whole run's budget can be watched.
SECONDS=0
part() { echo "== ($SECONDS s) $1"; }

export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"

part "formatting"
(
  cd "$root"
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files '*.cpp' '*.h'
  else
    find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print
  fi | xargs clang-format --dry-run --Werror
)

part "build and test (warnings are errors)"
cmake -S "$root" -B "$root/build/ci" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVLMR_WERROR=ON
cmake --build "$root/build/ci" -j "$jobs"
# The Windows program's end-to-end tests run in the Windows part, after it is built.
ctest --test-dir "$root/build/ci" --output-on-failure -j "$jobs" -E '^wine_'

part "Windows: both builds, their tests and the end-to-end test under Wine, the zips"
bash "$root/scripts/windows.sh" --linux-build "$root/build/ci"

part "build and test under ASan and UBSan"
cmake -S "$root" -B "$root/build/asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVLMR_WERROR=ON \
  -DVLMR_SANITIZE=ON -DVLMR_BENCH=OFF
cmake --build "$root/build/asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build/asan" --output-on-failure -j "$jobs"

part "fuzz each loader briefly"
"$root/fuzz/run.sh" "${FUZZ_SECONDS:-30}"

part "all tests passed"

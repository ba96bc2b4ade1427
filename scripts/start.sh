#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVLMR_BENCH=OFF
cmake --build "$root/build/release" --target vlmrqle sample_pictures
exec "$root/build/release/bin/vlmrqle"

#!/usr/bin/env bash
# Builds the Windows program with mingw-w64 for 64 and 32 bits, runs the Windows tests and
# the end-to-end test of the 64-bit program under Wine, and packs each build as a portable
# zip: dist/vlmrqle-win64.zip and dist/vlmrqle-win32.zip.
#   --no-tests            build and pack only
#   --linux-build DIR     a configured Linux build folder to build the Wine end-to-end
#                         driver in (default build/wine-e2e)
# The 32-bit program and its tests cannot run on these machines; they are compiled and
# linked, and the program is packed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
run_tests=1
linux_build="$root/build/wine-e2e"
while (($#)); do
  case $1 in
    --no-tests) run_tests=0 ;;
    --linux-build)
      linux_build=$2
      shift
      ;;
    *)
      echo "usage: $0 [--no-tests] [--linux-build DIR]" >&2
      exit 2
      ;;
  esac
  shift
done

"$root/scripts/deps.sh" --windows

stamp() { date +%s; }
took() { echo "== $1: $(($(stamp) - $2)) s"; }

build() {  # build ARCH FOLDER TARGET...
  local arch=$1 dir=$2
  shift 2
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DVLMR_WERROR=ON
  cmake --build "$dir" -j "$jobs" "$@"
}

pack() {  # pack ARCH FOLDER NAME: one folder with the program and its sample pictures
  local arch=$1 dir=$2 name=$3
  local stage="$root/dist/stage/$name"
  rm -rf "$stage" "$root/dist/$name.zip"
  mkdir -p "$stage"
  # The symbols only add size to a program nobody debugs from the zip.
  "$arch-w64-mingw32-strip" -o "$stage/vlmrqle.exe" "$dir/bin/vlmrqle.exe"
  cp -r "$dir/bin/data" "$stage/data"
  (cd "$root/dist/stage" && zip -qr -X "../$name.zip" "$name")
  echo "packed dist/$name.zip: $(stat -c %s "$root/dist/$name.zip") bytes," \
    "vlmrqle.exe $(stat -c %s "$stage/vlmrqle.exe") bytes"
  rm -rf "$root/dist/stage"
}

t=$(stamp)
if ((run_tests)); then
  build x86_64 "$root/build/win64"
else
  build x86_64 "$root/build/win64" --target vlmrqle sample_pictures exeres_host
fi
took "64-bit build" "$t"

t=$(stamp)
if ((run_tests)); then
  # Everything, tests included: they cannot run here, but 32-bit-only compile faults show.
  build i686 "$root/build/win32"
else
  build i686 "$root/build/win32" --target vlmrqle sample_pictures exeres_host
fi
took "32-bit build" "$t"

# Both programs carry their icon, version information and manifest: read them back.
for dir in "$root/build/win64" "$root/build/win32"; do
  ctest --test-dir "$dir" --output-on-failure -R '^exe_resources$'
done

if ((run_tests)); then
  t=$(stamp)
  ctest --test-dir "$root/build/win64" --output-on-failure -j "$jobs"
  took "Windows tests under Wine" "$t"

  t=$(stamp)
  export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
  chmod 700 "$XDG_RUNTIME_DIR"
  if [[ ! -f $linux_build/CMakeCache.txt ]]; then
    cmake -S "$root" -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVLMR_BENCH=OFF
  fi
  # The same Linux build compares our drawing with GDI's, drawn by the 64-bit gdiref.exe.
  cmake "$linux_build" -DVLMR_WINE_PROGRAM="$root/build/win64/bin/vlmrqle.exe" \
    -DVLMR_GDIREF_EXE="$root/build/win64/bin/gdiref.exe" >/dev/null
  cmake --build "$linux_build" -j "$jobs" --target wine_e2e_tests picdump gdicmp write_fixtures \
    sample_pictures
  ctest --test-dir "$linux_build" --output-on-failure -R '^wine_'
  took "end-to-end under Wine" "$t"
fi

t=$(stamp)
pack x86_64 "$root/build/win64" vlmrqle-win64
pack i686 "$root/build/win32" vlmrqle-win32
took "packing" "$t"

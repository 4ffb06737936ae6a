#!/usr/bin/env bash
# Builds QVSPAR for 64-bit Windows on Debian and packs it as a zip.
#
# Qt for Windows is not packaged in Debian, so the first run fetches Debian's
# source package of Qt's base module (apt-get source qt6-base) and cross-builds
# the modules the program needs with MinGW-w64 against the host's Qt tools
# (QT_HOST_PATH=/usr). That Qt lives in a cache folder outside the repository and
# is reused by later runs.
#
#   scripts/build-windows.sh [--jobs N] [--qt-only | --program-only --build-dir DIR]
#
# --program-only --build-dir DIR   only qvspar.exe, built afresh in DIR (the Windows leg builds
#                                  it twice and compares the two byte for byte)
# One build of the cached Qt at a time: a build takes a lock on the cache folder, and a second
# one waits for it and then reuses what the first one built.
#
# QVSPAR_WINDOWS_CACHE   cache folder (default ${XDG_CACHE_HOME:-~/.cache}/qvspar-windows)
# Result: build-windows/QVSPAR-<version>-windows-x86_64.zip
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

jobs=$(( $(nproc) > 6 ? 6 : $(nproc) ))
qt_only=no
program_only=no
build=$repo/build-windows
while [ $# -gt 0 ]; do
  case "$1" in
    --jobs) jobs=$2; shift 2 ;;
    --qt-only) qt_only=yes; shift ;;
    --program-only) program_only=yes; shift ;;
    --build-dir) build=$(realpath -m "$2"); shift 2 ;;
    *) echo "usage: $0 [--jobs N] [--qt-only | --program-only --build-dir DIR]" >&2; exit 2 ;;
  esac
done

cache=${QVSPAR_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/qvspar-windows}
qt_prefix=$cache/qt6-mingw
toolchain=$repo/cmake/mingw-w64-x86_64.cmake
triplet=x86_64-w64-mingw32
mkdir -p "$cache"

log() { echo "build-windows: $*"; }

# --- Step 1: the cross compilers and the host's Qt tools ------------------------
scripts/install-deps.sh
scripts/install-deps-windows.sh

# --- Step 2: Debian's source of Qt's base module --------------------------------
# A private sources list with a deb-src line for the mirror the system already
# uses, so the system's own package lists are left as they are.
fetch_qt_source() {
  local apt_dir=$cache/apt
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial"
  local mirror suite
  mirror=$(apt_mirror)
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  local keyring=/usr/share/keyrings/debian-archive-keyring.gpg signed=""
  [ -f "$keyring" ] && signed="[signed-by=$keyring] "
  echo "deb-src ${signed}$mirror $suite main" > "$apt_dir/sources.list"
  local opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
              -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir")
  apt-get "${opts[@]}" update -qq
  mkdir -p "$cache/src"
  (cd "$cache/src" && apt-get "${opts[@]}" source -qq qt6-base)
}

# The first deb URI of the system's Debian sources (deb822 or one-line form).
apt_mirror() {
  local uri
  uri=$(grep -hs '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}' | grep -m1 'debian$' || true)
  [ -n "$uri" ] || uri=$(grep -hs '^deb ' /etc/apt/sources.list | awk '{print $2}' | grep -m1 'debian/*$' || true)
  echo "${uri:-http://deb.debian.org/debian}"
}

qt_source_dir() { { find "$cache/src" -maxdepth 1 -type d -name 'qt6-base-*' 2>/dev/null || true; } | sort | tail -1; }

# --- Step 3: cross-build Core, Gui, Widgets, PrintSupport and the plug-ins --------
build_qt() {
  local src build
  src=$(qt_source_dir)
  build=$cache/qt6-build
  mkdir -p "$build"
  log "configuring Qt from $src"
  # Only what the program uses. OpenGL stays on: the Windows platform plug-in of this Qt does
  # not compile without it. Tablet support needs the Wintab header that Debian's source
  # package leaves out. Every third-party library is Qt's bundled copy: MinGW has none.
  cmake -S "$src" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_QMAKE_TARGET_MKSPEC=win32-g++ \
    -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_opengl=ON -DINPUT_opengl=desktop -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF \
    -DFEATURE_testlib=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
    -DFEATURE_icu=OFF -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_zstd=OFF \
    -DFEATURE_tabletevent=OFF
  log "building Qt with $jobs jobs"
  cmake --build "$build" --parallel "$jobs"
  cmake --install "$build"
  touch "$qt_prefix/.complete"
  # The build folder (about 1.7 GB) is not needed once Qt is installed.
  rm -rf "$build"
}

# The lock is held from the look at the cache to the end of its build and clean-up; the descriptor
# closes with this script, so a build that dies releases it too.
exec 9>"$cache/.lock"
if ! flock -n 9; then
  log "waiting for another build of the cached Qt to finish"
  flock 9
fi
if [ ! -f "$qt_prefix/.complete" ]; then
  [ -n "$(qt_source_dir)" ] || fetch_qt_source
  start=$(date +%s)
  build_qt
  log "Qt built in $(( $(date +%s) - start )) s with $jobs jobs"
else
  log "reusing Qt in $qt_prefix"
fi
flock -u 9
exec 9>&-
[ "$qt_only" = yes ] && exit 0

# --- Step 4: qvspar.exe and qvsctl.exe against the cross-built Qt ---------------------------
if [ "$program_only" = yes ] && [ -e "$build" ]; then
  [ -f "$build/CMakeCache.txt" ] || { echo "build-windows: $build is no build folder" >&2; exit 2; }
  rm -rf "$build"
fi
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$qt_prefix" -DCMAKE_FIND_ROOT_PATH="$qt_prefix" \
  -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --parallel "$jobs" --target qvspar qvsctl
[ "$program_only" = yes ] && exit 0

# --- Step 5: ProductList.html from a native build (its generator runs on this machine) -----
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build build-test --parallel "$jobs" --target productlist_html
productlist=$repo/build-test/tools/productlist/ProductList.html

# --- Step 6: the zip: the programs, the DLLs they need, the plug-ins, ProductList.html, data\ -
# (Printing on Windows is part of Qt6PrintSupport.dll itself; PNG and the Fusion style are
# built into Qt6Gui.dll and Qt6Widgets.dll.)
version=$(sed -n 's/^project(QVSPAR VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=QVSPAR-$version-windows-x86_64
stage=$build/$name
rm -rf "$stage" "$build/$name.zip"
mkdir -p "$stage/platforms" "$stage/styles" "$stage/data"
cp "$build/qvspar.exe" "$build/qvsctl.exe" "$stage/"
cp "$qt_prefix/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt_prefix"/plugins/styles/*.dll "$stage/styles/"
cp "$productlist" "$stage/"
# Qt's own texts (dialog buttons, context menus) in German: the catalogue qt_de.qm and the
# module catalogues it names (16-bit texts in the file), from Debian's translations (the same
# on every system).
mkdir -p "$stage/translations"
qt_translations=/usr/share/qt6/translations
cp "$qt_translations/qt_de.qm" "$stage/translations/"
for module in $(strings -e b "$qt_translations/qt_de.qm" | grep '^qt[a-z]*_de$'); do
  cp "$qt_translations/$module.qm" "$stage/translations/"
done

# The DLLs named by the program and its plug-ins, found among Qt's and the MinGW run-time's,
# followed until nothing new is needed (Windows' own DLLs are not shipped).
dll_dirs=("$qt_prefix/bin" "$(dirname "$("$triplet-gcc-posix" -print-libgcc-file-name)")"
          "/usr/$triplet/lib")
needed_dlls() { "$triplet-objdump" -p "$1" | sed -n 's/^\s*DLL Name: //p'; }
queue=("$stage/qvspar.exe" "$stage/qvsctl.exe" "$stage"/platforms/*.dll "$stage"/styles/*.dll)
while [ ${#queue[@]} -gt 0 ]; do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  for dll in $(needed_dlls "$file"); do
    [ -e "$stage/$dll" ] && continue
    for dir in "${dll_dirs[@]}"; do
      if [ -f "$dir/$dll" ]; then
        cp "$dir/$dll" "$stage/"
        queue+=("$stage/$dll")
        break
      fi
    done
  done
done

# Symbols stay in the build; the zip carries what runs.
find "$stage" -name '*.dll' -o -name '*.exe' | xargs "$triplet-strip" --strip-unneeded
(cd "$build" && zip -qr "$name.zip" "$name")
log "$(du -h "$build/$name.zip" | cut -f1) $build/$name.zip:"
(cd "$stage" && find . -type f -o -type d -empty | sort | sed 's|^\./|  |')

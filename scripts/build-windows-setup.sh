#!/usr/bin/env bash
# Builds the setup program of QVSPAR for 64-bit Windows with NSIS (makensis, Debian package
# nsis) from the program folder of scripts/build-windows.sh, which it runs first (the
# cross-built Qt in its cache is reused). The setup installs what the zip holds (qvspar.exe,
# and every other program and file in it) but the data folder, and README.txt, the project's
# README, which the uninstall entry's help link opens.
#
#   scripts/build-windows-setup.sh [--jobs N] [--version V] [--extra-file FILE] [--help-link URL]
#
# --version V       the version the setup and its uninstall entry carry (default: the project's)
# --extra-file FILE also installs FILE beside the program (the leg's "older build" marks itself)
# --help-link URL   the entry's help link (default: the installed README.txt)
# Result: build-windows/QVSPAR-<version>-windows-x86_64-setup.exe
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

jobs=()
version=$(sed -n 's/^project(QVSPAR VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
project_version=$version
extra=
help_link='$INSTDIR\README.txt'
while [ $# -gt 0 ]; do
  case "$1" in
    --jobs) jobs=(--jobs "$2"); shift 2 ;;
    --version) version=$2; shift 2 ;;
    --extra-file) extra=$(realpath "$2"); shift 2 ;;
    --help-link) help_link=$2; shift 2 ;;
    *) echo "usage: $0 [--jobs N] [--version V] [--extra-file FILE] [--help-link URL]" >&2; exit 2 ;;
  esac
done

scripts/build-windows.sh "${jobs[@]}" >/dev/null
scripts/install-deps-windows.sh

build=$repo/build-windows
zip_stage=$build/QVSPAR-$project_version-windows-x86_64
# The installed program keeps no data beside itself: its folder is not the user's to write.
stage=$build/setup-stage
rm -rf "$stage"
cp -r "$zip_stage" "$stage"
rm -rf "$stage/data"
# CR LF, so that every editor on Windows shows its lines.
sed 's/$/\r/' README.md >"$stage/README.txt"
[ -z "$extra" ] || cp "$extra" "$stage/"

# The uninstaller removes exactly what the setup installed: files first, then the folders,
# deepest first.
files=$build/setup-files.nsh
(
  cd "$stage"
  find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|'
  find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|'
) >"$files"

major_minor_patch=$(echo "$version.0.0" | cut -d. -f1-3)
out=$build/QVSPAR-$version-windows-x86_64-setup.exe
makensis -V2 -NOCD \
  -DVERSION="$version" -DFILE_VERSION="$major_minor_patch.0" \
  -DSTAGE="$stage" -DFILES="$files" \
  -DICON="$build/generated/qvspar.ico" -DOUTFILE="$out" -DHELP_LINK="$help_link" \
  desktop/windows/qvspar.nsi
echo "build-windows-setup: $(du -h "$out" | cut -f1) $out"

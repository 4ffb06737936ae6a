#!/usr/bin/env bash
# Checks every C++ source and header of the project against .clang-format and lists the files
# that differ (with the changes). Usage: scripts/check-format.sh [--fix] (--fix rewrites them).
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || scripts/install-deps.sh

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t sources < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
else
  mapfile -t sources < <(find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) \
    -type f -print | sed 's|^\./||' | sort)
fi

if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${sources[@]}"
  exit 0
fi

differ=()
for file in "${sources[@]}"; do
  [ -f "$file" ] || continue
  if ! clang-format "$file" | cmp -s - "$file"; then
    differ+=("$file")
    clang-format "$file" | diff -u --label "$file" --label "$file (formatted)" "$file" - || true
  fi
done
if [ ${#differ[@]} -gt 0 ]; then
  echo
  echo "Not formatted as .clang-format says (${#differ[@]}): ${differ[*]}"
  echo "Fix with: scripts/check-format.sh --fix"
  exit 1
fi
echo "Format: ${#sources[@]} sources follow .clang-format."

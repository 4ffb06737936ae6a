#!/usr/bin/env bash
# Checks Windows programs and DLLs for the protections Windows applies only when a file asks
# for them: ASLR with high entropy (DYNAMIC_BASE and HIGH_ENTROPY_VA, and relocations to move
# the image with), DEP (NX_COMPAT), and no section that is both writable and executable.
#
#   scripts/check-windows-hardening.sh FILE...   one line per file; fails if any file lacks one
set -euo pipefail
objdump=x86_64-w64-mingw32-objdump

# The problems of one PE file, one per line; nothing when it is hardened.
problems() {
  local file=$1 headers sections
  headers=$("$objdump" -p "$file")
  sections=$("$objdump" -h "$file")
  local flags
  flags=$(sed -n '/^DllCharacteristics/,/^SizeOfStackReserve/p' <<<"$headers")
  for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
    grep -qw "$flag" <<<"$flags" || echo "no $flag"
  done
  grep -q 'relocations stripped' <<<"$headers" && echo "relocations stripped (cannot be moved)"
  grep -q '^ *[0-9]* \.reloc ' <<<"$sections" || echo "no .reloc section"
  # objdump shows a section's flags on the line below its name; CODE without READONLY is W+X.
  awk '/^ *[0-9]+ / {name=$2; next}
       /CODE/ && !/READONLY/ {print "section " name " is writable and executable"}' <<<"$sections"
}

failed=0
for file in "$@"; do
  found=$(problems "$file")
  if [ -n "$found" ]; then
    echo "NOT hardened: $file: $(paste -sd ';' <<<"$found")"
    failed=1
  else
    echo "hardened: $file"
  fi
done
exit "$failed"

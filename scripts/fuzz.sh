#!/usr/bin/env bash
# Fuzzes every target of tests/fuzz for a bounded time (default 60 seconds each, all targets at
# once) with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer, and prints executions
# and coverage per target. Builds with clang into build-fuzz/. Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${QVSPAR_JOBS:-$(nproc)}
root=$PWD
build=$root/build-fuzz
scripts/install-deps.sh --fuzz

# Warnings are errors in the GCC builds of CI; clang's own warnings are shown here, not fatal.
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBUILD_TESTING=OFF -DQVSPAR_FUZZ=ON -DQVSPAR_WERROR=OFF >/dev/null
targets=()
for source in tests/fuzz/*_fuzz.cpp; do
  name=$(basename "$source" _fuzz.cpp)
  targets+=("$name")
done
cmake --build "$build" -j"$jobs" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/tests/sanitize/lsan.supp:print_suppressions=0

# The targets write their files below TMPDIR; a memory file system keeps that from the disk.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

# Inputs found on the way go to build-fuzz/corpus/<name>; the checked-in seeds stay small.
pids=()
for name in "${targets[@]}"; do
  mkdir -p "$build/corpus/$name" "$build/crashes/$name"
  "$build/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/crashes/$name/" "$build/corpus/$name" "tests/fuzz/corpus/$name" \
    >"$build/$name.log" 2>&1 &
  pids+=($!)
done

failed=()
for i in "${!targets[@]}"; do
  wait "${pids[$i]}" || failed+=("${targets[$i]}")
done

printf '\n%-16s %12s %10s %8s %8s %8s\n' target executions "exec/s" edges features corpus
for name in "${targets[@]}"; do
  log=$build/$name.log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+.*(cov|DONE)' "$log" | tail -1 || true)
  edges=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  features=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corpus=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")
  printf '%-16s %12s %10s %8s %8s %8s\n' "$name" "${runs:-?}" "${rate:-?}" "${edges:-?}" \
    "${features:-?}" "${corpus:-?}"
done

# Edges covered per source file of the project, from one pass over each target's corpus.
echo
echo "Coverage of the project's code by the corpus (edges covered / instrumented):"
for name in "${targets[@]}"; do
  echo "  $name"
  "$build/tests/fuzz/fuzz_$name" -runs=0 -print_coverage=1 "$build/corpus/$name" \
    "tests/fuzz/corpus/$name" 2>&1 |
    awk -v root="$root/" '
      /^(UN)?COVERED_FUNC:/ {
        split($5, e, "/"); file = $NF; sub(/:[0-9]+$/, "", file)
        if (index(file, root) != 1 || index(file, root "tests/") == 1) next
        file = substr(file, length(root) + 1)
        covered[file] += e[1]; total[file] += e[2]
      }
      END {
        for (f in covered) if (covered[f] > 0)
          printf "    %-36s %4d / %4d  (%d%%)\n", f, covered[f], total[f], 100 * covered[f] / total[f]
      }' | sort
done

if [ ${#failed[@]} -gt 0 ]; then
  for name in "${failed[@]}"; do
    echo
    echo "== $name found a failing input (log: $build/$name.log):"
    grep -E 'ERROR|property does not hold|SUMMARY|Test unit written' "$build/$name.log" || true
  done
  cat <<HELP

To keep a failing input as a regression case:
  1. Reproduce it: $build/tests/fuzz/fuzz_<target> $build/crashes/<target>/crash-...
  2. Copy it with a name that says what it holds:
       cp $build/crashes/<target>/crash-... tests/fuzz/corpus/<target>/<what-it-holds>
  3. Mend the fault; the ordinary suite replays every corpus file (ctest -R '^<target>\.').
HELP
  exit 1
fi
echo
echo "No failing input. A crash would be kept as a regression case by copying it from"
echo "build-fuzz/crashes/<target>/ into tests/fuzz/corpus/<target>/ (see tests/fuzz/README.md)."

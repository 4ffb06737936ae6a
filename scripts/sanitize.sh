#!/usr/bin/env bash
# Builds the suite with AddressSanitizer (leak checking on) and UndefinedBehaviorSanitizer
# into build-sanitize/ and runs it. Any sanitizer report fails the run, also one of a program
# that a test started (qvspar, the simulator): every report is written to
# build-sanitize/sanitizer-reports/ and printed at the end. Usage: scripts/sanitize.sh
# [ctest options], e.g. -LE e2e to leave out the end-to-end tests.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-sanitize
jobs=${QVSPAR_JOBS:-$(nproc)}
scripts/install-deps.sh

# Warnings are errors in the ordinary build (scripts/test.sh). Here they are only shown: GCC's
# flow warnings (-Wmaybe-uninitialized) give false reports on instrumented code.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
  -DQVSPAR_SANITIZE=ON -DQVSPAR_WERROR=OFF >/dev/null
cmake --build "$build" -j"$jobs"

reports=$build/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"
# Undefined behaviour already stops the program (built without recovery); the options make
# sure that stays so and that leaks are looked for at every exit.
# Full allocation stacks (slower), so that a leak names the project frames below Qt.
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:fast_unwind_on_malloc=0:log_path=$reports/asan
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan
export LSAN_OPTIONS=suppressions=$root/tests/sanitize/lsan.supp:print_suppressions=0

status=0
run_ctest() {
  (cd "$build" && ctest --output-on-failure --timeout 600 "$@") || status=1
}
if [ $# -gt 0 ]; then
  run_ctest -j"$jobs" "$@"
else
  # The end-to-end tests drive the instrumented program (two to three times slower) through a
  # real X server with time limits on what appears; beside the rest of the suite they would
  # starve, so they run after it, two at a time. Every test runs once: a test that fails fails
  # the leg, as does any report (below).
  run_ctest -j"$jobs" -LE e2e
  run_ctest -j2 -L e2e
fi

shopt -s nullglob
found=("$reports"/*)
if [ ${#found[@]} -gt 0 ]; then
  echo
  echo "Sanitizer reports (${#found[@]}):"
  for report in "${found[@]}"; do
    echo "==== $report"
    cat "$report"
  done
  status=1
fi
exit $status

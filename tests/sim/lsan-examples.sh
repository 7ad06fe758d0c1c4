#!/usr/bin/env bash
# Runs every bundled scenario in kestrova-sim (built with ASan and UBSan) with LeakSanitizer on:
# each must end with status 0 and no sanitizer report at all.
# Usage: lsan-examples.sh KESTROVA_SIM EXAMPLES_DIR
set -uo pipefail
sim="$1"
examples="$2"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export LSAN_OPTIONS="exitcode=23"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
status=0
count=0
for scenario in "$examples"/*.scn; do
  count=$((count + 1))
  root="$(mktemp -d)"
  "$sim" --root "$root" "$scenario" >"$root.out" 2>"$root.err"
  rc=$?
  if [ "$rc" -ne 0 ] || grep -qE 'Sanitizer|runtime error' "$root.err"; then
    echo "FAIL $(basename "$scenario"): status $rc"
    cat "$root.err"
    status=1
  else
    echo "ok   $(basename "$scenario")"
  fi
  rm -rf "$root" "$root.out" "$root.err"
done
[ "$count" -gt 0 ] || { echo "no scenarios in $examples"; exit 1; }
exit $status

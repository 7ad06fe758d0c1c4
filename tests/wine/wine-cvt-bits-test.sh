#!/usr/bin/env bash
# The CVT sweep of the DLL's build under Wine writes the same ratio bits as the Linux build: every
# line of CvtSweep.exe's report equals the file the Linux unit test checks its own build against.
#
# usage: wine-cvt-bits-test.sh WORK CVT_SWEEP_EXE EXPECTED_REPORT
# WORK is the folder whose prefix/ the wine_prefix test made (wine-test.sh prefix WORK).
set -euo pipefail

work=$1 exe=$2 expected=$3
source "$(dirname "$0")/wine-env.sh"
require_prefix
root=$work/cvt-bits
rm -rf "$root"
mkdir -p "$root"
cp "$exe" "$root/"
give_to_wine_user "$root"
wine_env wine "$root/$(basename "$exe")" >"$root/report.txt" 2>"$root/stderr.txt" ||
  fail "CvtSweep.exe failed: $(cat "$root/stderr.txt")"
tr -d '\r' <"$root/report.txt" >"$root/report-unix.txt"
diff -u "$expected" "$root/report-unix.txt" || fail "the DLL's build writes other CVT bits than the Linux build"
echo "CVT bits equal over $(wc -l <"$expected") throttle values"

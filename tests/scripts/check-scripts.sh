#!/usr/bin/env bash
# What the scripts promise their caller, checked from a folder outside the project after the linux
# preset has been built (scripts/test runs this between the builds and the test runs):
#   - configuring and building an unchanged tree again rewrites no build constant (they are read at
#     every build) and scripts/sim builds nothing;
#   - scripts/sim called by a relative path from another folder takes the scenario, --root, --dump
#     and the pictures and dumps the scenario names from that folder, and writes nothing into the
#     project;
#   - scripts/demo DIR (relative) writes DIR/story/ and DIR/machine/ and keeps everything else in
#     DIR, replaces the two on the next run, and refuses, changing nothing, when DIR/story/ is a
#     folder it did not make;
#   - scripts/demo asks bootstrap for the demo's packages only: on a machine that has none, what
#     it would install holds no Wine, MinGW, clang or valgrind, and it says so;
#   - scripts/sim --interactive runs the start-up before its first prompt: the banner's three-line
#     start opens the menu at the first `menu`;
#   - a run without --root leaves no temporary root behind (unless --keep-root).
# Prints one line per check ("ok: …" or "FAIL: …") and ends with
# "script checks: N passed, M failed"; exits 1 when any failed.
set -uo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
check() {
  local name="$1"
  shift
  local message
  if message="$("$@" 2>&1)"; then
    echo "ok: $name"
    passed=$((passed + 1))
  else
    echo "FAIL: $name"
    printf '%s\n' "$message" | sed 's/^/    /'
    failed=$((failed + 1))
  fi
}
# Each check runs in a subshell of its own: a failure ends only that check.
die() {
  echo "$*"
  exit 1
}

# The project seen from $work/caller, as a user types it: a relative path.
mkdir -p "$work/caller"
cd "$work/caller" || exit 1
project="$(realpath --relative-to="$work/caller" "$root")"

no_rebuild_when_nothing_changed() {
  local info="$root/build/linux/generated/BuildInfo.h" before after err
  [ -f "$info" ] || die "no $info: build the linux preset first"
  before="$(stat -c %Y.%s "$info")"
  (cd "$root" && cmake --preset linux >/dev/null) || die "configuring failed"
  err="$(printf 'frames 1\n' | "$project/scripts/sim" --root "$work/empty-root" - 2>&1 >/dev/null)" ||
    die "scripts/sim failed: $err"
  [ -z "$err" ] || die "scripts/sim had something to build: $err"
  after="$(stat -c %Y.%s "$info")"
  [ "$before" = "$after" ] || die "configuring and building again rewrote BuildInfo.h: $(cat "$info")"
}
mkdir -p "$work/empty-root/game"
check "scripts/sim builds nothing when nothing changed" no_rebuild_when_nothing_changed

relative_paths_from_another_folder() {
  mkdir -p machine/game
  cat >mine.scn <<'EOF'
vehicle car tailgater
enter car
frames 2
screenshot shots/first.png
dump now.json
gearbox-plot plots/gears.png
EOF
  local out
  out="$("$project/scripts/sim" --root machine --dump end.json mine.scn 2>&1)" || die "scripts/sim failed: $out"
  local f
  for f in shots/first.png plots/gears.png now.json end.json machine/game/Kestrova/Kestrova.log; do
    [ -s "$f" ] || die "$f not written in the caller's folder"
  done
  for f in shots plots now.json end.json machine mine.scn; do
    [ ! -e "$root/$f" ] || die "$root/$f written into the project"
  done
}
check "scripts/sim takes relative paths from the caller's folder" relative_paths_from_another_folder

demo_keeps_what_it_did_not_make() {
  mkdir -p out
  echo "mine" >out/notes.txt
  local log
  log="$("$project/scripts/demo" out 2>&1)" || die "scripts/demo out failed: $log"
  [ "$(cat out/notes.txt)" = mine ] || die "out/notes.txt changed or gone"
  compgen -G "out/story/*.png" >/dev/null || die "no pictures in out/story/"
  [ -f out/machine/game/Kestrova/Kestrova.log ] || die "no log in out/machine/"
  grep -qF "$work/caller/out/story/" <<<"$log" || die "the transcript does not name out/story/: $(tail -n 3 <<<"$log")"
  [ "$(find out -mindepth 1 -maxdepth 1 | sort | tr '\n' ' ')" = "out/machine out/notes.txt out/story " ] ||
    die "out/ holds more than notes.txt, story/ and machine/: $(ls -A out)"
  # A second run replaces the demo's own two folders, and still keeps the rest.
  touch out/story/stale.png out/machine/stale.txt
  log="$("$project/scripts/demo" out 2>&1)" || die "the second scripts/demo out failed: $log"
  [ ! -e out/story/stale.png ] && [ ! -e out/machine/stale.txt ] || die "the earlier demo's folders were not replaced"
  [ "$(cat out/notes.txt)" = mine ] || die "out/notes.txt changed or gone after the second run"
}
check "scripts/demo DIR keeps a foreign file and replaces only its own folders" demo_keeps_what_it_did_not_make

demo_refuses_a_foreign_story_folder() {
  mkdir -p taken/story
  echo "holiday" >taken/story/photo.txt
  local log
  if log="$("$project/scripts/demo" taken 2>&1)"; then
    die "scripts/demo wrote into a folder whose story/ it did not make: $log"
  fi
  grep -q "was not made by scripts/demo" <<<"$log" || die "no reason given: $log"
  [ "$(cat taken/story/photo.txt)" = holiday ] || die "taken/story/photo.txt changed or gone"
  [ "$(ls -A taken/story)" = photo.txt ] || die "something was written into taken/story/: $(ls -A taken/story)"
  [ ! -e taken/machine ] || die "taken/machine/ was made although the demo refused"
}
check "scripts/demo refuses, changing nothing, a story/ it did not make" demo_refuses_a_foreign_story_folder

# apt-get, dpkg-query and sudo stand-ins on the PATH: nothing is installed, and what apt-get is
# asked to install is written to $work/installed.txt.
demo_installs_only_the_demo_packages() {
  local stubs="$work/stubs" log
  mkdir -p "$stubs"
  printf '#!/bin/sh
exit 1
' >"$stubs/dpkg-query"
  printf '#!/bin/sh
[ "$1" = install ] && shift 4 && echo "$@" >>"%s/installed.txt"
exit 0
' "$work" >"$stubs/apt-get"
  printf '#!/bin/sh
exec "$@"
' >"$stubs/sudo"
  chmod +x "$stubs"/*
  rm -f "$work/installed.txt"
  log="$(PATH="$stubs:$PATH" "$project/scripts/bootstrap" --demo 2>&1)" || die "scripts/bootstrap --demo failed: $log"
  grep -q "needs no Wine or MinGW" <<<"$log" || die "it does not say the demo needs no Wine or MinGW: $log"
  local installed
  installed=" $(cat "$work/installed.txt" 2>/dev/null) "
  local p
  for p in g++ cmake libcairo2-dev libpugixml-dev; do
    [[ "$installed" == *" $p "* ]] || die "the demo's set lacks $p: $installed"
  done
  for p in wine wine64 g++-mingw-w64-x86-64-posix clang valgrind; do
    [[ "$installed" != *" $p "* ]] || die "the demo's set installs $p: $installed"
  done
  grep -q 'scripts/bootstrap" --demo' "$root/scripts/demo" || die "scripts/demo does not ask for the demo's set"
}
check "scripts/demo installs only the demo's packages" demo_installs_only_the_demo_packages

prompt_opens_the_menu_at_the_first_menu() {
  local out
  out="$(printf 'vehicle car tailgater\nenter car\nmenu\n' | "$project/scripts/sim" --interactive 2>&1)" ||
    die "scripts/sim --interactive failed: $out"
  local line
  for line in "  vehicle car tailgater " "  enter car " "  menu "; do
    grep -qF -- "$line" <<<"$out" || die "the banner lacks '$line': $out"
  done
  grep -qF "== Kestrova" <<<"$out" || die "the first menu did not open the menu: $out"
  ! grep -q "^note:" <<<"$out" || die "a note at the first menu: $out"
}
check "scripts/sim --interactive opens the menu at the banner's first menu" prompt_opens_the_menu_at_the_first_menu

no_temporary_root_left() {
  local tmp="$work/tmp" out kept
  mkdir -p "$tmp"
  out="$(printf 'frames 2\n' | TMPDIR="$tmp" "$project/scripts/sim" - 2>&1)" || die "scripts/sim failed: $out"
  out="$(printf 'frames 2\nfps 0\n' | TMPDIR="$tmp" "$project/scripts/sim" - 2>&1)" && die "fps 0 did not fail: $out"
  [ -z "$(ls -A "$tmp")" ] || die "left behind in TMPDIR: $(ls -A "$tmp")"
  kept="$(printf 'frames 2\n' | TMPDIR="$tmp" "$project/scripts/sim" --keep-root - 2>/dev/null | head -n 1)"
  [ -f "$kept/game/Kestrova/Kestrova.log" ] || die "--keep-root did not keep $kept"
}
check "a run without --root leaves no temporary root behind" no_temporary_root_left

echo "script checks: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

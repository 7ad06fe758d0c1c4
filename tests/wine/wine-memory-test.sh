#!/usr/bin/env bash
# The real Kestrova.asi under Wine scanning the stand-in game executable's own image: game version
# and file version lines, the offsets found for a Legacy and an Enhanced version, a missing pattern
# logged at WARNING with 0x0, the entity-address pattern missing with the host library's export
# found for real, and an executable without version information.
#
# usage: wine-memory-test.sh WORK GAME_EXE GAME_EXE_WITHOUT_VERSION SCRIPTHOOKV_DLL PLUGIN_ASI FILE_VERSION
# FILE_VERSION is the one the stand-in executable carries (KESTROVA_STANDIN_FILEVERSION).
# WORK is the folder whose prefix/ the wine_prefix test made (wine-test.sh prefix WORK).
set -euo pipefail

work=$1 exe=$2 exe_noversion=$3 scripthookv=$4 plugin=$5 file_version=$6
source "$(dirname "$0")/wine-env.sh"
require_prefix

# run NAME GAME_EXE VERSION SCENARIO: runs the stand-in in a fresh root; $messages holds the log's
# messages without time stamps and line ends.
run() {
  local name=$1 game=$2 version=$3 scenario=$4
  root=$work/memory-$name
  rm -rf "$root"
  mkdir -p "$root/game"
  cp "$game" "$root/game/GameStandIn.exe"
  cp "$scripthookv" "$plugin" "$root/game/"
  printf '%b' "$scenario" >"$root/scenario.txt"
  give_to_wine_user "$root"
  local status=0
  wine_env wine "$root/game/GameStandIn.exe" --root "$(windows_path "$root")" --game-version "$version" \
    "$(windows_path "$root/scenario.txt")" >"$root/stdout.txt" 2>"$root/stderr.txt" || status=$?
  [ "$status" -eq 0 ] || { cat "$root/stdout.txt" "$root/stderr.txt" >&2; fail "$name: exit status $status"; }
  messages=$(sed -E 's/\r$//; s/^\[[^]]*\] //' "$root/game/Kestrova/Kestrova.log")
}
has() { grep -qFx -- "$1" <<<"$messages" || fail "$name: no log line '$1':"$'\n'"$messages"; }
lacks() { ! grep -qF -- "$1" <<<"$messages" || fail "$name: unexpected '$1':"$'\n'"$messages"; }

for version in 85 1012; do
  run "v$version" "$exe" "$version" 'vehicle car sentinel\nframes 2\n'
  has "[ INFO  ] [Game] Executable: $(windows_path "$root/game/GameStandIn.exe")"
  has "[ INFO  ] [Game] File version: $file_version"
  lacks "Offset: 0x"
  lacks "[Memory]"
done
has "[ INFO  ] [Game] Version: Enhanced - v1.0.1158.13 (1012)"

run absent "$exe" 1012 'absent gear\nabsent entity\nframes 1\n'
has "[ ERROR ] [Memory] Couldn't find GetAddressOfEntity"
lacks "ScriptHookV.dll not found"
lacks "Couldn't get function"
for label in "Next Gear" "Current Gear" "Top Gear" "Gear Ratios" "Drive Force" \
             "Initial Drive Max Flat Velocity" "Drive Max Flat Velocity" "RPM"; do
  has "[WARNING] $label Offset: 0x0"
done
lacks "Handling Offset: 0x"

run noversion "$exe_noversion" 102 'frames 1\n'
has "[ ERROR ] File version detection failed"
has "[ INFO  ] [Game] File version: 0.0.0.0"
echo "ok: memory"

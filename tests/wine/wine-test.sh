#!/usr/bin/env bash
# The real Kestrova.asi under Wine, loaded by the stand-in game executable through the stand-in
# ScriptHookV.dll, headless (no display), in a Wine prefix of its own under the build tree.
#
# usage: wine-test.sh prefix    WORK
#        wine-test.sh lifecycle WORK GAME_EXE SCRIPTHOOKV_DLL PLUGIN_ASI
#        wine-test.sh fallback  WORK GAME_EXE SCRIPTHOOKV_DLL PLUGIN_ASI
#        wine-test.sh wrong-import WORK GAME_EXE SCRIPTHOOKV_DLL WRONG_IMPORT_ASI
#        wine-test.sh menu      WORK GAME_EXE SCRIPTHOOKV_DLL PLUGIN_ASI
#
# prefix    makes the Wine prefix once (the first start of Wine takes a while).
# lifecycle attach, data path, register, start, frames, restart, detach, from the plug-in's log; no
#           thread started by the plug-in.
# fallback  the module data folder's log file is read-only: its folder is copied to the local data
#           folder under the prefix's Local AppData, made writable, and the log starts with the
#           copy warning.
# wrong-import  a module importing a name the host library does not export is refused.
# menu      the menu opened with the controller combination of settings_menu.ini holds the selector
#           global at 1; the top gear raised and saved as generic vehicle through the on-screen
#           keyboard gives a new file with the exact bytes on the Windows file system; marked for
#           deletion in the load list, the file is gone once the menu closes.
#
# Wine maps the read-only attribute to the file's write permission bits, which root ignores. Run as
# root (as CI does), Wine therefore runs as the unprivileged user "nobody", so that a read-only
# file really cannot be written, as on Windows.
set -euo pipefail

mode=$1 work=$2
source "$(dirname "$0")/wine-env.sh"

make_prefix() {
  [ -f "$prefix/system.reg" ] && return 0
  mkdir -p "$work/home"
  rm -rf "$prefix.new"
  give_to_wine_user "$work/home"
  mkdir -p "$prefix.new" && give_to_wine_user "$prefix.new"
  # Made under a temporary name and moved into place once complete, so an interrupted first start
  # is never taken for a prefix.
  PREFIX=$prefix.new wine_env wineboot -i
  PREFIX=$prefix.new wine_env wineserver -w
  mv "$prefix.new" "$prefix"
}

[ "$mode" = prefix ] && { make_prefix; echo "ok: Wine prefix at $prefix"; exit 0; }

exe=$3 scripthookv=$4 plugin=$5
require_prefix
local_appdata=$prefix/drive_c/users/$wine_user/AppData/Local
local_appdata_windows="C:\\users\\$wine_user\\AppData\\Local"
[ -d "$local_appdata" ] || fail "no Local AppData folder in the prefix: $local_appdata"

# A fresh root: the game folder holds the executable, the host library and the plug-in.
root=$work/$mode
rm -rf "$root"
mkdir -p "$root/game"
cp "$exe" "$scripthookv" "$plugin" "$root/game/"
printf 'frames 3\nrestart\nframes 2\n' >"$root/scenario.txt"
# The local data folder left by an earlier run would be taken as the data folder.
rm -rf "$local_appdata/Orvessa"

# Runs the stand-in game on the scenario file $1 (extra arguments before it); it must end with
# status 0. Its output is in $root/stdout.txt and $root/stderr.txt.
play() {
  local scenario=$1
  shift
  give_to_wine_user "$root"
  local status=0
  wine_env wine "$root/game/$(basename "$exe")" --root "$(windows_path "$root")" "$@" "$(windows_path "$scenario")" \
    >"$root/stdout.txt" 2>"$root/stderr.txt" || status=$?
  if [ "$status" -ne 0 ]; then
    cat "$root/stdout.txt" "$root/stderr.txt" >&2
    fail "the stand-in game exited with status $status"
  fi
}

run_game() {
  play "$root/scenario.txt" --dump "$(windows_path "$root/state.json")"
  grep -Eq '"frame": *5[,}]?$' "$root/state.json" || fail "not 5 frames run: $(grep '"frame"' "$root/state.json")"
  grep -Eq '"unknownNatives": *\[\]' "$root/state.json" || fail "unknown natives called: $(cat "$root/state.json")"
}

# Every line of the log has the line format and the Windows line end; prints the lines without the
# time stamp and line end ("[ INFO  ] [Script] Registered").
log_messages() {
  local file=$1
  [ -f "$file" ] || fail "no log file at $file"
  local line
  while IFS= read -r line || [ -n "$line" ]; do
    [[ $line == *$'\r' ]] || fail "log line without CR LF: $line"
    line=${line%$'\r'}
    [[ $line =~ ^\[[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}Z\]\ (\[.{7}\]\ .*)$ ]] ||
      fail "log line not in the line format: $line"
    printf '%s\n' "${BASH_REMATCH[1]}"
  done <"$file"
}

regex_quote() { sed 's/[][\\.^$*+?(){}|]/\\&/g' <<<"$1"; }

# The messages in $messages: the first matches $1 (an extended regular expression), the others
# follow in the given order (lines of later start-up steps may come between them), each the exact
# message or, prefixed with "re:", an extended regular expression.
expect_messages() {
  local first=$1
  shift
  [[ $(head -n 1 <<<"$messages") =~ ^$first$ ]] || fail "first log line is not '$first':"$'\n'"$messages"
  local rest expected
  rest=$(tail -n +2 <<<"$messages")
  for expected in "$@"; do
    local at
    if [[ $expected == re:* ]]; then
      expected=${expected#re:}
      at=$(grep -nEx -- "$expected" <<<"$rest" | head -n 1 | cut -d: -f1) || true
    else
      at=$(grep -nFx -- "$expected" <<<"$rest" | head -n 1 | cut -d: -f1) || true
    fi
    [ -n "$at" ] || fail "log line '$expected' missing or out of order:"$'\n'"$messages"
    rest=$(tail -n +"$((at + 1))" <<<"$rest")
  done
}

banner='\[ INFO  \] Kestrova v[0-9]+\.[0-9]+\.[0-9]+ \([0-9a-f]{7}(-dirty)? @ [0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z\)'
lifecycle_lines=("[ INFO  ] [Script] Registered" "[ INFO  ] [Script] Started" "[ INFO  ] [Script] Restarted"
                 "[ INFO  ] [Script] Unregistered")

case "$mode" in
lifecycle)
  # The image of the stand-in game is as large as a game's: the plug-in's searches of it at start-up
  # (and everything after) run on the game's thread and start no thread.
  printf 'print threads\n' >>"$root/scenario.txt"
  run_game
  grep -qx 'threads started by the script 0' <(tr -d '\r' <"$root/stdout.txt") ||
    fail "the plug-in started threads: $(grep threads "$root/stdout.txt")"
  module_data=$root/game/Kestrova
  messages=$(log_messages "$module_data/Kestrova.log")
  expect_messages "$banner" "[ INFO  ] [Script] Data path: $(windows_path "$module_data")" "${lifecycle_lines[@]}"
  [ ! -e "$local_appdata/Orvessa" ] || fail "the local data folder was made without need"
  ;;
fallback)
  module_data=$root/game/Kestrova
  mkdir -p "$module_data/Configs"
  printf 'older log\n' >"$module_data/Kestrova.log"
  printf '[general]\n' >"$module_data/settings_general.ini"
  printf '[MENU]\nMenuKey = F5\n' >"$module_data/settings_menu.ini"
  printf '<Vehicle/>\n' >"$module_data/Configs/saved.xml"
  # The module data folder's log and settings are read-only; the copies must not stay so.
  give_to_wine_user "$root"
  chmod a-w "$module_data/Kestrova.log" "$module_data/settings_general.ini"
  run_game
  local_data=$local_appdata/Orvessa/Kestrova
  local_data_windows="$local_appdata_windows\\Orvessa\\Kestrova"
  messages=$(log_messages "$local_data/Kestrova.log")
  copy_warning="[WARNING] [Path] Copied to [$local_data_windows] from [$(windows_path "$module_data")] due to read/write issues."
  expect_messages "$(regex_quote "$copy_warning")" \
    "re:$banner" "[ INFO  ] [Script] Data path: $local_data_windows" "${lifecycle_lines[@]}"
  diff -r -x Kestrova.log "$module_data" "$local_data" || fail "the local data folder is not a copy of the module data folder"
  not_writable=$(find "$local_data" ! -perm -u+w)
  [ -z "$not_writable" ] || fail "read-only after the copy: $not_writable"
  [ "$(cat "$module_data/Kestrova.log")" = "older log" ] || fail "the read-only log in the module data folder was changed"
  rm -rf "$local_appdata/Orvessa"
  ;;
wrong-import)
  # Windows refuses such a module at load; Wine binds the import to a stub that fails only when
  # called, so the stand-in game checks every import of the host library itself.
  give_to_wine_user "$root"
  status=0
  wine_env wine "$root/game/$(basename "$exe")" --root "$(windows_path "$root")" --module "$(basename "$plugin")" \
    "$(windows_path "$root/scenario.txt")" >"$root/stdout.txt" 2>"$root/stderr.txt" || status=$?
  [ "$status" -eq 1 ] || fail "the stand-in game took a module with a wrong import (status $status)"
  grep -qF 'ScriptHookV.dll has no export ?getGameVersion@@YAHXZ' "$root/stderr.txt" ||
    fail "no report of the wrong import: $(cat "$root/stderr.txt")"
  ;;
menu)
  module_data=$root/game/Kestrova
  mkdir -p "$module_data"
  printf '[MENU]\r\nControllerButton1 = 21\r\nControllerButton2 = 22\r\n' >"$module_data/settings_menu.ini"
  # Keys are the real keyboard's under Wine: the menu is driven with controller controls (down 187,
  # right 175, select 201, back 202) and opened and closed with the combination.
  # The menu's repeat delays run on Windows' real clock here: every input is followed by real time.
  tap() { printf 'control tap %s\nwait 300ms\npause 300ms\n' "$@"; }
  combination() { printf 'pause 300ms\ncontrol down 21\nframes 2\ncontrol tap 22\nwait 300ms\ncontrol up 21\nwait 1200ms\npause 1100ms\n'; }
  {
    printf 'vehicle car adder plate="WINE 01"\nenter car\nframes 2\nwait 500ms\n'
    combination
    printf 'dump %s\n' "$(windows_path "$root/open.json")"
    tap 187; tap 201; tap 175; tap 202; tap 187; tap 187; tap 201; tap 187
    printf 'keyboard "wine tune"\n'
    tap 201
    combination
    printf 'dump %s\n' "$(windows_path "$root/closed.json")"
  } >"$root/scenario.txt"
  play "$root/scenario.txt"
  grep -Eq '"selector": *1[,}]?$' "$root/open.json" || fail "selector global not 1 while open: $(grep -A1 globals "$root/open.json")"
  grep -Eq '"selector": *0[,}]?$' "$root/closed.json" || fail "selector global not 0 once closed"
  grep -Eq '"unknownNatives": *\[\]' "$root/closed.json" || fail "unknown natives called: $(grep -A3 unknownNatives "$root/closed.json")"
  saved=$module_data/Configs/ADDER_7_222kph_wine-tune.xml
  [ -f "$saved" ] || fail "no saved file; Configs holds: $(ls "$module_data/Configs" 2>&1)"
  expected=$'<?xml version="1.0"?>\n<Vehicle>\n\t<Description>wine tune</Description>\n\t<ModelName>ADDER</ModelName>\n\t<ModelHash>3078201489</ModelHash>\n\t<PlateText>autoload_model</PlateText>\n\t<TopGear>7</TopGear>\n\t<DriveMaxVel>50</DriveMaxVel>\n\t<Gear0>-3.33</Gear0>\n\t<Gear1>3.33</Gear1>\n\t<Gear2>2.5633264</Gear2>\n\t<Gear3>1.9731656</Gear3>\n\t<Gear4>1.518879</Gear4>\n\t<Gear5>1.169184</Gear5>\n\t<Gear6>0.9</Gear6>\n\t<Gear7>0.80999994</Gear7>\n\t<CVT.Enable>false</CVT.Enable>\n\t<CVT.LowRatio>3.29999995</CVT.LowRatio>\n\t<CVT.HighRatio>0.899999976</CVT.HighRatio>\n\t<CVT.RPMTarget>0.800000012</CVT.RPMTarget>\n\t<CVT.ShiftUpSpeed>4</CVT.ShiftUpSpeed>\n\t<CVT.ShiftDownSpeed>8</CVT.ShiftDownSpeed>\n\t<CVT.LoadResponseRate>2</CVT.LoadResponseRate>\n</Vehicle>\n'
  printf '%s' "$expected" | cmp - "$saved" || { cat -A "$saved" >&2; fail "the saved file differs from the expected bytes"; }
  grep -qF "[Config] Saved new configuration: $(windows_path "$saved")" "$module_data/Kestrova.log" ||
    fail "no save line in the log: $(cat "$module_data/Kestrova.log")"

  # A second start: mark the saved file in the load list (third row of the main menu; the first
  # record follows the search row) and close the menu: the file is deleted on the Windows file
  # system.
  {
    printf 'vehicle car adder plate="WINE 01"\nenter car\nframes 2\nwait 500ms\n'
    combination
    tap 187; tap 187; tap 201; tap 187; tap 175
    printf 'print view\n'
    combination
  } >"$root/delete.txt"
  play "$root/delete.txt"
  [ ! -e "$saved" ] || fail "the file marked for deletion is still there; the menu showed: $(cat "$root/stdout.txt")"
  ;;
*) fail "unknown mode $mode" ;;
esac
echo "ok: $mode"

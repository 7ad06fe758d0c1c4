#!/usr/bin/env bash
# The real Kestrova.asi under Wine starting while another process holds its log file open with no
# sharing (HoldFileLock.exe), so that the plug-in cannot open it at all:
#   module  the log in the module data folder is locked: the data moves to the local data folder,
#           whose log starts with the copy warning followed by the failed copy of the locked file;
#           every other file comes over all the same (settings, configurations);
#   local   the log in the local data folder (the data folder) is locked: the fallback has nowhere
#           else to go, so every line is lost without a word.
# Either way the game runs its frames and ends normally, and the locked file is left as it was.
#
# usage: wine-locked-log-test.sh WORK GAME_EXE SCRIPTHOOKV_DLL PLUGIN_ASI HOLD_FILE_LOCK_EXE
# WORK is the folder whose prefix/ the wine_prefix test made (wine-test.sh prefix WORK).
set -euo pipefail

work=$1 exe=$2 scripthookv=$3 plugin=$4 holder=$5
source "$(dirname "$0")/wine-env.sh"
require_prefix
local_appdata=$prefix/drive_c/users/$wine_user/AppData/Local
local_data=$local_appdata/Orvessa/Kestrova
local_data_windows="C:\\users\\$wine_user\\AppData\\Local\\Orvessa\\Kestrova"

# run_locked NAME LOG: runs the stand-in game in a fresh root while LOG (made with the text
# "held" when missing) is held open with no sharing; $messages holds the messages of the local
# data folder's log, without time stamps and line ends, when there is one.
run_locked() {
  local name=$1 log=$2
  root=$work/locked-$name
  rm -rf "$root"
  mkdir -p "$root/game/Kestrova/Configs" "$(dirname "$log")"
  cp "$exe" "$scripthookv" "$plugin" "$holder" "$root/game/"
  printf '[OPTIONS]\r\nUnit = 1\r\n' >"$root/game/Kestrova/settings_general.ini"
  printf '[MENU]\r\nMenuKey = F5\r\n' >"$root/game/Kestrova/settings_menu.ini"
  printf '<Vehicle/>\r\n' >"$root/game/Kestrova/Configs/saved.xml"
  printf 'held\r\n' >"$log"
  printf 'vehicle car adder\nenter car\nframes 5\n' >"$root/scenario.txt"
  give_to_wine_user "$root"
  if [ -d "$local_appdata/Orvessa" ]; then give_to_wine_user "$local_appdata/Orvessa"; fi
  hold_file "$root/game/$(basename "$holder")" "$(windows_path "$log")"
  local status=0
  wine_env wine "$root/game/$(basename "$exe")" --root "$(windows_path "$root")" \
    --dump "$(windows_path "$root/state.json")" "$(windows_path "$root/scenario.txt")" \
    >"$root/stdout.txt" 2>"$root/stderr.txt" || status=$?
  touch "$root/release"
  local holder_status=0
  wait "$holder_pid" || holder_status=$?
  [ "$status" -eq 0 ] || { cat "$root/stdout.txt" "$root/stderr.txt" >&2; fail "$name: the game exited with status $status"; }
  [ "$holder_status" -eq 0 ] || fail "$name: the lock holder failed: $(cat "$root/holder.txt")"
  grep -Eq '"frame": *5[,}]?$' "$root/state.json" || fail "$name: not 5 frames run"
  [ "$(cat "$log")" = $'held\r' ] || fail "$name: the locked log was changed: $(cat -A "$log")"
  messages=
  [ ! -f "$local_data/Kestrova.log" ] || messages=$(sed -E 's/\r$//; s/^\[[^]]*\] //' "$local_data/Kestrova.log")
}
has() { grep -qFx -- "$1" <<<"$messages" || fail "$name: no log line '$1':"$'\n'"$messages"; }

# The log of the module data folder locked, no local data folder yet.
rm -rf "$local_appdata/Orvessa"
run_locked module "$work/locked-module/game/Kestrova/Kestrova.log"
[ "$(head -n 1 <<<"$messages")" = "[WARNING] [Path] Copied to [$local_data_windows] from [$(windows_path "$root/game/Kestrova")] due to read/write issues." ] ||
  fail "module: the local log does not start with the copy warning:"$'\n'"$messages"
has "[ INFO  ] [Script] Data path: $local_data_windows"
has "[ INFO  ] [Script] Started"
grep -qF "[ ERROR ] [Path] copy failed for [$(windows_path "$root/game/Kestrova")\\Kestrova.log]: " <<<"$messages" ||
  fail "module: the failed copy of the locked log is not reported:"$'\n'"$messages"
! grep -qF '[Settings] CScriptSettings::Load Failed' <<<"$messages" || fail "module: the settings did not come over:"$'\n'"$messages"
! grep -qF '[Config] Directory' <<<"$messages" || fail "module: the configurations did not come over:"$'\n'"$messages"
diff -r -x Kestrova.log "$root/game/Kestrova" "$local_data" || fail "module: the local data folder is not a copy of the module data folder"

# The log of the local data folder, the data folder, locked: every line is lost, nothing else is
# written anywhere.
rm -rf "$local_appdata/Orvessa"
mkdir -p "$local_data"
run_locked local "$local_data/Kestrova.log"
[ ! -e "$root/game/Kestrova/Kestrova.log" ] || fail "local: a log was written in the module data folder"
rm -rf "$local_appdata/Orvessa"
echo "ok: locked-log"

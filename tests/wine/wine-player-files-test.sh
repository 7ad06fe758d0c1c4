#!/usr/bin/env bash
# The real Kestrova.asi under Wine with the player's own files as players make them:
#   unicode   settings_general.ini saved as UTF-16 LE with its byte order mark (Notepad's "Unicode",
#             PowerShell 5's redirection), settings_menu.ini as UTF-16 BE, both with comments after
#             values: the menu opens with the combination of the menu file, and closing it writes
#             the general file back in UTF-16 LE with every key and comment, the last line's too.
#   held      a configuration file held open by another program while the game starts: the log
#             says it is held, with the system's reason, not that it was not found; the next start
#             reads it.
#   fallback  the module data folder's log is read-only, its Configs holds a link back to its own
#             folder ("back" -> ..), hand-placed names of 251 to 255 bytes and a file held open by
#             another program: the copy into the local data folder does not follow the link, takes
#             every other file (settings included, names of every length), and a 252-byte name is
#             repaired in place; the held file stays listed in the mark, and comes over at the next
#             start, while a file the player deleted in the meantime does not come back.
#
# usage: wine-player-files-test.sh WORK GAME_EXE SCRIPTHOOKV_DLL PLUGIN_ASI HOLD_FILE_LOCK_EXE JQ
# WORK is the folder whose prefix/ the wine_prefix test made (wine-test.sh prefix WORK).
set -euo pipefail

work=$1 exe=$2 scripthookv=$3 plugin=$4 holder=$5 jq=$6
source "$(dirname "$0")/wine-env.sh"
require_prefix
export LC_ALL=C.UTF-8
local_appdata=$prefix/drive_c/users/$wine_user/AppData/Local
local_data=$local_appdata/Orvessa/Kestrova
local_data_windows="C:\\users\\$wine_user\\AppData\\Local\\Orvessa\\Kestrova"

# config MODEL TOPGEAR [HASH]: a configuration file's text for every car of MODEL; the ratios are
# 3.5 down by 0.5 a gear. Without HASH it has no ModelHash and is repaired at load.
config() {
  local model=$1 top=$2 hash=${3:-} gear
  printf '<?xml version="1.0"?>\n<Vehicle>\n\t<Description>d</Description>\n\t<ModelName>%s</ModelName>\n' "$model"
  [ -z "$hash" ] || printf '\t<ModelHash>%s</ModelHash>\n' "$hash"
  printf '\t<PlateText>autoload_model</PlateText>\n\t<TopGear>%s</TopGear>\n\t<DriveMaxVel>40</DriveMaxVel>\n\t<Gear0>-3.5</Gear0>\n' "$top"
  for ((gear = 1; gear <= top; gear++)); do printf '\t<Gear%d>%s</Gear%d>\n' "$gear" "$(awk "BEGIN { print 4 - 0.5 * $gear }")" "$gear"; done
  printf '</Vehicle>\n'
}

# new_root NAME: a fresh root $root with the game folder and the module data folder ($data); no
# local data folder.
new_root() {
  name=$1 root=$work/player-files-$1
  rm -rf "$root" "$local_appdata/Orvessa"
  mkdir -p "$root/game/Kestrova/Configs"
  cp "$exe" "$scripthookv" "$plugin" "$holder" "$root/game/"
  data=$root/game/Kestrova
}

# play LOG_FOLDER SCENARIO: runs the stand-in game in $root; status 0 required. $messages holds the
# messages of the log in LOG_FOLDER, without time stamps and line ends.
play() {
  local log_folder=$1
  printf '%s' "$2" >"$root/scenario.txt"
  give_to_wine_user "$root"
  if [ -d "$local_appdata/Orvessa" ]; then give_to_wine_user "$local_appdata/Orvessa"; fi
  local status=0
  wine_env wine "$root/game/$(basename "$exe")" --root "$(windows_path "$root")" \
    --dump "$(windows_path "$root/state.json")" "$(windows_path "$root/scenario.txt")" \
    >"$root/stdout.txt" 2>"$root/stderr.txt" || status=$?
  [ "$status" -eq 0 ] || { cat "$root/stdout.txt" "$root/stderr.txt" >&2; fail "$name: exit status $status"; }
  messages=$(sed -E 's/\r$//; s/^\[[^]]*\] //' "$log_folder/Kestrova.log")
}
has() { grep -qFx -- "$1" <<<"$messages" || fail "$name: no log line '$1':"$'\n'"$messages"; }
has_match() { grep -qE -- "$1" <<<"$messages" || fail "$name: no log line matching '$1':"$'\n'"$messages"; }
lacks() { ! grep -qF -- "$1" <<<"$messages" || fail "$name: unexpected '$1':"$'\n'"$messages"; }
state() {
  "$jq" -e "$1" "$root/state.json" >/dev/null ||
    fail "$name: the state does not satisfy '$1':"$'\n'"$("$jq" -c '.vehicles' "$root/state.json")"
}
# The configuration of top gear N (see config) is in car $1's memory.
applied() { state ".vehicles.$1 | .topGear == $2 and .ratios[0] == -3.5 and .ratios[$2] == (4 - 0.5 * $2) and .driveMaxVel == 40"; }
utf16() { iconv -f UTF-8 -t "UTF-16$1"; }
# A regular expression that matches the text $1 as it is.
literal() { sed 's/[][\\.^$*+?(){}|]/\\&/g' <<<"$1"; }
# The menu opened and closed with the combination of settings_menu.ini (hold 21, press 22); its
# repeat delays read Windows' real clock, so real time passes after each input.
combination() { printf 'pause 300ms\ncontrol down 21\nframes 2\ncontrol tap 22\nwait 300ms\ncontrol up 21\nwait 1200ms\npause 1100ms\n'; }

# --- unicode: both settings files in UTF-16 ----------------------------------------------------
new_root unicode
general=$data/settings_general.ini
{ printf '\xff\xfe'; printf '; mine\r\n\r\n[OPTIONS]\r\nUnit = 1 ; imperial\r\nEnableNPC = yes\r\n; last line\r\n' | utf16 LE; } >"$general"
{ printf '\xfe\xff'; printf '[MENU]\r\nControllerButton1 = 21 ; LB\r\nControllerButton2 = 22\r\n' | utf16 BE; } >"$data/settings_menu.ini"
cp "$data/settings_menu.ini" "$root/menu.ini"
play "$data" "$(printf 'vehicle car adder\nenter car\nframes 2\nwait 500ms\n'; combination; combination)"
lacks "[WARNING]"
lacks "[ ERROR ]"
[ "$(head -c 2 "$general" | od -An -tx1 | tr -d ' ')" = fffe ] || fail "$name: the settings are no longer UTF-16 LE: $(od -c "$general" | head -3)"
text=$(tail -c +3 "$general" | iconv -f UTF-16LE -t UTF-8 | tr -d '\r')
for line in '; mine' '[OPTIONS]' 'Unit = 1 ; imperial' 'EnableNPC = yes' 'GearboxChart = true' '; last line'; do
  grep -qFx -- "$line" <<<"$text" || fail "$name: the saved settings lack '$line':"$'\n'"$text"
done
[ "$(tail -n 1 <<<"$text")" = '; last line' ] || fail "$name: the last line is not the player's comment:"$'\n'"$text"
cmp -s "$data/settings_menu.ini" "$root/menu.ini" || fail "$name: settings_menu.ini was changed"

# --- held: a configuration held by another program at start ---------------------------------------
new_root held
config adder 4 "$(model_hash adder)" >"$data/Configs/held.xml"
give_to_wine_user "$root"
hold_file "$root/game/$(basename "$holder")" "$(windows_path "$data/Configs/held.xml")"
play "$data" $'vehicle car adder\nenter car\nframes 2\n'
touch "$root/release"
wait "$holder_pid" || fail "$name: the lock holder failed: $(cat "$root/holder.txt")"
has "[ ERROR ] [Config] $(windows_path "$data/Configs/held.xml") parsed with errors"
has_match '^\[ ERROR \]     Error: File is held by another program: .+'
lacks "File was not found"
play "$data" $'vehicle car adder\nenter car\nframes 2\n'
lacks "[Config]"
applied car 4

# --- fallback: the copy into the local data folder -----------------------------------------------
new_root fallback
configs=$data/Configs
ln -s .. "$configs/back"
names=()
for bytes in 251 252 253 254 255; do
  names+=("$(printf 'n%.0s' $(seq 1 $((bytes - 4)))).xml")
done
for long in "${names[@]}"; do config blista 5 "$(model_hash blista)" >"$configs/$long"; done
# A 252-byte name without a model hash, repaired once it is in the local data folder.
config sentinel 3 >"$configs/${names[1]%.xml}"
mv "$configs/${names[1]%.xml}" "$configs/${names[1]}"
config adder 4 "$(model_hash adder)" >"$configs/held.xml"
config futo 5 "$(model_hash futo)" >"$configs/deleted.xml"
printf '[OPTIONS]\r\nUnit = 1\r\n' >"$data/settings_general.ini"
printf 'older log\n' >"$data/Kestrova.log"
give_to_wine_user "$root"
chmod a-w "$data/Kestrova.log"
hold_file "$root/game/$(basename "$holder")" "$(windows_path "$configs/held.xml")"
play "$local_data" $'vehicle car sentinel\nenter car\nframes 2\n'
touch "$root/release"
wait "$holder_pid" || fail "$name: the lock holder failed: $(cat "$root/holder.txt")"
[ "$(head -n 1 <<<"$messages")" = "[WARNING] [Path] Copied to [$local_data_windows] from [$(windows_path "$data")] due to read/write issues." ] ||
  fail "$name: the log does not start with the copy warning:"$'\n'"$messages"
has_match "^\[WARNING\] \[Path\] \[$(literal "$(windows_path "$configs")")\\\\back\] leads to \[.*\], which it is in: not followed$"
has_match "^\[ ERROR \] \[Path\] copy failed for \[$(literal "$(windows_path "$configs")")\\\\held\.xml\]: .+"
has "[WARNING] [Path] The copy is not complete; the next start copies again."
lacks "CScriptSettings::Load Failed"
lacks "failed to save"
has "[WARNING] [Config] $local_data_windows\\Configs\\${names[1]} Missing node [ModelHash]"
applied car 3
cmp -s "$data/settings_general.ini" "$local_data/settings_general.ini" || fail "$name: the settings were not copied"
for long in "${names[@]}"; do [ -f "$local_data/Configs/$long" ] || fail "$name: ${#long}-byte name not copied: $(ls "$local_data/Configs")"; done
grep -qF "<ModelHash>$(model_hash sentinel)</ModelHash>" "$local_data/Configs/${names[1]}" || fail "$name: the 252-byte name was not repaired"
[ ! -e "$local_data/Configs/back" ] || fail "$name: the link back was followed"
[ ! -e "$local_data/Configs/held.xml" ] || fail "$name: the held file was copied"
grep -qFx '1 Configs/held.xml' "$local_data/copy-incomplete" || fail "$name: the mark holds: $(cat "$local_data/copy-incomplete")"
[ "$(find "$local_data" -name '*.part' -o -name '*.tmp' -o -name '*~*')" = "" ] || fail "$name: temporary files left: $(find "$local_data")"

# The player deletes a configuration; the next start copies the held file, and only that.
name=fallback-again
rm "$local_data/Configs/deleted.xml"
play "$local_data" $'vehicle car adder\nenter car\nframes 2\n'
has "[WARNING] [Path] Copied to [$local_data_windows] from [$(windows_path "$data")] again: the last copy was not complete."
lacks "copy failed"
applied car 4
[ -f "$local_data/Configs/held.xml" ] || fail "$name: the held file did not come over"
[ ! -e "$local_data/Configs/deleted.xml" ] || fail "$name: the deleted file came back"
[ ! -e "$local_data/copy-incomplete" ] || fail "$name: the mark stayed: $(cat "$local_data/copy-incomplete")"

rm -rf "$work"/player-files-* "$local_appdata/Orvessa"
echo "ok: player-files"

#!/usr/bin/env bash
# The real Kestrova.asi under Wine with names beyond ASCII everywhere: a prefix whose Local AppData
# lies under the user name "José Ёж", game folders named with "€" and Cyrillic letters, and
# configuration files named in Latin-1, Cyrillic, CJK and emoji. Wine's active code page is 1252
# here, so a path handed to the system as narrow text would name another folder.
#   local     the local data folder exists and is the data folder: the log, the settings, the
#             base file of the module data folder and the Configs files (hand-placed "café.xml",
#             "日本.xml", repaired in place) are all found; a folder named "x.xml" fails as a file
#             that cannot be opened; nothing is made under another name.
#   fallback  the module data folder's log is read-only: the data moves into the local data folder,
#             its linked Configs folder copied as a real one, every path in the log as written.
#   saves     a configuration saved through the menu with the description "café Жигули" gets a
#             file of that name and is applied at the next start; "CAFÉ ЖИГУЛИ" then gets a second
#             file ("_00"), as the names differ only in letter case; a description of 127 emoji is
#             cut in the file name, by whole characters, and kept whole inside the file.
#   busy      settings_general.ini held open by another program while the menu closes: the save is
#             given up after a few tries and reported with the system's reason; the file is kept.
#   long      127 Cyrillic letters saved twice: two names within 255 bytes, both load.
#   device    a car labelled "NUL.X": its file name is made safe from the NUL device.
#   held-start settings_general.ini held by another program at start, let go before the menu
#             closes: the player's values are written back, never the defaults.
#   full-disk a model-hash repair on a full disk (a small tmpfs, as root): the file is kept.
#   no-folder a file named Kestrova where the module data folder would be: the local data folder.
#   module    the plug-in's file named "Kestrova é.asi".
#   in-place  a Configs folder that refuses new files, with a writable file to repair: the file is
#             written in place. A link to a file elsewhere is written through and stays a link.
#
# usage: wine-names-test.sh WORK GAME_EXE SCRIPTHOOKV_DLL PLUGIN_ASI HOLD_FILE_LOCK_EXE JQ
# WORK is the folder whose prefix/ the wine_prefix test made (wine-test.sh prefix WORK).
set -euo pipefail

work=$1 exe=$2 scripthookv=$3 plugin=$4 holder=$5 jq=$6
source "$(dirname "$0")/wine-env.sh"
require_prefix
# File names are UTF-8 for this script and for Wine's Unix side.
export LC_ALL=C.UTF-8

# A prefix of its own, made from the test prefix with hard links (its registry files copied, as
# Wine rewrites them): Local AppData under "José Ёж", as Windows keeps it in User Shell Folders.
user_name='José Ёж'
names_prefix=$work/prefix-names
rm -rf "$names_prefix"
cp -al "$prefix" "$names_prefix"
for reg in user.reg system.reg userdef.reg; do
  rm "$names_prefix/$reg"
  cp -p "$prefix/$reg" "$names_prefix/$reg"
done
reg_path='C:\\\\users\\\\Jos\\xe9 \\x401\\x436\\\\AppData\\\\Local'
sed -i -e "s|^\"Local AppData\"=\"C:\\\\\\\\users\\\\\\\\$wine_user\\\\\\\\AppData\\\\\\\\Local\"\$|\"Local AppData\"=\"$reg_path\"|" \
  -e "s|^\"Local AppData\"=str(2):\"%USERPROFILE%\\\\\\\\AppData\\\\\\\\Local\"\$|\"Local AppData\"=str(2):\"$reg_path\"|" \
  "$names_prefix/user.reg"
[ "$(grep -c '^"Local AppData".*Jos\\xe9 \\x401\\x436' "$names_prefix/user.reg")" -eq 2 ] ||
  fail "the Local AppData values were not set: $(grep -n 'Local AppData' "$names_prefix/user.reg")"
prefix=$names_prefix
users=$prefix/drive_c/users
local_appdata=$users/$user_name/AppData/Local
local_data=$local_appdata/Orvessa/Kestrova
local_data_windows="C:\\users\\$user_name\\AppData\\Local\\Orvessa\\Kestrova"
give_to_wine_user "$prefix"


# config MODEL DESCRIPTION TOPGEAR [HASH]: a configuration file's text for every car of MODEL; the
# ratios are 3.5 down by 0.5 a gear. Without HASH it has no ModelHash and is repaired at load.
config() {
  local model=$1 description=$2 top=$3 hash=${4:-} gear
  printf '<?xml version="1.0"?>\n<Vehicle>\n\t<Description>%s</Description>\n\t<ModelName>%s</ModelName>\n' "$description" "$model"
  [ -z "$hash" ] || printf '\t<ModelHash>%s</ModelHash>\n' "$hash"
  printf '\t<PlateText>autoload_model</PlateText>\n\t<TopGear>%s</TopGear>\n\t<DriveMaxVel>40</DriveMaxVel>\n\t<Gear0>-3.5</Gear0>\n' "$top"
  for ((gear = 1; gear <= top; gear++)); do printf '\t<Gear%d>%s</Gear%d>\n' "$gear" "$(awk "BEGIN { print 4 - 0.5 * $gear }")" "$gear"; done
  printf '</Vehicle>\n'
}
base_file() {
  printf '<KestrovaBase>\n'
  config sentinel 'base sentinel' 3 | sed 1d
  printf '</KestrovaBase>\n'
}

# new_root NAME FOLDER: a fresh root $root named FOLDER with the game folder and the module data
# folder ($module_data) holding the base file; no local data folder.
new_root() {
  name=$1 root=$work/names/$2
  rm -rf "$work/names" "$local_appdata/Orvessa"
  mkdir -p "$root/game/Kestrova" "$local_appdata"
  cp "$exe" "$scripthookv" "$plugin" "$holder" "$root/game/"
  module_data=$root/game/Kestrova
  base_file >"$module_data/KestrovaBase.xml"
}

# play SCENARIO: runs the stand-in game in $root on SCENARIO; status 0 required. The
# state is dumped to $root/state.json; $messages holds the local data folder's log messages.
play() {
  printf '%s' "$1" >"$root/scenario.txt"
  give_to_wine_user "$root" "$local_appdata"
  local status=0
  wine_env wine "$root/game/$(basename "$exe")" --root "$(windows_path "$root")" \
    --dump "$(windows_path "$root/state.json")" "$(windows_path "$root/scenario.txt")" \
    >"$root/stdout.txt" 2>"$root/stderr.txt" || status=$?
  [ "$status" -eq 0 ] || { cat "$root/stdout.txt" "$root/stderr.txt" >&2; fail "$name: exit status $status"; }
  [ -f "$local_data/Kestrova.log" ] || fail "$name: no log in the local data folder; the root holds: $(find "$root" -newer "$root/scenario.txt")"
  messages=$(sed -E 's/\r$//; s/^\[[^]]*\] //' "$local_data/Kestrova.log")
}
state() {
  "$jq" -e "$1" "$root/state.json" >/dev/null ||
    fail "$name: the state does not satisfy '$1':"$'\n'"$("$jq" -c '.vehicles' "$root/state.json")"
}
# The configuration of top gear N (see config) is in car $1's memory.
applied() { state ".vehicles.$1 | .topGear == $2 and .ratios[0] == -3.5 and .ratios[$2] == (4 - 0.5 * $2) and .driveMaxVel == 40"; }
has() { grep -qFx -- "$1" <<<"$messages" || fail "$name: no log line '$1':"$'\n'"$messages"; }
lacks() { ! grep -qF -- "$1" <<<"$messages" || fail "$name: unexpected '$1':"$'\n'"$messages"; }
# Nothing was made under a misread name: the prefix's users are as they were, and the game folder
# holds what the test put there.
nothing_misnamed() {
  local listed
  listed=$(ls -A "$users" | sort | tr '\n' '|')
  [ "$listed" = "$user_name|Public|$wine_user|" ] || fail "$name: the users folder holds: $listed"
  listed=$(ls -A "$module_data" | sort | tr '\n' '|')
  [ "$listed" = "$1" ] || fail "$name: the module data folder holds: $listed"
}

# The menu is driven with controller controls under Wine (down 187, select 201, back 202, right
# 175) and opened and closed with the combination of settings_menu.ini; its repeat delays read
# Windows' real clock, so every input is followed by real time.
menu_settings() { printf '[MENU]\r\nControllerButton1 = 21\r\nControllerButton2 = 22\r\n' >"$1/settings_menu.ini"; }
tap() { local key; for key in "$@"; do printf 'control tap %s\nwait 300ms\npause 300ms\n' "$key"; done; }
combination() { printf 'pause 300ms\ncontrol down 21\nframes 2\ncontrol tap 22\nwait 300ms\ncontrol up 21\nwait 1200ms\npause 1100ms\n'; }
in_adder() { printf 'vehicle car adder\nenter car\nframes 2\nwait 500ms\n'; }

# --- local: the local data folder exists -------------------------------------------------------
new_root local '€ Кострова'
mkdir -p "$local_data/Configs/x.xml"
printf '[OPTIONS]\r\nUnit = 1\r\n' >"$local_data/settings_general.ini"
config adder 'café' 4 "$(model_hash adder)" >"$local_data/Configs/café.xml"
config blista '日本' 5 >"$local_data/Configs/日本.xml"
play $'vehicle a adder\nvehicle b blista\nvehicle c sentinel\nenter a\nframes 2\nenter b\nframes 2\nenter c\nframes 2\n'
has "[ INFO  ] [Script] Data path: $local_data_windows"
has "[ INFO  ] [Settings] Loaded"
has "[WARNING] [Config] $local_data_windows\\Configs\\日本.xml Missing node [ModelHash]"
has "[ ERROR ] [Config] $local_data_windows\\Configs\\x.xml parsed with errors"
has "[ ERROR ]     Error: File was not found"
lacks "Failed to load"
lacks "not found!"
lacks "failed to save"
applied a 4
applied b 5
applied c 3
grep -qF "<ModelHash>$(model_hash blista)</ModelHash>" "$local_data/Configs/日本.xml" || fail "$name: 日本.xml was not repaired"
[ "$(ls -A "$local_data/Configs" | sort | tr '\n' '|')" = 'café.xml|x.xml|日本.xml|' ] ||
  fail "$name: the Configs folder holds: $(ls -A "$local_data/Configs")"
nothing_misnamed "KestrovaBase.xml|"

# --- fallback: the module data folder cannot take the log ---------------------------------------
new_root fallback 'Игра €'
mkdir -p "$root/shared Конфиги"
config sentinel 'ёж' 4 "$(model_hash sentinel)" >"$root/shared Конфиги/ёж.xml"
ln -s "../../shared Конфиги" "$module_data/Configs"
printf 'older log\n' >"$module_data/Kestrova.log"
printf '[OPTIONS]\r\nUnit = 1\r\n' >"$module_data/settings_general.ini"
give_to_wine_user "$root"
chmod a-w "$module_data/Kestrova.log"
play $'vehicle c sentinel\nenter c\nframes 2\n'
[ "$(head -n 1 <<<"$messages")" = "[WARNING] [Path] Copied to [$local_data_windows] from [$(windows_path "$module_data")] due to read/write issues." ] ||
  fail "$name: the log does not start with the copy warning:"$'\n'"$messages"
has "[ INFO  ] [Script] Data path: $local_data_windows"
lacks "copy failed"
lacks "Failed to load"
lacks "not found!"
[ -d "$local_data/Configs" ] && [ ! -L "$local_data/Configs" ] || fail "$name: Configs was not copied as a folder"
cmp -s "$root/shared Конфиги/ёж.xml" "$local_data/Configs/ёж.xml" || fail "$name: the linked folder's file was not copied"
cmp -s "$module_data/settings_general.ini" "$local_data/settings_general.ini" || fail "$name: the settings were not copied"
applied c 4
[ "$(cat "$module_data/Kestrova.log")" = "older log" ] || fail "$name: the read-only log was changed"
nothing_misnamed "Configs|Kestrova.log|KestrovaBase.xml|settings_general.ini|"

# --- saves: names from the on-screen keyboard ----------------------------------------------------
new_root saves '€ Кострова'
mkdir -p "$local_data/Configs"
menu_settings "$local_data"
configs=$local_data/Configs
first=ADDER_7_222kph_café-Жигули.xml
# Top gear raised in the gearbox menu, then "Save as generic vehicle" (second of the save rows).
play "$(in_adder; combination; tap 187 201 175 202 187 187 201 187; printf 'keyboard "café Жигули"\n'; tap 201; combination)"
[ "$(ls -A "$configs")" = "$first" ] || fail "$name: the Configs folder holds: $(ls -A "$configs")"
grep -qF '<Description>café Жигули</Description>' "$configs/$first" || fail "$name: the description is not in the file"
has "[ INFO  ] [Config] Saved new configuration: $local_data_windows\\Configs\\$first"
# The next start applies it; the same name in capitals is another file. The save rows now start
# with the (greyed) in-place save.
play "$(in_adder; printf 'dump "%s"\n' "$(windows_path "$root/start.json")"; combination; tap 187 187 187 201 187 187; printf 'keyboard "CAFÉ ЖИГУЛИ"\n'; tap 201; combination)"
"$jq" -e '.vehicles.car.topGear == 7' "$root/start.json" >/dev/null || fail "$name: the saved configuration was not applied at start"
lacks "parsed with errors"
second=ADDER_7_222kph_CAFÉ-ЖИГУЛИ_00.xml
[ "$(ls -A "$configs" | sort | tr '\n' '|')" = "$second|$first|" ] || fail "$name: the Configs folder holds: $(ls -A "$configs")"
grep -qF '<Description>café Жигули</Description>' "$configs/$first" || fail "$name: the first file was overwritten"
grep -qF '<Description>CAFÉ ЖИГУЛИ</Description>' "$configs/$second" || fail "$name: the second file lacks its description"
# 127 emoji (254 UTF-16 units) do not fit in a name: Wine keeps a Windows name as a Linux name of
# at most 255 bytes, so the name takes as many whole ones as fit in 255 bytes with a counter and
# ".xml.tmp" (57); the file on disk has exactly the name the log line gives.
emoji=$(printf '😀%.0s' {1..127})
play "$(in_adder; combination; tap 187 187 187 201 187 187; printf 'keyboard "%s"\n' "$emoji"; tap 201; combination)"
saved_line=$(grep -F "[ INFO  ] [Config] Saved new configuration: $local_data_windows\\Configs\\ADDER_7_222kph_😀" <<<"$messages" || true)
saved_name=${saved_line##*\\}
[[ $saved_name =~ ^ADDER_7_222kph_(😀)+\.xml$ ]] || fail "$name: no save of a shortened name:"$'\n'"$messages"
kept=$((($(printf '%s' "$saved_name" | wc -c) - 19) / 4))
[ "$kept" -eq 57 ] || fail "$name: the name keeps $kept emoji, not 57: $saved_name"
[ -f "$configs/$saved_name" ] || fail "$name: the file on disk is not the one saved: $(ls -A "$configs")"
grep -qF "<Description>$emoji</Description>" "$configs/$saved_name" || fail "$name: the description in the file was cut"
nothing_misnamed "KestrovaBase.xml|"

# --- long: 127 Cyrillic letters (254 UTF-16 units, 254 bytes) saved twice -------------------------
# Each name keeps 114 letters (228 bytes) so that it ends in ".xml" on disk; the second save gets
# "_00". Both files load at the next start; no save loops.
new_root long '€ Кострова'
mkdir -p "$local_data/Configs"
menu_settings "$local_data"
configs=$local_data/Configs
cyrillic=$(printf 'Ж%.0s' {1..127})
stem="ADDER_7_222kph_$(printf 'Ж%.0s' {1..114})"
play "$(in_adder; combination; tap 187 201 175 202 187 187 201 187; printf 'keyboard "%s"\n' "$cyrillic"; tap 201; combination)"
has "[ INFO  ] [Config] Saved new configuration: $local_data_windows\\Configs\\$stem.xml"
# The second start applies the first file; its save rows start with the (greyed) in-place save.
play "$(in_adder; printf 'dump "%s"\n' "$(windows_path "$root/start.json")"; combination; tap 187 187 187 201 187 187; printf 'keyboard "%s"\n' "$cyrillic"; tap 201; combination)"
"$jq" -e '.vehicles.car.topGear == 7' "$root/start.json" >/dev/null || fail "$name: the first file was not applied at start"
has "[ INFO  ] [Config] Saved new configuration: $local_data_windows\\Configs\\${stem}_00.xml"
[ "$(ls -A "$configs" | sort | tr '\n' '|')" = "$stem.xml|${stem}_00.xml|" ] ||
  fail "$name: the Configs folder holds: $(ls -A "$configs")"
play $'vehicle a adder\nenter a\nframes 2\n'
lacks "parsed with errors"
state '.vehicles.a.topGear == 7'

# --- device: an add-on car labelled "NUL.X" ----------------------------------------------------
# Windows opens the NUL device for a name whose part before the first dot is "NUL": the name gets
# "_" after that part, and the file is there.
new_root device '€ Кострова'
mkdir -p "$local_data/Configs"
menu_settings "$local_data"
configs=$local_data/Configs
play "$(printf 'model adder label=NUL.X\n'; in_adder; combination; tap 187 201 175 202 187 187 201 187; printf 'keyboard "d"\n'; tap 201; combination)"
[ "$(ls -A "$configs")" = "NUL_.X_7_222kph_d.xml" ] || fail "$name: the Configs folder holds: $(ls -A "$configs")"
has "[ INFO  ] [Config] Saved new configuration: $local_data_windows\\Configs\\NUL_.X_7_222kph_d.xml"

# --- busy: the settings held open by another program --------------------------------------------
new_root busy '€ Кострова'
mkdir -p "$local_data/Configs"
menu_settings "$local_data"
settings=$local_data/settings_general.ini
printf 'held\r\n' >"$settings"
give_to_wine_user "$root" "$local_appdata"
hold_file "$root/game/$(basename "$holder")" "$local_data_windows\\settings_general.ini"
play "$(in_adder; combination; combination)"
touch "$root/release"
wait "$holder_pid" || fail "$name: the lock holder failed: $(cat "$root/holder.txt")"
# The file cannot even be read again before the save: it is left alone, with the system's reason.
has "[ ERROR ] [Settings] CScriptSettings::Save Failed to load, SI_Error [-3]"
grep -qE "^\[ ERROR \] \[Settings\] $(sed 's/[][\\.^$*+?(){}|]/\\&/g' <<<"$local_data_windows")\\\\settings_general\.ini: .+; not saved, the file is kept as it is$" <<<"$messages" ||
  fail "$name: the failed save gives no reason:"$'\n'"$messages"
[ "$(cat "$settings")" = $'held\r' ] || fail "$name: the held file was changed: $(cat -A "$settings")"
[ ! -e "$settings.tmp" ] || fail "$name: a temporary file was left"

# --- held-start: the settings held by another program while the game starts, then let go ---------
# Both loads at start fail with a reason; the menu closed after the file was let go writes the
# player's EnableNPC and Unit back, never the defaults.
new_root held-start '€ Кострова'
mkdir -p "$local_data/Configs"
menu_settings "$local_data"
settings=$local_data/settings_general.ini
printf '[OPTIONS]\r\nEnableNPC = true\r\nUnit = 1\r\n' >"$settings"
give_to_wine_user "$root" "$local_appdata"
hold_file "$root/game/$(basename "$holder")" "$local_data_windows\\settings_general.ini"
play "$(printf 'frames 2\nfile folder release\npause 1000ms\n'; in_adder; combination; combination)"
wait "$holder_pid" || fail "$name: the lock holder failed: $(cat "$root/holder.txt")"
has "[ ERROR ] [Settings] CScriptSettings::Load Failed to load, SI_Error [-3]"
grep -qE "^\[ ERROR \] \[Settings\] .*\\\\settings_general\.ini: .+" <<<"$messages" ||
  fail "$name: the failed load gives no reason:"$'\n'"$messages"
grep -q 'EnableNPC = true' "$settings" && grep -q 'Unit = 1' "$settings" ||
  fail "$name: the player's settings were written over: $(cat -A "$settings")"

# --- full-disk: a repair on a disk with no room left (a small tmpfs; root only) -------------------
if [ "$(id -u)" -eq 0 ]; then
  new_root full-disk '€ Кострова'
  mkdir -p "$local_data/Configs"
  # One inode for the folder, one for the file, one for the filler: no room for a new file.
  mount -t tmpfs -o "size=64k,nr_inodes=3,uid=$(id -u "$wine_user"),gid=$(id -g "$wine_user"),mode=0755" tmpfs "$local_data/Configs"
  trap 'umount "$local_data/Configs" 2>/dev/null || true' EXIT
  config sentinel 'kept' 4 >"$local_data/Configs/sentinel.xml"
  cp "$local_data/Configs/sentinel.xml" "$work/names/sentinel.xml"
  dd if=/dev/zero of="$local_data/Configs/filler" bs=1k 2>/dev/null || true
  chown "$wine_user:$(id -g "$wine_user")" "$local_data/Configs/sentinel.xml" "$local_data/Configs/filler"
  play $'vehicle c sentinel\nenter c\nframes 2\n'
  has "[WARNING] [Config] $local_data_windows\\Configs\\sentinel.xml Missing node [ModelHash]"
  grep -qE "^\[ ERROR \] \[Config\] .*sentinel\.xml failed to save: .+" <<<"$messages" ||
    fail "$name: the failed repair gives no reason:"$'\n'"$messages"
  applied c 4
  cmp -s "$work/names/sentinel.xml" "$local_data/Configs/sentinel.xml" || fail "$name: the file was changed on a full disk"
  umount "$local_data/Configs"
  trap - EXIT
else
  echo "full-disk: skipped (a tmpfs needs root)"
fi

# --- no-folder: a file named Kestrova where the module data folder would be ----------------------
# The folder cannot be made: the data goes to the local data folder, whose log says why.
new_root no-folder '€ Кострова'
rm -rf "$module_data"
printf 'not a folder\n' >"$module_data"
play $'vehicle c sentinel\nenter c\nframes 2\n'
grep -qE "^\[ ERROR \] \[Path\] create_directories failed for \[.*\\\\game\\\\Kestrova\]: .+" <<<"$messages" ||
  fail "$name: the failed create is not in the log:"$'\n'"$messages"
has "[ INFO  ] [Script] Data path: $local_data_windows"
[ "$(cat "$module_data")" = "not a folder" ] || fail "$name: the file named Kestrova was changed"

# --- module: the plug-in's file named beyond ASCII ------------------------------------------------
new_root module '€ Кострова'
mkdir -p "$local_data"
cp "$plugin" "$root/game/Kestrova é.asi"
printf 'frames 2\n' >"$root/scenario.txt"
give_to_wine_user "$root" "$local_appdata"
wine_env wine "$root/game/$(basename "$exe")" --root "$(windows_path "$root")" --module 'Kestrova é.asi' \
  "$(windows_path "$root/scenario.txt")" >"$root/stdout.txt" 2>"$root/stderr.txt" ||
  { cat "$root/stdout.txt" "$root/stderr.txt" >&2; fail "$name: the module named 'Kestrova é.asi' did not run"; }
grep -qF "[Script] Data path: $local_data_windows" "$local_data/Kestrova é.log" ||
  fail "$name: no log named after the module: $(ls -A "$local_data")"

# --- in-place: a folder that refuses new files; a link written through ---------------------------
new_root in-place '€ Кострова'
mkdir -p "$local_data/Configs"
config sentinel 'kept' 4 >"$local_data/Configs/sentinel.xml"
give_to_wine_user "$root" "$local_appdata"
chmod a-w "$local_data/Configs"
play $'vehicle c sentinel\nenter c\nframes 2\n'
chmod u+w "$local_data/Configs"
has "[WARNING] [Config] $local_data_windows\\Configs\\sentinel.xml Missing node [ModelHash]"
lacks "failed to save"
applied c 4
grep -qF "<ModelHash>$(model_hash sentinel)</ModelHash>" "$local_data/Configs/sentinel.xml" || fail "$name: the file was not written in place"
[ "$(ls -A "$local_data/Configs")" = sentinel.xml ] || fail "$name: the Configs folder holds: $(ls -A "$local_data/Configs")"

name=link
rm "$local_data/Configs/sentinel.xml"
mkdir -p "$root/elsewhere"
config sentinel 'linked' 4 >"$root/elsewhere/linked.xml"
ln -s "$root/elsewhere/linked.xml" "$local_data/Configs/link.xml"
play $'vehicle c sentinel\nenter c\nframes 2\n'
lacks "failed to save"
applied c 4
[ -L "$local_data/Configs/link.xml" ] || fail "$name: the link was replaced by a file"
grep -qF "<ModelHash>$(model_hash sentinel)</ModelHash>" "$root/elsewhere/linked.xml" || fail "$name: the linked file was not written"
[ "$(ls -A "$local_data/Configs")" = link.xml ] && [ "$(ls -A "$root/elsewhere")" = linked.xml ] ||
  fail "$name: left behind: $(ls -A "$local_data/Configs" "$root/elsewhere")"

rm -rf "$work/names" "$prefix"
echo "ok: names"

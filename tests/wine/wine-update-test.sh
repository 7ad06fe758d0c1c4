#!/usr/bin/env bash
# An update as a player makes it, under Wine: the release zip (scripts/package on the built module)
# unpacked into a game folder; a first start writes the commented settings_menu.ini; the player
# rebinds the menu key, sets a controller combination, changes the general settings and saves a
# configuration; a newer zip (a changed base file and readme) is unpacked over the install,
# replacing whatever it carries. Every file of the player is the same byte for byte afterwards,
# the newer base file is in place, and a second start uses the player's controller combination
# and configuration and writes no settings file of its own.
#
# usage: wine-update-test.sh SOURCE_DIR WORK GAME_EXE SCRIPTHOOKV_DLL PLUGIN_ASI
# WORK is the folder whose prefix/ the wine_prefix test made (wine-test.sh prefix WORK).
set -euo pipefail

source_dir=$1 work=$2 exe=$3 scripthookv=$4 plugin=$5
source "$(dirname "$0")/wine-env.sh"
require_prefix

root=$work/update
rm -rf "$root"
mkdir -p "$root/game" "$root/dist" "$root/newer"
data=$root/game/Kestrova

zip_file="$("$source_dir/scripts/package" --asi "$plugin" --dist "$root/dist")" || fail "scripts/package failed"
cp "$exe" "$scripthookv" "$root/game/"
(cd "$root/game" && unzip -q "$zip_file")
[ ! -e "$data/settings_menu.ini" ] || fail "the zip carries settings_menu.ini"

# play SCENARIO_TEXT: runs the stand-in game in $root; $messages holds the log's messages without
# time stamps and line ends.
play() {
  printf '%b' "$1" >"$root/scenario.txt"
  rm -f "$data/Kestrova.log"
  give_to_wine_user "$root"
  local status=0
  wine_env wine "$root/game/$(basename "$exe")" --root "$(windows_path "$root")" \
    --dump "$(windows_path "$root/state.json")" "$(windows_path "$root/scenario.txt")" \
    >"$root/stdout.txt" 2>"$root/stderr.txt" || status=$?
  [ "$status" -eq 0 ] || { cat "$root/stdout.txt" "$root/stderr.txt" >&2; fail "exit status $status"; }
  messages=$(sed -E 's/\r$//; s/^\[[^]]*\] //' "$data/Kestrova.log")
}
has() { grep -qF -- "$1" <<<"$messages" || fail "no log line '$1':"$'\n'"$messages"; }

# The first start writes the commented defaults, with Windows line ends.
play 'vehicle car adder\nenter car\nframes 3\n'
has "[ INFO  ] [Menu] Wrote the default menu settings: $(windows_path "$data/settings_menu.ini")"
sed -e 's/$/\r/' "$source_dir/packaging/settings_menu.ini" | cmp -s - "$data/settings_menu.ini" ||
  fail "the written settings_menu.ini is not the commented defaults with CR LF"

# The player's own settings: the menu key rebound, a controller combination, the general options,
# a saved configuration of every sentinel.
sed -i -e 's/^MenuKey = VK_OEM_4\r$/MenuKey = F5\r/' -e 's/^ControllerButton1 = -1\r$/ControllerButton1 = 21\r/' \
  -e 's/^ControllerButton2 = -1\r$/ControllerButton2 = 22\r/' "$data/settings_menu.ini"
grep -q '^MenuKey = F5' "$data/settings_menu.ini" || fail "the player's edit did not take"
printf '\xef\xbb\xbf[Options]\r\nEnableNPC = true\r\nUnit = 1\r\n' >"$data/settings_general.ini"
printf '<?xml version="1.0"?>\n<Vehicle>\n\t<Description>mine</Description>\n\t<ModelName>sentinel</ModelName>\n\t<ModelHash>%s</ModelHash>\n\t<PlateText>autoload_model</PlateText>\n\t<TopGear>4</TopGear>\n\t<DriveMaxVel>44.5</DriveMaxVel>\n\t<Gear0>-3.5</Gear0>\n\t<Gear1>3.25</Gear1>\n\t<Gear2>2.25</Gear2>\n\t<Gear3>1.5</Gear3>\n\t<Gear4>1.125</Gear4>\n</Vehicle>\n' \
  "$(model_hash sentinel)" >"$data/Configs/mine.xml"
players="settings_menu.ini settings_general.ini Configs/mine.xml"
mkdir "$root/kept"
for f in $players; do cp "$data/$f" "$root/kept/$(basename "$f")"; done

# A newer release: the same layout with another base file and readme, unpacked over the install
# replacing every file it carries.
(cd "$root/newer" && unzip -q "$zip_file")
printf '<!-- newer -->\r\n' >>"$root/newer/Kestrova/KestrovaBase.xml"
printf 'newer\r\n' >>"$root/newer/Kestrova-README.txt"
(cd "$root/newer" && zip -q -r -X ../newer.zip Kestrova-README.txt Kestrova.asi Kestrova)
(cd "$root/game" && unzip -q -o "$root/newer.zip")
cmp -s "$root/newer/Kestrova/KestrovaBase.xml" "$data/KestrovaBase.xml" || fail "the newer base file is not in place"
for f in $players; do
  cmp -s "$root/kept/$(basename "$f")" "$data/$f" || fail "the update changed the player's $f"
done

# The second start: the controller combination of the player's file opens the menu (the selector
# global is 1 while it is open), the player's configuration goes to the sentinel, and no settings
# file is written. The menu's repeat delays run on the real clock under Wine.
play 'vehicle car sentinel\nenter car\nframes 2\nwait 500ms\npause 300ms\ncontrol down 21\nframes 2\ncontrol tap 22\nwait 300ms\ncontrol up 21\nwait 1200ms\npause 1100ms\n'
grep -Eq '"selector": *1[,}]?$' "$root/state.json" || fail "the player's controller combination did not open the menu"
has "[ INFO  ] [Gearbox] Applied to the player's sentinel: $(windows_path "$data/Configs/mine.xml") (matched the model)"
! grep -qF '[Menu] Wrote' <<<"$messages" || fail "settings_menu.ini written again:"$'\n'"$messages"
for f in $players; do
  cmp -s "$root/kept/$(basename "$f")" "$data/$f" || fail "the second start changed the player's $f"
done
echo "ok: an update unpacked over a used install keeps every player setting"

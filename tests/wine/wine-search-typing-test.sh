#!/usr/bin/env bash
# The real Kestrova.asi under Wine with the configuration search highlighted while the player
# drives: every frame of it reads typed keys, and only in a frame in which a key it types is held
# (W, S, A, D and F are also the game's keys for accelerate, brake, steer and get out) does it
# disable the player's controls. With nothing typed the car is the player's: the driving controls,
# held on the controller (the keys are the real keyboard's under Wine, and none is held), steer and
# brake the car before the menu opens and while the search is highlighted alike.
#
# usage: wine-search-typing-test.sh WORK GAME_EXE SCRIPTHOOKV_DLL PLUGIN_ASI JQ
# WORK is the folder whose prefix/ the wine_prefix test made (wine-test.sh prefix WORK).
set -euo pipefail

work=$1 exe=$2 scripthookv=$3 plugin=$4 jq=$5
source "$(dirname "$0")/wine-env.sh"
require_prefix

name=search-typing
root=$work/$name
rm -rf "$root"
mkdir -p "$root/game/Kestrova/Configs"
cp "$exe" "$root/game/GameStandIn.exe"
cp "$scripthookv" "$plugin" "$root/game/"
printf '[MENU]\r\nControllerButton1 = 21\r\nControllerButton2 = 22\r\n' >"$root/game/Kestrova/settings_menu.ini"
# The menu is driven with controller controls (down 187, select 201) and opened with the
# combination; its repeat delays run on Windows' real clock here, so every input is followed by
# real time.
tap() { printf 'control tap %s\nwait 300ms\npause 300ms\n' "$@"; }
{
  printf 'vehicle car sentinel\nenter car\nframes 2\nwait 500ms\nspeed car 10\n'
  printf 'control down 63\nframes 2\ndump %s\ncontrol up 63\nframes 2\n' "$(windows_path "$root/before.json")"
  printf 'pause 300ms\ncontrol down 21\nframes 2\ncontrol tap 22\nwait 300ms\ncontrol up 21\nwait 1200ms\npause 1100ms\n'
  tap 187 187 201
  printf 'control down 63\nframes 2\ndump %s\ncontrol up 63\n' "$(windows_path "$root/steer.json")"
  printf 'control down 72\nframes 30\n'
} >"$root/scenario.txt"
give_to_wine_user "$root"
status=0
wine_env wine "$root/game/GameStandIn.exe" --root "$(windows_path "$root")" \
  --dump "$(windows_path "$root/state.json")" "$(windows_path "$root/scenario.txt")" \
  >"$root/stdout.txt" 2>"$root/stderr.txt" || status=$?
[ "$status" -eq 0 ] || { cat "$root/stdout.txt" "$root/stderr.txt" >&2; fail "$name: exit status $status"; }

check() {
  "$jq" -e "$2" "$1" >/dev/null ||
    fail "$name: $(basename "$1") does not satisfy '$2':"$'\n'"$("$jq" -c '{player, car: .vehicles.car}' "$1")"
}
check "$root/before.json" '.vehicles.car.steering == -1'
check "$root/steer.json" '[.lastFrame.texts[].text | startswith("Searching for")] | any'
check "$root/steer.json" '.vehicles.car.steering == -1'
check "$root/state.json" '[.lastFrame.texts[].text | startswith("Searching for")] | any'
check "$root/state.json" '.vehicles.car.wheelSpeeds[0] < 7'
check "$root/state.json" '.player == {"vehicle": "car", "seat": "driver"}'
check "$root/state.json" '.unknownNatives == [] and .wrongArgumentCounts == []'
echo "the driving controls steered and braked the car while the search was highlighted"

#!/usr/bin/env bash
# The real Kestrova.asi under Wine with configuration files on a Windows file system: a per-vehicle
# file applied on entering a car, a file without a model hash repaired in place (the rewrite moved
# over the file), files changed between two openings of the menu listed as they are then, the NPC
# controllers behind EnableNPC, and the entity address reached through the
# pattern found in the stand-in executable or, with that pattern absent, through the host library.
#
# usage: wine-config-test.sh WORK GAME_EXE SCRIPTHOOKV_DLL PLUGIN_ASI JQ
# WORK is the folder whose prefix/ the wine_prefix test made (wine-test.sh prefix WORK).
set -euo pipefail

work=$1 exe=$2 scripthookv=$3 plugin=$4 jq=$5
source "$(dirname "$0")/wine-env.sh"
require_prefix


# new_root NAME: a fresh root in $root with the game folder and an empty Configs folder in the
# module data folder ($data), which is the data folder while it is writable.
new_root() {
  name=$1 root=$work/config-$1
  rm -rf "$root"
  mkdir -p "$root/game/Kestrova/Configs"
  cp "$exe" "$root/game/GameStandIn.exe"
  cp "$scripthookv" "$plugin" "$root/game/"
  data=$root/game/Kestrova
}

# play VERSION SCENARIO: runs the stand-in in $root; the state is dumped to $root/state.json and
# $messages holds the log's messages without time stamps and line ends.
play() {
  local version=$1 scenario=$2
  printf '%b' "$scenario" >"$root/scenario.txt"
  rm -f "$data/Kestrova.log"
  give_to_wine_user "$root"
  local status=0
  wine_env wine "$root/game/GameStandIn.exe" --root "$(windows_path "$root")" --game-version "$version" \
    --dump "$(windows_path "$root/state.json")" "$(windows_path "$root/scenario.txt")" \
    >"$root/stdout.txt" 2>"$root/stderr.txt" || status=$?
  [ "$status" -eq 0 ] || { cat "$root/stdout.txt" "$root/stderr.txt" >&2; fail "$name: exit status $status"; }
  messages=$(sed -E 's/\r$//; s/^\[[^]]*\] //' "$data/Kestrova.log")
  state '.unknownNatives == []'
}
state() {
  "$jq" -e "$1" "$root/state.json" >/dev/null ||
    fail "$name: the state does not satisfy '$1':"$'\n'"$("$jq" -c '.vehicles' "$root/state.json")"
}
has() { grep -qFx -- "$1" <<<"$messages" || fail "$name: no log line '$1':"$'\n'"$messages"; }
lacks() { ! grep -qF -- "$1" <<<"$messages" || fail "$name: unexpected '$1':"$'\n'"$messages"; }
count() { grep -cF -- "$1" <<<"$messages" || true; }

sentinel_hash=$(model_hash sentinel)
[ "$sentinel_hash" = 1349725314 ] || fail "model_hash: $sentinel_hash"

# The record of every sentinel, in the plug-in's own file layout.
write_sentinel_config() {
  printf '<?xml version="1.0"?>\n<Vehicle>\n\t<Description>Wine tune</Description>\n\t<ModelName>sentinel</ModelName>\n\t<ModelHash>%s</ModelHash>\n\t<PlateText>autoload_model</PlateText>\n\t<TopGear>4</TopGear>\n\t<DriveMaxVel>44.5</DriveMaxVel>\n\t<Gear0>-3.5</Gear0>\n\t<Gear1>3.25</Gear1>\n\t<Gear2>2.25</Gear2>\n\t<Gear3>1.5</Gear3>\n\t<Gear4>1.125</Gear4>\n</Vehicle>\n' \
    "$sentinel_hash" >"$1"
}
# The record is in vehicle $1's memory; the initial velocity follows it.
applied() {
  state ".vehicles.$1 | .topGear == 4 and .ratios[0:5] == [-3.5, 3.25, 2.25, 1.5, 1.125] and .driveMaxVel == 44.5
         and ((.initialDriveMaxVel - 44.5 / 1.2) | fabs) < 0.0001"
}
# Vehicle $1 is as the game spawned it (its initial velocity is the drive velocity / 1.2).
untouched() { state ".vehicles.$1 | .topGear == 6 and .driveMaxVel == 50 and ((.initialDriveMaxVel - 50 / 1.2) | fabs) < 0.0001"; }

# A per-vehicle file is applied when the player takes the driver's seat, not before.
new_root apply
write_sentinel_config "$data/Configs/sentinel_4_142kph_config.xml"
play 102 'vehicle car sentinel\nvehicle other sentinel\nframes 2\nenter car\nframes 2\n'
applied car
untouched other
lacks "[Config]"

# A file without a model hash, in another layout (CR LF, spaces, a comment, no declaration, the
# name in capitals): the record loads, and the hash of the lower-cased name goes into the file's
# own text, first in the element in the file's layout; every other byte stays. The new file is
# moved over the old one with nothing left beside it.
new_root repair
file=$data/Configs/Sentinel.XML
printf '<Vehicle>\r\n  <!-- hand made -->\r\n  <Description>Wine tune</Description>\r\n  <ModelName>SENTINEL</ModelName>\r\n  <PlateText>autoload_model</PlateText>\r\n  <TopGear>4</TopGear>\r\n  <DriveMaxVel>44.5</DriveMaxVel>\r\n  <Gear0>-3.5</Gear0>\r\n  <Gear1>3.25</Gear1>\r\n  <Gear2>2.25</Gear2>\r\n  <Gear3>1.5</Gear3>\r\n  <Gear4>1.125</Gear4>\r\n</Vehicle>\r\n' >"$file"
play 102 'vehicle car sentinel\nenter car\nframes 2\n'
has "[WARNING] [Config] $(windows_path "$file") Missing node [ModelHash]"
lacks "failed to save"
applied car
expected=$(printf '<Vehicle>\r\n  <ModelHash>%s</ModelHash>\r\n  <!-- hand made -->\r\n  <Description>Wine tune</Description>\r\n  <ModelName>SENTINEL</ModelName>\r\n  <PlateText>autoload_model</PlateText>\r\n  <TopGear>4</TopGear>\r\n  <DriveMaxVel>44.5</DriveMaxVel>\r\n  <Gear0>-3.5</Gear0>\r\n  <Gear1>3.25</Gear1>\r\n  <Gear2>2.25</Gear2>\r\n  <Gear3>1.5</Gear3>\r\n  <Gear4>1.125</Gear4>\r\n</Vehicle>\r\nx' "$sentinel_hash")
[ "$(cat "$file"; printf x)" = "$expected" ] || fail "repair: the rewritten file is:"$'\n'"$(od -c "$file")"
[ "$(ls -A "$data/Configs")" = Sentinel.XML ] || fail "repair: the Configs folder holds: $(ls -A "$data/Configs")"
# Loaded again: the same record, no warning, the file as it is.
cp "$file" "$root/repaired.xml"
play 102 'vehicle car sentinel\nenter car\nframes 2\n'
lacks "Missing node"
applied car
cmp -s "$file" "$root/repaired.xml" || fail "repair: the file changed on the second load"

# A file declared in windows-1252 with a byte of it in its description, and one saved as UTF-16
# (Notepad's "Unicode"): each keeps its declaration and encoding, the hash added alone.
new_root encodings
printf '<?xml version="1.0" encoding="windows-1252"?>\r\n<Vehicle>\r\n<Description>caf\xe9</Description><ModelName>sentinel</ModelName><PlateText>autoload_model</PlateText><TopGear>4</TopGear><DriveMaxVel>44.5</DriveMaxVel><Gear0>-3.5</Gear0><Gear1>3.25</Gear1><Gear2>2.25</Gear2><Gear3>1.5</Gear3><Gear4>1.125</Gear4></Vehicle>\r\n' >"$data/Configs/cafe.xml"
{ printf '\xff\xfe'; printf '<?xml version="1.0" encoding="UTF-16"?>\r\n<Vehicle><Description>Жигули</Description><ModelName>adder</ModelName><PlateText>autoload_model</PlateText><TopGear>4</TopGear><DriveMaxVel>44.5</DriveMaxVel><Gear0>-3.5</Gear0><Gear1>3.25</Gear1><Gear2>2.25</Gear2><Gear3>1.5</Gear3><Gear4>1.125</Gear4></Vehicle>\r\n' | iconv -f UTF-8 -t UTF-16LE; } >"$data/Configs/utf16.xml"
cp "$data/Configs/cafe.xml" "$data/Configs/utf16.xml" "$root/"
play 102 'vehicle car sentinel\nvehicle other adder\nenter car\nframes 2\nenter other\nframes 2\n'
lacks "failed to save"
applied car
applied other
expected=$(LC_ALL=C sed "s|<Vehicle>|<Vehicle>\r\n<ModelHash>$sentinel_hash</ModelHash>|" "$root/cafe.xml" | od -c)
[ "$(od -c "$data/Configs/cafe.xml")" = "$expected" ] || fail "$name: cafe.xml is:"$'\n'"$(od -c "$data/Configs/cafe.xml")"
expected=$({ printf '\xff\xfe'; tail -c +3 "$root/utf16.xml" | iconv -f UTF-16LE -t UTF-8 |
  sed "s|<Vehicle>|<Vehicle><ModelHash>$(model_hash adder)</ModelHash>|" | iconv -f UTF-8 -t UTF-16LE; } | od -c)
[ "$(od -c "$data/Configs/utf16.xml")" = "$expected" ] || fail "$name: utf16.xml is:"$'\n'"$(od -c "$data/Configs/utf16.xml")"

# A read-only file without a model hash: the record still loads, the rewrite is refused and
# reported, and the file and folder stay as they were.
new_root readonly
file=$data/Configs/sentinel.xml
write_sentinel_config "$file"
sed -i '/<ModelHash>/d' "$file"
cp "$file" "$root/original.xml"
chmod a-w "$file"
play 102 'vehicle car sentinel\nenter car\nframes 2\n'
has "[WARNING] [Config] $(windows_path "$file") Missing node [ModelHash]"
has "[ ERROR ] [Config] $(windows_path "$file") failed to save: Access denied"
applied car
cmp -s "$file" "$root/original.xml" || fail "readonly: the file changed"
[ "$(ls -A "$data/Configs")" = sentinel.xml ] || fail "readonly: the Configs folder holds: $(ls -A "$data/Configs")"

# Files changed between two openings of the menu, on the Windows file system: each opening lists
# what the files hold then. The menu is driven with controller controls (down 187, select 201) and
# opened and closed with the combination; its repeat delays run on Windows' real clock, so every
# input is followed by real time.
new_root reload
printf '[MENU]\r\nControllerButton1 = 21\r\nControllerButton2 = 22\r\n' >"$data/settings_menu.ini"
record() {
  printf '<Vehicle><Description>%s</Description><ModelName>adder</ModelName><ModelHash>3078201489</ModelHash><PlateText>autoload_model</PlateText><TopGear>1</TopGear><DriveMaxVel>50</DriveMaxVel><Gear0>-3</Gear0><Gear1>3</Gear1></Vehicle>' "$1"
}
write_line() { printf 'file write game/Kestrova/Configs/%s "%s" %s\n' "$1" "$(record "$2")" "${3:-}"; }
# The player's files of an earlier session, and an older copy of b.xml of the same size.
for n in b c e; do record "tune $n" >"$data/Configs/$n.xml"; done
mkdir -p "$data/older"
record "tune B" >"$data/older/b.xml"
touch -d '1 hour ago' "$data/Configs/b.xml" "$data/Configs/c.xml" "$data/Configs/e.xml"
touch -d '2 hours ago' "$data/older/b.xml"
tap() { printf 'control tap %s\nwait 300ms\npause 300ms\n' "$@"; }
combination() { printf 'pause 300ms\ncontrol down 21\nframes 2\ncontrol tap 22\nwait 300ms\ncontrol up 21\nwait 1200ms\npause 1100ms\n'; }
scenario=$(
  printf 'vehicle car adder\nenter car\nframes 2\nwait 500ms\n'
  combination; tap 187 187
  # Saved just before the list opens: its last write is as recent as the reload that lists it.
  write_line a.xml "tune a"; tap 201; printf 'print view\n'; combination
  # Within the same tick of the file system's clock, the same size; an older file of the same size
  # moved over b.xml; c.xml deleted; d.xml added; e.xml edited.
  write_line a.xml "tune A" time=kept
  printf 'file move game/Kestrova/older/b.xml game/Kestrova/Configs/b.xml\nfile remove game/Kestrova/Configs/c.xml\n'
  write_line d.xml "tune d"; write_line e.xml "tune e, edited by hand"
  combination; tap 201; printf 'print view\n'
)
play 102 "$scenario"
lacks "[Config]"
listed() { awk -v n="$1" '{sub(/\r$/, "")} /^== /{view++} view==n && /- tune /{sub(/.*- tune /, "tune "); print}' "$root/stdout.txt" | LC_ALL=C sort | paste -sd '|'; }
[ "$(listed 1)" = "tune a|tune b|tune c|tune e" ] || fail "reload: the first opening listed $(listed 1):"$'\n'"$(cat "$root/stdout.txt")"
[ "$(listed 2)" = "tune A|tune B|tune d|tune e, edited by hand" ] ||
  fail "reload: the second opening listed $(listed 2):"$'\n'"$(cat "$root/stdout.txt")"

# NPC controllers: with EnableNPC on, every other car whose engine runs gets its automatic
# configuration (a record, or its own values with the initial velocity at velocity / 1.2); a car
# whose engine is off, and every car while the setting is off, keeps its memory.
for enabled in true false; do
  new_root "npc-$enabled"
  write_sentinel_config "$data/Configs/sentinel.xml"
  printf '[OPTIONS]\r\nEnableNPC = %s\r\n' "$enabled" >"$data/settings_general.ini"
  # The game changed the other car's initial velocity: with NPC support on it is written back.
  play 102 'vehicle npc sentinel\nvehicle parked sentinel engine=off\nvehicle other adder\npoke other initmaxvel 40\nframes 3\n'
  lacks "SI_Error"
  untouched parked
  if [ "$enabled" = true ]; then
    applied npc
    state '.vehicles.other | .topGear == 6 and .driveMaxVel == 50 and ((.initialDriveMaxVel - 50 / 1.2) | fabs) < 0.0001'
  else
    untouched npc
    state '.vehicles.other | .topGear == 6 and .driveMaxVel == 50 and .initialDriveMaxVel == 40'
  fi
done

# The entity-address function found by pattern is what the controller reaches (for each of the
# pattern's forms): entering changes the car's memory with no fallback line. (The plug-in's clock is
# Windows' own here, so the periodic re-application is left to the Linux tests.)
scenario='vehicle car sentinel\nenter car\nframes 5\n'
for version in 85 102 1005 1012; do
  new_root "entity-$version"
  write_sentinel_config "$data/Configs/sentinel.xml"
  play "$version" "$scenario"
  applied car
  lacks "GetAddressOfEntity"
done
# Without the pattern: the host library's export serves every access, announced once.
for version in 102 1012; do
  new_root "fallback-$version"
  write_sentinel_config "$data/Configs/sentinel.xml"
  play "$version" "absent entity\n$scenario"
  applied car
  has "[ ERROR ] [Memory] Couldn't find GetAddressOfEntity"
  has "[WARNING] [Memory] GetAddressOfEntity: Fallback to getScriptHandleBaseAddress"
  [ "$(count "Fallback to getScriptHandleBaseAddress")" -eq 1 ] || fail "$name: the fallback line is not written once"
done
echo "ok: config"

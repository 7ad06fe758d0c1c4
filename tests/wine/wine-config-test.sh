#!/usr/bin/env bash
# The real Kestrova.asi under Wine with configuration files on a Windows file system: a per-vehicle
# file applied on entering a car, a file without a model hash repaired in place (the rewrite moved
# over the file), the NPC controllers behind EnableNPC, and the entity address reached through the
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
untouched() { state ".vehicles.$1 | .topGear == 6 and .driveMaxVel == 50 and .initialDriveMaxVel == 50"; }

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

# NPC controllers: with EnableNPC on, every other car whose engine runs gets its automatic
# configuration (a record, or its own values with the initial velocity at velocity / 1.2); a car
# whose engine is off, and every car while the setting is off, keeps its memory.
for enabled in true false; do
  new_root "npc-$enabled"
  write_sentinel_config "$data/Configs/sentinel.xml"
  printf '[OPTIONS]\r\nEnableNPC = %s\r\n' "$enabled" >"$data/settings_general.ini"
  play 102 'vehicle npc sentinel\nvehicle parked sentinel engine=off\nvehicle other adder\nframes 3\n'
  lacks "SI_Error"
  untouched parked
  if [ "$enabled" = true ]; then
    applied npc
    state '.vehicles.other | .topGear == 6 and .driveMaxVel == 50 and ((.initialDriveMaxVel - 50 / 1.2) | fabs) < 0.0001'
  else
    untouched npc
    untouched other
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

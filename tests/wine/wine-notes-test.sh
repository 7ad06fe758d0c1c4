#!/usr/bin/env bash
# The stand-in game under Wine says which scenario commands cannot reach the real plug-in: the menu
# key taps and `key` lines (the real keyboard is read) and `absent fallback` and `absent scripthook`
# (the real ScriptHookV.dll is asked), as the Linux simulator's notes explain what a command did not do.
# A pattern left out of the stand-in executable does reach it and gets no note.
#
# usage: wine-notes-test.sh WORK GAME_EXE SCRIPTHOOKV_DLL PLUGIN_ASI
# WORK is the folder whose prefix/ the wine_prefix test made (wine-test.sh prefix WORK).
set -euo pipefail

work=$1 exe=$2 scripthookv=$3 plugin=$4
source "$(dirname "$0")/wine-env.sh"
require_prefix

root=$work/notes
rm -rf "$root"
mkdir -p "$root/game"
cp "$exe" "$scripthookv" "$plugin" "$root/game/"
printf 'frames 2\nmenu\ndown 2\nkey tap RETURN\nabsent gear\nabsent fallback\nabsent scripthook\nframes 1\n' >"$root/scenario.txt"
give_to_wine_user "$root"
status=0
wine_env wine "$root/game/$(basename "$exe")" --root "$(windows_path "$root")" "$(windows_path "$root/scenario.txt")" \
  >"$root/stdout.txt" 2>"$root/stderr.txt" || status=$?
[ "$status" -eq 0 ] || { cat "$root/stdout.txt" "$root/stderr.txt" >&2; fail "exit status $status"; }
notes=$(tr -d '\r' <"$root/stdout.txt" | grep '^note:' || true)
expected="note: under Wine the plug-in reads the real keyboard, which this tap does not reach; drive the menu with control tap ID and open it with the controller combination of settings_menu.ini
note: under Wine the plug-in reads the real keyboard, which this tap does not reach; drive the menu with control tap ID and open it with the controller combination of settings_menu.ini
note: under Wine the plug-in reads the real keyboard, which key lines do not reach; drive the menu with control tap ID and open it with the controller combination of settings_menu.ini
note: under Wine the plug-in asks the real ScriptHookV.dll, which absent fallback does not change; it has no effect here
note: under Wine the plug-in asks the real ScriptHookV.dll, which absent scripthook does not change; it has no effect here"
[ "$notes" = "$expected" ] || fail "the notes were:"$'\n'"$notes"$'\n'"expected:"$'\n'"$expected"
echo "ok: the commands that cannot reach the plug-in under Wine say so"

#!/usr/bin/env bash
# scripts/package on the built module, called from another folder with a relative --dist: the zip
# is laid out as a player unpacks it into the game folder; its Kestrova.asi has no symbols and no
# debug sections, links as the built one does, and names the symbol file kept beside the zip,
# which holds them; every text file has Windows line ends and otherwise the project's text.
# usage: check-release-zip.sh SOURCE_DIR OBJDUMP KESTROVA_ASI
set -euo pipefail
source_dir=$1 objdump=$2 asi=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
version="$(sed -nE 's/^project\(Kestrova VERSION ([0-9.]+).*/\1/p' "$source_dir/CMakeLists.txt")"
zip_file="$("$source_dir/scripts/package" --asi "$asi" --dist out)" || fail "scripts/package failed"
[ "$zip_file" = "$work/out/Kestrova-$version.zip" ] || fail "zip written to $zip_file, not to out/ of the caller"

entries="$(unzip -Z1 "$zip_file" | sort | tr '\n' ' ')"
# No settings file: an update unpacked over an install must not replace the player's.
expected="Kestrova-README.txt Kestrova.asi Kestrova/ Kestrova/Configs/ Kestrova/KestrovaBase.xml "
[ "$entries" = "$expected" ] || fail "zip entries: $entries; expected: $expected"
mkdir unpacked
(cd unpacked && unzip -q "$zip_file")

# The shipped module: no symbol table and no debug section, only a link to the symbol file.
module=unpacked/Kestrova.asi
headers="$("$objdump" -h "$module")"
if grep -q ' \.debug_' <<<"$headers"; then fail "debug sections in the zip's module: $(grep ' \.debug_' <<<"$headers")"; fi
grep -q ' \.gnu_debuglink ' <<<"$headers" || fail "no debug link in the zip's module"
symbols="$("$objdump" -t "$module" | grep -c '^\[' || true)"
[ "$symbols" -eq 0 ] || fail "the zip's module still has $symbols symbols"
[ "$(stat -c %s "$module")" -lt "$(stat -c %s "$asi")" ] || fail "the zip's module is not smaller than the built one"
imports() { "$objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '\n' ' '; }
[ "$(imports "$module")" = "$(imports "$asi")" ] ||
  fail "the zip's module imports $(imports "$module"), the built one $(imports "$asi")"

# Beside the zip, the file the module's debug link names, holding the symbols.
debug_file="out/Kestrova-$version.asi.debug"
[ -f "$debug_file" ] || fail "no $debug_file beside the zip: $(ls out)"
"$objdump" -s -j .gnu_debuglink "$module" | grep -qF "Kestrova-$version" || fail "the debug link does not name Kestrova-$version.asi.debug"
[ "$("$objdump" -t "$debug_file" | grep -c '^\[')" -gt 1000 ] || fail "the symbol file holds no symbol table"
"$objdump" -h "$debug_file" | grep -q ' \.debug_info ' || fail "the symbol file holds no debug sections"

# Text files: CR LF on every line, and the project's text once the CRs are taken out.
check_text() {
  local shipped=$1 source=$2
  [ -s "$shipped" ] || fail "$shipped is empty"
  # Each line ends in one carriage return, and holds no other.
  if grep -qv $'^[^\r]*\r$' "$shipped"; then fail "$shipped has a line that does not end in exactly one CR LF"; fi
  [ "$(tail -c 2 "$shipped" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "$shipped does not end in CR LF"
  tr -d '\r' <"$shipped" | cmp -s - "$source" || fail "$shipped is not the text of $source"
}
check_text unpacked/Kestrova-README.txt "$source_dir/packaging/README.txt"
check_text unpacked/Kestrova/KestrovaBase.xml "$source_dir/packaging/KestrovaBase.xml"
[ -z "$(ls -A unpacked/Kestrova/Configs)" ] || fail "Configs/ in the zip is not empty"
echo "ok: $zip_file with a stripped module, symbols beside it, Windows line ends"

#!/usr/bin/env bash
# scripts/package on the built module, called from another folder with a relative --dist: the zip
# is laid out as a player unpacks it into the game folder, as the readme's "Installing" lists it;
# its Kestrova.asi has no symbols and no debug sections, links as the built one does, and names the
# symbol file kept beside the zip, which holds them; every text file has Windows line ends and
# otherwise the project's text; Kestrova-THIRD-PARTY.txt holds the notice of every library whose
# code the built module holds (read from its symbols, apart from how scripts/package finds them),
# and scripts/package refuses a link that took code nobody's notice covers.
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
expected="Kestrova-LICENSE.txt Kestrova-README.txt Kestrova-THIRD-PARTY.txt Kestrova.asi Kestrova/ Kestrova/Configs/"
expected+=" Kestrova/KestrovaBase.xml "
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
check_crlf() {
  local shipped=$1
  [ -s "$shipped" ] || fail "$shipped is empty"
  # Each line ends in one carriage return, and holds no other.
  if grep -qv $'^[^\r]*\r$' "$shipped"; then fail "$shipped has a line that does not end in exactly one CR LF"; fi
  [ "$(tail -c 2 "$shipped" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "$shipped does not end in CR LF"
}
check_text() {
  local shipped=$1 source=$2
  check_crlf "$shipped"
  tr -d '\r' <"$shipped" | cmp -s - "$source" || fail "$shipped is not the text of $source"
}
check_text unpacked/Kestrova-README.txt "$source_dir/packaging/README.txt"
check_text unpacked/Kestrova-LICENSE.txt "$source_dir/LICENSE"
check_text unpacked/Kestrova/KestrovaBase.xml "$source_dir/packaging/KestrovaBase.xml"
check_crlf unpacked/Kestrova-THIRD-PARTY.txt
[ -z "$(ls -A unpacked/Kestrova/Configs)" ] || fail "Configs/ in the zip is not empty"

# The readme's "Installing" names everything the zip puts into the game folder, as Windows names
# it (Kestrova\Configs\).
installing="$(awk 'previous == "Installing" && /^-+$/ {inside = 1}
                   inside && /^-+$/ && length($0) == length(previous) && previous != "Installing" {exit}
                   inside {print previous} {previous = $0}' "$source_dir/packaging/README.txt")"
[ -n "$installing" ] || fail "the readme has no section Installing"
for entry in $entries; do
  grep -qF -- "${entry//\//\\}" <<<"$installing" || fail "the readme's Installing does not name ${entry//\//\\}"
done

# The notices, against the code the built module holds: where its symbols show a library's code,
# its copyright holders or licence must be in Kestrova-THIRD-PARTY.txt.
nm="${objdump%objdump}nm"
symbols="$("$nm" -C "$asi")"
notices="$(tr -d '\r' <unpacked/Kestrova-THIRD-PARTY.txt)"
while IFS='|' read -r pattern library mark; do
  grep -qF -- "$pattern" <<<"$symbols" || continue
  grep -qF -- "$mark" <<<"$notices" || fail "Kestrova.asi holds $library ($pattern…) but the notices lack \"$mark\""
done <<'TABLE'
pugi::|pugixml|Arseny Kapoulkine
CSimpleIniTempl|SimpleIni|Brodie Thiesfield
fmt::|{fmt}|Victor Zverovich
std::__throw_|libstdc++|GCC Runtime Library Exception
_Unwind_|libgcc|GCC Runtime Library Exception
pthread_mutex_lock|winpthreads|mingw-w64-libraries/winpthreads
__mingw_|the MinGW-w64 runtime|the mingw-w64 project
TABLE

# A link that took code of a file no package owns: no release, and the file is named. The same
# link without it makes one, so it is that file that stops it.
map="${asi%.*}.map"
mkdir -p fake/bin mystery
touch fake/CMakeCache.txt fake/build.ninja
cp "$asi" fake/bin/Kestrova.asi
printf '!<arch>\n' >mystery/libmystery.a
for with_mystery in no yes; do
  {
    echo "Archive member included to satisfy reference by file (symbol)"
    echo
    # The real link's members of archives outside the build folder, with their reference lines.
    awk '/^Archive member included/ {inside = 1; next} /^Discarded input sections/ {inside = 0}
         inside && /^\// {keep = 1; print; next} inside && /^[^ ]/ {keep = 0}
         inside && keep && /^ / {print}' "$map"
    if [ "$with_mystery" = yes ]; then
      echo "$work/mystery/libmystery.a(mystery.o)"
      echo "                              src/libkestrova_core.a(Logger.cpp.obj) (mystery_function)"
    fi
    echo
    echo "Discarded input sections"
  } >fake/bin/Kestrova.map
  if out="$("$source_dir/scripts/package" --asi fake/bin/Kestrova.asi --dist "fake-out-$with_mystery" 2>&1)"; then
    [ "$with_mystery" = no ] || fail "scripts/package made a release of a link with a file no package owns: $out"
  else
    [ "$with_mystery" = yes ] || fail "scripts/package refused a link of installed packages' archives only: $out"
    grep -qF "$work/mystery/libmystery.a" <<<"$out" || fail "scripts/package did not name the file without a notice: $out"
  fi
done
echo "ok: $zip_file with a stripped module, symbols beside it, Windows line ends, every notice"

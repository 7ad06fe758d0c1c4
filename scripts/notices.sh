# The notices of the libraries built into Kestrova.asi, for scripts/package (sourced). What went
# into the module is read from its own build, never from a list kept by hand:
#   - the link map the windows preset writes beside it (bin/Kestrova.map): every archive member and
#     object file the linker took (the GCC and MinGW-w64 runtimes, winpthreads, the import
#     libraries, the project's own archives);
#   - for the project's own objects among them, the files the compiler read to make each (ninja
#     keeps these lists): that is how header-only libraries ({fmt}, SimpleIni) and the sources of
#     libraries compiled with the project (pugixml) show up.
# Each of those files belongs to the project (its source or build folder), to an installed Debian
# package (dpkg -S), whose /usr/share/doc/PACKAGE/copyright is its notice, or to an unpacked Debian
# source package (a folder with debian/copyright above the file), whose debian/copyright is. A file
# that belongs to none of them, or a package without a copyright file, stops the release: its
# licence could not be honoured.

# Prints "KIND<TAB>PATH" for every file whose code went into the module: "linked" for an archive
# (once for each member taken) or object of the link, "compiled" for a file one of the project's
# own objects was compiled from. Paths of the link map are relative to the build folder.
linked_files() {
  local map=$1 build=$2
  local -a own_objects=() own_members=()
  local -A real=() compiled=()
  local kind path member
  while IFS=$'\t' read -r kind path member; do
    case "$path" in
      /*) ;;
      *) path="$build/$path" ;;
    esac
    [ -n "${real[$path]:-}" ] || real[$path]="$(realpath -m -- "$path")"
    path="${real[$path]}"
    if [[ "$path" != "$build"/* ]]; then
      printf 'linked\t%s\n' "$path"
    elif [ "$kind" = member ]; then
      # A member of one of the project's archives is an object of the target the archive is named
      # after: src/libkestrova_core.a(Logger.cpp.obj) is …/kestrova_core.dir/…/Logger.cpp.obj. An
      # archive no target compiles is made by a step of the build from the project's own files
      # (the ScriptHookV import library, from its .def).
      path="${path##*/}"
      path="${path#lib}"
      path="${path%.a}.dir"
      [ -n "${compiled[$path]:-}" ] ||
        compiled[$path]="$(find "$build" -type d -name "$path" -path '*/CMakeFiles/*' -print -quit | wc -l)"
      [ "${compiled[$path]}" -eq 0 ] || own_members+=("$path"$'\t'"$member")
    else
      own_objects+=("${path#"$build"/}")
    fi
  done < <(awk '
    /^Archive member included/ { members = 1; next }
    /^Discarded input sections/ { members = 0 }
    members && /^[^ \t].*\)$/ {
      open = index($0, "(")
      printf "member\t%s\t%s\n", substr($0, 1, open - 1), substr($0, open + 1, length($0) - open - 1)
    }
    /^LOAD / && $2 !~ /\.a$/ && $2 != "dll" { printf "object\t%s\t\n", $2 }
  ' "$map")

  # The files each of those objects was compiled from, as ninja keeps them. An object of the link
  # without such a list would hide what it was compiled from: that stops the release.
  local deps
  deps="$(cd "$build" && ninja -t deps)" || { echo "package: ninja -t deps failed in $build" >&2; return 1; }
  awk -v objects="$(printf '%s\n' "${own_objects[@]}")" -v members="$(printf '%s\n' "${own_members[@]}")" '
    BEGIN {
      n = split(objects, list, "\n"); for (i = 1; i <= n; i++) if (list[i] != "") exact[list[i]] = 0
      n = split(members, list, "\n")
      for (i = 1; i <= n; i++) if (list[i] != "") { split(list[i], pair, "\t"); member[pair[1] "/" pair[2]] = 0 }
    }
    /^[^ \t].*: #deps / {
      object = substr($0, 1, index($0, ": #deps") - 1)
      # "src/CMakeFiles/kestrova_core.dir/util/Logger.cpp.obj": its target folder and file name.
      key = object
      sub(/^.*\//, "", key)
      target = ""
      if (match(object, /[^\/]+\.dir\//)) target = substr(object, RSTART, RLENGTH - 1)
      taken = 0
      if (object in exact) { exact[object] = 1; taken = 1 }
      if ((target "/" key) in member) { member[target "/" key] = 1; taken = 1 }
      next
    }
    taken && /^    / { sub(/^    /, ""); print "compiled\t" $0 }
    END {
      for (o in exact) if (!exact[o]) print "unlisted\t" o
      for (m in member) if (!member[m]) print "unlisted\t" m
    }
  ' <<<"$deps"
}

# Writes the notices file: an introduction, then one section for each distinct copyright text,
# naming the packages it covers, their versions and what the module took from them.
# Fails (status 1, the reason on standard error) for a file without a notice.
write_third_party_notices() {
  local asi=$1 out=$2
  local map="${asi%.*}.map"
  [ -f "$map" ] || { echo "package: no link map beside $asi ($map; the windows preset writes it)" >&2; return 1; }
  local build="${asi%/*}"
  while [ "$build" != / ] && [ ! -f "$build/CMakeCache.txt" ]; do build="$(dirname "$build")"; done
  [ -f "$build/CMakeCache.txt" ] || { echo "package: no build folder (CMakeCache.txt) above $asi" >&2; return 1; }
  build="$(realpath -- "$build")"

  # Each file once, by its real path (the link map's "…/lib/gcc/…/../../../../…" paths and the
  # header folder's links resolved).
  local listing
  listing="$(linked_files "$map" "$build")" || return 1
  if grep -q '^unlisted' <<<"$listing"; then
    echo "package: the link of $asi took objects whose list of compiled files ninja does not have" \
      "(build the windows preset again):" >&2
    sed -n 's/^unlisted\t/  /p' <<<"$listing" >&2
    return 1
  fi
  local -a kinds=() paths=()
  local kind path
  while IFS=$'\t' read -r kind path; do
    kinds+=("$kind")
    paths+=("$path")
  done < <(sort -u <<<"$listing")
  [ "${#paths[@]}" -gt 0 ] || { echo "package: $map names nothing the module was made from" >&2; return 1; }
  mapfile -t paths < <(realpath -m -- "${paths[@]}")

  # Owner of each file: "-" for the project's own, "pkg:NAME" or "src:FOLDER" for the others.
  local -A owner_of=()
  local -a unowned=() ask=()
  for path in "${paths[@]}"; do
    [ -z "${owner_of[$path]+set}" ] || continue
    if [[ "$path" == "$root"/* || "$path" == "$build"/* ]]; then
      owner_of[$path]=-
    else
      owner_of[$path]=?
      ask+=("$path")
    fi
  done
  # dpkg -S prints "package[:arch][, package…]: path" for each path it knows.
  local line owner
  if [ "${#ask[@]}" -gt 0 ]; then
    while IFS= read -r line; do
      [[ "$line" == *": /"* ]] || continue
      owner="${line%%: /*}"
      owner="${owner%%,*}"
      path="/${line#*: /}"
      [ "${owner_of[$path]:-}" != "?" ] || owner_of[$path]="pkg:${owner%%:*}"
    done < <(dpkg -S "${ask[@]}" 2>/dev/null || true)
  fi
  local folder
  for path in "${ask[@]}"; do
    [ "${owner_of[$path]}" = "?" ] || continue
    # An unpacked Debian source package compiled with the project.
    folder="$(dirname "$path")"
    while [ "$folder" != / ] && [ ! -f "$folder/debian/copyright" ]; do folder="$(dirname "$folder")"; done
    if [ -f "$folder/debian/copyright" ]; then
      owner_of[$path]="src:$folder"
    else
      unowned+=("$path")
    fi
  done
  if [ "${#unowned[@]}" -gt 0 ]; then
    echo "package: Kestrova.asi holds code of files that no installed package and no unpacked" \
      "source package owns, so no licence notice can be shipped for them:" >&2
    printf '  %s\n' "${unowned[@]}" >&2
    return 1
  fi

  # What each owner gave the module: archives and objects by name, compiled files by count.
  local -A linked_names=() compiled_count=()
  local i
  for i in "${!paths[@]}"; do
    path="${paths[$i]}"
    owner="${owner_of[$path]}"
    [ "$owner" != - ] || continue
    if [ "${kinds[$i]}" = linked ]; then
      linked_names[$owner]="${linked_names[$owner]:+${linked_names[$owner]}, }${path##*/}"
    else
      compiled_count[$owner]=$((${compiled_count[$owner]:-0} + 1))
    fi
  done

  # One section for each distinct notice text; owners with the same text share it.
  local -A section_owners=() section_file=()
  local notice sum name version summary
  for owner in $(printf '%s\n' "${owner_of[@]}" | grep -v '^-$' | sort -u); do
    case "$owner" in
      pkg:*) notice="/usr/share/doc/${owner#pkg:}/copyright" ;;
      src:*) notice="${owner#src:}/debian/copyright" ;;
    esac
    [ -s "$notice" ] || { echo "package: ${owner#*:} has no copyright file ($notice)" >&2; return 1; }
    sum="$(sha256sum <"$notice" | cut -c1-64)"
    section_file[$sum]="$notice"
    section_owners[$sum]="${section_owners[$sum]:+${section_owners[$sum]} }$owner"
  done

  {
    echo "Kestrova.asi has code of the libraries below built into it: the GCC and MinGW-w64 runtimes"
    echo "and the libraries Kestrova uses. Each section names the Debian packages the code was taken"
    echo "from when this release was built, with their versions and what of them is in Kestrova.asi,"
    echo "and then gives their copyright file as Debian ships it: the copyright holders and the licence"
    echo "terms, word for word. Kestrova's own licence is in Kestrova-LICENSE.txt."
    for sum in $(for s in "${!section_owners[@]}"; do echo "${section_owners[$s]} $s"; done | sort | awk '{print $NF}'); do
      echo
      echo
      printf '%.0s=' {1..98}
      echo
      for owner in ${section_owners[$sum]}; do
        case "$owner" in
          pkg:*)
            name="${owner#pkg:}"
            version="$(dpkg-query -W -f='${Version}' "$name" 2>/dev/null || true)"
            summary="$(dpkg-query -W -f='${binary:Summary}' "$name" 2>/dev/null || true)"
            echo "Debian package $name $version: $summary" ;;
          src:*)
            name="$(sed -nE '1s/^([^ ]+) \(([^)]+)\).*/\1 \2/p' "${owner#src:}/debian/changelog" 2>/dev/null || true)"
            echo "Debian source package ${name:-${owner##*/}}, compiled with Kestrova" ;;
        esac
        if [ -n "${linked_names[$owner]:-}" ]; then
          echo "  linked from: ${linked_names[$owner]}"
        fi
        if [ -n "${compiled_count[$owner]:-}" ]; then
          echo "  compiled from: ${compiled_count[$owner]} of its files (sources and headers)"
        fi
      done
      printf '%.0s=' {1..98}
      echo
      echo
      cat "${section_file[$sum]}"
    done
  } >"$out"
}

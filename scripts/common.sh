# Shared by the scripts: the project root and the build helpers. Sourcing this does not change the
# working directory: a script resolves its caller's relative paths against the folder it was
# called from, and only the builds run in the project folder.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Builds the Linux preset: everything, or only the targets named.
build_linux() {
  (
    cd "$root" || exit 1
    cmake --preset linux >/dev/null || exit 1
    if [ "$#" -gt 0 ]; then
      cmake --build --preset linux --target "$@"
    else
      cmake --build --preset linux
    fi
  )
}

build_windows() {
  (
    cd "$root" || exit 1
    cmake --preset windows >/dev/null || exit 1
    cmake --build --preset windows
  )
}

# Builds the simulator when anything of it is out of date, saying so and showing the build's
# progress on standard error; says nothing when it is up to date. Standard output is left to the
# simulator.
build_sim() {
  (
    cd "$root" || exit 1
    said=0
    if [ ! -f build/linux/build.ninja ]; then
      echo "building the simulator (a few minutes the first time)…" >&2
      said=1
    fi
    cmake --preset linux >/dev/null || exit 1
    if ! cmake --build --preset linux --target kestrova-sim 2>&1 | show_build_progress "$said" >&2; then
      echo "the simulator's build failed" >&2
      exit 1
    fi
  )
}

# Filters the build's output: nothing while there is nothing to build (every build checks the
# globbed folders and reads the commit id, which alone is nothing to say); otherwise the
# announcement once (unless $1 is 1: already made), then every line; on a terminal the progress
# lines ("[N/M] …") overwrite each other.
show_build_progress() {
  local said="$1" line tty=0 open=0 width=100
  if [ -t 1 ]; then
    tty=1
    width="$(tput cols 2>/dev/null || echo 100)"
  fi
  while IFS= read -r line; do
    case "$line" in
      "[0/"*"] Re-checking globbed directories"* | "["*"] Reading the commit id of the source tree" | \
        "ninja: no work to do.") continue ;;
    esac
    if [ "$said" -eq 0 ]; then
      echo "building the simulator (a few minutes the first time)…"
      said=1
    fi
    if [ "$tty" -eq 1 ] && [[ "$line" =~ ^\[[0-9]+/[0-9]+\]\  ]]; then
      printf '\r\033[K%s' "${line:0:$((width - 1))}"
      open=1
    else
      [ "$open" -eq 0 ] || printf '\n'
      open=0
      printf '%s\n' "$line"
    fi
  done
  [ "$open" -eq 0 ] || printf '\n'
}

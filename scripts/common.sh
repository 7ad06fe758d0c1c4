# Shared by the scripts: the project root and the build helpers.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

# Builds the Linux preset: everything, or only the targets named.
build_linux() {
  cmake --preset linux >/dev/null
  if [ "$#" -gt 0 ]; then
    cmake --build --preset linux --target "$@"
  else
    cmake --build --preset linux
  fi
}

build_windows() {
  cmake --preset windows >/dev/null
  cmake --build --preset windows
}

# Shared by the scripts: the project root and the build helpers.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

build_linux() {
  cmake --preset linux >/dev/null
  cmake --build --preset linux
}

build_windows() {
  cmake --preset windows >/dev/null
  cmake --build --preset windows
}

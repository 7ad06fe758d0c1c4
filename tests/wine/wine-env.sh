# Shared by the Wine test scripts (sourced, not run). Expects $work: the folder that holds (or, for
# `wine-test.sh prefix`, will hold) the test prefix in prefix/. Sets $wine_user, $prefix and possibly
# a new $work; defines fail, as_wine_user, give_to_wine_user, wine_env, windows_path,
# require_prefix, model_hash and hold_file.
fail() { echo "FAIL: $*" >&2; exit 1; }

# Wine's read-only attribute is the file's write permission, which root ignores: as root, Wine runs
# as nobody, so that a read-only file really cannot be written, as on Windows.
if [ "$(id -u)" -eq 0 ]; then
  wine_user=nobody
  as_wine_user() { setpriv --reuid="$wine_user" --regid="$(id -g "$wine_user")" --clear-groups "$@"; }
  give_to_wine_user() { chown -R "$wine_user:$(id -g "$wine_user")" "$@"; }
else
  wine_user=$(id -un)
  as_wine_user() { "$@"; }
  give_to_wine_user() { :; }
fi

# The prefix and the test roots must be reachable for that user; a build tree under a private
# folder (such as /root) is not, and then a folder under /var/tmp, named after the build tree,
# takes their place.
mkdir -p "$work"
if ! as_wine_user test -x "$work"; then
  work=/var/tmp/kestrova-wine-tests-$(printf '%s' "$work" | md5sum | cut -c1-12)
  mkdir -p "$work"
  chmod 755 "$work"
fi
prefix=$work/prefix

# Wine, headless and quiet, in the test prefix (PREFIX overrides it while the prefix is made).
wine_env() {
  as_wine_user env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" USER="$wine_user" LOGNAME="$wine_user" \
    WINEPREFIX="${PREFIX:-$prefix}" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml=" "$@"
}

# A Unix path as Wine's Z: drive sees it.
windows_path() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }

# Every test but the one that makes the prefix needs it; a local data folder left by an earlier
# run would be taken as the data folder.
require_prefix() {
  [ -f "$prefix/system.reg" ] || fail "no Wine prefix at $prefix (the wine_prefix test makes it)"
  rm -rf "$prefix/drive_c/users/$wine_user/AppData/Local/Orvessa"
}

# The game's model-name hash: one-at-a-time over the lower-cased name (ASCII names only).
model_hash() {
  local name=${1,,} h=0 i c
  for ((i = 0; i < ${#name}; i++)); do
    printf -v c '%d' "'${name:i:1}"
    h=$(((h + c) & 0xffffffff)); h=$(((h + (h << 10)) & 0xffffffff)); h=$((h ^ (h >> 6)))
  done
  h=$(((h + (h << 3)) & 0xffffffff)); h=$((h ^ (h >> 11))); h=$(((h + (h << 15)) & 0xffffffff))
  echo "$h"
}

# hold_file HOLDER WINDOWS_FILE: HoldFileLock.exe (HOLDER) holds WINDOWS_FILE open with no sharing,
# in the background, until $root/release exists; returns once the lock is taken, with the holder's
# process in $holder_pid. Uses $root and $name of the caller.
hold_file() {
  wine_env wine "$1" "$2" "$(windows_path "$root/ready")" "$(windows_path "$root/release")" 2>"$root/holder.txt" &
  holder_pid=$!
  local waited=0
  until [ -e "$root/ready" ]; do
    kill -0 "$holder_pid" 2>/dev/null || fail "$name: the lock holder ended early: $(cat "$root/holder.txt")"
    [ "$waited" -lt 600 ] || fail "$name: the lock holder never took the lock"
    sleep 0.1
    waited=$((waited + 1))
  done
}

# Shared by the Wine test scripts that run the stand-in game in test roots (sourced, not run).
# Expects $work: the folder whose prefix/ the wine_prefix test made (wine-test.sh prefix WORK).
# Sets $prefix and $wine_user; defines fail, as_wine_user, give_to_wine_user, wine_env and
# windows_path.
fail() { echo "FAIL: $*" >&2; exit 1; }

# Wine's read-only attribute is the file's write permission, which root ignores: as root, Wine runs
# as nobody, with the work folder moved where nobody can reach it.
if [ "$(id -u)" -eq 0 ]; then
  wine_user=nobody
  as_wine_user() { setpriv --reuid="$wine_user" --regid="$(id -g "$wine_user")" --clear-groups "$@"; }
  give_to_wine_user() { chown -R "$wine_user:$(id -g "$wine_user")" "$@"; }
else
  wine_user=$(id -un)
  as_wine_user() { "$@"; }
  give_to_wine_user() { :; }
fi
if ! as_wine_user test -x "$work"; then
  work=/var/tmp/kestrova-wine-tests-$(printf '%s' "$work" | md5sum | cut -c1-12)
fi
prefix=$work/prefix
[ -f "$prefix/system.reg" ] || fail "no Wine prefix at $prefix (the wine_prefix test makes it)"
# A local data folder left by an earlier run would be taken as the data folder.
rm -rf "$prefix/drive_c/users/$wine_user/AppData/Local/Orvessa"

wine_env() {
  as_wine_user env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" USER="$wine_user" LOGNAME="$wine_user" \
    WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml=" "$@"
}
windows_path() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }

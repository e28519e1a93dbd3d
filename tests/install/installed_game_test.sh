#!/usr/bin/env bash
# installed_game_test.sh install|package BUILD_DIR SOURCE_DIR DEBUG VERSION
# Puts the game under a temporary prefix (cmake --install, or the CPack Debian package
# unpacked), moves that prefix elsewhere, and plays the first frames headless from a third
# folder, with the build and source folders hidden in a private mount namespace when the
# system allows one. The installed binary must not name either folder, carries no debug
# information, answers --version with VERSION and shows the debug button in its settings only
# when the build is a testers' one (DEBUG: the build's CUPFUL_DEBUG). The package must pass
# lintian and come with its debug information in a -dbgsym package.
set -euo pipefail
how="$1"
build="$(cd "$2" && pwd)"
source="$(cd "$3" && pwd)"
case "$4" in ON | on | 1 | TRUE | true | YES | yes) debug=true ;; *) debug=false ;; esac
version="$5"
tmp="$(mktemp -d "${TMPDIR:-/tmp}/cupful-install-XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

case "$how" in
  install)
    cmake --install "$build" --prefix "$tmp/prefix" --strip >"$tmp/install.log" || fail "cmake --install: $(tail -5 "$tmp/install.log")"
    ;;
  package)
    (cd "$tmp" && cpack -G DEB -B "$tmp/cpack" --config "$build/CPackConfig.cmake" >"$tmp/cpack.log" 2>&1) ||
      fail "cpack: $(tail -10 "$tmp/cpack.log")"
    deb="$(ls "$tmp"/cpack/*.deb 2>/dev/null | head -1)"
    [ -n "$deb" ] || fail "cpack made no .deb: $(tail -10 "$tmp/cpack.log")"
    info="$(dpkg-deb --info "$deb")"
    grep -q "Package: cupful" <<<"$info" || fail "the package is not named cupful: $info"
    grep -q "Depends:.*libsdl2-2.0-0" <<<"$info" || fail "the package does not depend on SDL: $info"
    grep -q "Depends:.*libsdl2-mixer-2.0-0" <<<"$info" || fail "the package does not depend on SDL_mixer: $info"
    grep -q "Depends:.*libcurl4" <<<"$info" || fail "the package does not depend on libcurl: $info"
    grep -q "Depends:.*libgcrypt20" <<<"$info" || fail "the package does not depend on libgcrypt: $info"
    # The debug information is kept apart, under the binary's build id.
    ddeb="$(ls "$tmp"/cpack/*-dbgsym_*.ddeb 2>/dev/null | head -1)"
    [ -n "$ddeb" ] || fail "cpack made no -dbgsym package: $(ls "$tmp/cpack")"
    command -v lintian >/dev/null || fail "lintian is not installed (scripts/deps.sh test)"
    # Tags of level info and pedantic are advice; errors and warnings fail the package.
    lintian --fail-on error,warning --no-tag-display-limit "$deb" >"$tmp/lintian.txt" 2>&1 ||
      fail "lintian: $(cat "$tmp/lintian.txt")"
    mkdir -p "$tmp/root" "$tmp/dbgsym"
    dpkg-deb -x "$deb" "$tmp/root"
    dpkg-deb -x "$ddeb" "$tmp/dbgsym"
    id="$(readelf -n "$tmp/root/usr/games/cupful" | sed -n 's/.*Build ID: //p')"
    [ -n "$id" ] || fail "the packaged binary has no build id"
    [ -s "$tmp/dbgsym/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" ] ||
      fail "the -dbgsym package holds no debug file for build id $id: $(cd "$tmp/dbgsym" && find . -type f)"
    mv "$tmp/root/usr" "$tmp/prefix"
    ;;
  *) fail "usage: $0 install|package BUILD_DIR SOURCE_DIR" ;;
esac

for f in games/cupful share/applications/cupful.desktop share/pixmaps/cupful.png \
  share/cupful/resources/Scenes/Main.json share/cupful/resources/Cfg/levelCfg.json \
  share/cupful/resources/UIpicture/app_icon.png share/man/man6/cupful.6.gz \
  share/doc/cupful/copyright share/doc/cupful/changelog.gz; do
  [ -e "$tmp/prefix/$f" ] || fail "$f is not installed"
done
grep -q '^Exec=cupful$' "$tmp/prefix/share/applications/cupful.desktop" || fail "the desktop entry does not start cupful"
grep -q '^Icon=cupful$' "$tmp/prefix/share/applications/cupful.desktop" || fail "the desktop entry has no icon"
! grep -qaF "$build" "$tmp/prefix/games/cupful" || fail "the installed binary names the build folder $build"
! grep -qaF "$source/" "$tmp/prefix/games/cupful" || fail "the installed binary names the source folder $source"
! readelf -S -W "$tmp/prefix/games/cupful" | grep -qE '\.(debug_|zdebug_)' ||
  fail "the installed binary keeps debug sections: $(readelf -S -W "$tmp/prefix/games/cupful" | grep -E 'debug' | head -3)"
# Its digests are libgcrypt's, which SDL's dependencies load anyway: OpenSSL would be megabytes more.
! readelf -d "$tmp/prefix/games/cupful" | grep -qE 'NEEDED.*lib(crypto|ssl)\.' ||
  fail "the installed binary links OpenSSL: $(readelf -d "$tmp/prefix/games/cupful" | grep NEEDED)"

# Moved after installing: the game finds its files from where it is, not where it was put.
mv "$tmp/prefix" "$tmp/moved"
mkdir -p "$tmp/elsewhere"
game="$tmp/moved/games/cupful"
answer="$(cd "$tmp/elsewhere" && "$game" --version)" || fail "--version failed"
[ "$answer" = "cupful $version" ] || fail "--version answered '$answer', not 'cupful $version'"
# The first start's gift closed, then the settings opened as a player opens them.
dialogs=Main/Canvas/dialogLayer
script="frames 5\ndump Main/Canvas/gameLayer\nkv player_data\ntap $dialogs/Update_Compensation/bg/okBtn
tap Main/Canvas/uiLayer/settingBtn\nframes 1\ndump $dialogs/Setup/bg/debugBtn\nquit\n"
run=(env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --headless --data-dir "$tmp/data" --script -)
hidden="no"
if unshare -rm true 2>/dev/null; then
  hidden="yes"
  # shellcheck disable=SC2016
  (cd "$tmp/elsewhere" && printf "$script" | unshare -rm sh -c 'mount -t tmpfs none "$1" && mount -t tmpfs none "$2" && shift 2 && exec "$@"' \
    sh "$build" "$source" "${run[@]}" >"$tmp/out.txt" 2>"$tmp/err.txt") || fail "the installed game failed: $(tail -5 "$tmp/err.txt")"
else
  (cd "$tmp/elsewhere" && printf "$script" | "${run[@]}" >"$tmp/out.txt" 2>"$tmp/err.txt") ||
    fail "the installed game failed: $(tail -5 "$tmp/err.txt")"
fi
[ "$(wc -l <"$tmp/out.txt")" -eq 8 ] || fail "expected 8 answers, got: $(cat "$tmp/out.txt") $(tail -5 "$tmp/err.txt")"
! grep -q '"ok":false' "$tmp/out.txt" || fail "a command failed: $(grep '"ok":false' "$tmp/out.txt")"
sed -n 2p "$tmp/out.txt" | grep -q '"name":"Glass0"' || fail "no board was built: $(sed -n 2p "$tmp/out.txt" | cut -c1-300)"
sed -n 2p "$tmp/out.txt" | grep -q '"image":"UIpicture/' || fail "no picture was shown: $(sed -n 2p "$tmp/out.txt" | cut -c1-300)"
sed -n 3p "$tmp/out.txt" | grep -q 'maxLevel' || fail "no record was written: $(sed -n 3p "$tmp/out.txt")"
button="$(sed -n 7p "$tmp/out.txt")"
grep -q '"name":"debugBtn"' <<<"$button" || fail "the settings panel did not open: $(cut -c1-300 <<<"$button")"
grep -q "\"active\":$debug" <<<"$button" ||
  fail "the installed game's debug button is not active=$debug: $(cut -c1-300 <<<"$button")"
echo "installed game ($how) runs from $tmp/elsewhere; build and source folders hidden: $hidden"

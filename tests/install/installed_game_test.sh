#!/usr/bin/env bash
# installed_game_test.sh install|package BUILD_DIR SOURCE_DIR
# Puts the game under a temporary prefix (cmake --install, or the CPack Debian package
# unpacked), moves that prefix elsewhere, and plays the first frames headless from a third
# folder, with the build and source folders hidden in a private mount namespace when the
# system allows one. The installed binary must not name either folder.
set -euo pipefail
how="$1"
build="$(cd "$2" && pwd)"
source="$(cd "$3" && pwd)"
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
    mkdir -p "$tmp/root"
    dpkg-deb -x "$deb" "$tmp/root"
    mv "$tmp/root/usr" "$tmp/prefix"
    ;;
  *) fail "usage: $0 install|package BUILD_DIR SOURCE_DIR" ;;
esac

for f in bin/cupful share/applications/cupful.desktop share/pixmaps/cupful.png \
  share/cupful/resources/Scenes/Main.json share/cupful/resources/Cfg/levelCfg.json \
  share/cupful/resources/UIpicture/app_icon.png; do
  [ -e "$tmp/prefix/$f" ] || fail "$f is not installed"
done
grep -q '^Exec=cupful$' "$tmp/prefix/share/applications/cupful.desktop" || fail "the desktop entry does not start cupful"
grep -q '^Icon=cupful$' "$tmp/prefix/share/applications/cupful.desktop" || fail "the desktop entry has no icon"
! grep -qaF "$build" "$tmp/prefix/bin/cupful" || fail "the installed binary names the build folder $build"
! grep -qaF "$source/" "$tmp/prefix/bin/cupful" || fail "the installed binary names the source folder $source"

# Moved after installing: the game finds its files from where it is, not where it was put.
mv "$tmp/prefix" "$tmp/moved"
mkdir -p "$tmp/elsewhere"
script='frames 5\ndump Main/Canvas/gameLayer\nkv player_data\nquit\n'
run=(env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$tmp/moved/bin/cupful" --headless --data-dir "$tmp/data" --script -)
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
[ "$(wc -l <"$tmp/out.txt")" -eq 4 ] || fail "expected 4 answers, got: $(cat "$tmp/out.txt") $(tail -5 "$tmp/err.txt")"
sed -n 2p "$tmp/out.txt" | grep -q '"name":"Glass0"' || fail "no board was built: $(sed -n 2p "$tmp/out.txt" | cut -c1-300)"
sed -n 2p "$tmp/out.txt" | grep -q '"image":"UIpicture/' || fail "no picture was shown: $(sed -n 2p "$tmp/out.txt" | cut -c1-300)"
sed -n 3p "$tmp/out.txt" | grep -q 'maxLevel' || fail "no record was written: $(sed -n 3p "$tmp/out.txt")"
echo "installed game ($how) runs from $tmp/elsewhere; build and source folders hidden: $hidden"

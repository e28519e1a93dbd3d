#!/usr/bin/env bash
# scripts/deps.sh [run|package|test]
# Installs the Debian 12 packages Cupful needs for one kind of work; skips what is already there.
#   run      build the game and its server, and play (scripts/run.sh)
#   package  run, and make the Debian package (cpack's library scan needs `file`)
#   test     package, and build and run every test: the test and benchmark libraries, the
#            tools the test, screenshot and benchmark scripts use (an X server and
#            xdotool for the window benchmarks), clang with its sanitizer run-time,
#            lintian for the package test, PostgreSQL's server for the store's tests
#            (scripts/test.sh, .ci/run). The default.
set -euo pipefail
mode="${1:-test}"
RUN=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  nlohmann-json3-dev libtweeny-dev libsqlite3-dev
  fonts-dejavu-core fonts-wqy-microhei
  librsvg2-bin libpng-dev libvorbis-dev
  libcurl4-openssl-dev libssl-dev libgcrypt20-dev libcpp-httplib-dev libboost-dev libpq-dev
)
PACKAGE=(file)
TEST=(
  libgtest-dev libgmock-dev libbenchmark-dev
  sqlite3 jq faketime
  xvfb xdotool
  clang libclang-rt-14-dev
  lintian
  postgresql-15
)
case "$mode" in
  run) PACKAGES=("${RUN[@]}") ;;
  package) PACKAGES=("${RUN[@]}" "${PACKAGE[@]}") ;;
  test) PACKAGES=("${RUN[@]}" "${PACKAGE[@]}" "${TEST[@]}") ;;
  *)
    echo "usage: $0 [run|package|test]" >&2
    exit 2
    ;;
esac
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  # A root shell (a fresh Debian 12 container) has no sudo.
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

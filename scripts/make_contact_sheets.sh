#!/usr/bin/env bash
# Rebuilds the generated pictures and composes the contact sheets in docs/screenshots/
# from them, at reference size with labels. Usage: scripts/make_contact_sheets.sh [build-dir]
# (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
if [ ! -f "$BUILD/build.ninja" ] && [ ! -f "$BUILD/Makefile" ]; then
  cmake -S . -B "$BUILD" -G Ninja
fi
cmake --build "$BUILD" --target cupful_assets cupful_contact_sheets
"$BUILD/tools/assetgen/cupful_contact_sheets" "$BUILD/resources" docs/screenshots

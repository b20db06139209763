#!/usr/bin/env bash
# Remakes docs/fenetre.png, the README's picture of the plug-in's window: the built VST3's window
# opened as a host opens it (marelo-fenetre) on a virtual display, with the demo's sound playing for
# a moment so that its read-outs move, and captured from the display.
#   scripts/capturer-fenetre.sh [BUILD_DIR]      (default: build/, which must hold marelo-fenetre)
set -euo pipefail
RACINE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
CONSTRUCTION="${1:-${MARELO_BUILD_DIR:-$RACINE/build}}"
FENETRE="$CONSTRUCTION/tools/fenetre/marelo-fenetre"
[ -x "$FENETRE" ] || { echo "capturer-fenetre: no $FENETRE: build it first (cmake --build build --target marelo_fenetre_cli)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "capturer-fenetre: xvfb-run is missing (Debian package xvfb)" >&2; exit 1; }

# A home of its own: no drawn shape or setting of the user's, and no installed bundle.
MAISON="$(mktemp -d "${TMPDIR:-/tmp}/marelo-capture.XXXXXX")"
trap 'rm -rf "$MAISON"' EXIT
HOME="$MAISON" SOLVANE_PORT_ESSAI=$((53000 + $$ % 1000 * 6)) xvfb-run -a -s "-screen 0 1920x1080x24" \
    "$FENETRE" --blocs 120 --sortie "$RACINE/docs/fenetre.png"
echo "== $RACINE/docs/fenetre.png"

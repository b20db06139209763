#!/usr/bin/env bash
# Regenerates the window's backdrop picture and the product name's outlines in resources/ with their
# generator (tools/ressources). Look at the picture before committing it; the plug-in embeds both
# files at its next build.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

installer_dependances
cmake -S "$RACINE" -B "$CONSTRUCTION" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$CONSTRUCTION" -j "$(nproc)" --target marelo_ressources
"$CONSTRUCTION/tools/ressources/marelo-ressources" "$RACINE/resources"

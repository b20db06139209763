#!/usr/bin/env bash
# Regenerates the window's backdrop picture and the product name's outlines in resources/ with their
# generator (tools/ressources). Look at the picture before committing it; the plug-in embeds both
# files at its next build.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

installer_dependances
installer_paquets fonts-dejavu-core
configurer_et_construire "$CONSTRUCTION" -- marelo_ressources
"$CONSTRUCTION/tools/ressources/marelo-ressources" "$RACINE/resources"

#!/usr/bin/env bash
# Sets everything up, builds the plug-in in Release and installs the VST3 bundle for the current user,
# then renders the demo loop through the built bundle to show that it works.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

installer_dependances
configurer_et_construire "$CONSTRUCTION"

BUNDLE="$CONSTRUCTION/plugin/Marelo_artefacts/Release/VST3/Marelo.vst3"
DESTINATION="$HOME/.vst3"
mkdir -p "$DESTINATION"
rm -rf "$DESTINATION/Marelo.vst3"
cp -R "$BUNDLE" "$DESTINATION/"
echo "== Marelo installed: $DESTINATION/Marelo.vst3"

DEMO="$CONSTRUCTION/demo"
"$CONSTRUCTION/tools/rendu/marelo-rendu" --demo "$DEMO"
echo "== demo renderings (Tempo and Sidechain modes) written to: $DEMO"

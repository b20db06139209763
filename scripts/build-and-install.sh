#!/usr/bin/env bash
# Sets everything up, builds the plug-in in Release and installs its VST3 and LV2 bundles for the
# current user, then renders the demo loop through the built VST3 bundle to show that it works.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

installer_dependances
# The product alone: the tests and benchmarks come with the test command.
configurer_et_construire "$CONSTRUCTION" -DMARELO_TESTS=OFF -DMARELO_BENCH=OFF

# Each format's bundle into the folder that hosts search for the current user.
installer_bundle() {
    local bundle="$1" destination="$2"
    mkdir -p "$destination"
    rm -rf "$destination/$(basename "$bundle")"
    cp -R "$bundle" "$destination/"
    echo "== Marelo installed: $destination/$(basename "$bundle")"
}
ARTEFACTS="$CONSTRUCTION/plugin/Marelo_artefacts/Release"
installer_bundle "$ARTEFACTS/VST3/Marelo.vst3" "$HOME/.vst3"
installer_bundle "$ARTEFACTS/LV2/Marelo.lv2" "$HOME/.lv2"

DEMO="$CONSTRUCTION/demo"
"$CONSTRUCTION/tools/rendu/marelo-rendu" --demo "$DEMO"
echo "== demo renderings (Tempo and Sidechain modes) written to: $DEMO"

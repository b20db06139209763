#!/usr/bin/env bash
# Shared by the project's scripts: installs what is missing, configures and builds.
set -euo pipefail

RACINE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
CONSTRUCTION="${MARELO_BUILD_DIR:-$RACINE/build}"

PAQUETS=(
    g++ cmake ninja-build pkg-config ccache git patch
    juce-modules-source
    libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev
    libxcursor-dev libxext-dev libxcomposite-dev libgl-dev libxtst-dev
    libgtest-dev libbenchmark-dev
    libcpp-httplib-dev
    clang-14 libfuzzer-14-dev libclang-rt-14-dev
    xvfb xauth fonts-dejavu-core fontconfig-config xsettingsd
)

# Only for the tests: the leader page's browser test (Debian's Chromium driven from Node), and the
# LV2 project's validator, plug-in lister and RDF parser that read the LV2 bundle's description.
PAQUETS_ESSAIS=(chromium lv2-dev lilv-utils sordi)

sudo_si_besoin() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

installer_dependances() {
    installer_paquets "${PAQUETS[@]}"
}

installer_dependances_essais() {
    local liste=("${PAQUETS_ESSAIS[@]}")
    # Debian's Node and npm, unless the machine already has a Node that brings its own npm.
    if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
        liste+=(nodejs npm)
    fi
    installer_paquets "${liste[@]}"
}

installer_paquets() {
    local manquants=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || manquants+=("$p")
    done
    if [ ${#manquants[@]} -eq 0 ]; then
        echo "== dependencies already installed"
        return
    fi
    echo "== installing: ${manquants[*]}"
    sudo_si_besoin apt-get update
    sudo_si_besoin env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${manquants[@]}"
}

configurer_et_construire() {
    local dossier="$1"; shift
    cmake -S "$RACINE" -B "$dossier" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
    cmake --build "$dossier" -j "$(nproc)"
}

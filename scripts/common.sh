#!/usr/bin/env bash
# Shared by the project's scripts: installs what is missing, configures and builds.
set -euo pipefail

RACINE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
CONSTRUCTION="${MARELO_BUILD_DIR:-$RACINE/build}"

# What the plug-in, its tools and the demo need to build.
PAQUETS=(
    g++ cmake ninja-build pkg-config ccache git patch
    juce-modules-source
    libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev
    libxcursor-dev libxext-dev libxcomposite-dev libgl-dev
    libcpp-httplib-dev
)

# Only for the tests and benchmarks: their frameworks; clang and its fuzzing and sanitizer
# runtimes; a virtual display with a font and a desktop settings daemon for the windows; the input
# synthesiser for the window's measuring program; the leader page's browser test (Debian's Chromium
# driven from Node); the LV2 project's validator, plug-in lister and RDF parser; Python for the
# generated tables' check; Ardour, a real host of both formats (its headless session tool); two LV2
# peers the pairs benchmark measures Marelo against (Calf's Pulsator, the LSP side-chain compressor);
# the Debian package's tools and checker, and man for its manual pages.
PAQUETS_ESSAIS=(
    libgtest-dev libbenchmark-dev
    clang-14 libfuzzer-14-dev libclang-rt-14-dev
    xvfb xauth fonts-dejavu-core fontconfig-config xsettingsd libxtst-dev
    chromium lv2-dev lilv-utils sordi python3 ardour
    calf-plugins lsp-plugins-lv2
    dpkg-dev lintian man-db
)

sudo_si_besoin() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Without root and without sudo nothing can be installed: say what is missing and stop.
peut_installer() {
    [ "$(id -u)" -eq 0 ] || command -v sudo >/dev/null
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
        [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] || manquants+=("$p")
    done
    if [ ${#manquants[@]} -eq 0 ]; then
        echo "== dependencies already installed"
        return
    fi
    if ! peut_installer; then
        echo "== missing packages: ${manquants[*]}" >&2
        echo "== install them as root, then run this command again:" >&2
        echo "   apt-get update && apt-get install --no-install-recommends ${manquants[*]}" >&2
        exit 1
    fi
    echo "== installing: ${manquants[*]}"
    sudo_si_besoin apt-get update
    sudo_si_besoin env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${manquants[@]}"
}

# configurer_et_construire FOLDER [CMAKE_OPTION...] [-- TARGET...]
# Configures a Release build in FOLDER (Ninja, ccache) and builds the targets given, or all.
configurer_et_construire() {
    local dossier="$1"; shift
    local options=() cibles=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    cibles=("$@")
    cmake -S "$RACINE" -B "$dossier" -G Ninja -DCMAKE_BUILD_TYPE=Release "${options[@]}"
    if [ ${#cibles[@]} -gt 0 ]; then
        cmake --build "$dossier" -j "$(nproc)" --target "${cibles[@]}"
    else
        cmake --build "$dossier" -j "$(nproc)"
    fi
}

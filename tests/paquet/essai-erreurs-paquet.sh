#!/usr/bin/env bash
# scripts/paquet-debian.sh on what it cannot package: each case must end with exit code 1 and a
# message naming what is missing or wrong, and leave no package and no scratch folder behind.
# The tools are found through a folder of links made here, so that a case can take one away; the
# cases run without lintian or dpkg-dev installed too (stand-ins take their place until the script
# would call them).
set -euo pipefail
RACINE="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
SCRIPT="$RACINE/scripts/paquet-debian.sh"

TRAVAIL="$(mktemp -d "${TMPDIR:-/tmp}/marelo-erreurs-paquet.XXXXXX")"
trap 'rm -rf "$TRAVAIL"' EXIT

# Every program of the system, plus stand-ins for the packaging tools this machine lacks.
OUTILS="$TRAVAIL/outils"
mkdir -p "$OUTILS"
for dossier in /usr/local/bin /usr/bin /bin; do
    for f in "$dossier"/*; do [ -e "$OUTILS/${f##*/}" ] || ln -s "$f" "$OUTILS/${f##*/}"; done
done
for outil in dpkg-deb dpkg-shlibdeps dpkg-gencontrol dpkg-architecture lintian strip readelf gzip; do
    [ -e "$OUTILS/$outil" ] || { printf '#!/bin/sh\nexit 0\n' >"$OUTILS/$outil"; chmod +x "$OUTILS/$outil"; }
done

# A build folder as CMake writes it, with what the case says.
faux_arbre() { # FOLDER TYPE VERSION
    mkdir -p "$1/paquet"
    cat >"$1/paquet/contenu.sh" <<FIN
VERSION='$3'
TYPE_CONSTRUCTION='$2'
VST3='$1/plugin/Marelo_artefacts/$2/VST3/Marelo.vst3'
LV2='$1/plugin/Marelo_artefacts/$2/LV2/Marelo.lv2'
PROGRAMMES=('$1/tools/chef/marelo-chef' '$1/tools/rendu/marelo-rendu')
PAGES=('$RACINE/tools/chef/marelo-chef.1')
FIN
}
mkdir -p "$TRAVAIL/vide"
faux_arbre "$TRAVAIL/sans-bundles" Release 1.2.0
faux_arbre "$TRAVAIL/debug" Debug 1.2.0
faux_arbre "$TRAVAIL/version" Release "1.2_0"

# name | tool taken away | arguments | what the message must name
CAS=(
    "no build folder||--construction $TRAVAIL/absent|no build folder $TRAVAIL/absent"
    "not configured||--construction $TRAVAIL/vide|not a configured Marelo build"
    "Debug build||--construction $TRAVAIL/debug|is a Debug build"
    "no Release bundles||--construction $TRAVAIL/sans-bundles|lacks: $TRAVAIL/sans-bundles/plugin/Marelo_artefacts/Release/VST3/Marelo.vst3/Contents/x86_64-linux/Marelo.so"
    "version with an underscore||--construction $TRAVAIL/version|the version '1.2_0' cannot name a Debian package"
    "revision with an underscore||--construction $TRAVAIL/sans-bundles --revision 1_a|the revision '1_a' cannot name a Debian package"
    "no lintian|lintian|--construction $TRAVAIL/sans-bundles|missing: lintian (package lintian); install them with: sudo apt-get install --no-install-recommends lintian"
    "no dpkg-dev|dpkg-shlibdeps dpkg-gencontrol dpkg-architecture|--construction $TRAVAIL/sans-bundles|dpkg-shlibdeps (package dpkg-dev)"
)

echecs=0
for cas in "${CAS[@]}"; do
    IFS='|' read -r nom retires arguments attendu <<<"$cas"
    outils="$TRAVAIL/outils-cas"
    rm -rf "$outils" && cp -a "$OUTILS" "$outils"
    for r in $retires; do rm -f "$outils/$r"; done
    sortie="$TRAVAIL/sortie" temporaire="$TRAVAIL/tmp"
    rm -rf "$sortie" "$temporaire" && mkdir -p "$sortie" "$temporaire"

    # shellcheck disable=SC2086
    set +e
    message="$(PATH="$outils" TMPDIR="$temporaire" "$SCRIPT" $arguments --sortie "$sortie" 2>&1)"
    code=$?
    set -e
    probleme=""
    [ "$code" -eq 1 ] || probleme="exit code $code, not 1"
    [[ "$message" == *"$attendu"* ]] || probleme="$probleme; the message does not say \"$attendu\""
    [ -z "$(ls -A "$sortie")" ] || probleme="$probleme; left in the output folder: $(ls -A "$sortie")"
    [ -z "$(ls -A "$temporaire")" ] || probleme="$probleme; left in the scratch folder: $(ls -A "$temporaire")"
    if [ -n "$probleme" ]; then
        echo "FAILED: $nom: ${probleme#; }"
        echo "   it said: $message"
        echecs=$((echecs + 1))
    else
        echo "ok: $nom: $message"
    fi
done
[ "$echecs" -eq 0 ] || { echo "== $echecs case(s) failed" >&2; exit 1; }

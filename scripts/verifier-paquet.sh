#!/usr/bin/env bash
# Installs the Debian package on this machine and checks it the way a user meets it, then removes it:
#   1. apt-get install ./marelo_*.deb brings in its dependencies and nothing of the build;
#   2. as an unprivileged user with an empty home, from /usr/bin: both programs' --version and
#      marelo-rendu --demo (before anything else is installed: the package's dependencies suffice);
#   3. with the checking tools (lilv-utils, man-db, Ardour, installed when missing): lv2ls lists the
#      plug-in, man shows both programs' pages in English and in French, and Ardour (headless) finds
#      both formats in /usr/lib/vst3 and /usr/lib/lv2 and renders them; given the build's bundles,
#      the same renders through those must give the same sound;
#   4. apt-get remove marelo leaves none of its files.
# The package is removed again on every exit path, so the machine is left as it was.
#
#   sudo scripts/verifier-paquet.sh marelo_VERSION_ARCH.deb [BUNDLE.vst3 BUNDLE.lv2]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

erreur() { echo "verifier-paquet: $*" >&2; exit 1; }
if [ $# -ne 1 ] && [ $# -ne 3 ]; then
    echo "usage: $0 marelo_VERSION_ARCH.deb [BUNDLE.vst3 BUNDLE.lv2]" >&2
    exit 2
fi
[ "$(id -u)" -eq 0 ] || erreur "installing a package needs root: run it with sudo"
DEB="$(realpath "$1")"
[ -f "$DEB" ] || erreur "no package $1"
if [ "$(dpkg-query -W -f='${Status}' marelo 2>/dev/null)" = "install ok installed" ]; then
    erreur "marelo is already installed here: remove it first (apt-get remove marelo)"
fi
URI="https://solvane.com/plugins/marelo"
UTILISATEUR=nobody

TRAVAIL="$(mktemp -d "${TMPDIR:-/tmp}/marelo-verifier-paquet.XXXXXX")"
chmod 755 "$TRAVAIL"
retirer() {
    if [ "$(dpkg-query -W -f='${Status}' marelo 2>/dev/null)" = "install ok installed" ]; then
        DEBIAN_FRONTEND=noninteractive apt-get remove -y marelo >/dev/null 2>&1 || true
    fi
    rm -rf "$TRAVAIL"
}
trap retirer EXIT

echecs=0
echec() { echo "FAILED: $*" >&2; echecs=$((echecs + 1)); }
ok() { echo "ok: $*"; }

# As the user, with an empty home of its own and nothing of this shell's environment.
comme_utilisateur() {
    local maison="$TRAVAIL/maison-$RANDOM"
    mkdir -p "$maison" && chown "$UTILISATEUR" "$maison"
    (cd "$maison" && runuser -u "$UTILISATEUR" -- env -i HOME="$maison" PATH=/usr/bin:/bin LANG=C.UTF-8 \
        TMPDIR=/tmp "$@")
}

# 1. The package and its dependencies.
dpkg-query -W -f='${Package}\n' | sort >"$TRAVAIL/avant"
echo "== apt-get install $DEB"
apt-get update >"$TRAVAIL/mise-a-jour.log" 2>&1 || { cat "$TRAVAIL/mise-a-jour.log" >&2; erreur "apt-get update failed"; }
DEBIAN_FRONTEND=noninteractive apt-get install -y "$DEB" >"$TRAVAIL/installation.log" 2>&1 \
    || { cat "$TRAVAIL/installation.log" >&2; erreur "apt-get could not install the package"; }
dpkg-query -W -f='${Package}\n' | sort >"$TRAVAIL/apres"
NOUVEAUX="$(comm -13 "$TRAVAIL/avant" "$TRAVAIL/apres" | tr '\n' ' ')"
ok "installed: $NOUVEAUX"
dpkg -L marelo | sort >"$TRAVAIL/fichiers"
for f in /usr/bin/marelo-chef /usr/bin/marelo-rendu /usr/lib/vst3/Marelo.vst3 /usr/lib/lv2/Marelo.lv2; do
    [ -e "$f" ] || echec "$f is not installed"
done
AUTRES="$(grep -E '^/usr/bin/' "$TRAVAIL/fichiers" | grep -Evx '/usr/bin/marelo-(chef|rendu)' || true)"
[ -z "$AUTRES" ] || echec "programs of the build installed: $AUTRES"

# 2. The programs, with the package's dependencies alone.
VERSION="$(dpkg-query -W -f='${Version}' marelo)"
for p in marelo-chef marelo-rendu; do
    v="$(comme_utilisateur "$p" --version)" || true
    [ "$v" = "$p ${VERSION%-*}" ] && ok "$v" || echec "$p --version printed '$v'"
done
if comme_utilisateur sh -c 'marelo-rendu --demo demo >sortie.txt 2>&1 && ls demo' >"$TRAVAIL/demo.txt" 2>&1; then
    attendus="entree-accord.wav rendu-sidechain.png rendu-sidechain.wav rendu-tempo.png rendu-tempo.wav sidechain-kick.wav"
    [ "$(sort "$TRAVAIL/demo.txt" | tr '\n' ' ')" = "$attendus " ] \
        && ok "marelo-rendu --demo from /usr/bin: $attendus" \
        || echec "marelo-rendu --demo wrote: $(cat "$TRAVAIL/demo.txt")"
else
    echec "marelo-rendu --demo failed: $(cat "$TRAVAIL/demo.txt")"
fi

# 3. What the hosts and man see.
installer_paquets lilv-utils man-db ardour python3 >"$TRAVAIL/outils.log" 2>&1 \
    || { cat "$TRAVAIL/outils.log" >&2; erreur "could not install the checking tools"; }
# Each output is read whole: grep -q would close the pipe under pipefail.
liste="$(comme_utilisateur lv2ls)" || true
grep -qxF "$URI" <<<"$liste" && ok "lv2ls lists $URI" || echec "lv2ls does not list $URI"
for p in marelo-chef marelo-rendu; do
    page="$(comme_utilisateur env LC_ALL=C MANWIDTH=80 man "$p" 2>/dev/null)" || true
    grep -q "^NAME" <<<"$page" && ok "man $p (C locale)" || echec "man $p shows no English page"
    page="$(comme_utilisateur env MANWIDTH=80 man -L fr "$p" 2>/dev/null)" || true
    grep -q "^NOM" <<<"$page" && ok "man -L fr $p" || echec "man -L fr $p shows no French page"
done

# The Ardour check runs as the user: from a copy it can read (the checkout may be in root's home).
cp -R "$RACINE/tests/plugin/ardour" "$TRAVAIL/ardour"
ARDOUR="$TRAVAIL/ardour/essai-ardour.sh"
mkdir -p "$TRAVAIL/rendus-systeme" "$TRAVAIL/rendus-construits"
chown "$UTILISATEUR" "$TRAVAIL/rendus-systeme" "$TRAVAIL/rendus-construits"
chmod -R a+rX "$TRAVAIL"
if comme_utilisateur env MARELO_RENDUS="$TRAVAIL/rendus-systeme" "$ARDOUR" --systeme >"$TRAVAIL/ardour.txt" 2>&1; then
    ok "Ardour found and ran both formats from /usr/lib/vst3 and /usr/lib/lv2"
else
    echec "Ardour with the installed bundles: $(tail -n 20 "$TRAVAIL/ardour.txt")"
fi
if [ $# -eq 3 ]; then
    # The build's bundles, away from the system's copies: the renderer and the hosts load the
    # system's first when both are in the search path.
    mkdir -p "$TRAVAIL/construits/vst3" "$TRAVAIL/construits/lv2"
    cp -R "$2" "$TRAVAIL/construits/vst3/" && cp -R "$3" "$TRAVAIL/construits/lv2/"
    chmod -R a+rX "$TRAVAIL"
    if comme_utilisateur env MARELO_RENDUS="$TRAVAIL/rendus-construits" "$ARDOUR" \
        "$TRAVAIL/construits/vst3/$(basename "$2")" "$TRAVAIL/construits/lv2/$(basename "$3")" \
        /usr/bin/marelo-rendu >"$TRAVAIL/ardour-construits.txt" 2>&1; then
        for f in vst3 lv2; do
            # The LV2's first 1024 frames depend on the engine's timing in the export's pre-roll (see
            # essai-ardour.sh); from there on the sound is the same.
            python3 "$TRAVAIL/ardour/etat_et_rendus.py" comparer "$TRAVAIL/rendus-systeme/$f.wav" \
                "$TRAVAIL/rendus-construits/$f.wav" 1e-6 1024 0.3 >/dev/null \
                && ok "Ardour: the installed $f renders what the build's renders" \
                || echec "Ardour: the installed $f and the build's render differently"
        done
    else
        echec "Ardour with the build's bundles: $(tail -n 20 "$TRAVAIL/ardour-construits.txt")"
    fi
fi

# 4. Removal.
DEBIAN_FRONTEND=noninteractive apt-get remove -y marelo >"$TRAVAIL/retrait.log" 2>&1 \
    || { cat "$TRAVAIL/retrait.log" >&2; echec "apt-get remove marelo failed"; }
RESTES=()
while read -r f; do
    case "$f" in
        # Folders the package shares with others stay while they hold anything.
        /. | /usr | /usr/bin | /usr/lib | /usr/lib/lv2 | /usr/lib/vst3 | /usr/share | /usr/share/doc | /usr/share/man | \
            /usr/share/man/man1 | /usr/share/man/fr | /usr/share/man/fr/man1 | /usr/share/lintian | \
            /usr/share/lintian/overrides) continue ;;
    esac
    [ -e "$f" ] && RESTES+=("$f")
done <"$TRAVAIL/fichiers"
[ ${#RESTES[@]} -eq 0 ] && ok "apt-get remove marelo left none of its $(grep -c . "$TRAVAIL/fichiers") paths" \
    || echec "left after apt-get remove: ${RESTES[*]}"

[ "$echecs" -eq 0 ] || { echo "== $echecs check(s) failed" >&2; exit 1; }
echo "== the package installs, works from the system's folders and removes cleanly"

#!/usr/bin/env bash
# Makes the Debian package marelo_VERSION-REVISION_ARCH.deb from a Release build: the VST3 and LV2
# bundles into /usr/lib/vst3 and /usr/lib/lv2, the programs meant for users into /usr/bin with their
# manual pages (English and French), the copyright and changelog. The libraries' dependencies come
# from dpkg-shlibdeps, the control file from dpkg-gencontrol; lintian must then report no error and
# no warning. Nothing is left behind on failure: the package is moved into place only once lintian
# has passed.
#
#   scripts/paquet-debian.sh [--construction DIR] [--sortie DIR] [--revision N]
#
# DIR defaults to build/ (or $MARELO_BUILD_DIR), the package is written into the build folder unless
# --sortie names another, and the Debian revision defaults to 1. Exit code 0 when the package is
# made, 1 when something is missing or fails (the message names it), 2 for a bad command line.
set -euo pipefail

RACINE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
DONNEES="$RACINE/scripts/paquet"
CONSTRUCTION="${MARELO_BUILD_DIR:-$RACINE/build}"
SORTIE=""
REVISION=1

erreur() { echo "paquet-debian: $*" >&2; exit 1; }
usage() { sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; }

while [ $# -gt 0 ]; do
    case "$1" in
        --construction|--sortie|--revision)
            [ $# -ge 2 ] || { echo "paquet-debian: $1 needs a value" >&2; exit 2; }
            case "$1" in
                --construction) CONSTRUCTION="$2" ;;
                --sortie) SORTIE="$2" ;;
                --revision) REVISION="$2" ;;
            esac
            shift 2 ;;
        -h|--aide|--help) usage; exit 0 ;;
        *) echo "paquet-debian: unknown argument '$1' (see --aide)" >&2; exit 2 ;;
    esac
done

# The tools, each with the Debian package that brings it.
manquants=()
for outil in dpkg-deb:dpkg dpkg-shlibdeps:dpkg-dev dpkg-gencontrol:dpkg-dev dpkg-architecture:dpkg-dev \
    lintian:lintian strip:binutils readelf:binutils gzip:gzip; do
    command -v "${outil%%:*}" >/dev/null || manquants+=("${outil%%:*} (package ${outil#*:})")
done
if [ ${#manquants[@]} -gt 0 ]; then
    paquets="$(printf '%s\n' "${manquants[@]}" | sed 's/.*(package \(.*\))/\1/' | sort -u | tr '\n' ' ')"
    erreur "missing: ${manquants[*]}; install them with: sudo apt-get install --no-install-recommends ${paquets% }"
fi

# What this build holds, as its CMake configuration wrote it.
[ -d "$CONSTRUCTION" ] || erreur "no build folder $CONSTRUCTION: build first (./scripts/build-and-install.sh)"
CONSTRUCTION="$(cd "$CONSTRUCTION" && pwd)"
CONTENU="$CONSTRUCTION/paquet/contenu.sh"
[ -f "$CONTENU" ] || erreur "$CONSTRUCTION is not a configured Marelo build (no paquet/contenu.sh): build first (./scripts/build-and-install.sh)"
# shellcheck source=/dev/null
source "$CONTENU"
[ "$TYPE_CONSTRUCTION" = Release ] || erreur "$CONSTRUCTION is a $TYPE_CONSTRUCTION build: the package is made from a Release build"
SORTIE="${SORTIE:-$CONSTRUCTION}"

# Debian's rules for a version: the upstream part starts with a digit; both parts use only letters,
# digits and . + ~ (a hyphen would split them again).
[[ "$VERSION" =~ ^[0-9][A-Za-z0-9.+~]*$ ]] \
    || erreur "the version '$VERSION' cannot name a Debian package (a digit first, then letters, digits, . + ~)"
[[ "$REVISION" =~ ^[A-Za-z0-9.+~]+$ ]] \
    || erreur "the revision '$REVISION' cannot name a Debian package (letters, digits, . + ~)"
VERSION_DEBIAN="$VERSION-$REVISION"

absents=()
for f in "$VST3/Contents/x86_64-linux/Marelo.so" "$LV2/libMarelo.so" "$LV2/manifest.ttl" "$LV2/dsp.ttl" "${PROGRAMMES[@]}" "${PAGES[@]}"; do
    [ -f "$f" ] || absents+=("$f")
done
[ ${#absents[@]} -eq 0 ] || erreur "the Release build in $CONSTRUCTION lacks: ${absents[*]}; build it first (./scripts/build-and-install.sh)"

ARCH="$(dpkg-architecture -qDEB_HOST_ARCH)"
NOM="marelo_${VERSION_DEBIAN}_${ARCH}.deb"
mkdir -p "$SORTIE" || erreur "cannot create $SORTIE"
SORTIE="$(cd "$SORTIE" && pwd)"

TRAVAIL="$(mktemp -d "${TMPDIR:-/tmp}/marelo-paquet.XXXXXX")"
trap 'rm -rf "$TRAVAIL"' EXIT
ARBRE="$TRAVAIL/debian/marelo"
mkdir -p "$ARBRE"

# The dates written into the package are the last commit's, so that the same commit makes the same
# package.
if SOURCE_DATE_EPOCH="$(git -C "$RACINE" log -1 --format=%ct 2>/dev/null)"; then :; else SOURCE_DATE_EPOCH="$(date +%s)"; fi
export SOURCE_DATE_EPOCH

# Folders 755, files 644, programs 755, whatever the build's umask was.
placer() {
    local source="$1" destination="$ARBRE$2"
    mkdir -p "$(dirname "$destination")"
    cp -R --no-preserve=mode,ownership "$source" "$destination"
    find "$destination" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
}
placer "$VST3" /usr/lib/vst3/Marelo.vst3
placer "$LV2" /usr/lib/lv2/Marelo.lv2
for p in "${PROGRAMMES[@]}"; do
    placer "$p" "/usr/bin/$(basename "$p")"
    chmod 755 "$ARBRE/usr/bin/$(basename "$p")"
done

# Stripped as Debian strips: the symbol tables and comments go, the build id stays (debuggers find
# the separate debug information by it). The modules keep their dynamic symbols: the entry points.
BINAIRES=("$ARBRE"/usr/bin/* "$ARBRE"/usr/lib/vst3/Marelo.vst3/Contents/*/Marelo.so "$ARBRE"/usr/lib/lv2/Marelo.lv2/*.so)
for b in "${BINAIRES[@]}"; do
    case "$b" in
        *.so) strip --remove-section=.comment --remove-section=.note --strip-unneeded "$b" ;;
        *) strip --remove-section=.comment --remove-section=.note "$b" ;;
    esac
    grep -q "Build ID" <<<"$(readelf -n "$b")" || erreur "$b has no build id"
    if grep -Eq "\((RPATH|RUNPATH)\)" <<<"$(readelf -d "$b")"; then erreur "$b carries a run path"; fi
done

# Manual pages: NAME.1 in English, NAME.fr.1 in French.
for page in "${PAGES[@]}"; do
    nom="$(basename "$page")"
    case "$nom" in
        *.fr.1) cible="/usr/share/man/fr/man1/${nom%.fr.1}.1" ;;
        *) cible="/usr/share/man/man1/$nom" ;;
    esac
    mkdir -p "$(dirname "$ARBRE$cible")"
    gzip -9n <"$page" >"$ARBRE$cible.gz"
    chmod 644 "$ARBRE$cible.gz"
done

DOC="$ARBRE/usr/share/doc/marelo"
mkdir -p "$DOC"
# The font's notice, as the tree keeps it, becomes the licence paragraph (one space in, "." for a
# blank line).
NOTICE="$(sed -n '/^Copyright (c) 2003/,$p' "$RACINE/resources/LICENCE-DejaVu.txt" | sed 's/^$/./; s/^/ /')"
[ -n "$NOTICE" ] || erreur "no Bitstream Vera notice in resources/LICENCE-DejaVu.txt"
while IFS= read -r ligne; do
    if [ "$ligne" = "@BITSTREAM_VERA@" ]; then printf '%s\n' "$NOTICE"; else printf '%s\n' "$ligne"; fi
done <"$DONNEES/copyright.in" >"$DOC/copyright"

# The changelog: one entry for this version, dated by the last commit.
mkdir -p "$TRAVAIL/debian"
MAINTENEUR="$(sed -n 's/^Maintainer: //p' "$DONNEES/control")"
cat >"$TRAVAIL/debian/changelog" <<FIN
marelo ($VERSION_DEBIAN) stable; urgency=medium

  * Marelo $VERSION, packaged for Debian 12 from the Release build.

 -- $MAINTENEUR  $(date -R -u -d "@$SOURCE_DATE_EPOCH")
FIN
gzip -9n <"$TRAVAIL/debian/changelog" >"$DOC/changelog.Debian.gz"
chmod 644 "$DOC"/*

if [ -f "$DONNEES/lintian-overrides" ]; then
    mkdir -p "$ARBRE/usr/share/lintian/overrides"
    install -m 644 "$DONNEES/lintian-overrides" "$ARBRE/usr/share/lintian/overrides/marelo"
fi

# Control: the dependencies of the binaries as they are linked, then the control file itself.
cp "$DONNEES/control" "$TRAVAIL/debian/control"
(
    cd "$TRAVAIL"
    # dpkg-shlibdeps finds the package's root by its DEBIAN folder.
    mkdir -p debian/marelo/DEBIAN
    dpkg-shlibdeps -Tdebian/substvars "${BINAIRES[@]#"$TRAVAIL/"}" 2>"$TRAVAIL/shlibdeps.txt" \
        || { cat "$TRAVAIL/shlibdeps.txt" >&2; exit 1; }
    dpkg-gencontrol -pmarelo -Pdebian/marelo -v"$VERSION_DEBIAN" -Vmisc:Depends= 2>"$TRAVAIL/gencontrol.txt" \
        || { cat "$TRAVAIL/gencontrol.txt" >&2; exit 1; }
) || erreur "could not work out the package's control file"
# Its notes (a library linked but not used, say) are worth a look, not a failure.
sed 's/^/   /' "$TRAVAIL/shlibdeps.txt"
(cd "$ARBRE" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$ARBRE/DEBIAN/md5sums"
chmod 644 "$ARBRE/DEBIAN/control" "$ARBRE/DEBIAN/md5sums"

dpkg-deb --root-owner-group -Zxz --build "$ARBRE" "$TRAVAIL/$NOM" >/dev/null \
    || erreur "dpkg-deb could not build the package"

echo "== lintian $NOM"
if ! lintian --fail-on error,warning --display-info "$TRAVAIL/$NOM"; then
    erreur "lintian found errors or warnings: the package is not kept"
fi

mv "$TRAVAIL/$NOM" "$SORTIE/$NOM"
echo "== package: $SORTIE/$NOM ($(du -k "$SORTIE/$NOM" | cut -f1) KiB)"

#!/usr/bin/env bash
# Makes the Debian package from this build (scripts/paquet-debian.sh, which runs lintian on it) and
# looks inside: the files where Debian and the hosts expect them and nothing else, the control
# fields, the version, stripped binaries that keep their build id, no run path, read-only
# relocations bound at load, and modules that export only their entry points.
#   usage: essai-paquet.sh BUILD_DIR VERSION CMAKE NM EXPORTS_MODULE.cmake
# Exit code 77 (skipped) where lintian or dpkg-dev is missing.
set -euo pipefail

if [ $# -ne 5 ]; then
    echo "usage: $0 BUILD_DIR VERSION CMAKE NM EXPORTS_MODULE.cmake" >&2
    exit 2
fi
CONSTRUCTION="$1" VERSION="$2" CMAKE="$3" NM="$4" EXPORTS="$5"
RACINE="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

for outil in lintian dpkg-shlibdeps; do
    if ! command -v "$outil" >/dev/null; then
        echo "skipped: $outil not found (Debian packages lintian and dpkg-dev; run-tests.sh installs them)"
        exit 77
    fi
done

TRAVAIL="$(mktemp -d "${TMPDIR:-/tmp}/marelo-essai-paquet.XXXXXX")"
trap 'rm -rf "$TRAVAIL"' EXIT

"$RACINE/scripts/paquet-debian.sh" --construction "$CONSTRUCTION" --sortie "$TRAVAIL"
ARCH="$(dpkg-architecture -qDEB_HOST_ARCH)"
DEB="$TRAVAIL/marelo_${VERSION}-1_${ARCH}.deb"
[ -f "$DEB" ] || { echo "no $DEB; the folder holds: $(ls "$TRAVAIL")" >&2; exit 1; }

echecs=0
echec() { echo "FAILED: $*" >&2; echecs=$((echecs + 1)); }

# Control fields.
champ() { dpkg-deb -f "$DEB" "$1"; }
[ "$(champ Package)" = marelo ] || echec "Package: $(champ Package)"
[ "$(champ Version)" = "$VERSION-1" ] || echec "Version: $(champ Version), not $VERSION-1"
[ "$(champ Section)" = sound ] || echec "Section: $(champ Section)"
[[ "$(champ Maintainer)" == Solvane\ \<*\> ]] || echec "Maintainer: $(champ Maintainer)"
# From dpkg-shlibdeps: the C and C++ libraries at least, with versions.
[[ "$(champ Depends)" =~ libc6\ \(\>=\ [0-9] ]] || echec "Depends without a versioned libc6: $(champ Depends)"
[[ "$(champ Depends)" =~ libstdc\+\+6\ \(\>=\ [0-9] ]] || echec "Depends without libstdc++6: $(champ Depends)"
echo "Depends: $(champ Depends)"

# The files: every one expected, none else (no test, benchmark or measuring program).
dpkg-deb --fsys-tarfile "$DEB" | tar -t | sed 's|^\./|/|; s|/$||' | grep -v '^/\?$' | LC_ALL=C sort >"$TRAVAIL/liste"
ATTENDUS=(
    /usr/bin/marelo-chef /usr/bin/marelo-rendu
    /usr/lib/vst3/Marelo.vst3/Contents/x86_64-linux/Marelo.so
    /usr/lib/lv2/Marelo.lv2/libMarelo.so /usr/lib/lv2/Marelo.lv2/manifest.ttl /usr/lib/lv2/Marelo.lv2/dsp.ttl
    /usr/lib/lv2/Marelo.lv2/ui.ttl
    /usr/share/man/man1/marelo-chef.1.gz /usr/share/man/man1/marelo-rendu.1.gz
    /usr/share/man/fr/man1/marelo-chef.1.gz /usr/share/man/fr/man1/marelo-rendu.1.gz
    /usr/share/doc/marelo/copyright /usr/share/doc/marelo/changelog.Debian.gz)
for f in "${ATTENDUS[@]}"; do
    grep -qxF "$f" "$TRAVAIL/liste" || echec "missing from the package: $f"
done
AUTORISES='^/usr(/bin(/marelo-(chef|rendu))?|/lib(/vst3(/Marelo\.vst3(/.*)?)?|/lv2(/Marelo\.lv2(/.*)?)?)?|/share(/man(/fr)?(/man1(/marelo-(chef|rendu)\.1\.gz)?)?|/doc(/marelo(/(copyright|changelog\.Debian\.gz))?)?|/lintian(/overrides(/marelo)?)?)?)?$'
INATTENDUS="$(grep -Ev "$AUTORISES" "$TRAVAIL/liste" || true)"
[ -z "$INATTENDUS" ] || echec "unexpected files: $INATTENDUS"
grep -q "^/usr/bin/" "$TRAVAIL/liste" && [ "$(grep -c '^/usr/bin/.' "$TRAVAIL/liste")" -eq 2 ] \
    || echec "/usr/bin holds other programs than marelo-chef and marelo-rendu"

# The binaries.
mkdir "$TRAVAIL/arbre"
dpkg-deb -x "$DEB" "$TRAVAIL/arbre"
A="$TRAVAIL/arbre"
VST3_SO="$A/usr/lib/vst3/Marelo.vst3/Contents/x86_64-linux/Marelo.so"
LV2_SO="$A/usr/lib/lv2/Marelo.lv2/libMarelo.so"
# (Each tool's output is read whole: grep -q would close the pipe under pipefail.)
for b in "$A/usr/bin/marelo-chef" "$A/usr/bin/marelo-rendu" "$VST3_SO" "$LV2_SO"; do
    n="${b#"$A"}"
    sections="$(readelf -SW "$b")" notes="$(readelf -n "$b")" dynamique="$(readelf -dW "$b")"
    entetes="$(readelf -lW "$b")" symboles="$(readelf -W --dyn-syms "$b")"
    grep -q '\.symtab' <<<"$sections" && echec "$n is not stripped"
    grep -q 'Build ID' <<<"$notes" || echec "$n has no build id"
    grep -Eq '\((RPATH|RUNPATH)\)' <<<"$dynamique" && echec "$n has a run path"
    grep -q GNU_RELRO <<<"$entetes" || echec "$n has no read-only relocations"
    grep -Eq 'BIND_NOW|FLAGS.*NOW' <<<"$dynamique" || echec "$n is not bound at load"
    # The modules are compiled with fortified calls throughout (the programs' JUCE hosting side not yet).
    case "$b" in
        *.so) grep -q '__[a-z_]*_chk' <<<"$symboles" || echec "$n calls no fortified function" ;;
    esac
done
"$CMAKE" "-DNM=$NM" "-DMODULE=$VST3_SO" "-DATTENDUS=GetPluginFactory;ModuleEntry;ModuleExit" -P "$EXPORTS" \
    || echec "the packaged VST3 module exports other symbols"
"$CMAKE" "-DNM=$NM" "-DMODULE=$LV2_SO" "-DATTENDUS=lv2_descriptor;lv2ui_descriptor" -P "$EXPORTS" \
    || echec "the packaged LV2 module exports other symbols"
grep -q "lv2:minorVersion $(echo "$VERSION" | cut -d. -f2) ;" "$A/usr/lib/lv2/Marelo.lv2/dsp.ttl" \
    || echec "the packaged LV2 description does not carry the version $VERSION"

echo "== $(basename "$DEB"): $(du -k "$DEB" | cut -f1) KiB, $(grep -c . "$TRAVAIL/liste") paths"
[ "$echecs" -eq 0 ] || { echo "== $echecs check(s) failed" >&2; exit 1; }

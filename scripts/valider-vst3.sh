#!/usr/bin/env bash
# Runs the VST3 SDK's validator on a bundle and accepts exactly one failure: "Scan Programs", because
# the plug-in's one program has an empty name. Any other failed test, any other error in that test,
# or a validator that stops before its summary fails this script.
#   usage: valider-vst3.sh VALIDATEUR BUNDLE.vst3
set -uo pipefail

if [ $# -ne 2 ]; then
    echo "usage : $0 VALIDATEUR BUNDLE.vst3" >&2
    exit 2
fi
VALIDATEUR="$1"
BUNDLE="$2"

SORTIE="$("$VALIDATEUR" "$BUNDLE" 2>&1)"
CODE=$?
printf '%s\n' "$SORTIE"

echec() {
    echo "== vst3-validator : $*" >&2
    exit 1
}

# From 129 to 254 the validator died from a signal; 0 and 255 (-1) are its own answers.
if [ "$CODE" -gt 128 ] && [ "$CODE" -lt 255 ]; then echec "arrêté par un signal (code $CODE)"; fi

# Each test prints "[Name]", its lines, then "[Succeeded]" or "[XXXXXXX Failed]".
ECHECS="$(printf '%s\n' "$SORTIE" | awk '
    /^\[XXXXXXX Failed\]$/ { print nom; next }
    /^\[Succeeded\]$/ { next }
    /^\[.*\]$/ { nom = substr($0, 2, length($0) - 2) }')"
ERREURS_PROGRAMMES="$(printf '%s\n' "$SORTIE" | awk '
    /^\[.*\]$/ { dans = ($0 == "[Scan Programs]") }
    dans && /^ERROR:/ { print }')"
RESUME="$(printf '%s\n' "$SORTIE" | grep -E '^Result: [0-9]+ tests passed, [0-9]+ tests failed$' || true)"

[ -n "$RESUME" ] || echec "pas de résumé : le validateur s'est arrêté en route"
[ -n "$ECHECS" ] || echec "aucun échec : si le programme a maintenant un nom, ce script est à revoir"
[ "$ECHECS" = "Scan Programs" ] || echec "échecs inattendus : $(printf '%s' "$ECHECS" | paste -sd ',' -)"
grep -qvE '^ERROR: Programlist [0-9]+->Program [0-9]+: has no name!!!$' <<<"$ERREURS_PROGRAMMES" &&
    echec "erreur inattendue dans Scan Programs : $ERREURS_PROGRAMMES"
[ "$(printf '%s\n' "$ERREURS_PROGRAMMES" | grep -c .)" -eq 1 ] || echec "Scan Programs : une seule erreur attendue"
grep -qE ', 1 tests failed$' <<<"$RESUME" || echec "résumé inattendu : $RESUME"

echo "== vst3-validator : seul échec, attendu : Scan Programs (programme sans nom)"

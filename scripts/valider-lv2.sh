#!/usr/bin/env bash
# Checks the LV2 bundle's description with the LV2 project's own tools.
#  1. lv2_validate (the LV2 project's own schemas): only the known errors are accepted. Each choice
#     and switch parameter carries lv2:portProperty lv2:enumeration, which the schema allows on ports
#     only, yet without which JUCE's LV2 hosting neither shows nor reads their names ("Sidechain",
#     "On"); other hosts tell switches and choices by their type, atom:Bool and atom:Int.
#  2. lv2info (lilv, as hosts read it): name, author, latency port, the stereo main input, the stereo
#     side-chain input marked as such, the stereo output.
#  3. The parameters, read with sordi (the RDF parser hosts use): in order, with label, range,
#     default, unit, value type and choice labels on their values.
#   usage: valider-lv2.sh BUNDLE.lv2
set -uo pipefail

if [ $# -ne 1 ]; then
    echo "usage : $0 BUNDLE.lv2" >&2
    exit 2
fi
BUNDLE="$(cd "$1" && pwd)"
URI="https://solvane.com/plugins/marelo"
echecs=0
echec() {
    echo "== LV2 : $*" >&2
    echecs=$((echecs + 1))
}

# 1. lv2_validate prints each error as "error: ..." followed by the statement's three terms.
VALIDATION="$(lv2_validate "$BUNDLE"/manifest.ttl "$BUNDLE"/dsp.ttl "$BUNDLE"/ui.ttl 2>&1)"
printf '%s\n' "$VALIDATION" | grep -A3 '^error' || true
printf '%s\n' "$VALIDATION" | grep '^Found' || echec "lv2_validate n'a pas fini"
INCONNUES="$(printf '%s\n' "$VALIDATION" | awk -v uri="$URI" '
    /^error:/ { if (message != "") verifier(); message = $0; n = 0; next }
    message != "" && /^ +[^ ]/ { terme[++n] = $1 }
    END { if (message != "") verifier() }
    function verifier(  ok) {
        ok = 0
        if (message ~ /Subject not in domain <http:\/\/lv2plug.in\/ns\/lv2core#Port>/ &&
            terme[2] == "http://lv2plug.in/ns/lv2core#portProperty" &&
            terme[3] == "http://lv2plug.in/ns/lv2core#enumeration" &&
            index(terme[1], uri ":") == 1 && substr(terme[1], length(uri) + 2) ~ /^(forme|vitesse|ternaire|mode|ecoute|bande)$/)
            ok = 1
        if (!ok) print message " " terme[1] " " terme[2] " " terme[3]
        message = ""
    }')"
[ -z "$INCONNUES" ] || echec "erreurs de description inattendues :
$INCONNUES"

# 2. lv2info, on this bundle alone.
INFO="$(LV2_PATH="$(dirname "$BUNDLE")" lv2info "$URI" 2>&1)"
printf '%s\n' "$INFO" | sed -n '1,/^\tPort 0/p'
attendre() { grep -qE "$1" <<<"$INFO" || echec "lv2info ne montre pas : $2"; }
attendre $'^\tName: +Marelo$' "le nom"
attendre $'^\tAuthor: +Solvane$' "l'auteur"
attendre $'^\tHas latency: +yes, reported by port' "la latence"
attendre $'^\tUIs:' "la fenêtre"

# One line per port: index, direction, kind, symbol, group, side-chain or not.
PORTS="$(printf '%s\n' "$INFO" | awk '
    function fin() { if (p != "") print p, dir, sorte, sym, grp, sc }
    /^\tPort [0-9]+:/ { fin(); p = $2; sub(":", "", p); dir = sorte = sym = grp = "-"; sc = "principal" }
    /#InputPort/ { dir = "entree" } /#OutputPort/ { dir = "sortie" }
    /#AudioPort/ { sorte = "audio" } /#ControlPort/ { sorte = "controle" } /#AtomPort/ { sorte = "atome" }
    /Symbol:/ { sym = $2 } /Group:/ { grp = $2; sub(/.*:/, "", grp) }
    /#isSideChain/ { sc = "sidechain" }
    /#reportsLatency/ { sc = "latence" }
    END { fin() }')"
ATTENDUS="0 entree audio audio_in_1 input_group_1 principal
1 entree audio audio_in_2 input_group_1 principal
2 entree audio audio_in_3 input_group_2 sidechain
3 entree audio audio_in_4 input_group_2 sidechain
4 sortie audio audio_out_1 output_group_1 principal
5 sortie audio audio_out_2 output_group_1 principal
6 entree atome in - principal
7 sortie atome out - principal
8 sortie controle latency - latence
9 entree controle freeWheeling - principal
10 entree controle enabled - principal"
[ "$PORTS" = "$ATTENDUS" ] || echec "ports :
$PORTS
attendus :
$ATTENDUS"

# 3. The parameters as N-Triples. A parameter's line: id | label | minimum | maximum | default | unit |
# value type | choice labels at their values.
TRIPLETS="$(sordi -o ntriples "$BUNDLE/dsp.ttl" 2>/dev/null)"
objet() { # subject predicate -> the object's text (a literal's value, or a URI's last part)
    printf '%s\n' "$TRIPLETS" | awk -v s="$1" -v p="$2" '$1 == s && $2 == p {
        o = substr($0, length($1) + length($2) + 3); sub(/ \.$/, "", o)
        if (o ~ /^"/) { sub(/^"/, "", o); sub(/"(\^\^<[^>]*>)?$/, "", o) } else { sub(/.*[#:]/, "", o); sub(/>$/, "", o) }
        print o; exit }'
}
LV2="<http://lv2plug.in/ns/lv2core#"
RDFS="<http://www.w3.org/2000/01/rdf-schema#"
RDF="<http://www.w3.org/1999/02/22-rdf-syntax-ns#"
parametre() {
    local s="<$URI:$1>" points=""
    for point in $(printf '%s\n' "$TRIPLETS" | awk -v s="$s" -v p="${LV2}scalePoint>" '$1 == s && $2 == p { print $3 }'); do
        points+="$(objet "$point" "${RDF}value>")=$(objet "$point" "${RDFS}label>"),"
    done
    points="$(printf '%s' "${points%,}" | tr ',' '\n' | sort -g | paste -sd, -)"
    # N-Triples write other characters than ASCII as \uXXXX: printf's %b reads them back.
    printf '%s|%b|%g|%g|%g|%s|%s|%s\n' "$1" "$(objet "$s" "${RDFS}label>")" "$(objet "$s" "${LV2}minimum>")" \
        "$(objet "$s" "${LV2}maximum>")" "$(objet "$s" "${LV2}default>")" \
        "$(objet "$s" "<http://lv2plug.in/ns/extensions/units#unit>")" "$(objet "$s" "${RDFS}range>")" "$points"
}
# Order: as the plug-in lists them (RDF keeps no order; the file written does).
ORDRE="$(sed -n '/patch:writable/,/;/p' "$BUNDLE/dsp.ttl" | grep -o 'plug:[a-z]*' | sed 's/plug://' | paste -sd' ' -)"
[ "$ORDRE" = "quantite forme vitesse ternaire mode seuil ecoute bande bas haut" ] ||
    echec "ordre des paramètres : $ORDRE"
PARAMETRES="$(for id in $ORDRE; do parametre "$id"; done)"
printf '%s\n' "$PARAMETRES"
ATTENDUS="quantite|Quantité|0|100|100|pc|Float|
forme|Forme|0|6|0||Int|0=Classique,1=Court,2=Long,3=Doux,4=Rampe,5=Porte,6=Perso
vitesse|Vitesse|0|4|2||Int|0=1/1,1=1/2,2=1/4,3=1/8,4=1/16
ternaire|Ternaire|0|1|0||Bool|0=Off,1=On
mode|Déclenchement|0|1|0||Int|0=Tempo,1=Sidechain
seuil|Seuil du déclencheur|-60|0|-24|db|Float|
ecoute|Déclenché par|0|1|0||Int|0=Kick (le grave),1=Autre instrument (tout le son)
bande|Une bande seulement|0|1|0||Bool|0=Off,1=On
bas|Bande : début|20|10000|20|hz|Float|
haut|Bande : fin|40|20000|150|hz|Float|"
[ "$PARAMETRES" = "$ATTENDUS" ] || echec "paramètres :
$PARAMETRES
attendus :
$ATTENDUS"

[ "$echecs" -eq 0 ] || exit 1
echo "== LV2 : description conforme"

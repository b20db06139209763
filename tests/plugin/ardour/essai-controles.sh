#!/usr/bin/env bash
# Marelo's controls as Ardour 7 shows them (ardour7-lua, headless, on Ardour's dummy backend): the
# LV2's ten properties after insertion, after two are set through Ardour, and after the session is
# reopened; the VST3's four choices. Checked: the LV2's switches are switches there, its choices
# whole steps; the reopened LV2 instance holds what was set. Printed: how Ardour describes the
# VST3's choices. Printed: the values Ardour reports for the LV2's properties beside
# the instance's own (Ardour 7.3 reports the values it set itself, and 0 for the others: it keeps the
# plug-in's patch:Set messages apart from its controls).
#   usage: [MARELO_GARDER=1] essai-controles.sh BUNDLE.vst3 BUNDLE.lv2
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 BUNDLE.vst3 BUNDLE.lv2" >&2
    exit 2
fi
if ! command -v ardour7-lua >/dev/null; then
    echo "skipped: ardour7-lua not found (Debian package ardour)"
    exit 0
fi
ICI="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
VST3="$(cd "$1" && pwd)"
LV2="$(cd "$2" && pwd)"
SYSTEME=0
source "$ICI/ardour-commun.sh"
preparer_ardour controles

JOURNAL="$TRAVAIL/ardour.txt"
: >"$JOURNAL"
ardour() {
    local sortie="$TRAVAIL/ardour-$1.txt"
    if ! MARELO_PHASE="$1" timeout 100 ardour7-lua "$ICI/controles.lua" >"$sortie" 2>&1 \
        || ! grep -q "^FIN $1" "$sortie"; then
        cat "$sortie" >&2
        echo "== Ardour failed ($1)" >&2
        exit 1
    fi
    grep -E "^(lv2|vst3) " "$sortie" | tee -a "$JOURNAL"
}
echecs=0
echec() {
    echo "== $*" >&2
    echecs=$((echecs + 1))
}
# The field KEY=... of the line for ID at STEP.
champ() { grep -E "^lv2 $1 $2 " "$JOURNAL" | grep -oE "$3=[^ ]*" | cut -d= -f2; }
# The LV2 instance's own values in the session's saved state, as "id=value" lines.
etat() {
    python3 - "$ICI" "$MARELO_SESSION" <<'FIN'
import sys
sys.path.insert(0, sys.argv[1])
import etat_et_rendus as e
_, _, _, racine = e.xml_etat(sys.argv[2])
for k, v in e.parametres(racine).items():
    print(f"{k}={float(v):g}")
FIN
}

ardour creer

# How Ardour shows each kind of LV2 property. (Its Lua interface does not give a control's unit: the
# band edges' units:hz is checked in the description, by valider-lv2.sh.)
for id in ternaire bande; do
    [ "$(champ inseree $id type)" = switch ] || echec "LV2 $id is not a switch in Ardour"
done
for id in forme vitesse mode ecoute; do
    [ "$(champ inseree $id type)" = steps ] || echec "LV2 $id does not move in whole steps in Ardour"
done
for id in quantite seuil bas haut; do
    [ "$(champ inseree $id type)" = continuous ] || echec "LV2 $id is not continuous in Ardour"
done

# The VST3's choices as Ardour describes them, printed: Ardour 7.3 reports none of them as a list
# (enumeration) nor gives them names through its descriptors, whatever the module's kIsList flag;
# its choices of two are switches there.
grep "^vst3 " "$JOURNAL" | sed 's/^/== Ardour shows the VST3 choice /'

ETAT_CREE="$(etat)"
ardour rouvrir
ETAT_ROUVERT="$(etat)"
for attendu in bas=300 bande=1; do
    grep -qx "$attendu" <<<"$ETAT_ROUVERT" || echec "the reopened LV2 instance does not hold $attendu"
done
[ "$ETAT_CREE" = "$ETAT_ROUVERT" ] || echec "the reopened LV2 instance saved other values"

# Ardour's values beside the instance's, at each step.
for etape in inseree reglee rouverte; do
    ecarts=""
    for id in quantite forme vitesse ternaire mode seuil ecoute bande bas haut; do
        ardour_v="$(champ "$etape" "$id" value)"
        if [ "$etape" = inseree ]; then
            instance_v="$(grep "^lv2 inseree $id " "$JOURNAL" | grep -oE "default=[^ ]*" | cut -d= -f2)"
        else
            instance_v="$(grep -E "^$id=" <<<"$ETAT_ROUVERT" | cut -d= -f2)"
        fi
        [ "$ardour_v" = "$instance_v" ] || ecarts+=" $id=$ardour_v(instance $instance_v)"
    done
    [ -n "$ecarts" ] || ecarts=" all equal to the instance's"
    echo "== Ardour's LV2 values $etape:$ecarts"
done

[ "$echecs" -eq 0 ] || exit 1
echo "== Ardour: LV2 switches are switches, choices whole steps; the reopened LV2 holds its values"

#!/usr/bin/env bash
# Marelo in Ardour 7, headless (ardour7-lua on Ardour's dummy audio backend): the VST3 on one track
# and the LV2 on another, fed the same generated signal, with the same settings (the band among them)
# set through Ardour. The two renders must be equal to within float rounding, and equal to what
# marelo-rendu makes of the same signal and settings: Ardour gives a plug-in the position of the
# audio leaving it, and both formats must know its session tool (which runs as "luasession") for
# Ardour, so that Tempo dips start 3 ms (144 samples) before the beat there as everywhere. The
# session is saved and opened again: the first render of each format then equals its render before,
# from the first frame. Then the LV2 instance's saved state is given a drawn shape, and the session is
# opened once more: the LV2 must come back with its parameters and that shape (its new render
# differs, and its state saved again holds both). Ardour runs in a scratch home of its own, so that
# neither the user's Ardour settings nor installed bundles take part: it sees only the bundles given.
# With --systeme it sees what Ardour finds by itself in the system's folders (/usr/lib/vst3,
# /usr/lib/lv2), as it does for a user whose home holds no plug-in, and uses the installed
# marelo-rendu: the installed package. MARELO_RENDUS=DIR keeps a copy of the first renders
# (vst3.wav, lv2.wav) there, to compare them with another run's.
#   usage: [MARELO_GARDER=1] [MARELO_RENDUS=DIR] essai-ardour.sh BUNDLE.vst3 BUNDLE.lv2 MARELO-RENDU
#          [MARELO_GARDER=1] [MARELO_RENDUS=DIR] essai-ardour.sh --systeme
set -euo pipefail

SYSTEME=0
if [ $# -eq 1 ] && [ "$1" = --systeme ]; then
    SYSTEME=1
    set -- /usr/lib/vst3/Marelo.vst3 /usr/lib/lv2/Marelo.lv2 /usr/bin/marelo-rendu
elif [ $# -ne 3 ]; then
    echo "usage: $0 BUNDLE.vst3 BUNDLE.lv2 MARELO-RENDU | --systeme" >&2
    exit 2
fi
RENDU="$(cd "$(dirname "$3")" && pwd)/$(basename "$3")"
if ! command -v ardour7-lua >/dev/null; then
    echo "skipped: ardour7-lua not found (Debian package ardour)"
    exit 0
fi
ICI="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
VST3="$(cd "$1" && pwd)"
LV2="$(cd "$2" && pwd)"
source "$ICI/ardour-commun.sh"
preparer_ardour ardour
mkdir -p "$XDG_CONFIG_HOME/ardour7/scripts" "$XDG_CONFIG_HOME/ardour7/export" "$TRAVAIL/rendus"
cp "$ICI/source-essai.lua" "$XDG_CONFIG_HOME/ardour7/scripts/"
# The renders are 32-bit float WAV, in the format Ardour ships under that name ("BWAV 32float
# Export"); the preset names the files and keeps them in the session.
cp "$ICI/flottant.preset" "$XDG_CONFIG_HOME/ardour7/export/"
export MARELO_SORTIES="$TRAVAIL/rendus"

ardour() {
    local journal="$TRAVAIL/ardour-$1.txt"
    if ! MARELO_PHASE="$1" timeout 200 ardour7-lua "$ICI/session.lua" >"$journal" 2>&1 \
        || ! grep -q "^FIN $1" "$journal"; then
        cat "$journal" >&2
        echo "== Ardour failed ($1)" >&2
        exit 1
    fi
    grep -E "^propriete" "$journal" || true
}
OUTIL=("python3" "$ICI/etat_et_rendus.py")
R="$TRAVAIL/rendus"

ardour creer
if [ -n "${MARELO_RENDUS:-}" ]; then
    mkdir -p "$MARELO_RENDUS"
    cp "$R/vst3.wav" "$R/lv2.wav" "$MARELO_RENDUS/"
fi
# Ardour restarts its plug-ins when an export starts, and both formats then start afresh, with their
# settings as they are. In the export's pre-roll (the cycle before the range's start) Ardour tells the
# VST3 that the transport plays, from before the start, while the LV2 goes on from the transport state
# Ardour last sent it: the LV2's dip clock runs from its restart there, not from the session's
# position, and the gain it applies to the pre-roll's audio, which the look-ahead holds into the
# render's first frames, is that clock's. When the range starts the LV2 gets the position and its gain
# is smoothed to the right one, as after any jump of the position while playing: 0.15 from the VST3 at
# frame 0, under 1e-3 from frame 256 and 1e-6 from frame 704 (with no restart settings, where both
# gains were smoothed in from no dip, 0.005 to 0.066). No plug-in can tell the pre-roll's stale clock
# from a real one. So the formats are judged equal from frame 1024 on, and before that only by a
# gross bound. Restarts themselves are checked by the Redemarrage and Depart host tests.
"${OUTIL[@]}" comparer "$R/vst3.wav" "$R/lv2.wav" 1e-6 1024 0.3

# The same signal and settings through marelo-rendu (the VST3, its host playing from 0 at the session's
# tempo, the latency compensated), where dips start 144 samples before each beat; and once more with
# the host's position 288 samples back (the latency), where they land when Ardour is not recognised:
# 144 samples after the beat. The test source reaches Ardour's render 288 samples late (Ardour hands
# it the position of the audio leaving the track's plug-ins, as it hands them), so marelo-rendu is
# given it as late. Before frame 2048 the render holds what the source played in the pre-roll and
# the band filters' memory of it, which marelo-rendu, starting from silence, has not.
"${OUTIL[@]}" source "$TRAVAIL/source.wav" "$R/vst3.wav" 288
REGLAGES=(--tempo 93.75 --flottant quantite=50 vitesse=3 bande=1 bas=150 haut=2000)
"$RENDU" "$TRAVAIL/source.wav" "$R/rendu.wav" --plugin "$VST3" "${REGLAGES[@]}" >/dev/null
"$RENDU" "$TRAVAIL/source.wav" "$R/rendu-tard.wav" --plugin "$VST3" --position -0.009375 "${REGLAGES[@]}" >/dev/null
for format in vst3 lv2; do
    "${OUTIL[@]}" comparer "$R/$format.wav" "$R/rendu.wav" 1e-5 2048 1
    "${OUTIL[@]}" differer "$R/$format.wav" "$R/rendu-tard.wav" 0.05
done

# Reopened, each format's first render equals the one before: the VST3's from the first frame, the
# LV2's from frame 1024, before which its pre-roll clock (above) differs with what the engine ran
# between the exports (0 to 0.008 seen).
ardour rouvrir
"${OUTIL[@]}" comparer "$R/vst3.wav" "$R/vst3-rouverte.wav" 1e-6
"${OUTIL[@]}" comparer "$R/lv2.wav" "$R/lv2-rouverte.wav" 1e-6 1024 0.3

FORME="0 0 0;2000 0 5000;4000 8000 0;6000 3000 2500;10000 10000 0"
"${OUTIL[@]}" dessiner "$MARELO_SESSION" "$FORME"
ardour dessinee
# The drawn shape, now selected, changes the sound.
"${OUTIL[@]}" differer "$R/lv2.wav" "$R/lv2-dessinee.wav" 0.01
ETAT="$("${OUTIL[@]}" lire "$MARELO_SESSION")"
echo "$ETAT"
ATTENDU="quantite=50.0 vitesse=3.0 forme=6.0
formePerso=$FORME"
if [ "$ETAT" != "$ATTENDU" ]; then
    echo "== the reopened LV2 instance saved another state; expected:" >&2
    echo "$ATTENDU" >&2
    exit 1
fi
echo "== Ardour: the VST3 and LV2 renders are equal and timed as marelo-rendu's, reopened they render the same, the LV2 came back with its parameters and shape"

#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/ (address and undefined-behaviour sanitizers, JUCE
# included) and runs each one for the given number of seconds on a copy of its seed corpus, so the
# committed corpus never grows by itself. A crash or a violated property fails the run; the input
# that caused it is kept in build-fuzz/trouvailles/<target>/, each run's output in build-fuzz/journaux/.
#   scripts/fuzz.sh SECONDS [target...]     targets: forme etat membre chef (all by default)
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

DUREE="${1:?usage: scripts/fuzz.sh SECONDS [target...]}"
shift
CIBLES=("$@")
[ ${#CIBLES[@]} -gt 0 ] || CIBLES=(forme etat membre chef)
DOSSIER="$CONSTRUCTION-fuzz"

installer_dependances
installer_dependances_essais
configurer_et_construire "$DOSSIER" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DMARELO_FUZZ=ON -DMARELO_BENCH=OFF -- $(printf 'marelo_fuzz_%s ' "${CIBLES[@]}")

# The member and the leader must never set aside more than the 1 MiB frame cap: any single allocation
# of 2 MB or more ends their run.
declare -A OPTIONS=([membre]="-malloc_limit_mb=2" [chef]="-malloc_limit_mb=2")

echecs=()
for cible in "${CIBLES[@]}"; do
    corpus="$DOSSIER/corpus/$cible"
    trouvailles="$DOSSIER/trouvailles/$cible"
    rm -rf "$corpus"
    mkdir -p "$corpus" "$trouvailles"
    cp "$RACINE/tests/fuzz/$cible/"* "$corpus/"

    dictionnaire=()
    [ -f "$RACINE/tests/fuzz/$cible.dict" ] && dictionnaire=(-dict="$RACINE/tests/fuzz/$cible.dict")

    # libFuzzer prints a line per new input: the whole output goes to a log, and only its statistics
    # (or, on a finding, its end with the report) to the terminal.
    journal="$DOSSIER/journaux/$cible.txt"
    mkdir -p "$DOSSIER/journaux"
    echo "== fuzzing $cible for $DUREE s (log: $journal)"
    # shellcheck disable=SC2086
    if "$DOSSIER/tests/fuzz/marelo_fuzz_$cible" "$corpus" "${dictionnaire[@]}" ${OPTIONS[$cible]:-} \
        -max_total_time="$DUREE" -timeout=10 -print_final_stats=1 -artifact_prefix="$trouvailles/" \
        > "$journal" 2>&1; then
        grep -E '^(Done|stat::)' "$journal" || true
    else
        tail -n 80 "$journal"
        echecs+=("$cible")
    fi
done

if [ ${#echecs[@]} -gt 0 ]; then
    echo "== fuzzing found problems in: ${echecs[*]} (inputs in $DOSSIER/trouvailles/)"
    exit 1
fi
echo "== fuzzing found nothing"

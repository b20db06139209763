#!/usr/bin/env bash
# The packaged programs against their manual pages: every option and every exit code that --aide
# prints is in both pages (English and French), and --version prints the program's name and the
# project's version.
#   usage: verifier-pages.sh VERSION PROGRAM PAGE.1 PAGE.fr.1 [PROGRAM PAGE.1 PAGE.fr.1 ...]
set -euo pipefail

if [ $# -lt 4 ] || [ $((($# - 1) % 3)) -ne 0 ]; then
    echo "usage: $0 VERSION PROGRAM PAGE.1 PAGE.fr.1 [...]" >&2
    exit 2
fi
VERSION="$1"
shift

# A page's text as man shows it, fonts and escapes aside: "\fB\-\-web\fR" reads "--web".
texte_page() {
    sed -e 's/\\f[BIRP]//g' -e 's/\\f(..//g' -e 's/\\-/-/g' -e 's/\\ / /g' "$1"
}

echecs=0
manque() { echo "$1"; echecs=$((echecs + 1)); }

while [ $# -gt 0 ]; do
    programme="$1" pages=("$2" "$3")
    shift 3
    nom="$(basename "$programme")"

    version="$("$programme" --version)" || manque "$nom --version failed"
    [ "$version" = "$nom $VERSION" ] || manque "$nom --version printed '$version', not '$nom $VERSION'"

    aide="$("$programme" --aide)" || { manque "$nom --aide failed"; continue; }
    mapfile -t options < <(printf '%s\n' "$aide" | grep -oE '(^|[][ ,|(])--?[A-Za-z][A-Za-z0-9-]*' \
        | sed 's/^[^-]*//' | sort -u)
    [ ${#options[@]} -gt 3 ] || manque "$nom --aide lists only ${#options[@]} options: read wrongly?"
    # The exit codes: the single digits of the paragraph that starts with "Code de sortie".
    mapfile -t codes < <(printf '%s\n' "$aide" | sed -n '/^Code de sortie/,/^$/p' | grep -oE '\<[0-9]\>' | sort -u)
    [ ${#codes[@]} -gt 1 ] || manque "$nom --aide lists no exit codes"

    for page in "${pages[@]}"; do
        texte="$(texte_page "$page")"
        for option in "${options[@]}"; do
            grep -qE -- "(^|[^A-Za-z0-9-])${option}([^A-Za-z0-9-]|\$)" <<<"$texte" \
                || manque "$(basename "$page"): option $option of $nom --aide is missing"
        done
        for code in "${codes[@]}"; do
            grep -qE "^\.B ${code}\$" <<<"$texte" \
                || manque "$(basename "$page"): exit code $code of $nom --aide is missing"
        done
    done
    echo "$nom: ${#options[@]} options (${options[*]}) and exit codes ${codes[*]} in ${pages[*]##*/}"
done

if [ "$echecs" -gt 0 ]; then
    echo "== $echecs missing: add them to the manual pages (NAME.1 and NAME.fr.1 beside the program's sources)" >&2
    exit 1
fi

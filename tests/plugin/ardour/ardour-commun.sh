# Sourced by the Ardour checks: a scratch Ardour 7 for ardour7-lua, headless on the dummy backend, that
# sees only the bundles it is given, or with SYSTEME=1 what it finds by itself in the system's folders.
#   preparer_ardour NAME   with VST3 and LV2 set to the bundles (absolute) and SYSTEME to 0 or 1;
# sets TRAVAIL (the scratch folder, removed on exit unless MARELO_GARDER=1), HOME and the XDG folders,
# Ardour's settings, LV2_PATH, the test ports and MARELO_SESSION, and VST3 to the copy Ardour scans.

# Bundles are searched by folder: each one must be alone in its own (the system's folders hold others).
bundles_seuls() {
    [ "$SYSTEME" -eq 0 ] || return 0
    local b
    for b in "$VST3" "$LV2"; do
        if [ "$(ls "$(dirname "$b")" | wc -l)" -ne 1 ]; then
            echo "$(dirname "$b") holds more than $(basename "$b")" >&2
            exit 2
        fi
    done
}

preparer_ardour() {
    bundles_seuls
    TRAVAIL="$(mktemp -d "${TMPDIR:-/tmp}/marelo-$1.XXXXXX")"
    # MARELO_GARDER=1 keeps the session, renders and Ardour's output for a look.
    if [ "${MARELO_GARDER:-0}" = 1 ]; then
        echo "== scratch folder kept: $TRAVAIL"
    else
        trap 'rm -rf "$TRAVAIL"' EXIT
    fi
    # Ardour keeps a scanned VST3 only when its scan is newer than the module, to the second: a module
    # built in the same second as the scan was not found. Ardour is given a copy dated a minute back
    # (an installed module carries the date of its package's commit).
    local cheminVst3=""
    if [ "$SYSTEME" -eq 0 ]; then
        mkdir -p "$TRAVAIL/vst3"
        cp -r "$VST3" "$TRAVAIL/vst3/"
        VST3="$TRAVAIL/vst3/$(basename "$VST3")"
        find "$VST3" -exec touch -h -d "@$(($(date +%s) - 60))" {} +
        cheminVst3="<Option name=\"plugin-path-vst3\" value=\"$(dirname "$VST3")\"/>"
    fi

    export HOME="$TRAVAIL/maison"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
    mkdir -p "$XDG_CONFIG_HOME/ardour7"
    # The dummy backend is hidden from Ardour's list unless asked for.
    cat >"$XDG_CONFIG_HOME/ardour7/config" <<FIN
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
    $cheminVst3
  </Config>
</Ardour>
FIN
    if [ "$SYSTEME" -eq 1 ]; then unset LV2_PATH; else export LV2_PATH="$(dirname "$LV2")"; fi
    # Debian's Ardour 7.3 mixes with AVX-512 routines that corrupt memory on some processors.
    export ARDOUR_FPU_FLAGS=15
    # The instances must not meet a leader running on this computer.
    export SOLVANE_PORT_ESSAI=$((52000 + $$ % 2000 * 6))
    export MARELO_SESSION="$TRAVAIL/session"

    # Ardour's session tool reads VST3 plug-ins from the cache its scanner writes.
    LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -q -f "$VST3"
}

#!/usr/bin/env bash
# Runs the README's two commands on a brand-new Debian 12, as a new user would: a minimal bookworm
# made by debootstrap in a folder, the committed checkout and ../shared copied into it, then
# build-and-install.sh and run-tests.sh inside it (chroot). Then makes the Debian package there
# (paquet-debian.sh) and checks it on a second copy of the fresh system, where nothing was built
# (verifier-paquet.sh: installed with apt-get and its dependencies alone, used from the system's
# folders as a user with an empty home, found and run by Ardour, removed without a trace). Reports
# each step's exit status and time. Slow (an hour or so on two cores): run it before landing
# anything that adds a dependency or touches the scripts.
#
#   sudo ./scripts/machine-neuve.sh [FOLDER]     (default: /tmp/marelo-machine-neuve)
#
# MARELO_MIROIR sets the Debian mirror (default http://deb.debian.org/debian). --garder keeps the
# folder afterwards for a look inside; it is otherwise removed. Logs stay in FOLDER.journaux/.
#
# Nothing of the host system is touched: every mount is made in a private mount namespace of this
# script (so none can outlive it, even killed), and unmounted again on every exit path.
set -euo pipefail

RACINE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PARTAGE="$(cd "$RACINE/.." && pwd)/shared"
MIROIR="${MARELO_MIROIR:-http://deb.debian.org/debian}"

GARDER=0
DOSSIER=""
for argument in "$@"; do
    case "$argument" in
        --garder) GARDER=1 ;;
        -h|--aide) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        -*) echo "machine-neuve: unknown option '$argument'" >&2; exit 2 ;;
        *) DOSSIER="$argument" ;;
    esac
done
DOSSIER="${DOSSIER:-/tmp/marelo-machine-neuve}"
DOSSIER="$(realpath -m "$DOSSIER")"
JOURNAUX="$DOSSIER.journaux"

erreur() { echo "machine-neuve: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || erreur "debootstrap, chroot and mount need root: run it with sudo"
[ -d "$PARTAGE" ] || erreur "no $PARTAGE beside the project: the tests need it"
case "$DOSSIER" in
    /|/tmp|/home|/root|/usr|/var|/etc|"$RACINE"|"$RACINE"/*) erreur "refusing to work in $DOSSIER" ;;
esac

# The mounts live in a namespace of our own: re-run inside it once.
if [ -z "${MARELO_MACHINE_NEUVE_ESPACE:-}" ]; then
    MARELO_MACHINE_NEUVE_ESPACE=1 exec unshare --mount --propagation private -- "$0" "$@"
fi

# One run per folder: a second one would build into, or delete, the first one's system.
mkdir -p "$(dirname "$DOSSIER")"
exec 9>"$DOSSIER.verrou"
flock -n 9 || erreur "another run is using $DOSSIER (lock $DOSSIER.verrou); wait for it to end"

MONTAGES=()

# Processes started inside the system (a display server, a leader left behind) would keep its
# mounts busy.
arreter_processus_du_systeme() {
    local racine pid
    for racine in /proc/[0-9]*/root; do
        pid="${racine#/proc/}"; pid="${pid%/root}"
        case "$(readlink "$racine" 2>/dev/null)" in
            "$DOSSIER/systeme" | "$DOSSIER/vierge") kill -KILL "$pid" 2>/dev/null || true ;;
        esac
    done
}

demonter_tout() {
    local i
    arreter_processus_du_systeme
    for ((i = ${#MONTAGES[@]} - 1; i >= 0; i--)); do
        umount "${MONTAGES[$i]}" 2>/dev/null || umount -l "${MONTAGES[$i]}" 2>/dev/null \
            || echo "machine-neuve: could not unmount ${MONTAGES[$i]}" >&2
    done
    MONTAGES=()
    # debootstrap mounts inside the system too while it runs: anything left, deepest first.
    local point
    encore_monte | sort -r | while read -r point; do umount -l "$point" 2>/dev/null || true; done
}

encore_monte() {
    # Any mount point at or below the folder, in this namespace.
    awk -v d="$DOSSIER" '$5 == d || index($5, d "/") == 1 { print $5 }' /proc/self/mountinfo
}

supprimer_dossier() {
    if [ -n "$(encore_monte)" ]; then
        echo "machine-neuve: something is still mounted in $DOSSIER; it is left in place" >&2
        return 1
    fi
    rm -rf --one-file-system "$DOSSIER"
}

fin() {
    local code=$?
    trap - EXIT INT TERM HUP
    demonter_tout
    if [ "$GARDER" -eq 0 ] && [ -d "$DOSSIER" ]; then supprimer_dossier || true; fi
    exit "$code"
}
trap fin EXIT
trap 'echo "machine-neuve: interrupted" >&2; exit 130' INT TERM HUP

monter() {
    mount "$@"
    MONTAGES+=("${!#}")
}

# A folder left by an interrupted run is started afresh.
if [ -e "$DOSSIER" ]; then
    echo "== removing what a previous run left in $DOSSIER"
    supprimer_dossier || exit 1
fi
mkdir -p "$DOSSIER" "$JOURNAUX"
SYSTEME="$DOSSIER/systeme"

if ! command -v debootstrap >/dev/null; then
    echo "== installing debootstrap"
    apt-get update >"$JOURNAUX/debootstrap-installation.log" 2>&1 \
        && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends debootstrap \
        >>"$JOURNAUX/debootstrap-installation.log" 2>&1 \
        || erreur "could not install debootstrap (no network?); see $JOURNAUX/debootstrap-installation.log"
fi

echo "== debootstrap bookworm (minbase) from $MIROIR into $SYSTEME"
debut=$SECONDS
if ! debootstrap --variant=minbase bookworm "$SYSTEME" "$MIROIR" >"$JOURNAUX/debootstrap.log" 2>&1; then
    tail -n 5 "$JOURNAUX/debootstrap.log" >&2
    erreur "debootstrap failed (no network, or the mirror $MIROIR unreachable?); see $JOURNAUX/debootstrap.log"
fi
echo "   done in $((SECONDS - debut)) s"

# What a fresh installation has: the release, its updates and its security fixes; name resolution.
cat >"$SYSTEME/etc/apt/sources.list" <<EOF
deb $MIROIR bookworm main
deb $MIROIR bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
EOF
cp -L /etc/resolv.conf "$SYSTEME/etc/resolv.conf"
# The certificate authorities this machine adds itself (a proxy between it and the internet, say):
# without them the new system could not reach the npm registry. ca-certificates, installed later by
# the scripts, takes them in.
if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
    mkdir -p "$SYSTEME/usr/local/share/ca-certificates"
    cp -L /usr/local/share/ca-certificates/*.crt "$SYSTEME/usr/local/share/ca-certificates/"
fi

# A second fresh system, kept as debootstrap made it, where the package is checked: nothing of the
# build's dependencies is there.
VIERGE="$DOSSIER/vierge"
cp -a "$SYSTEME" "$VIERGE"

echo "== copying the committed checkout and ../shared"
mkdir -p "$SYSTEME/root/marelo"
git clone --quiet --no-hardlinks "$RACINE" "$SYSTEME/root/marelo/main"
cp -a "$PARTAGE" "$SYSTEME/root/marelo/shared"

for systeme in "$SYSTEME" "$VIERGE"; do
    monter -t proc proc "$systeme/proc"
    monter -t sysfs sysfs "$systeme/sys"
    monter --bind /dev "$systeme/dev"
    monter -t devpts -o newinstance,ptmxmode=0666 devpts "$systeme/dev/pts"
    monter -t tmpfs -o mode=1777 tmpfs "$systeme/dev/shm"
done

# lancer NAME COMMAND [SYSTEM]: runs COMMAND in the checkout of SYSTEM (default: the build's).
lancer() {
    local nom="$1" commande="$2" systeme="${3:-$SYSTEME}" debut code
    echo "== $commande (log: $JOURNAUX/$nom.log)"
    debut=$SECONDS
    set +e
    env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        LANG=C.UTF-8 TERM=dumb \
        chroot "$systeme" /bin/bash -c "cd /root/marelo/main && $commande" </dev/null >"$JOURNAUX/$nom.log" 2>&1
    code=$?
    set -e
    RESULTATS+=("$(printf '%-28s exit %3d  %4d min %02d s' "$commande" "$code" \
        $(((SECONDS - debut) / 60)) $(((SECONDS - debut) % 60)))")
    [ "$code" -eq 0 ] || { echo "   failed; the log ends with:"; tail -n 15 "$JOURNAUX/$nom.log"; }
    return "$code"
}

RESULTATS=()
statut=0
lancer principale ./scripts/build-and-install.sh || statut=1
lancer tests ./scripts/run-tests.sh || statut=1
if lancer paquet ./scripts/paquet-debian.sh; then
    # The package, the checkout's scripts and the build's bundles (to compare renders) on the second
    # system.
    mkdir -p "$VIERGE/root/marelo/construits"
    git clone --quiet --no-hardlinks "$RACINE" "$VIERGE/root/marelo/main"
    cp "$SYSTEME"/root/marelo/main/build/marelo_*.deb "$VIERGE/root/marelo/"
    cp -R "$SYSTEME"/root/marelo/main/build/plugin/Marelo_artefacts/Release/{VST3/Marelo.vst3,LV2/Marelo.lv2} \
        "$VIERGE/root/marelo/construits/"
    lancer verification "./scripts/verifier-paquet.sh /root/marelo/marelo_*.deb /root/marelo/construits/Marelo.vst3 /root/marelo/construits/Marelo.lv2" "$VIERGE" \
        || statut=1
else
    statut=1
fi

echo "== results on a fresh Debian 12 ($(nproc) cores)"
printf '   %s\n' "${RESULTATS[@]}"
exit "$statut"

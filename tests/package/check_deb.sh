#!/usr/bin/env bash
# Installs the package DEB with apt-get, its dependencies with it, and tries what it installed
# with check_installed.sh (the programs and the thumbnailer from /usr/bin, the screen file type
# with its icon and the desktop entry that opens it). Then removes it with `apt-get remove
# --purge` and checks that every file the package listed is gone, and the type and the entry
# from the desktop's databases too.
# It changes the system: run it as root, where ixoral is not installed (make check-deb).
#   usage: tests/package/check_deb.sh DEB
set -euo pipefail
export LC_ALL=C.UTF-8
deb=$(realpath "$1")
entry=io.github.ixoral.Ixoral.desktop
type=image/x-ixoral-screen
failures=0

ok() { echo "ok: $*"; }
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
installed() { dpkg-query -W -f='${Status}' ixoral 2>/dev/null | grep -q 'ok installed'; }

[ "$(id -u)" = 0 ] || { echo "run as root: it installs and removes a package" >&2; exit 1; }
for tool in gio update-mime-database update-desktop-database; do
    command -v $tool >/dev/null || { echo "$tool is missing (make deps installs it)" >&2; exit 1; }
done
if installed; then
    echo "ixoral is installed already: apt-get remove --purge ixoral first" >&2
    exit 1
fi
work=$(mktemp -d)
# Whatever happens, the package does not stay behind.
trap 'installed && apt-get remove --purge -y -qq ixoral >/dev/null; rm -rf "$work"' EXIT

echo "== apt-get install $deb"
apt() { DEBIAN_FRONTEND=noninteractive apt-get -y -q -o Dpkg::Use-Pty=0 "$@" 2>&1 | sed 's/^/   /'; }
apt install "$deb"
installed || { echo "FAIL: ixoral is not installed" >&2; exit 1; }
version=$(dpkg-query -W -f='${Version}' ixoral)
# Each path with its kind before the removal: d for a folder, f for anything else.
dpkg-query -L ixoral | sed '/^\/\.$/d' | while read -r path; do
    if [ -d "$path" ] && [ ! -L "$path" ]; then echo "d $path"; else echo "f $path"; fi
done >"$work/listed"
ok "installed ixoral $version: $(grep -c '^f' "$work/listed") files, $(grep -c '^d' "$work/listed") folders"

bash "$(dirname "$0")/check_installed.sh" || fail "check_installed.sh"

echo "== apt-get remove --purge ixoral"
apt remove --purge ixoral
installed && fail "ixoral is still installed"
left=0
while read -r kind path; do
    if [ "$kind" = f ]; then
        if [ -e "$path" ] || [ -L "$path" ]; then
            fail "left behind: $path"
            left=$((left + 1))
        fi
    # A folder may stay where another package has it, or files that are not the package's.
    elif [ -d "$path" ] && ! dpkg-query -S "$path" >/dev/null 2>&1 &&
        [ -z "$(ls -A "$path")" ]; then
        fail "left behind: the empty folder $path"
        left=$((left + 1))
    fi
done <"$work/listed"
[ $left = 0 ] && ok "every one of the $(wc -l <"$work/listed") paths the package listed is gone (or another package's folder)"
if [ -e /usr/share/mime/${type}.xml ] || gio mime $type 2>/dev/null | grep -q "$entry"; then
    fail "the desktop's databases still know $type or $entry"
else
    ok "the desktop's databases know neither $type nor $entry"
fi

if [ $failures = 0 ]; then echo "PASS"; else echo "$failures FAILED" >&2; fi
exit $((failures > 0))

#!/usr/bin/env bash
# Tries the installed package: the programs and the thumbnailer from /usr/bin, the screen file
# type with its icon and the desktop entry that opens it. It changes nothing; it needs ixoral
# installed, and gio (libglib2.0-bin). It is the package's autopkgtest (debian/tests/control),
# and check_deb.sh runs it between the installation and the removal.
#   usage: tests/package/check_installed.sh
set -euo pipefail
export LC_ALL=C.UTF-8
entry=io.github.ixoral.Ixoral.desktop
type=image/x-ixoral-screen
failures=0

ok() { echo "ok: $*"; }
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

dpkg-query -W -f='${Status}' ixoral 2>/dev/null | grep -q 'ok installed' ||
    { echo "ixoral is not installed" >&2; exit 1; }
command -v gio >/dev/null || { echo "gio is missing (libglib2.0-bin has it)" >&2; exit 1; }
version=$(dpkg-query -W -f='${Version}' ixoral)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== the installed programs"
said=$(/usr/bin/ixoral --version)
[ "$said" = "ixoral ${version%%-*}" ] && ok "ixoral --version: $said" || fail "ixoral --version: $said"
for tool in ixoral-render ixoral-png; do
    if /usr/bin/$tool --help | head -1 | grep -q "^Usage: $tool "; then
        ok "$tool --help: $(/usr/bin/$tool --help | head -1)"
    else
        fail "$tool --help"
    fi
    said=$(/usr/bin/$tool --version)
    [ "$said" = "$tool ${version%%-*}" ] && ok "$tool --version: $said" || fail "$tool --version: $said"
done

echo "== the thumbnailer, the type and the entry"
/usr/bin/ixoral-render --map mandelbrot --arith int32 -o "$work/mandelbr.map" 2>/dev/null
cp "$work/mandelbr.map" "$work/picture.kxt"
exec=$(sed -n 's/^Exec=//p' /usr/share/thumbnailers/ixoral.thumbnailer)
command=${exec//%s/128}
command=${command//%i/$work/picture.kxt}
command=${command//%o/$work/thumbnail.png}
read -ra words <<<"$command"
[ "$(command -v "${words[0]}")" = "/usr/bin/${words[0]}" ] || fail "${words[0]} is not /usr/bin's"
"${words[@]}" >/dev/null 2>&1 || fail "the thumbnailer: $command"
# The PNG signature, then the IHDR chunk with the width and the height.
head=$(od -An -tx1 -N24 "$work/thumbnail.png" 2>/dev/null | tr -d ' \n')
if [ "$head" = 89504e470d0a1a0a0000000d494844520000008000000060 ]; then
    ok "thumbnailer ($exec): a 128 x 96 PNG"
else
    fail "thumbnailer: no 128 x 96 PNG: $head"
fi
for file in picture.kxt mandelbr.map; do
    said=$(gio info -a standard::content-type,standard::icon "$work/$file")
    if grep -q "content-type: $type" <<<"$said" && grep -q 'icon: ixoral,' <<<"$said"; then
        ok "gio info $file: $type, icon ixoral"
    else
        fail "gio info $file: $said"
    fi
done
said=$(gio mime $type)
if grep -qx "	$entry" <<<"$said"; then
    ok "gio mime $type names $entry"
    sed 's/^/   /' <<<"$said"
else
    fail "gio mime $type: $said"
fi

if [ $failures = 0 ]; then echo "PASS"; else echo "$failures FAILED" >&2; fi
exit $((failures > 0))

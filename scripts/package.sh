#!/usr/bin/env bash
# Builds the Debian package in build-package/ and checks what it holds: the program,
# a valid menu entry, its icon and the dependencies the program loads at run time.
# Install the result with: sudo apt-get install ./build-package/talewright_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-package"
"$root/scripts/deps.sh"

rm -f "$build"/talewright_*.deb
# -O2 as in Debian's own packages; CPack strips the debug information.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTALEWRIGHT_WERROR="${TALEWRIGHT_WERROR:-OFF}" \
    -DTALEWRIGHT_BUILD_TESTS=OFF -DTALEWRIGHT_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
(cd "$build" && cpack -G DEB >/dev/null)

shopt -s nullglob
debs=("$build"/talewright_*_amd64.deb)
((${#debs[@]} == 1)) || { echo "expected one talewright_<version>_amd64.deb in $build" >&2; exit 1; }
deb=${debs[0]}

contents=$(mktemp -d)
trap 'rm -rf "$contents"' EXIT
dpkg-deb -x "$deb" "$contents"
fail() { echo "package check: $*" >&2; exit 1; }

[[ -x $contents/usr/bin/talewright ]] || fail "no /usr/bin/talewright"
entry=$contents/usr/share/applications/talewright.desktop
[[ -f $entry ]] || fail "no menu entry"
desktop-file-validate "$entry" || fail "menu entry does not validate"
grep -qx 'Exec=talewright' "$entry" || fail "menu entry does not start talewright"
icon=$(sed -n 's/^Icon=//p' "$entry")
[[ -f $contents/usr/share/icons/hicolor/scalable/apps/$icon.svg ]] || fail "no scalable icon $icon"
for size in 16 32 48 256; do
    png=$contents/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png
    [[ -f $png ]] || fail "no ${size}x$size icon $icon"
    # The PNG header holds width and height as big-endian numbers.
    read -r -a header < <(od -An -tu1 -j16 -N8 "$png")
    (( header[3] + 256 * header[2] == size && header[7] + 256 * header[6] == size )) ||
        fail "$png is not ${size}x$size"
done

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6svg6 fonts-wine libc6; do
    pattern="(^|[ ,])$needed([ ,(]|\$)"
    [[ $depends =~ $pattern ]] || fail "Depends lacks $needed: $depends"
done

echo "Built and checked $deb"
echo "Depends: $depends"

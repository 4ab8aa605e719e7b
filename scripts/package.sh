#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package in build-package/ and checks what it holds: the program, a valid
# menu entry and its launcher, the icon, the manual page, the AppStream metadata, the type of the
# project file and the dependencies the program loads at run time; then lintian, Debian's own
# checker, must find no error and no warning.
# Install the result with: sudo apt-get install ./build-package/talewright_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-package"
"$root/scripts/deps.sh"

rm -f "$build"/talewright_*.deb
# -O2 and the hardening flags of Debian's own packages; CPack strips the debug information.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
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
id=io.github.talewright.talewright
entry=$contents/usr/share/applications/$id.desktop
[[ -f $entry ]] || fail "no menu entry $id.desktop"
desktop-file-validate "$entry" || fail "menu entry does not validate"
# The entry hands a project file to the launcher, which must start the installed program.
launcher=$(sed -n 's/^Exec=\(.*\) %f$/\1/p' "$entry")
[[ -n $launcher && -x $contents$launcher ]] || fail "menu entry does not start the launcher: $(grep ^Exec= "$entry")"
grep -qx 'exec /usr/bin/talewright' "$contents$launcher" || fail "$launcher does not start /usr/bin/talewright"
grep -qx 'MimeType=application/x-talewright-project;text/x-urq-script;' "$entry" ||
    fail "menu entry does not open 1.urq and URQ scripts"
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

# A project file is known by its name and a URQ script by its ending; the types must take them.
data=$(mktemp -d)
trap 'rm -rf "$contents" "$data"' EXIT
mime=$data/mime
mkdir -p "$mime/packages"
cp "$contents/usr/share/mime/packages/talewright.xml" "$mime/packages/"
XDG_DATA_DIRS=$data update-mime-database "$mime" || fail "the project file's type does not build a MIME database"
grep -qx '80:application/x-talewright-project:1.urq:cs' "$mime/globs2" || fail "no glob for 1.urq"
grep -qx '50:text/x-urq-script:\*.qst' "$mime/globs2" || fail "no glob for *.qst"

metainfo=$contents/usr/share/metainfo/$id.metainfo.xml
appstreamcli validate --no-net --pedantic "$metainfo" || fail "the AppStream metadata does not validate"

page=$contents/usr/share/man/man1/talewright.1.gz
[[ -f $page ]] || fail "no manual page"
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
[[ -z $warnings ]] || fail "the manual page has faults: $warnings"
[[ -f $contents/usr/share/doc/talewright/copyright ]] || fail "no copyright file"
[[ -f $contents/usr/share/doc/talewright/changelog.gz ]] || fail "no changelog"

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6svg6 fonts-wine libc6; do
    pattern="(^|[ ,])$needed([ ,(]|\$)"
    [[ $depends =~ $pattern ]] || fail "Depends lacks $needed: $depends"
done

# Informational tags are shown but pass; an override carries its reason in the package.
lintian --fail-on error,warning --display-info "$deb" || fail "lintian finds errors or warnings"

echo "Built and checked $deb"
echo "Depends: $depends"

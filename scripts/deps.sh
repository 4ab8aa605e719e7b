#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages the build needs, only those that are missing.
# Further packages (for example the fuzzers' clang) can be named as arguments.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-wine libqt6svg6 qt6-svg-dev
    # The map's layered layout.
    libgraphviz-dev
    librsvg2-bin desktop-file-utils file
    # The package's checks: Debian's checker, the AppStream validator, the manual page's
    # renderer, the MIME database and the compressor of the manual page and changelog.
    lintian appstream man-db shared-mime-info gzip dpkg-dev
    "$@"
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done

if ((${#missing[@]} > 0)); then
    echo "Installing: ${missing[*]}"
    as_root=()
    [[ $(id -u) -eq 0 ]] || as_root=(sudo)
    "${as_root[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

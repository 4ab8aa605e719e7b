#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Puts the licence line at the top of every source, header, script and build file that lacks one,
# in the file's own comment syntax (after a shebang or an XML declaration). Data files (quests,
# the fuzzers' corpora, images) are left alone. With --check it changes nothing, lists the files
# without the line and fails if there are any.
set -euo pipefail
cd "$(dirname "$0")/.."

line='SPDX-License-Identifier: GPL-3.0-or-later'
check=false
case "${1:-}" in
--check) check=true ;;
"") ;;
*)
    echo "usage: $0 [--check]" >&2
    exit 2
    ;;
esac

# The comment that carries the line in a file, or nothing for a file the line does not belong in.
comment_for() {
    case "$1" in
    *.h | *.cpp) echo "// $line" ;;
    CMakeLists.txt | */CMakeLists.txt | *.cmake | *.sh | .ci/run | fuzz/*.dict | packaging/*.in)
        echo "# $line"
        ;;
    *.1) echo ".\\\" $line" ;;
    packaging/*.xml) echo "<!-- $line -->" ;;
    esac
}

# Any licence line counts: a file under another licence says so in its own line.
has_line() { head -n 5 -- "$1" | grep -q 'SPDX-License-Identifier:'; }

missing=()
while IFS= read -r -d '' file; do
    [[ -f $file ]] || continue
    comment=$(comment_for "$file")
    [[ -n $comment ]] || continue
    has_line "$file" && continue
    missing+=("$file")
    $check && continue
    first=$(head -n 1 -- "$file")
    tmp=$(mktemp "$file.XXXXXX")
    if [[ $first == '#!'* || $first == '<?xml'* ]]; then
        { printf '%s\n%s\n' "$first" "$comment"; tail -n +2 -- "$file"; } >"$tmp"
    else
        { printf '%s\n' "$comment"; cat -- "$file"; } >"$tmp"
    fi
    chmod --reference="$file" "$tmp"
    mv -- "$tmp" "$file"
done < <(git ls-files -z --cached --others --exclude-standard)

if $check; then
    if ((${#missing[@]} > 0)); then
        echo "No licence line (scripts/spdx.sh adds it):" >&2
        printf '  %s\n' "${missing[@]}" >&2
        exit 1
    fi
elif ((${#missing[@]} > 0)); then
    echo "Added the licence line to ${#missing[@]} files."
fi

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the README's pictures again (docs/main-window.png, docs/play-window.png,
# docs/map-window.png, docs/line-dialog.png): the editor built in build/ runs on a virtual X server
# under the Openbox window manager, so the windows have their title bars and frames and keep their
# real size. The mouse and the keys go through xdotool as a person's would.
# Usage: scripts/screenshots.sh [:display] (a free one by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" xvfb openbox xdotool x11-utils imagemagick
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target talewright
program=$root/build/src/ui/talewright

work=$(mktemp -d)
pids=()
cleanup() {
    # The editor first, then the window manager, then the server they talk to.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

if [[ $# -gt 0 ]]; then
    display=$1
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp &
    pids+=($!)
else
    # The server picks a free display and writes its number once it accepts clients.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" &
    pids+=($!)
    for _ in $(seq 100); do
        [[ -s $work/display ]] && break
        sleep 0.1
    done
    display=:$(cat "$work/display")
fi
export DISPLAY=$display
for _ in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done
# The window manager's complaints about a missing menu say nothing about the pictures.
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

# The quest in the pictures: a location whose code has a condition, its button, and the
# location the button leads to. The project file is in Windows-1251, a line per node.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# Settings of their own, so that where a window was left in another run does not move it here.
export XDG_CONFIG_HOME=$work/config
quest=$work/quest
mkdir "$quest"
printf '%s\r\n' \
    '0|Начало|if ключ = 1 then pln Вы стоите у входа в пещеру. else pln Вокруг темно.' \
    '1|Пещера|Войти в пещеру||' \
    '0|Пещера|pln Внутри сыро и тихо.@@image cave.png@@pln Капли падают в темноту.' |
    iconv -f UTF-8 -t WINDOWS-1251 >"$quest/1.urq"
# The picture the cave shows: drawn here, wider than the play window's text, which scales it down.
convert -size 640x240 gradient:'#3a4a5a-#0c1014' \
    -fill '#c8b070' -draw 'ellipse 320,250 180,150 180,360' \
    -fill '#0c1014' -draw 'ellipse 320,250 120,110 180,360' "$quest/cave.png"

(cd "$quest" && exec "$program") &
pids+=($!)
main=$(xdotool search --sync --onlyvisible --name '^Редактор Talewright$' | head -n 1)
sleep 1

click() { # window x y [repeat]
    xdotool mousemove --window "$1" "$2" "$3" click --repeat "${4:-1}" --delay 80 1
    sleep 0.5
}
# The screen within the window's frame, as the window manager draws it (the frame is the
# client's parent), with whatever stands over the window.
shoot() { # window file
    local frame info
    frame=$(xwininfo -children -id "$1" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
    info=$(xwininfo -id "$frame")
    field() { sed -n "s/^ *$1: *\([0-9]*\).*/\1/p" <<<"$info"; }
    import -window root -crop "$(field Width)x$(field Height)+$(field 'Absolute upper-left X')+$(field 'Absolute upper-left Y')" +repage "$2"
    echo "Took $2 ($(identify -format '%wx%h' "$2"))"
}
# The screen within both windows' frames: the smallest rectangle that holds them.
shoot_both() { # window window file
    local rect=() id frame info
    for id in "$1" "$2"; do
        frame=$(xwininfo -children -id "$id" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
        info=$(xwininfo -id "$frame")
        field() { sed -n "s/^ *$1: *\([0-9]*\).*/\1/p" <<<"$info"; }
        rect+=("$(field 'Absolute upper-left X')" "$(field 'Absolute upper-left Y')" "$(field Width)" "$(field Height)")
    done
    local left=$((rect[0] < rect[4] ? rect[0] : rect[4])) top=$((rect[1] < rect[5] ? rect[1] : rect[5]))
    local right=$((rect[0] + rect[2] > rect[4] + rect[6] ? rect[0] + rect[2] : rect[4] + rect[6]))
    local bottom=$((rect[1] + rect[3] > rect[5] + rect[7] ? rect[1] + rect[3] : rect[5] + rect[7]))
    import -window root -crop "$((right - left))x$((bottom - top))+$left+$top" +repage "$3"
    echo "Took $3 ($(identify -format '%wx%h' "$3"))"
}

click "$main" 581 20 # Load
click "$main" 50 15  # the location Начало
xdotool key --window "$main" Right # shows its button
sleep 0.5
shoot "$main" "$root/docs/main-window.png"

# The play window beside the main window, after the choice that leads into the cave and its
# picture; Alt+F4 closes it again.
xdotool key --window "$main" F5
play=$(xdotool search --sync --onlyvisible --name '^Игра$' | head -n 1)
sleep 1
xdotool key --window "$play" 1
sleep 1
shoot_both "$main" "$play" "$root/docs/play-window.png"
# Through the window manager, as a person's keys go: a key sent to the window itself would send its
# release to a window that the press has already closed.
xdotool windowactivate --sync "$play"
xdotool key alt+F4
sleep 0.5
xdotool windowactivate --sync "$main"
sleep 0.5

# The map around the clicked location, in its own window beside the main one.
xdotool key --window "$main" ctrl+m
map=$(xdotool search --sync --onlyvisible --name '^Карта$' | head -n 1)
sleep 1
shoot "$map" "$root/docs/map-window.png"
# The window closes on the key press: the release goes to whatever has the focus then.
xdotool key Escape
xdotool windowactivate --sync "$main"
sleep 0.5

# The line dialog over the location dialog: a double-click opens the location, and the code
# line opens in the line dialog from its Edit button.
click "$main" 50 15 2
location=$(xdotool search --sync --onlyvisible --name '^Локация$' | head -n 1)
xdotool key --window "$location" Tab Down Tab Tab space
xdotool search --sync --onlyvisible --name '^Строка$' >/dev/null
sleep 1
# The dialogs stand over the main window; its frame's rectangle holds all three.
shoot "$main" "$root/docs/line-dialog.png"

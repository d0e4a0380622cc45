#!/usr/bin/env bash
# Runs a program on a virtual screen with a window manager and saves screenshots of the whole screen.
#   tools/screenshot.sh OUT.png SECONDS COMMAND [ARGS...]
# takes one picture after SECONDS; with SHOTS="2 4 6" it takes one per listed second instead
# (OUT-2.png, OUT-4.png...). KEYS="sleep:key ..." sends keys with xdotool before the pictures, e.g.
# KEYS="3:ctrl+f". The program is ended after the last picture. Tooling for developers (xvfb, openbox,
# imagemagick, xdotool in packages.txt).
set -euo pipefail
if [ "${1:-}" = "--inner" ]; then inner_run=1; shift; fi
out="$1"; secs="$2"; shift 2
export SCREEN_SIZE="${SCREEN_SIZE:-1280x800x24}"
inner() {
    openbox >/dev/null 2>&1 &
    local wm=$!
    sleep 0.5
    "$@" &
    local app=$!
    local t=0
    for k in ${KEYS:-}; do
        local at="${k%%:*}" key="${k#*:}"
        sleep "$(echo "$at - $t" | bc)"; t="$at"
        xdotool key --clearmodifiers "$key" || true
    done
    if [ -n "${SHOTS:-}" ]; then
        for s in $SHOTS; do
            sleep "$(echo "$s - $t" | bc)"; t="$s"
            import -window root "${out%.png}-$s.png"
        done
    else
        sleep "$(echo "$secs - $t" | bc)"
        import -window root "$out"
    fi
    kill "$app" 2>/dev/null || true
    kill "$wm" 2>/dev/null || true
    wait 2>/dev/null || true
}
if [ -n "${inner_run:-}" ]; then
    inner "$@"
else
    xvfb-run -a -s "-screen 0 $SCREEN_SIZE" "$0" --inner "$out" "$secs" "$@"
fi

#!/usr/bin/env bash
# The real window under a virtual X server: the app opens it, draws, and a screenshot of the screen
# shows more than a flat background.
set -euo pipefail
app=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
    "$1" --size 1280x720 & pid=$!
    sleep 3
    xwd -root -silent > "$2/screen.xwd"
    kill $pid
    wait $pid 2>/dev/null || true
' _ "$app" "$out"

colours=$(convert "$out/screen.xwd" -format '%k' info:)
echo "distinct colours on screen: $colours"
[ "$colours" -gt 16 ]

#!/usr/bin/env bash
# Runs one window test on an X server of its own, with a window manager:
# a fresh Xvfb display (the server picks a free number, so tests can run in
# parallel), an authorization cookie for it, and openbox, waited for before
# the test starts. Used by the "x11" tests of CTest; they are skipped unless
# VELTRANA_X11_TESTS=1 (./test.sh sets it). Fails loudly when the server or
# the window manager cannot start.
#
#   tools/on_x11.sh PROGRAM [ARGUMENT...]
set -uo pipefail

if [ "${VELTRANA_X11_TESTS:-}" != 1 ]; then
    echo "skipped: runs in the X server pass of ./test.sh (VELTRANA_X11_TESTS=1)"
    exit 77
fi
for tool in Xvfb openbox xauth; do
    if ! command -v "$tool" >/dev/null; then
        echo "on_x11.sh: $tool is missing (packages xvfb, openbox, xauth)" >&2
        exit 1
    fi
done

screen=${VELTRANA_X11_SCREEN:-800x800x24}
work=$(mktemp -d "${TMPDIR:-/tmp}/veltrana-x11.XXXXXX") || exit 1
server=
wm=
cleanup() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The server takes every cookie of its -auth file whatever display the entry
# names; the display number is known only once it runs, so the cookie is
# written now under a placeholder and again under the real number below.
export XAUTHORITY=$work/Xauthority
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
touch "$XAUTHORITY"
xauth -q add :65535 . "$cookie"

# The server writes its display number to a pipe once it accepts clients.
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -auth "$XAUTHORITY" 3>"$work/displayfd" \
    >"$work/xvfb.log" 2>&1 &
server=$!
number=
if read -r -t 30 number <"$work/displayfd" && [ -n "$number" ]; then
    :
else
    echo "on_x11.sh: Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=:$number
xauth -q add "$DISPLAY" . "$cookie"

# openbox runs the startup command once it manages the screen.
openbox --sm-disable --startup "touch $work/wm-ready" >"$work/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 1 200); do
    [ -e "$work/wm-ready" ] && break
    if ! kill -0 "$wm" 2>/dev/null; then break; fi
    sleep 0.05
done
if [ ! -e "$work/wm-ready" ]; then
    echo "on_x11.sh: openbox did not start on $DISPLAY" >&2
    cat "$work/openbox.log" >&2
    exit 1
fi

# A runtime folder of its own too (mode 0700, as the session's would be).
mkdir -m 700 "$work/runtime"
XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb "$@"

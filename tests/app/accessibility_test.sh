#!/usr/bin/env bash
# Runs accessibility_test.py on a session bus of its own with the AT-SPI bus
# that screen readers use (at-spi2-core), as a desktop session has them.
#
#   accessibility_test.sh PROGRAM DOCUMENT
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
launcher=/usr/libexec/at-spi-bus-launcher
for need in dbus-run-session "$launcher" /usr/bin/python3; do
    if ! command -v "$need" >/dev/null; then
        echo "accessibility_test.sh: $need is missing (packages dbus, at-spi2-core, python3-pyatspi)" >&2
        exit 1
    fi
done
exec dbus-run-session -- bash -c '
    "$0" --launch-immediately &
    launcher=$!
    trap "kill $launcher 2>/dev/null" EXIT
    /usr/bin/python3 "$1/accessibility_test.py" "$2" "$3"
' "$launcher" "$here" "$1" "$2"

#!/usr/bin/env bash
# Renders the program icon quildor.svg into the PNG sizes the desktop menus
# use (hicolor/NxN). The PNGs are committed; run this again after changing the
# drawing. Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
command -v rsvg-convert >/dev/null || {
    echo "rsvg-convert is missing: apt-get install librsvg2-bin" >&2
    exit 1
}
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" --format png --output "icons/quildor-${size}.png" quildor.svg
done

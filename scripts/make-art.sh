#!/usr/bin/env bash
# Renders the tool's logo bitmaps and application icons from the vector drawings in res/art/.
# Run it again after changing a drawing; the outputs are committed so a build needs neither
# librsvg nor ImageMagick. The desktop tool draws the SVGs themselves at the screen's pixel
# ratio; the bitmaps stay for whoever needs the 24-bit pictures.
# The bitmaps are 24-bit with a magenta (FF00FF) background that the transparent picture control
# keeps out: each pixel is either fully the drawing or fully the key, so no pinkish edge appears.
set -euo pipefail
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

bitmap() {
  local name=$1
  rsvg-convert "res/art/$name.svg" -o "$tmp/$name.png"
  convert "$tmp/$name.png" -channel A -threshold 50% +channel \
    -background '#ff00ff' -flatten -type TrueColor "BMP3:res/bitmaps/$name.bmp"
}
bitmap bitmap144
bitmap bitmap151

# Icon 128 in the sizes desktops ask for; the SVG itself is installed as the scalable one.
for s in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$s" -h "$s" res/art/icon128.svg -o "$tmp/icon.png"
  convert "$tmp/icon.png" "PNG32:res/icons/icon128-$s.png"
done

#!/usr/bin/env bash
# Draws the tool's logo bitmaps and application icon into res/. Run it again after changing
# the drawing; the outputs are committed so a build needs no ImageMagick.
# The bitmaps are 24-bit with a magenta (FF00FF) background that the transparent picture control
# keeps out; text and shapes are drawn without antialiasing so no pinkish edge pixels appear.
set -euo pipefail
# Draw options for a polyline as separate segments: a stroked open path would be closed.
wave() {
  local prev="" p
  args=()
  for p in "$@"; do
    [[ -n $prev ]] && args+=(-draw "line $prev $p")
    prev=$p
  done
}
cd "$(dirname "$0")/.."
FONT=DejaVu-Sans-Bold
FONT_BOOK=DejaVu-Sans
NAVY='#1d3557'
TEAL='#1b7f79'
LIGHT='#e8eef4'
WAVE='#5ef38c'

wave 8,33 14,33 14,16 22,16 22,33 27,33 27,16 35,16 35,33 41,33; WAVE144=("${args[@]}")
wave 30,104 44,104 44,72 60,72 60,104 70,104 70,72 78,72 78,104 98,104 98,72 114,72 114,104 124,104 124,72 142,72; WAVE151=("${args[@]}")
wave 38,176 70,176 70,80 112,80 112,176 144,176 144,80 186,80 186,176 218,176; WAVEICON=("${args[@]}")

# Bitmap 144, 185 x 50: badge with a square-wave bit pattern, then the product name.
convert -size 185x50 xc:'#ff00ff' +antialias \
  -fill "$NAVY" -draw 'roundrectangle 2,3 47,46 7,7' \
  -stroke white -strokewidth 3 -fill none \
  "${WAVE144[@]}" \
  -stroke none -fill "$NAVY" -font $FONT -pointsize 25 -draw "text 54,27 'ZR415'" \
  -fill "$TEAL" -font $FONT -pointsize 10 -draw "text 55,42 'Zidavuzuz Ozevez'" \
  -type TrueColor BMP3:res/bitmaps/bitmap144.bmp

# Bitmap 151, 235 x 185: the unit seen from the front, its display showing a bit pattern.
convert -size 235x185 xc:'#ff00ff' +antialias \
  -fill '#0e1b2c' -draw 'roundrectangle 12,34 224,146 12,12' \
  -fill "$NAVY" -draw 'roundrectangle 10,30 222,142 12,12' \
  -fill "$LIGHT" -draw 'rectangle 22,42 210,50' \
  -fill '#0b2a1a' -draw 'roundrectangle 22,58 150,118 5,5' \
  -stroke "$WAVE" -strokewidth 3 -fill none \
  "${WAVE151[@]}" \
  -stroke none -fill "$WAVE" -draw 'circle 168,66 172,66' \
  -fill '#f4a261' -draw 'circle 186,66 190,66' -fill '#e63946' -draw 'circle 204,66 208,66' \
  -fill "$LIGHT" -draw 'rectangle 162,82 210,88' -draw 'rectangle 162,96 210,102' -draw 'rectangle 162,110 210,116' \
  -fill "$LIGHT" -font $FONT -pointsize 13 -draw "text 22,137 'ZR415'" \
  -fill '#0e1b2c' -draw 'rectangle 40,146 70,156' -draw 'rectangle 166,146 196,156' \
  -fill "$NAVY" -font $FONT -pointsize 15 -draw "text 44,178 'Zidavuzuz Ozevez'" \
  -fill "$TEAL" -font $FONT_BOOK -pointsize 11 -draw "text 62,20 'bitstream loader'" \
  -type TrueColor BMP3:res/bitmaps/bitmap151.bmp

# Icon 128: the badge alone, on a transparent background, in the sizes desktops ask for.
for s in 16 32 48 256; do
  convert -size 256x256 xc:none \
    -fill "$NAVY" -draw 'roundrectangle 8,8 247,247 44,44' \
    -stroke white -strokewidth 20 -fill none \
    "${WAVEICON[@]}" \
    -resize ${s}x${s} PNG32:res/icons/icon128-${s}.png
done

#!/bin/sh
# SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
# SPDX-License-Identifier: MIT

# Draws the pictures made from assets/logo.svg (a white node sending out discovery ripples that
# reach three devices, white on a brick-red disc):
#   assets/images/logo.png   the title-bar logo, at 2x the 70 px title-bar height: sharp on HiDPI
#                            screens, and small enough to decode quickly before the first frame;
#   assets/icons/N.png       the application icon at the usual hicolor sizes (the SVG itself is
#                            the scalable one); the window uses them too.
# Needs ImageMagick with its SVG coder (Debian: imagemagick, libmagickcore-6.q16-6-extra). The
# ripples fade by mixing white into the red (ImageMagick's own SVG renderer ignores stroke
# opacity), and each picture is drawn at four times its final size and scaled down, which smooths
# the edges.
set -eu
here=$(cd "$(dirname "$0")" && pwd)

draw() { # SIZE OUTPUT
  convert -background none -density "$(($1 * 4 * 72 / 100))" "$here/logo.svg" -resize "$1x$1" \
    -strip "PNG32:$2"
}

draw 140 "$here/images/logo.png"
mkdir -p "$here/icons"
for size in 16 22 24 32 48 64 128 256 512; do
  draw "$size" "$here/icons/$size.png"
done
# The window reads these before its first frame: stored, they cost a copy instead of a decoding.
"$here/store-png" "$here/images/logo.png" "$here"/icons/16.png "$here"/icons/24.png \
  "$here"/icons/32.png "$here"/icons/48.png "$here"/icons/64.png "$here"/icons/128.png

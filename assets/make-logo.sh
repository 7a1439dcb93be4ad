#!/bin/sh
# Regenerates assets/images/logo.png: a white node sending out discovery ripples that reach
# three devices, white on a brick-red disc. Shipped at 2x the 70 px title-bar height: sharp
# on HiDPI screens, and small enough to decode quickly before the first frame. Needs ImageMagick. The ripples fade by mixing white into the red
# (ImageMagick's own SVG renderer ignores stroke opacity), and the picture is drawn at four times
# the final size and scaled down, which smooths the edges.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
size=${1:-140}
svg=$(mktemp --suffix=.svg)
trap 'rm -f "$svg"' EXIT

cat >"$svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">
  <circle cx="50" cy="50" r="49" fill="#BE423D" stroke="none"/>
  <g fill="none">
    <circle cx="50" cy="50" r="17" stroke="#F9ECEC" stroke-width="3.2"/>
    <circle cx="50" cy="50" r="29" stroke="#E5B3B1" stroke-width="2.6"/>
    <circle cx="50" cy="50" r="40" stroke="#D58482" stroke-width="2"/>
  </g>
  <g fill="#FFFFFF" stroke="none">
    <circle cx="50" cy="50" r="8"/>
    <circle cx="70.5" cy="29.5" r="5"/>
    <circle cx="21" cy="57" r="4.2"/>
    <circle cx="61" cy="87" r="3.6"/>
  </g>
</svg>
SVG

convert -background none -density "$((size * 4 * 72 / 100))" "$svg" -resize "${size}x${size}" \
  -strip "PNG32:$here/images/logo.png"

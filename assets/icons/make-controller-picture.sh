#!/usr/bin/env bash
# Redraws controller.png, the controller window's background. Its outline is cut from the
# pure white (255,255,255) pixels, so the corners are white and the inside never is; drawn
# without anti-aliasing so no near-white fringe is left around the cut.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert -size 200x60 gradient:'#eef3f9'-'#c5d3e6' "$tmp/fill.png"
convert -size 200x60 xc:black +antialias -fill white -draw "roundrectangle 0,0 199,59 12,12" "$tmp/mask.png"
convert -size 200x60 xc:white "$tmp/fill.png" "$tmp/mask.png" -composite "$tmp/cut.png"
convert "$tmp/cut.png" +antialias -fill none -stroke '#7f95b3' -strokewidth 1 \
  -draw "roundrectangle 0,0 199,59 12,12" -fill '#b6c5da' -stroke none -draw "rectangle 12,27 187,27" \
  PNG24:controller.png

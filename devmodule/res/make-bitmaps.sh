#!/usr/bin/env bash
# Draws the set-up dialog's two pictures (24-bit BMP, committed beside this script):
#   printer.bmp  64 x 64: a roll printer with its roll and the paper coming out;
#   edge.bmp    200 x 128: the three cut patterns of margin-cut printing, one roll strip each
#               (pages as white sheets with a picture, cuts as red dashed lines).
set -euo pipefail
cd "$(dirname "$0")"
face=xc:'#d4d0c8'

convert -size 64x64 $face \
  -fill '#5a6470' -stroke '#2c3138' -draw 'roundrectangle 4,22 59,50 4,4' \
  -fill '#8d98a6' -stroke none -draw 'rectangle 8,26 55,31' \
  -fill '#f4f1e6' -stroke '#6b6658' -draw 'circle 32,14 32,5' \
  -fill '#b9b3a0' -stroke none -draw 'circle 32,14 32,10' \
  -fill white -stroke '#6b6658' -draw 'polygon 16,46 48,46 52,62 12,62' \
  -fill '#2f7fd0' -stroke none -draw 'rectangle 22,50 30,57' \
  -fill '#d03a2f' -draw 'circle 39,54 39,50' \
  -fill '#48e060' -draw 'rectangle 49,36 54,39' \
  -fill '#20252b' -draw 'rectangle 10,40 42,42' \
  BMP3:printer.bmp

args=(-size 200x128 $face)
for col in 0 1 2; do
  x=$((10 + col * 64))
  # the roll strip
  args+=(-fill '#efeadc' -stroke '#6b6658' -draw "rectangle $x,6 $((x + 50)),121")
  # two pages, each a sheet with a picture
  for page in 0 1; do
    y=$((16 + page * 52))
    args+=(-fill white -stroke '#9a9484' -draw "rectangle $((x + 6)),$y $((x + 44)),$((y + 40))")
    args+=(-fill '#2f7fd0' -stroke none -draw "rectangle $((x + 11)),$((y + 5)) $((x + 26)),$((y + 20))")
    args+=(-fill '#d03a2f' -draw "circle $((x + 33)),$((y + 28)) $((x + 33)),$((y + 22))")
  done
  # the cuts of the pattern
  case $col in
    0) cuts="62 114" ;;           # one cut a page, after each page
    1) cuts="12 60 64 112" ;;     # two cuts a page: before and after each page
    2) cuts="12 112" ;;           # two cuts a document: before the first, after the last
  esac
  for c in $cuts; do
    args+=(-stroke '#e01010' -strokewidth 2 -fill none -draw "stroke-dasharray 4 3 line $((x - 6)),$c $((x + 56)),$c")
    args+=(-strokewidth 1)
  done
done
convert "${args[@]}" BMP3:edge.bmp

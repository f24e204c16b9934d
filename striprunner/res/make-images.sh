#!/bin/sh
# Draws StripRunner's pictures (tool bar strip and icons; the edge-cut picture is RJR50's own) with ImageMagick.
# The results are kept in the repository; run this again only to change them.
set -e
cd "$(dirname "$0")"
# Tool bar: 25 cells of 32 x 22 on the mask colour C0C0C0; cells 4 print, 5 fit, 6 zoom in,
# 7 zoom out, 9 back, 10 settings.
cx() { echo $(( $1 * 32 )); }
P4=$(cx 4); P5=$(cx 5); P6=$(cx 6); P7=$(cx 7); P9=$(cx 9); P10=$(cx 10)
convert -size 800x22 xc:'#C0C0C0' -strokewidth 1 \
  -fill '#FFFFFF' -stroke '#303030' -draw "rectangle $((P4+10)),2 $((P4+22)),9" \
  -fill '#6E7C8C' -draw "rectangle $((P4+5)),8 $((P4+27)),17" \
  -fill '#FFFFFF' -draw "rectangle $((P4+10)),14 $((P4+22)),20" \
  -fill '#FFFFFF' -stroke '#303030' -draw "rectangle $((P5+8)),3 $((P5+24)),19" \
  -fill none -stroke '#1E5AA0' -strokewidth 2 -draw "line $((P5+11)),6 $((P5+21)),16" -draw "line $((P5+21)),6 $((P5+11)),16" \
  -strokewidth 2 -stroke '#303030' -fill '#DDEEFF' -draw "circle $((P6+13)),9 $((P6+13)),3" -draw "line $((P6+17)),13 $((P6+24)),20" \
  -stroke '#1E5AA0' -draw "line $((P6+10)),9 $((P6+16)),9" -draw "line $((P6+13)),6 $((P6+13)),12" \
  -stroke '#303030' -fill '#DDEEFF' -draw "circle $((P7+13)),9 $((P7+13)),3" -draw "line $((P7+17)),13 $((P7+24)),20" \
  -stroke '#1E5AA0' -draw "line $((P7+10)),9 $((P7+16)),9" \
  -stroke '#303030' -fill '#3C8C3C' -strokewidth 1 -draw "polygon $((P9+6)),11 $((P9+14)),4 $((P9+14)),8 $((P9+26)),8 $((P9+26)),14 $((P9+14)),14 $((P9+14)),18" \
  -fill '#8C8C8C' -draw "circle $((P10+16)),11 $((P10+16)),3" -fill '#C0C0C0' -draw "circle $((P10+16)),11 $((P10+16)),8" \
  -fill none -stroke '#303030' -strokewidth 3 -draw "line $((P10+16)),1 $((P10+16)),21" -draw "line $((P10+6)),11 $((P10+26)),11" \
  -draw "line $((P10+9)),4 $((P10+23)),18" -draw "line $((P10+23)),4 $((P10+9)),18" \
  -fill '#C0C0C0' -stroke '#303030' -strokewidth 1 -draw "circle $((P10+16)),11 $((P10+16)),6" \
  -type TrueColor BMP3:toolbar.bmp
# Program icon: a roll with copies along it.
convert -size 32x32 xc:none -fill '#F4F4F4' -stroke '#303030' -draw "rectangle 6,2 25,29" \
  -fill '#1E5AA0' -stroke none -draw "rectangle 9,5 22,11" -draw "rectangle 9,14 22,20" -draw "rectangle 9,23 22,27" \
  app32.png
convert app32.png -resize 16x16 app16.png
convert app32.png app16.png app.ico
# Maker's logo for the status bar, 80 x 16.
convert -size 80x16 xc:'#F0F0F0' -fill '#1E5AA0' -font DejaVu-Sans-Bold -pointsize 11 -gravity center \
  -annotate +0+0 'KAVIRA' logo.png
convert logo.png logo.ico
rm -f app32.png app16.png logo.png

# The poster of PosterBench's layout file in PostScript, for Ghostscript (scripts/bench-poster.sh):
# millimetres, y from the top. Variables: L the poster's length (mm), photo the raw photo's path.
# The layout file is written on Windows with CR LF line ends: the CR goes before the fields are
# read, or every text would carry it into its string.
{ sub(/\r$/, "") }
BEGIN {
  pt = 72 / 25.4
  printf "%%!PS\n<< /PageSize [%.4f %.4f] >> setpagedevice\n%.6f %.6f scale\n", 500 * pt, L * pt, pt, pt
  printf "gsave 500 %d scale 4000 6000 8 [4000 0 0 -6000 0 6000] (%s) (r) file false 3 colorimage grestore\n", L, photo
}
$1 == "rect" { if ($3 + $5 <= L) printf "%.4f %.4f %.4f setrgbcolor %s %d %s %s rectfill\n", $6 / 255, $7 / 255, $8 / 255, $2, L - $3 - $5, $4, $5 }
$1 == "text" { if ($3 + $4 <= L) { s = $8; for (i = 9; i <= NF; i++) s = s " " $i; gsub(/[()\\]/, "\\\\&", s)
  printf "/Helvetica findfont %s scalefont setfont %.4f %.4f %.4f setrgbcolor %s %.2f moveto (%s) show\n", $4, $5 / 255, $6 / 255, $7 / 255, $2, L - $3 - 0.8 * $4, s } }
END { print "showpage" }

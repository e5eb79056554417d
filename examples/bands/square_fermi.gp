# Fermi-surface section over the zone boundary, written by qorn-bands.
# Redraw in this folder with: gnuplot square_fermi.gp
# qorn-bands sets png and svg to temporary names and renames the pictures when they are complete.
if (!exists("png")) png = "square_fermi.png"
if (!exists("svg")) svg = "square_fermi.svg"
set encoding utf8
fermi = "square_fermi.dat"
zone = "square_zone.dat"
nsheets = 1
sheet_bands = "1"
title_text = "HOMO Fermi surface of square.json\nelectrons per molecule: 1, E_F = 0.0000 eV"
do for [out = 1:2] {
  if (out == 1) {
    set terminal pngcairo size 1000,900 enhanced font 'DejaVu Sans,16' linewidth 1.5
    set output png
  } else {
    set terminal svg size 1000,900 enhanced font 'DejaVu Sans,16' linewidth 1.5
    set output svg
  }
  set title title_text noenhanced
  set size ratio -1
  set xrange [-0.728849:0.728849]
  set yrange [-0.728849:0.728849]
  set xlabel 'k along a* (1/Å)'
  set ylabel 'k in the a*b* plane, perpendicular to a* (1/Å)'
  set key outside right top box
  set label 1 'Γ' at 0,0 point pt 7 ps 1 offset 0.6,0.6
  set label 2 'X' at 0.628319,0.000000 point pt 7 ps 1 offset 0.6,0.6
  set label 3 'Y' at 0.000000,0.628319 point pt 7 ps 1 offset 0.6,0.6
  plot zone using 1:2 with lines lw 2 lc rgb 'black' title 'zone boundary', \
       for [i=0:nsheets-1] fermi index i using 1:2 with lines lw 2.5 lc i+1 title sprintf('band %s', word(sheet_bands, i+1))
  unset label
  set output
}

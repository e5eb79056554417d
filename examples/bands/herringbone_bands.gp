# Band structure beside the density of states, written by qorn-bands.
# Redraw in this folder with: gnuplot herringbone_bands.gp
# qorn-bands sets png and svg to temporary names and renames the pictures when they are complete.
if (!exists("png")) png = "herringbone_bands.png"
if (!exists("svg")) svg = "herringbone_bands.svg"
set encoding utf8
bands = "herringbone_bands.dat"
dos = "herringbone_dos.dat"
nbands = 2
emin = -11.342475
emax = -10.944690
dosmax = 16.123419
fermi = -11.135090
title_text = "HOMO bands of herringbone.json, transfer integrals t_eff"
do for [out = 1:2] {
  if (out == 1) {
    set terminal pngcairo size 1200,800 enhanced font 'DejaVu Sans,16' linewidth 1.5
    set output png
  } else {
    set terminal svg size 1200,800 enhanced font 'DejaVu Sans,16' linewidth 1.5
    set output svg
  }
  set multiplot title title_text noenhanced
  # left: the bands along the path, corners marked by vertical lines
  set lmargin at screen 0.11
  set rmargin at screen 0.70
  set tmargin at screen 0.90
  set bmargin at screen 0.11
  set xrange [0:3.372951]
  set yrange [emin:emax]
  set xtics ("Γ" 0.000000, "X" 0.375659, "M" 0.899257, "Γ" 1.543676, "Y" 2.067274, "M'" 2.442933, "Γ" 3.087351, "Z" 3.372951)
  set grid xtics lt 1 lc rgb '#999999' lw 1
  set ytics format '%g'
  set mytics 2
  set ylabel 'E (eV)'
  set xlabel 'wave vector along the path (Cartesian length, 1/Å)'
  unset key
  set arrow 1 from graph 0, first fermi to graph 1, first fermi nohead dt 2 lw 1.5 lc rgb '#c0392b'
  set label 1 'E_F' at graph 0.01, first fermi offset 0, 0.6 tc rgb '#c0392b'
  plot for [i=1:nbands] bands using 1:(column(4+i)) with lines lw 2 lc rgb '#1f4e9a'
  unset label 1
  # right: the density of states on the same energy axis
  set lmargin at screen 0.72
  set rmargin at screen 0.96
  set xrange [0:dosmax]
  set xtics auto
  set mxtics
  unset grid
  set format y ''
  unset ylabel
  set xlabel 'DOS (states/eV/molecule)'
  plot dos using 2:1 with filledcurves y1=0 fs solid 0.35 lc rgb '#1f4e9a', \
       dos using 2:1 with lines lw 2 lc rgb '#1f4e9a'
  unset arrow
  set format y '%g'
  unset multiplot
  set output
}

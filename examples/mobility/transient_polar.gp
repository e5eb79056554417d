# Angular mobility, written by qorn-mobility.
# Redraw in this folder with: gnuplot transient_polar.gp
# qorn-mobility sets png to a temporary name and renames the picture when it is complete.
if (!exists("png")) png = "transient_polar.png"
set encoding utf8
set terminal pngcairo size 900,960 enhanced font 'DejaVu Sans,14' linewidth 1.5
set output png
set title "Hole mobility μ(θ) = uᵀμu, transient localisation\nanthracene.json, 300 K" noenhanced
set polar
set angles degrees
set size square
set rrange [0:4]
set rtics 0,1 axis nomirror
set grid polar 30 lt 1 lc rgb '#cccccc'
set ttics 0,30 format '%g°'
unset xtics
unset ytics
set border 0 polar
set rlabel 'μ(θ) (cm²/(V s))' noenhanced
set xlabel "θ from e₁ (0°) towards e₂ (90°), the principal directions of the two largest values\ne₁ = (-0.0053, 1.0000, 0.0010), e₂ = (0.9269, 0.0053, -0.3752)\n(Cartesian frame: a along x, b in the xy plane)" noenhanced font ',12'
unset key
plot "transient_polar.dat" using 1:2 with lines lw 2.5 lc rgb '#1f4e9a'
set output

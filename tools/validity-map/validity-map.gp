# The validity map: one cell per simulated design, coloured by its class, NPN designs above
# and PNP designs below, against the requested frequency. Called by validity-map with the
# variables table (the .tsv it wrote) and image (the .png to write).

set terminal pngcairo size 1400,1000 font "DejaVu Sans,12"
set output image
set datafile separator "\t"

npn = "3 4 5 6 8 10 12 15 16 20 24 30 36 40"
pnp = "3 4 5 6 8 10 12 15 16 20 24 30 40 50 60 80"
# The row of a supply magnitude in a list of supplies.
position(s, list, i) = i > words(list) ? NaN : (word(list, i) + 0 == s ? i : position(s, list, i + 1))

colour(c) = c eq "within_5_%" ? 0x1a9641 : c eq "within_15_%" ? 0xa6d96a : \
            c eq "off" ? 0xfdae61 : c eq "erratic" ? 0xd7191c : \
            c eq "did_not_finish" ? 0x9e9ac8 : 0x404040
# The cell of a requested frequency: its tenth of a decade (the grid has ten steps a decade,
# 112 MHz taking the step after 80 MHz), a little wider so that neighbours leave no seam.
tenth(f) = floor(10 * log10(f) + 0.5)
low(f) = 10 ** ((tenth(f) - 0.52) / 10)
high(f) = 10 ** ((tenth(f) + 0.52) / 10)

set logscale x
set xrange [7e-4:1.6e8]
set format x "10^{%T}"
set xtics 10
set mxtics 10
set tics front
# The capacitor bands change at 1 Hz, 100 Hz, 10 kHz, 100 kHz, 1 MHz and 10 MHz.
do for [edge in "1 100 10000 100000 1000000 10000000"] {
    set arrow from edge + 0, graph 0 to edge + 0, graph 1 nohead front dt 2 lc rgb "#000000" lw 1
}

set multiplot layout 2,1 title "Designs simulated with ngspice: measured frequency against the requested one (1 % resistors)"
set key outside right top

set ylabel "NPN supply (V)"
set yrange [0.5:words(npn) + 0.5]
set ytics ("3" 1)
do for [i = 1:words(npn)] { set ytics add (word(npn, i) i) }
set xlabel ""
plot table skip 1 using (strcol(1) eq "NPN" ? $3 : NaN):(position($2, npn, 1)):(low($3)):(high($3)):(position($2, npn, 1) - 0.51):(position($2, npn, 1) + 0.51):(colour(strcol(13))) \
         with boxxyerror fs solid 1.0 noborder lc rgb variable notitle, \
     NaN with boxes fs solid lc rgb "#1a9641" title "within 5 %", \
     NaN with boxes fs solid lc rgb "#a6d96a" title "within 15 %", \
     NaN with boxes fs solid lc rgb "#fdae61" title "off", \
     NaN with boxes fs solid lc rgb "#d7191c" title "erratic", \
     NaN with boxes fs solid lc rgb "#404040" title "no oscillation", \
     NaN with boxes fs solid lc rgb "#9e9ac8" title "did not finish"

set ylabel "PNP supply (-V)"
set yrange [0.5:words(pnp) + 0.5]
set ytics ("3" 1)
do for [i = 1:words(pnp)] { set ytics add (word(pnp, i) i) }
set xlabel "requested frequency (Hz)"
plot table skip 1 using (strcol(1) eq "PNP" ? $3 : NaN):(position(-$2, pnp, 1)):(low($3)):(high($3)):(position(-$2, pnp, 1) - 0.51):(position(-$2, pnp, 1) + 0.51):(colour(strcol(13))) \
         with boxxyerror fs solid 1.0 noborder lc rgb variable notitle, \
     NaN with boxes fs solid lc rgb "#1a9641" title "within 5 %", \
     NaN with boxes fs solid lc rgb "#a6d96a" title "within 15 %", \
     NaN with boxes fs solid lc rgb "#fdae61" title "off", \
     NaN with boxes fs solid lc rgb "#d7191c" title "erratic", \
     NaN with boxes fs solid lc rgb "#404040" title "no oscillation", \
     NaN with boxes fs solid lc rgb "#9e9ac8" title "did not finish"
unset multiplot

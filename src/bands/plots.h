// Pictures of qorn-bands: data files and gnuplot scripts (pure text
// builders), and their drawing by gnuplot when it is installed.
//
// PREFIX_bands.dat, PREFIX_dos.dat, PREFIX_bands.gp → PREFIX_bands.png/.svg
//   the band structure along the path beside the density of states;
// PREFIX_fermi.dat, PREFIX_zone.dat, PREFIX_fermi.gp → PREFIX_fermi.png/.svg
//   the Fermi-surface section over the zone boundary (with a filling).
// The scripts name their files relative to their own folder.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "qorn/bands.hpp"

namespace qorn::bands {

struct PlotText {
  std::string name;     // file name, without folder
  std::string content;
};

// The data files and scripts for the result; `stem` is the file-name part
// of the prefix.
std::vector<PlotText> band_plot_files(const BandsResult& result, const std::string& stem);
std::vector<PlotText> fermi_plot_files(const BandsResult& result, const std::string& stem);

// Writes the files of every picture next to `prefix`, then draws them with
// `gnuplot` (support::find_gnuplot) when given; says on `messages` what
// was written, or how to draw the pictures without it.  Throws qorn::InputError when a file cannot be
// written or gnuplot fails.
void write_pictures(const BandsResult& result, const std::string& prefix, const std::optional<std::string>& gnuplot,
                    std::ostream& messages);

}  // namespace qorn::bands

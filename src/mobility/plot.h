// The angular mobility picture of qorn-mobility --plot PREFIX:
//   PREFIX.dat  θ (degrees) and μ(θ) = uᵀ μ u (cm²/(V s)), u = cos θ e₁ + sin θ e₂,
//               e₁ and e₂ the principal directions of the two largest values;
//   PREFIX.gp   a gnuplot script drawing μ(θ) as a polar curve;
//   PREFIX.png  drawn by gnuplot when it is installed.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "qorn/mobility.hpp"

namespace qorn::mobility {

struct AngularSample {
  double theta_degrees = 0;
  double mobility = 0;  // cm²/(V s)
};

// μ(θ) every `step_degrees` from 0 to 360 included, in the plane of the
// first two principal directions of `mu`.
std::vector<AngularSample> angular_mobility(const MobilityTensor& mu, double step_degrees);

struct PlotFile {
  std::string name;  // without folder
  std::string content;
};

// PREFIX.dat and PREFIX.gp for the result; `stem` is the file-name part of
// the prefix (the script names its files relative to its own folder).
std::vector<PlotFile> mobility_plot_files(const MobilityResult& result, const std::string& stem);

// Writes the files beside `prefix` and draws PREFIX.png with `gnuplot` when
// given, else says on `messages` how to draw it.  Throws qorn::InputError
// when gnuplot fails, FileError when a file cannot be written.
void write_mobility_plot(const MobilityResult& result, const std::string& prefix,
                         const std::optional<std::string>& gnuplot, std::ostream& messages);

}  // namespace qorn::mobility

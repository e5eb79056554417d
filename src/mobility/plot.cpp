/*
 * Samples the mobility around a circle in the plane of the first two principal directions and
 * turns the curve into a data file and a gnuplot script. Both texts are built in memory by
 * mobility_plot_files, which scales the radial axis from the samples it has just written.
 * write_mobility_plot puts them on disk and then either runs gnuplot in their folder or reports
 * the command to run.
 */
#include "mobility/plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <sstream>

#include "support/files.h"
#include "support/gnuplot.h"
#include "support/text.h"

namespace qorn::mobility {

namespace {

using support::format;

std::string vector_text(const Eigen::Vector3d& v) { return format("(%.4f, %.4f, %.4f)", v(0), v(1), v(2)); }

// The switch has no default, which lets a compiler warn about a model without a title; the final
// return serves a value outside the enumeration.
const char* model_title(const MobilityOptions& o) {
  switch (o.model) {
    case MobilityModel::kHopping: return o.kmc ? "hopping, kinetic Monte Carlo" : "hopping, master equation";
    case MobilityModel::kBand: return "band, constant relaxation time";
    case MobilityModel::kTransient: return "transient localisation";
  }
  return "";
}

// A round step of about a quarter of `largest` (1, 2, 2.5 or 5 times a power
// of ten), for the radial tics: the outer circle sits on a tic.
double radial_step(double largest) {
  // `largest` must be positive for the logarithm. For 7 the rough step is 1.75 and the decade 1,
  // so the step is 2.
  const double rough = largest / 4;
  const double decade = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double factor : {1.0, 2.0, 2.5, 5.0})
    if (factor * decade >= rough) return factor * decade;
  // Reached when the rough step lies above 5 decades: for 30 it is 7.5, and the step becomes 10.
  return 10 * decade;
}

}  // namespace

std::vector<AngularSample> angular_mobility(const MobilityTensor& mu, double step_degrees) {
  // These are eigenvectors of a symmetric matrix, hence orthonormal, so u below has unit length at
  // each angle.
  const Eigen::Vector3d e1 = mu.principal[0].direction;
  const Eigen::Vector3d e2 = mu.principal[1].direction;
  std::vector<AngularSample> samples;
  // Rounding keeps the last sample when the quotient falls just short of a whole number. The curve
  // ends at 360° if the step divides 360; a step of 7 gives 51 steps and ends at 357°.
  const int steps = static_cast<int>(std::lround(360 / step_degrees));
  // The end point repeats the direction of 0°, which closes the polar curve: a step of 1° gives
  // 361 samples.
  for (int i = 0; i <= steps; ++i) {
    const double theta = i * step_degrees;
    const double radians = theta * std::numbers::pi / 180;
    const Eigen::Vector3d u = std::cos(radians) * e1 + std::sin(radians) * e2;
    // An antisymmetric part of the tensor cancels here, leaving μ₁cos²θ + μ₂sin²θ. Principal
    // values 4 and 1 give 0.25·4 + 0.75·1 = 1.75 at 60°.
    samples.push_back({theta, u.dot(mu.tensor * u)});
  }
  return samples;
}

std::vector<PlotFile> mobility_plot_files(const MobilityResult& result, const std::string& stem) {
  const MobilityTensor& mu = result.mobility;
  const std::string carrier = result.options.orbital == "HOMO" ? "holes" : "electrons";
  std::ostringstream data;
  data << "# Mobility of " << carrier << " against direction, " << model_title(result.options) << ", from "
       << result.source << format(" at %g K", result.options.temperature) << "\n"
       << "# mu(theta) = u^T mu u, u = cos(theta) e1 + sin(theta) e2 (Cartesian frame: a along x, b in the xy plane)\n"
       << "# e1 = " << vector_text(mu.principal[0].direction) << format(", principal value %.6g cm2/(V s)\n", mu.principal[0].value)
       << "# e2 = " << vector_text(mu.principal[1].direction) << format(", principal value %.6g cm2/(V s)\n", mu.principal[1].value)
       << "# columns: theta (degrees), mu(theta) (cm2/(V s))\n";
  double largest = 0;
  for (const AngularSample& s : angular_mobility(mu, 1.0)) {
    data << format("%.1f %.6g\n", s.theta_degrees, s.mobility);
    // The magnitude is taken so that negative values count towards the scale too.
    largest = std::max(largest, std::abs(s.mobility));
  }
  // The floor keeps the logarithm in radial_step finite and the step above zero when the mobility
  // vanishes in the whole plane.
  const double step = radial_step(std::max(largest, 1e-30));
  // The range is a whole number of steps with at least 2% of room. For 7.9 the step is 2 and
  // 8.058/2 rounds up to 5, giving 10; without the margin the circle at 8 would nearly touch the
  // curve.
  const double range = step * std::ceil(1.02 * std::max(largest, 1e-30) / step);

  // The script sets `png` only if it is undefined, so a caller can supply another output name
  // while a manual run falls back to the stem. Titles are `noenhanced` because gnuplot would
  // otherwise read an underscore or caret in a file name as markup. The last `set output` closes
  // the picture.
  std::ostringstream gp;
  gp << "# Angular mobility, written by qorn-mobility.\n"
     << "# Redraw in this folder with: gnuplot " << stem << ".gp\n"
     << "# qorn-mobility sets png to a temporary name and renames the picture when it is complete.\n"
     << "if (!exists(\"png\")) png = " << support::gnuplot_quoted(stem + ".png") << "\n"
     << "set encoding utf8\n"
     << "set terminal pngcairo size 900,960 enhanced font 'DejaVu Sans,14' linewidth 1.5\n"
     << "set output png\n"
     << "set title " << support::gnuplot_quoted(
            std::string(carrier == "holes" ? "Hole" : "Electron") + " mobility μ(θ) = uᵀμu, " + model_title(result.options) +
            "\n" + std::filesystem::path(result.source).filename().string() + format(", %g K", result.options.temperature))
     << " noenhanced\n"
     << "set polar\nset angles degrees\nset size square\n"
     << format("set rrange [0:%.6g]\nset rtics 0,%.6g axis nomirror\n", range, step)
     << "set grid polar 30 lt 1 lc rgb '#cccccc'\n"
     << "set ttics 0,30 format '%g°'\n"
     << "unset xtics\nunset ytics\nset border 0 polar\n"
     << "set rlabel 'μ(θ) (cm²/(V s))' noenhanced\n"
     << "set xlabel " << support::gnuplot_quoted(
            "θ from e₁ (0°) towards e₂ (90°), the principal directions of the two largest values\ne₁ = " +
            vector_text(mu.principal[0].direction) + ", e₂ = " + vector_text(mu.principal[1].direction) +
            "\n(Cartesian frame: a along x, b in the xy plane)") << " noenhanced font ',12'\n"
     << "unset key\n"
     << "plot " << support::gnuplot_quoted(stem + ".dat") << " using 1:2 with lines lw 2.5 lc rgb '#1f4e9a'\n"
     << "set output\n";
  return {{stem + ".dat", data.str()}, {stem + ".gp", gp.str()}};
}

void write_mobility_plot(const MobilityResult& result, const std::string& prefix,
                         const std::optional<std::string>& gnuplot, std::ostream& messages) {
  support::check_plot_prefix(prefix);
  const support::PlotPrefix parts = support::split_plot_prefix(prefix);
  // Both files are written before gnuplot is considered, so they remain for a manual redraw if it
  // is absent or fails.
  for (const PlotFile& f : mobility_plot_files(result, parts.stem))
    support::write_file_atomically((std::filesystem::path(parts.folder) / f.name).string(), f.content);
  // A missing gnuplot is no failure: the user gets the command and the function returns normally.
  if (!gnuplot) {
    messages << "qorn-mobility: gnuplot not found: wrote " << prefix << ".dat and " << prefix
             << ".gp; draw the picture with\n  " << support::gnuplot_command_line(parts.folder, parts.stem + ".gp")
             << "\n(gnuplot is the Debian package gnuplot-nox)\n";
    return;
  }
  // The key `png` must match the variable that the script tests with exists().
  support::run_gnuplot(*gnuplot, parts.folder, parts.stem + ".gp", {{"png", parts.stem + ".png"}});
  messages << "qorn-mobility: drew " << prefix << ".png (script " << parts.stem << ".gp)\n";
}

}  // namespace qorn::mobility

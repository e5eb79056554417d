#include "bands/plots.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "bands/report.h"
#include "qorn/errors.hpp"
#include "support/files.h"
#include "support/gnuplot.h"
#include "support/text.h"

namespace qorn::bands {

namespace {

using support::format;

using support::gnuplot_quoted;

std::string picture_label(const std::string& label) {
  if (label == "G" || label == "Gamma" || label == "GAMMA") return "Γ";
  return label;
}

const char* axis_name(int axis) { return axis == 0 ? "a" : axis == 1 ? "b" : "c"; }

// The two output terminals, each drawing the same plot commands.
std::string terminal_loop(const std::string& size, const std::string& body) {
  return "do for [out = 1:2] {\n"
         "  if (out == 1) {\n"
         "    set terminal pngcairo size " + size + " enhanced font 'DejaVu Sans,16' linewidth 1.5\n"
         "    set output png\n"
         "  } else {\n"
         "    set terminal svg size " + size + " enhanced font 'DejaVu Sans,16' linewidth 1.5\n"
         "    set output svg\n"
         "  }\n" + body + "  set output\n}\n";
}

std::string script_header(const std::string& what, const std::string& stem, const std::string& picture) {
  return "# " + what + ", written by qorn-bands.\n"
         "# Redraw in this folder with: gnuplot " + stem + "_" + picture + ".gp\n"
         "# qorn-bands sets png and svg to temporary names and renames the pictures when they are complete.\n"
         "if (!exists(\"png\")) png = " + gnuplot_quoted(stem + "_" + picture + ".png") + "\n"
         "if (!exists(\"svg\")) svg = " + gnuplot_quoted(stem + "_" + picture + ".svg") + "\n"
         "set encoding utf8\n";
}

}  // namespace

std::vector<PlotText> band_plot_files(const BandsResult& r, const std::string& stem) {
  const int bands = r.model.size();
  std::ostringstream data;
  data << "# Bands of " << r.model.orbital << " along the path, from " << r.source << "\n"
       << "# " << kKStatement << "\n"
       << "# columns: distance along the path (1/angstrom), k1 k2 k3 (fractional), then band energies in eV, lowest first\n";
  for (const PathTick& t : r.along_path.ticks) data << "# corner " << t.label << " at " << format("%.6f", t.distance) << "\n";
  for (const PathSample& s : r.along_path.samples) {
    data << format("%.6f %.6f %.6f %.6f", s.distance, s.k[0], s.k[1], s.k[2]);
    for (int n = 0; n < s.energies.size(); ++n) data << format(" %.6f", s.energies[n]);
    data << "\n";
  }

  std::ostringstream dos;
  dos << "# Density of states, Gaussian broadening of width (standard deviation) " << format("%.2f", 1000 * r.dos.width)
      << " meV\n# columns: energy (eV), states per eV per molecule (both spins)\n";
  double dos_max = 0;
  for (size_t i = 0; i < r.dos.energies.size(); ++i) {
    dos << format("%.6f %.6f\n", r.dos.energies[i], r.dos.states[i]);
    dos_max = std::max(dos_max, r.dos.states[i]);
  }

  double low = r.ranges.front().min;
  double high = r.ranges.back().max;
  const double pad = std::max(0.06 * (high - low), 0.02);
  low -= pad;
  high += pad;
  const double length = r.along_path.samples.empty() ? 1 : r.along_path.samples.back().distance;

  std::ostringstream gp;
  gp << script_header("Band structure beside the density of states", stem, "bands");
  gp << "bands = " << gnuplot_quoted(stem + "_bands.dat") << "\n"
     << "dos = " << gnuplot_quoted(stem + "_dos.dat") << "\n"
     << "nbands = " << bands << "\n"
     << format("emin = %.6f\nemax = %.6f\n", low, high)
     << format("dosmax = %.6f\n", 1.08 * std::max(dos_max, 1e-9));
  if (r.fermi) gp << format("fermi = %.6f\n", *r.fermi);
  gp << "title_text = " << gnuplot_quoted(r.model.orbital + " bands of " + std::filesystem::path(r.source).filename().string() +
                                  ", transfer integrals " + coupling_name(r.model.coupling))
     << "\n";
  std::ostringstream tics;
  for (size_t i = 0; i < r.along_path.ticks.size(); ++i)
    tics << (i ? ", " : "") << gnuplot_quoted(picture_label(r.along_path.ticks[i].label), true) << " "
         << format("%.6f", r.along_path.ticks[i].distance);

  std::ostringstream body;
  body << "  set multiplot title title_text noenhanced\n"
       << "  # left: the bands along the path, corners marked by vertical lines\n"
       << "  set lmargin at screen 0.11\n  set rmargin at screen 0.70\n"
       << "  set tmargin at screen 0.90\n  set bmargin at screen 0.11\n"
       << format("  set xrange [0:%.6f]\n", length) << "  set yrange [emin:emax]\n"
       << "  set xtics (" << tics.str() << ")\n"
       << "  set grid xtics lt 1 lc rgb '#999999' lw 1\n"
       << "  set ytics format '%g'\n"
       << "  set mytics 2\n"
       << "  set ylabel 'E (eV)'\n"
       << "  set xlabel 'wave vector along the path (Cartesian length, 1/Å)'\n"
       << "  unset key\n";
  if (r.fermi)
    body << "  set arrow 1 from graph 0, first fermi to graph 1, first fermi nohead dt 2 lw 1.5 lc rgb '#c0392b'\n"
         << "  set label 1 'E_F' at graph 0.01, first fermi offset 0, 0.6 tc rgb '#c0392b'\n";
  body << "  plot for [i=1:nbands] bands using 1:(column(4+i)) with lines lw 2 lc rgb '#1f4e9a'\n";
  if (r.fermi) body << "  unset label 1\n";
  body << "  # right: the density of states on the same energy axis\n"
       << "  set lmargin at screen 0.72\n  set rmargin at screen 0.96\n"
       << "  set xrange [0:dosmax]\n  set xtics auto\n  set mxtics\n  unset grid\n"
       << "  set format y ''\n  unset ylabel\n"
       << "  set xlabel 'DOS (states/eV/molecule)'\n"
       << "  plot dos using 2:1 with filledcurves y1=0 fs solid 0.35 lc rgb '#1f4e9a', \\\n"
       << "       dos using 2:1 with lines lw 2 lc rgb '#1f4e9a'\n"
       << "  unset arrow\n  set format y '%g'\n  unset multiplot\n";
  gp << terminal_loop("1200,800", body.str());
  return {{stem + "_bands.dat", data.str()}, {stem + "_dos.dat", dos.str()}, {stem + "_bands.gp", gp.str()}};
}

std::vector<PlotText> fermi_plot_files(const BandsResult& r, const std::string& stem) {
  if (!r.fermi_section) return {};
  const FermiSection& s = *r.fermi_section;
  const std::string plane = std::string(axis_name(s.plane.u)) + "*" + axis_name(s.plane.v) + "*";

  std::ostringstream data;
  data << "# Fermi surface of the " << r.model.orbital << " bands at E_F = " << format("%.6f", s.energy)
       << " eV on the " << plane << " plane through Γ\n"
       << "# columns: x along " << axis_name(s.plane.u) << "* and y perpendicular to it in the plane (1/angstrom);\n"
       << "# one block per band (gnuplot index), segments separated by a blank line\n";
  for (size_t i = 0; i < s.sheets.size(); ++i) {
    if (i) data << "\n\n";
    data << "# band " << band_name(s.sheets[i].band) << "\n";
    for (const auto& segment : s.sheets[i].segments)
      data << format("%.6f %.6f\n%.6f %.6f\n\n", segment[0].x(), segment[0].y(), segment[1].x(), segment[1].y());
  }

  std::ostringstream zone;
  zone << "# First Brillouin zone cut by the " << plane << " plane through Γ, corners in 1/angstrom (closed polygon)\n";
  Eigen::Vector2d low(0, 0), high(0, 0);
  for (size_t i = 0; i <= s.zone.size(); ++i) {
    const Eigen::Vector2d& p = s.zone[i % s.zone.size()];
    zone << format("%.6f %.6f\n", p.x(), p.y());
    low = low.cwiseMin(p);
    high = high.cwiseMax(p);
  }
  const Eigen::Vector2d pad = 0.08 * (high - low);

  const KPlaneFrame frame = k_plane_frame(r.model, s.plane);
  auto in_picture = [&](int axis) {
    const Eigen::Vector3d half = 0.5 * r.model.reciprocal.row(axis).transpose();
    return Eigen::Vector2d(half.dot(frame.e1), half.dot(frame.e2));
  };
  static const char* kFaceLabel[3] = {"X", "Y", "Z"};

  std::ostringstream gp;
  gp << script_header("Fermi-surface section over the zone boundary", stem, "fermi");
  gp << "fermi = " << gnuplot_quoted(stem + "_fermi.dat") << "\n"
     << "zone = " << gnuplot_quoted(stem + "_zone.dat") << "\n"
     << "nsheets = " << s.sheets.size() << "\n"
     << "sheet_bands = \"";
  for (size_t i = 0; i < s.sheets.size(); ++i) gp << (i ? " " : "") << band_name(s.sheets[i].band);
  gp << "\"\n"
     << "title_text = " << gnuplot_quoted(r.model.orbital + " Fermi surface of " + std::filesystem::path(r.source).filename().string() +
                                  format("\nelectrons per molecule: %.3g, E_F = %.4f eV", *r.electrons, s.energy))
     << "\n";
  std::ostringstream body;
  body << "  set title title_text noenhanced\n"
       << "  set size ratio -1\n"
       << format("  set xrange [%.6f:%.6f]\n  set yrange [%.6f:%.6f]\n", low.x() - pad.x(), high.x() + pad.x(),
                 low.y() - pad.y(), high.y() + pad.y())
       << "  set xlabel 'k along " << axis_name(s.plane.u) << "* (1/Å)'\n"
       << "  set ylabel 'k in the " << plane << " plane, perpendicular to " << axis_name(s.plane.u) << "* (1/Å)'\n"
       << "  set key outside right top box\n"
       << "  set label 1 'Γ' at 0,0 point pt 7 ps 1 offset 0.6,0.6\n";
  int label = 2;
  for (const int axis : {s.plane.u, s.plane.v}) {
    const Eigen::Vector2d p = in_picture(axis);
    body << "  set label " << label++ << " '" << kFaceLabel[axis] << "' at " << format("%.6f,%.6f", p.x(), p.y())
         << " point pt 7 ps 1 offset 0.6,0.6\n";
  }
  body << "  plot zone using 1:2 with lines lw 2 lc rgb 'black' title 'zone boundary', \\\n"
       << "       for [i=0:nsheets-1] fermi index i using 1:2 with lines lw 2.5 lc i+1 "
          "title sprintf('band %s', word(sheet_bands, i+1))\n"
       << "  unset label\n";
  gp << terminal_loop("1000,900", body.str());
  return {{stem + "_fermi.dat", data.str()}, {stem + "_zone.dat", zone.str()}, {stem + "_fermi.gp", gp.str()}};
}

void write_pictures(const BandsResult& result, const std::string& prefix, const std::optional<std::string>& gnuplot,
                    std::ostream& messages) {
  support::check_plot_prefix(prefix);
  const support::PlotPrefix parts = support::split_plot_prefix(prefix);
  const std::filesystem::path folder(parts.folder);
  const std::string& stem = parts.stem;

  std::vector<std::string> pictures{"bands"};
  std::vector<PlotText> files = band_plot_files(result, stem);
  if (result.fermi_section && !result.fermi_section->sheets.empty()) {
    for (PlotText& f : fermi_plot_files(result, stem)) files.push_back(std::move(f));
    pictures.push_back("fermi");
  }
  for (const PlotText& f : files) support::write_file_atomically((folder / f.name).string(), f.content);

  if (!gnuplot) {
    messages << "qorn-bands: gnuplot not found: wrote the data files and gnuplot scripts; draw the pictures with\n";
    for (const std::string& p : pictures)
      messages << "  " << support::gnuplot_command_line(folder.string(), stem + "_" + p + ".gp") << "\n";
    messages << "(gnuplot is the Debian package gnuplot-nox)\n";
    return;
  }
  for (const std::string& p : pictures) {
    const std::string name = stem + "_" + p;
    support::run_gnuplot(*gnuplot, folder.string(), name + ".gp", {{"png", name + ".png"}, {"svg", name + ".svg"}});
    messages << "qorn-bands: drew " << (folder / (stem + "_" + p)).string() << ".png and .svg (script "
             << stem << "_" << p << ".gp)\n";
  }
}

}  // namespace qorn::bands

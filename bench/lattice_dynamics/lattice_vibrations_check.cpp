// The lattice vibrations of one crystal as docs/disorder.md reports them:
// the GFN-FF modes at Γ at the structure as given and after the rigid-body
// relaxation, the imaginary modes on a mesh, the convergence with the
// cutoff of the pairs and with the mesh, and the carbon atoms' displacement
// tensors against the structure file's own where it has them.
//
//   lattice-vibrations-check STRUCTURE [--temperature K] [--mesh N]
//                            [--cutoffs C1,C2,...] [--adp CIF]
//
// --temperature: of the displacement tensors (default: the file's, else
// 295 K); --mesh: the q mesh N x N x N of the covariances (default 4);
// --cutoffs: relax and report the Γ frequencies at each of these cutoffs
// (Å) as well; --adp: the measured tensors from this CIF instead (the same
// molecules, atoms in the same order).  Text on stdout, progress on stderr.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <limits>
#include <memory>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include "qorn/crystal.hpp"
#include "qorn/structure.hpp"
#include "qorn/errors.hpp"
#include "qorn/gfnff.hpp"
#include "qorn/lattice_dynamics.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

qorn::GfnffProgress progress_line(const std::string& what) {
  const auto start = std::make_shared<Clock::time_point>(Clock::now());
  return [what, start](std::size_t done, std::size_t all) {
    if (done == all) std::fprintf(stderr, "%s: pairs %zu/%zu (%.2f s)\n", what.c_str(), done, all, seconds_since(*start));
  };
}

void print_gamma(const qorn::RigidForceConstants& constants, const std::string& title) {
  const qorn::ModesAtQ gamma = qorn::modes_at(constants, {0, 0, 0});
  std::printf("%s\n  mode   cm-1     meV   libration  kind\n", title.c_str());
  for (std::size_t v = 0; v < gamma.energy_mev.size(); ++v) {
    const double f = qorn::libration_fraction(gamma, v);
    const char* kind = v < 3 ? "acoustic" : f > 0.99 ? "libration (g, Raman)" : f < 0.01 ? "translation (u, IR)" : "mixed";
    std::printf("  %4zu %7.1f %7.2f   %6.3f    %s\n", v + 1, gamma.wavenumber_cm[v], gamma.energy_mev[v], f, kind);
  }
}

void print_imaginary(const qorn::RigidForceConstants& constants, int n) {
  const qorn::LatticeModes modes = qorn::lattice_modes(constants, qorn::q_mesh(n, n, n));
  const std::vector<std::string> lines = qorn::imaginary_modes(modes);
  std::printf("imaginary modes on the %d x %d x %d mesh: %zu\n", n, n, n, lines.size());
  for (const std::string& line : lines) std::printf("  %s\n", line.c_str());
}

qorn::RigidRelaxation relaxation(const qorn::MolecularCrystal& crystal, qorn::CellTreatment cell, int mesh) {
  const auto t = Clock::now();
  qorn::RigidRelaxationOptions options;
  options.cell = cell;
  const std::string name = cell == qorn::CellTreatment::fixed       ? "fixed cell"
                           : cell == qorn::CellTreatment::isotropic ? "isotropically scaled cell"
                                                                    : "cell scaled along each axis";
  const qorn::RigidRelaxation r = qorn::gfnff_relax_rigid(crystal, options, progress_line(name));
  std::printf("\nrigid-body relaxation, %s: strains of a, b, c %+.4f %+.4f %+.4f, %zu evaluations (last round), "
              "%.2f s, %s\n",
              name.c_str(), r.axis_strains[0], r.axis_strains[1], r.axis_strains[2], r.energies_ev.size(),
              seconds_since(t), r.converged ? "converged" : "NOT converged");
  std::printf("  step  pair-sum energy (eV/cell)  largest force/torque (eV/A, eV/rad)\n");
  for (std::size_t k = 0; k < r.energies_ev.size(); ++k)
    std::printf("  %4zu  %14.5f  %12.5f\n", k, r.energies_ev[k], r.largest_gradient[k]);
  std::printf("  largest centre-of-mass shift %.3f A, largest rotation %.3f rad (%.1f deg), beyond the scaling\n",
              r.largest_shift_angstrom, r.largest_rotation_rad, r.largest_rotation_rad * 180 / 3.14159265358979);
  print_gamma(r.lattice.constants, "modes at Gamma, relaxed (" + name + "):");
  print_imaginary(r.lattice.constants, mesh);
  print_imaginary(r.lattice.constants, 2 * mesh);
  return r;
}

// The lowest mode of the mesh away from Γ (cm⁻¹) and its wave vector.
std::pair<double, qorn::Vec3> lowest_mode_off_gamma(const qorn::LatticeModes& modes) {
  double lowest = std::numeric_limits<double>::infinity();
  qorn::Vec3 where{};
  for (const qorn::ModesAtQ& point : modes.points)
    if (point.q != qorn::Vec3{0, 0, 0} && point.wavenumber_cm.front() < lowest) {
      lowest = point.wavenumber_cm.front();
      where = point.q;
    }
  return {lowest, where};
}

double trace(const qorn::Tensor3& u) { return u[0][0] + u[1][1] + u[2][2]; }

void print_displacements(const qorn::RigidRelaxation& relaxed, const qorn::MolecularCrystal& measured,
                         double temperature, const std::string& name) {
  std::printf("\ndisplacement tensors at %.1f K (%s, quantum statistics)\n", temperature, name.c_str());
  std::printf("  mesh  mean carbon trace U (A^2)\n");
  qorn::LatticeModes modes;
  int last = 0;
  for (int n : {2, 4, 6, 8, 12}) {
    const qorn::LatticeModes at = qorn::lattice_modes(relaxed.lattice.constants, qorn::q_mesh(n, n, n));
    double sum = 0;
    int carbons = 0;
    try {
      for (std::size_t i = 0; i < relaxed.crystal.molecules.size(); ++i) {
        const qorn::Molecule& m = relaxed.crystal.molecules[i].molecule;
        const auto u = qorn::atomic_displacement_tensors(m, at.bodies[i], qorn::molecule_covariance(at, int(i), temperature));
        for (std::size_t a = 0; a < m.atoms.size(); ++a)
          if (m.atoms[a].element == "C") sum += trace(u[a]), ++carbons;
      }
    } catch (const qorn::InputError& e) {
      std::printf("  %4d  no covariance: %s\n", n, e.what());
      break;
    }
    modes = at;
    last = n;
    const auto [lowest, where] = lowest_mode_off_gamma(modes);
    std::printf("  %4d  %.5f  lowest %.2f cm-1 at (%.3f %.3f %.3f)\n", n, sum / carbons, lowest, where[0], where[1],
                where[2]);
  }
  if (last == 0) {
    std::printf("no mesh without imaginary modes: no displacement tensors\n");
    return;
  }
  const qorn::Molecule& first = relaxed.crystal.molecules[0].molecule;
  const auto computed =
      qorn::atomic_displacement_tensors(first, modes.bodies[0], qorn::molecule_covariance(modes, 0, temperature));
  const auto& observed = measured.molecules[0].displacement_tensors;
  const bool compare = observed.size() == first.atoms.size();
  std::printf("molecule 1, carbon atoms (mesh %d): trace U computed%s\n", last,
              compare ? ", measured, ratio computed/measured" : " (the file has no displacement parameters)");
  double worst = 0;
  for (std::size_t a = 0; a < first.atoms.size(); ++a) {
    if (first.atoms[a].element != "C") continue;
    if (compare) {
      const double ratio = trace(computed[a]) / trace(observed[a]);
      worst = std::max(worst, std::abs(ratio - 1));
      std::printf("  C atom %2zu  %.5f  %.5f  %.3f\n", a + 1, trace(computed[a]), trace(observed[a]), ratio);
    } else {
      std::printf("  C atom %2zu  %.5f\n", a + 1, trace(computed[a]));
    }
  }
  if (compare) std::printf("largest |ratio - 1|: %.3f\n", worst);
}

std::vector<double> parse_list(const std::string& text) {
  std::vector<double> out;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) out.push_back(std::stod(item));
  return out;
}

int run(int argc, char** argv) {
  if (argc < 2 || std::string(argv[1]) == "--help") {
    std::puts("usage: lattice-vibrations-check STRUCTURE [--temperature K] [--mesh N] [--cutoffs C1,C2,...] [--adp CIF]");
    return argc < 2 ? 2 : 0;
  }
  const std::string path = argv[1];
  double temperature = 0;
  int mesh = 4;
  std::vector<double> cutoffs;
  std::string adp_path;
  for (int k = 2; k + 1 < argc; k += 2) {
    const std::string option = argv[k];
    if (option == "--temperature") temperature = std::stod(argv[k + 1]);
    else if (option == "--mesh") mesh = std::stoi(argv[k + 1]);
    else if (option == "--cutoffs") cutoffs = parse_list(argv[k + 1]);
    else if (option == "--adp") adp_path = argv[k + 1];
    else throw qorn::InputError("unknown option " + option);
  }
  const auto start = Clock::now();
  const qorn::Crystal structure = qorn::read_structure(path);
  const qorn::MolecularCrystal crystal = qorn::build_molecules(structure);
  const qorn::MolecularCrystal measured =
      adp_path.empty() ? crystal : qorn::build_molecules(qorn::read_structure(adp_path));
  if (temperature <= 0) {
    const qorn::Crystal& source = adp_path.empty() ? structure : qorn::read_structure(adp_path);
    temperature = source.temperature_kelvin > 0 ? source.temperature_kelvin : 295;
  }
  std::printf("structure %s: %zu molecules in the cell (%s)\n", path.c_str(), crystal.molecules.size(),
              qorn::formula(crystal.molecules[0].molecule).c_str());

  const qorn::GfnffLatticeOptions options;
  std::printf("\ncutoff %.1f A (closest contact), step %.3f A\n", options.cutoff_angstrom, options.pair.step_angstrom);
  auto t = Clock::now();
  const qorn::GfnffLattice given = qorn::gfnff_lattice(crystal, options, progress_line("as given"));
  std::printf("as given: %zu pairs, sum-rule violation %.2e, %.2f s\n", given.pairs.pairs.size(),
              given.sum_rule_violation, seconds_since(t));
  print_gamma(given.constants, "modes at Gamma, structure as given:");
  print_imaginary(given.constants, mesh);

  const qorn::RigidRelaxation fixed = relaxation(crystal, qorn::CellTreatment::fixed, mesh);
  const qorn::RigidRelaxation relaxed = relaxation(crystal, qorn::CellTreatment::isotropic, mesh);
  const qorn::RigidRelaxation axes = relaxation(crystal, qorn::CellTreatment::axes, mesh);

  for (double cutoff : cutoffs) {
    qorn::RigidRelaxationOptions at;
    at.lattice.cutoff_angstrom = cutoff;
    at.cell = qorn::CellTreatment::isotropic;
    t = Clock::now();
    const qorn::RigidRelaxation r = qorn::gfnff_relax_rigid(crystal, at);
    const qorn::ModesAtQ gamma = qorn::modes_at(r.lattice.constants, {0, 0, 0});
    std::printf("cutoff %5.1f A: strain %+.4f, %3zu pairs, %5.1f s, Gamma (cm-1):", cutoff, r.cell_strain,
                r.lattice.pairs.pairs.size(), seconds_since(t));
    for (std::size_t v = 3; v < gamma.wavenumber_cm.size(); ++v) std::printf(" %.1f", gamma.wavenumber_cm[v]);
    std::printf("\n");
  }

  print_displacements(relaxed, measured, temperature, "isotropically scaled cell");
  print_displacements(fixed, measured, temperature, "fixed cell");
  print_displacements(axes, measured, temperature, "cell scaled along each axis");
  std::printf("\nwhole run %.2f s\n", seconds_since(start));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lattice-vibrations-check: %s\n", e.what());
    return 1;
  }
}

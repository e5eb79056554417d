// Two overlaps through the qorn library:
//  1. the 1s-1s overlap of H2 at 0.74 Å with zeta = 1.0 on both atoms,
//     beside its closed form (1 + R + R^2/3) exp(-R), R in bohr;
//  2. the HOMO-HOMO overlap of the two molecules of the ethylene example in
//     their herringbone pair (HB1), from the example's MO files.
//
// Usage: overlap_example ETHYLENE_DIR   (the folder examples/ethylene)
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <qorn/qorn.hpp>

namespace {

// The MO file of the example: the number of coefficients per MO, then per
// MO two free text lines, a header line (level in eV in columns 16-25, a
// flag in columns 26-28, 1 for the HOMO) and the coefficients.
struct MoFile {
  qorn::MoSet mos;
  int homo = -1;  // row of the flagged MO
};

MoFile read_mo_file(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path + ": cannot be opened");
  std::string line;
  std::getline(in, line);
  const std::size_t functions = std::stoul(line);
  MoFile file;
  std::vector<double> levels, coefficients;
  // Two text lines and the header line open every MO.
  while (std::getline(in, line) && std::getline(in, line) && std::getline(in, line)) {
    levels.push_back(std::stod(line.substr(15, 10)));
    if (std::stoi(line.substr(25, 3)) == 1) file.homo = static_cast<int>(levels.size()) - 1;
    for (std::size_t k = 0; k < functions; ++k) {
      double c;
      if (!(in >> c)) throw std::runtime_error(path + ": an MO ends early");
      coefficients.push_back(c);
    }
    std::getline(in, line);  // the rest of the last coefficient line
  }
  file.mos.levels = levels;
  file.mos.coefficients = qorn::Matrix<double>(levels.size(), functions);
  file.mos.coefficients.data = coefficients;
  return file;
}

// The cell record of the example's deck: a, b, c (Å), beta (degrees);
// alpha = gamma = 90.  x along a, y along b, z along c*.
qorn::Vec3 cartesian(const qorn::Vec3& f) {
  constexpr double a = 4.626, b = 6.620, c = 4.067, beta_degrees = 94.39;
  const double beta = beta_degrees * std::acos(-1.0) / 180.0;
  return {a * f[0] + c * std::cos(beta) * f[2], b * f[1], c * std::sin(beta) * f[2]};
}

// The molecules of the deck: C, C, H, H, H, H in fractional coordinates.
qorn::Molecule ethylene(bool second) {
  const double molecule_1[6][3] = {{0.11931, 0.05415, 0.03608},   {-0.11931, -0.05415, -0.03608},
                                   {0.18393, 0.17298, -0.12482},  {0.25716, 0.02721, 0.25821},
                                   {-0.25716, -0.02721, -0.25821}, {-0.18393, -0.17298, 0.12482}};
  qorn::Molecule m;
  for (int i = 0; i < 6; ++i) {
    qorn::Vec3 f{molecule_1[i][0], molecule_1[i][1], molecule_1[i][2]};
    if (second) f = {0.5 - f[0], 0.5 + f[1], 0.5 - f[2]};  // the screw axis of the deck
    m.atoms.push_back({i < 2 ? "C" : "H", cartesian(f)});
  }
  return m;
}

// The deck's groups: C 2s (zeta 1.625) and a two-term 2p; H 1s (zeta 1.3).
qorn::Basis ethylene_basis() {
  qorn::Basis basis;
  for (int atom = 0; atom < 6; ++atom) {
    if (atom < 2) {
      basis.shells.push_back({atom, 2, 0, {{1.625, 1.0}}});
      basis.shells.push_back({atom, 2, 1, {{1.25, 0.72311}, {2.75, 0.35476}}});
    } else {
      basis.shells.push_back({atom, 1, 0, {{1.3, 1.0}}});
    }
  }
  return basis;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: overlap_example ETHYLENE_DIR\n";
    return 2;
  }
  try {
    const double R = 0.74 * qorn::kAngstromToBohr;
    const qorn::PairOverlap h2 = qorn::slater_overlap({1, 0, 0, 1.0}, {0, 0, 0}, {1, 0, 0, 1.0},
                                                      {0, 0, 0.74});
    std::printf("H2 1s-1s overlap at 0.74 A (zeta 1.0): %.7f   closed form %.7f\n",
                static_cast<double>(h2.value), (1 + R + R * R / 3) * std::exp(-R));

    const std::string dir = argv[1];
    const MoFile a = read_mo_file(dir + "/fort.7");
    const MoFile b = read_mo_file(dir + "/fort.8");
    const qorn::Basis basis = ethylene_basis();
    const qorn::MoOverlapResult s = qorn::mo_overlap(ethylene(false), basis, a.mos, ethylene(true),
                                                     basis, b.mos, {0, 0, 0},
                                                     {qorn::kClassicCutoffBohr});
    std::printf("ethylene HB1 pair, HOMO-HOMO overlap: %.6f\n",
                static_cast<double>(s.S(static_cast<std::size_t>(a.homo),
                                        static_cast<std::size_t>(b.homo))));
  } catch (const std::exception& e) {
    std::cerr << "overlap_example: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

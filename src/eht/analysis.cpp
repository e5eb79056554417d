#include "eht/analysis.h"

#include <Eigen/Dense>

#include "qorn/elements.hpp"
#include "qorn/eht_run.hpp"

namespace qorn::eht {

namespace {
constexpr double kFull = 2.0;
}

Frontier frontier(const EhtResult& result) {
  Frontier f;
  f.homo = result.homo;
  f.lumo = result.lumo;
  for (std::size_t i = 0; i < result.occupations.size(); ++i) {
    const double occ = result.occupations[i];
    if (occ > 0.0 && occ < kFull) f.somo.push_back(static_cast<int>(i));
  }
  if (f.somo.empty() && f.homo >= 0 && f.lumo >= 0) {
    f.gap = result.levels[static_cast<std::size_t>(f.lumo)] - result.levels[static_cast<std::size_t>(f.homo)];
  }
  return f;
}

}  // namespace qorn::eht

namespace qorn {

MullikenPopulations mulliken_populations(const EhtResult& result, const EhtParameters& parameters) {
  using RowMajor = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
  const auto n = static_cast<Eigen::Index>(result.basis.size());
  const Eigen::Map<const RowMajor> c(result.coefficients.data.data(), n, n);
  const Eigen::Map<const RowMajor> s(result.overlap.data.data(), n, n);
  const Eigen::Map<const Eigen::VectorXd> occ(result.occupations.data(), n);
  // Rows of C are MOs: the density P = C^T diag(n) C, over the occupied
  // MOs only, which are the first homo + 1 (levels fill from the bottom).
  const Eigen::Index occupied = result.homo + 1;
  const Eigen::MatrixXd density =
      c.topRows(occupied).transpose() * occ.head(occupied).asDiagonal() * c.topRows(occupied);
  const Eigen::VectorXd gross = density.cwiseProduct(s).rowwise().sum();

  MullikenPopulations p;
  p.gross.assign(gross.data(), gross.data() + n);
  p.atoms.assign(result.molecule.atoms.size(), 0.0);
  std::size_t k = 0;
  for (const Shell& shell : result.basis.shells)
    for (int m = 0; m < shell.function_count(); ++m) p.atoms[static_cast<std::size_t>(shell.atom)] += p.gross[k++];
  for (std::size_t a = 0; a < p.atoms.size(); ++a) {
    const std::string symbol = element_symbol(atomic_number(result.molecule.atoms[a].element));
    p.charges.push_back(parameters.elements.at(symbol).valence_electrons - p.atoms[a]);
  }
  return p;
}

std::string function_label(int n, int l, int m) {
  static const char* const kP[] = {"p_y", "p_z", "p_x"};
  static const char* const kD[] = {"d_xy", "d_yz", "d_z2", "d_xz", "d_x2-y2"};
  const std::string shell = std::to_string(n);
  if (l == 0) return shell + "s";
  if (l == 1) return shell + kP[m + 1];
  return shell + kD[m + 2];
}

}  // namespace qorn

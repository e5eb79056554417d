#include "molecules.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include <Eigen/Dense>

namespace qorn::testing {

Molecule hydrogen(double r) { return {{{"H", {0, 0, 0}}, {"H", {0, 0, r}}}}; }

Molecule ethylene() {
  const double half_cc = 1.33 / 2;
  const double angle = 117.0 / 2 * std::numbers::pi / 180;
  const double hy = 1.08 * std::sin(angle), hz = half_cc + 1.08 * std::cos(angle);
  return {{{"C", {0, 0, half_cc}},
           {"C", {0, 0, -half_cc}},
           {"H", {0, hy, hz}},
           {"H", {0, -hy, hz}},
           {"H", {0, hy, -hz}},
           {"H", {0, -hy, -hz}}}};
}

Molecule benzene() {
  Molecule m;
  for (int k = 0; k < 6; ++k) {
    const double phi = k * std::numbers::pi / 3;
    m.atoms.push_back({"C", {1.397 * std::cos(phi), 1.397 * std::sin(phi), 0}});
  }
  for (int k = 0; k < 6; ++k) {
    const double phi = k * std::numbers::pi / 3, r = 1.397 + 1.084;
    m.atoms.push_back({"H", {r * std::cos(phi), r * std::sin(phi), 0}});
  }
  return m;
}

Molecule tetrachloroplatinate() {
  const double r = 2.31;
  return {{{"Pt", {0, 0, 0}}, {"Cl", {r, 0, 0}}, {"Cl", {0, r, 0}}, {"Cl", {-r, 0, 0}}, {"Cl", {0, -r, 0}}}};
}

Molecule acene(int rings) {
  const double cc = 1.40, ch = 1.08;
  const double step = cc * std::sqrt(3.0);  // between neighbouring ring centres
  const double shift = (rings - 1) * step / 2;
  Molecule m;
  // Junction columns, top and bottom, then each ring's apex carbons.
  for (int k = 0; k <= rings; ++k)
    for (double y : {cc / 2, -cc / 2}) m.atoms.push_back({"C", {k * step - step / 2 - shift, y, 0}});
  for (int k = 0; k < rings; ++k)
    for (double y : {cc, -cc}) m.atoms.push_back({"C", {k * step - shift, y, 0}});
  for (int k = 0; k < rings; ++k)
    for (double y : {cc + ch, -(cc + ch)}) m.atoms.push_back({"H", {k * step - shift, y, 0}});
  // End carbons: hydrogens along the line from their ring's centre.
  for (std::size_t c : {std::size_t{0}, std::size_t{1}, static_cast<std::size_t>(2 * rings), static_cast<std::size_t>(2 * rings + 1)}) {
    const Vec3 p = m.atoms[c].position;
    const double centre = p[0] < 0 ? -shift : shift;
    const double dx = p[0] - centre, dy = p[1], norm = std::hypot(dx, dy);
    m.atoms.push_back({"H", {p[0] + ch * dx / norm, p[1] + ch * dy / norm, 0}});
  }
  return m;
}

Molecule alkane(int carbons) {
  const double cc = 1.53, ch = 1.09;
  const double half_angle = 111.0 / 2 * std::numbers::pi / 180;
  const double step = cc * std::sin(half_angle);        // along x per carbon
  const double pucker = cc * std::cos(half_angle) / 2;  // z of a carbon, alternating
  // Each CH2's hydrogens in the plane through the carbon normal to x, at the
  // tetrahedral angle about the bisector (which points away from the chain).
  const double h_along = ch * std::cos(109.5 / 2 * std::numbers::pi / 180);
  const double h_across = ch * std::sin(109.5 / 2 * std::numbers::pi / 180);
  Molecule m;
  for (int i = 0; i < carbons; ++i) {
    const double side = i % 2 == 0 ? 1.0 : -1.0;
    const double x = i * step, z = side * pucker;
    m.atoms.push_back({"C", {x, 0, z}});
    for (double y : {h_across, -h_across}) m.atoms.push_back({"H", {x, y, z + side * h_along}});
  }
  const double last_z = (carbons - 1) % 2 == 0 ? pucker : -pucker;
  m.atoms.push_back({"H", {-ch, 0, pucker}});
  m.atoms.push_back({"H", {(carbons - 1) * step + ch, 0, last_z}});
  return m;
}

std::string xyz_text(const Molecule& molecule, const std::string& comment) {
  std::string text = std::to_string(molecule.atoms.size()) + "\n" + comment + "\n";
  for (const Atom& a : molecule.atoms) {
    char line[128];
    std::snprintf(line, sizeof line, "%-2s %14.8f %14.8f %14.8f\n", a.element.c_str(), a.position[0],
                  a.position[1], a.position[2]);
    text += line;
  }
  return text;
}

double orthonormality_error(const EhtResult& result) {
  using RowMajor = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
  const auto n = static_cast<Eigen::Index>(result.basis.size());
  const Eigen::Map<const RowMajor> c(result.coefficients.data.data(), n, n);
  const Eigen::Map<const RowMajor> s(result.overlap.data.data(), n, n);
  // Rows of c are MOs: c S c^T is the MOs' overlap matrix.
  return (c * s * c.transpose() - Eigen::MatrixXd::Identity(n, n)).cwiseAbs().maxCoeff();
}

}  // namespace qorn::testing

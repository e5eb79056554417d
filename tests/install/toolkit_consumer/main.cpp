// The extended-Hückel bonding level of H2 at 0.74 Å through the installed
// toolkit, beside its closed form from the same parameters: with one 1s
// function per atom, H_11 = H_22 = h and S = (1 + rho + rho^2/3) exp(-rho),
// rho = zeta R (R in bohr), the bonding level is h (1 + K S) / (1 + S)
// (both Wolfsberg-Helmholz formulas agree for equal H_ii).
#include <cmath>
#include <cstdio>

#include <qorn/eht.hpp>
#include <qorn/units.hpp>

int main() {
  const double distance = 0.74;  // Å
  const qorn::Molecule h2{{{"H", {0.0, 0.0, 0.0}}, {"H", {0.0, 0.0, distance}}}};
  const qorn::EhtParameters& parameters = qorn::default_eht_parameters();
  const qorn::EhtOptions options;
  const qorn::EhtResult result = qorn::run_eht(h2, parameters, options);

  const qorn::EhtShellParameters& shell = parameters.elements.at("H").shells.at(0);
  const double rho = shell.terms.at(0).zeta * distance * qorn::kAngstromToBohr;
  const double s = (1.0 + rho + rho * rho / 3.0) * std::exp(-rho);
  const double closed = shell.hii * (1.0 + options.k * s) / (1.0 + s);

  if (result.homo != 0 || result.electrons != 2.0) {
    std::printf("H2: HOMO %d with %g electrons, expected 0 with 2\n", result.homo, result.electrons);
    return 1;
  }
  const double level = result.levels.at(0);
  std::printf("H2 bonding level: %.5f eV, closed form %.5f eV\n", level, closed);
  // S is evaluated in single precision: agreement to about 1e-6 relative.
  return std::fabs(level - closed) < 1e-4 ? 0 : 1;
}

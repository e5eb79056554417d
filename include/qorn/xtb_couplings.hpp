// Frontier-orbital couplings of one dimer from GFN-xTB (qorn/xtb.hpp), with
// the degenerate sets' singular values; the couplings stage computes the
// same S, J, e_A, e_B and t_eff through dimer_coupling under an xTB model
// (qorn/dimer_coupling.hpp).
//
// For a pair A, B the monomers' MOs are placed block by block in the AO
// basis of the dimer (A's atoms first, then B's, each in its own order:
// xtb gives an atom the same AOs alone as in the dimer), and the dimer's
// AO overlap S and Fock matrix F (xtb_matrices) give, for MOs a and b,
// energies in eV:
//   S     = a^T S b,      J = a^T F b,
//   e_A   = a^T F a,      e_B = b^T F b   (site energies in the dimer),
//   t_eff = (J - S (e_A + e_B)/2) / (1 - S^2)
// (E. F. Valeev, V. Coropceanu, D. A. da Silva Filho, S. Salman,
// J.-L. Brédas, J. Am. Chem. Soc. 128, 9882 (2006)), and t = E S with the
// classic energy E of the extended-Hückel path (-10 eV).  S_classic of
// qorn::OrbitalCoupling is S itself: the xTB overlaps have no distance
// cut-off.
//
// Phases.  A monomer's MO has each largest coefficient positive.  A copy of
// a molecule carries that MO moved with it: translated (the same
// coefficients) or turned with the symmetry operation of the crystal
// (xtb_rotated_coefficients), as the extended-Hückel path turns its MOs,
// so that the signs of S, J, t and t_eff are those of one consistent set
// of phases over the crystal.
#pragma once

#include <string>
#include <vector>

#include "qorn/dimer_coupling.hpp"
#include "qorn/molecule.hpp"
#include "qorn/xtb.hpp"

namespace qorn {

// Levels closer than this (eV) to a named one count as degenerate with it.
inline constexpr double kXtbDegeneracyEV = 0.005;

// The level (0-based) an orbital name (HOMO, LUMO, HOMO-n, LUMO+n) stands
// for in an xTB result; throws qorn::InputError as qorn::orbital_level.
int xtb_orbital_level(const std::string& name, const XtbResult& result);

struct XtbDimerOrbital {
  std::string name;           // "HOMO"
  OrbitalCoupling coupling;   // S, S_classic = S, t = E S, J, t_eff
  double e_A = 0, e_B = 0;    // eV, site energies in the dimer
  double level_A = 0, level_B = 0;  // eV, the monomers' levels
  int degeneracy_A = 1, degeneracy_B = 1;  // levels within kXtbDegeneracyEV
  // Singular values (eV, descending) of T = J - (E_A S + S E_B)/2 over the
  // degenerate sets of A and B (J, S between the sets, E_A, E_B the Fock
  // matrix within each); one value, |t| before the 1/(1 - S^2) factor, when
  // neither level is degenerate.
  std::vector<double> t_singular_values;
  friend bool operator==(const XtbDimerOrbital&, const XtbDimerOrbital&) = default;
};

// The couplings of molecules a and b (Å) for each orbital name, in order.
// When b is a translated copy of a (the same elements in the same order,
// every atom moved by the same vector within 1e-4 Å) b carries a's MOs
// unchanged, so that the sign of t_eff is the physical one; otherwise b's
// MOs come from its own calculation, with a phase of their own.  Throws
// qorn::InputError as xtb_single_point (naming the molecule: "A", "B" or
// "the dimer") and for a bad orbital name.
std::vector<XtbDimerOrbital> xtb_dimer_coupling(const Molecule& a, const Molecule& b, XtbMethod method,
                                                const std::vector<std::string>& orbitals = {"HOMO", "LUMO"},
                                                double classic_energy = -10.0);

}  // namespace qorn

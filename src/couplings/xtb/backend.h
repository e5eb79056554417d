// What the couplings stage asks of GFN-xTB: the selected orbitals of a
// molecule, and the matrix elements between two placed molecules' orbitals
// in their dimer's calculation (docs/xtb.md).
#pragma once

#include <string>
#include <vector>

#include "qorn/coupling_model.hpp"
#include "qorn/dimer_coupling.hpp"
#include "qorn/xtb.hpp"

namespace qorn::couplings {

// The xTB method of an xTB model.
XtbMethod xtb_method(const CouplingModel& model);

// The orbitals `names` of a molecule from one calculation: coefficients
// over xtb's AOs, each largest coefficient positive; basis and hii empty.
MoleculeOrbitals xtb_orbitals(const Molecule& molecule, XtbMethod method, const std::vector<std::string>& names);

// Between orbital o of A and orbital o of B (rows o of their coefficients),
// from the dimer's AO overlap and Fock matrices (A's AOs first), eV.
struct DimerElements {
  double S = 0, J = 0, e_A = 0, e_B = 0;
};
std::vector<DimerElements> xtb_dimer_elements(const PlacedOrbitals& a, const PlacedOrbitals& b, XtbMethod method);

// The same between every orbital of A and every orbital of B, from one
// dimer calculation: S (and S_classic, the same), J and the Fock blocks
// within each side over its orbitals (eV).
DimerCouplingMatrices xtb_dimer_matrices(const PlacedOrbitals& a, const PlacedOrbitals& b, XtbMethod method);

}  // namespace qorn::couplings

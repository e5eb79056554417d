// Internal reorganisation energies of a molecule for hole and electron
// transfer by the four-point scheme, with GFN-xTB (qorn/xtb.hpp):
//   lambda = [E_ion(neutral geometry) - E_ion(ion geometry)]
//          + [E_neutral(ion geometry) - E_neutral(neutral geometry)],
// the cation (charge +1) for holes, the anion (charge -1) for electrons,
// each charge state in its lowest spin (a closed-shell neutral molecule:
// ions with one unpaired electron).  Each of the three geometries is optimised by the xtb
// program (`xtb mol.xyz --opt tight --gfn N --chrg Q --uhf U`: energy
// change 1e-6 Eh, gradient norm 8e-4 Eh/bohr) in a scratch folder removed
// afterwards, with one OpenMP thread; the
// four energies are then single points of the library at those geometries.
#pragma once

#include <string>

#include "qorn/molecule.hpp"
#include "qorn/xtb.hpp"

namespace qorn {

struct ReorganisationEnergy {
  double hole = 0;      // eV
  double electron = 0;  // eV
  // The optimised geometries (Å), in the molecule's atom order.
  Molecule neutral, cation, anion;
  friend bool operator==(const ReorganisationEnergy&, const ReorganisationEnergy&) = default;
};

// Throws qorn::InputError when the xtb program is not on the PATH, when an
// optimisation fails (its exit status, or no optimised geometry written),
// and as xtb_single_point.
ReorganisationEnergy reorganisation_energy(const Molecule& molecule, XtbMethod method = XtbMethod::gfn2);

}  // namespace qorn

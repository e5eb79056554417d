// The xTB coupling models as the crystal pipeline runs them: one xTB
// calculation per distinct molecule, its orbitals turned onto every copy,
// and one dimer calculation per pair (qorn/xtb_couplings.hpp).
#pragma once

#include "crystal/pipeline.h"

namespace qorn::xtb {

// "gfn1-xtb" and "gfn2-xtb", for qorn-crystal --model and qorn.crystal(model=).
crystal::CouplingEngines coupling_engines();

// GFN2-xTB four-point reorganisation energies (qorn/reorganisation.hpp),
// for qorn-crystal --reorganisation.
crystal::ReorganisationMethod reorganisation_method();

}  // namespace qorn::xtb

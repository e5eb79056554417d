// A build without the xtb library: the xTB models and calculations are
// refused with the package that brings them.
#include "qorn/errors.hpp"
#include "qorn/gfnff.hpp"
#include "qorn/reorganisation.hpp"
#include "qorn/xtb.hpp"

namespace qorn {

namespace {

[[noreturn]] void refuse(const std::string& what) {
  throw InputError(what + ": this build has no xtb library to compute it with (Debian: libxtb-dev)");
}

}  // namespace

bool xtb_available() { return false; }

XtbResult xtb_single_point(const Molecule&, XtbMethod method, int, int) { refuse(xtb_method_name(method)); }

ReorganisationEnergy reorganisation_energy(const Molecule&, XtbMethod method) {
  refuse(xtb_method_name(method) + " reorganisation energies");
}

GfnffLattice gfnff_lattice(const MolecularCrystal&, const GfnffLatticeOptions&, const GfnffProgress&) {
  refuse("GFN-FF force constants");
}

RigidRelaxation gfnff_relax_rigid(const MolecularCrystal&, const RigidRelaxationOptions&, const GfnffProgress&) {
  refuse("the GFN-FF rigid-body relaxation");
}

}  // namespace qorn

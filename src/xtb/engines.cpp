/*
 * Wraps the crystal couplings and the reorganisation energies as callables that the pipeline can
 * store and run later.
 */
#include "xtb/engines.h"

#include "qorn/reorganisation.hpp"
#include "qorn/xtb.hpp"
#include "qorn/xtb_couplings.hpp"

namespace qorn::xtb {

namespace {

crystal::CouplingEngine engine(XtbMethod method) {
  // The method is captured by value, since the engine outlives this call.
  return [method](const MolecularCrystal& molecules, const PairTable& table, const crystal::PipelineOptions& options,
                  const crystal::Progress& progress) {
    crystal::CouplingStage stage;
    // The orbitals come first: the pair couplings read them, and both go into the stage.
    stage.orbitals = xtb_crystal_orbitals(molecules, method, options.couplings.orbitals);
    stage.couplings =
        xtb_pair_couplings(molecules, stage.orbitals, table, method, progress, options.couplings.classic_energy);
    return stage;
  };
}

}  // namespace

crystal::CouplingEngines coupling_engines() {
  crystal::CouplingEngines engines;
  engines["gfn1-xtb"] = engine(XtbMethod::gfn1);
  engines["gfn2-xtb"] = engine(XtbMethod::gfn2);
  return engines;
}

crystal::ReorganisationMethod reorganisation_method() {
  return [](const Molecule& molecule) {
    // Only the two energies are passed on; the optimised geometries are dropped.
    const ReorganisationEnergy energy = reorganisation_energy(molecule, XtbMethod::gfn2);
    return Reorganisation{energy.hole, energy.electron};
  };
}

}  // namespace qorn::xtb

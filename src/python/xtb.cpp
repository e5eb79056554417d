// GFN-xTB couplings of a dimer and reorganisation energies
// (qorn/xtb_couplings.hpp, qorn/reorganisation.hpp), built when the xtb
// library was found.  Results are plain dicts in eV, keyed as the JSON
// records of scripts/xtb-reference-couplings.
#include <string>
#include <vector>

#include <pybind11/stl.h>

#include "python/bindings.h"
#include "qorn/reorganisation.hpp"
#include "qorn/xtb_couplings.hpp"

namespace qorn::python {

namespace {

py::dict orbital_dict(const XtbDimerOrbital& o) {
  py::dict d;
  d["J"] = o.coupling.J;
  d["S"] = o.coupling.S;
  d["e_A"] = o.e_A;
  d["e_B"] = o.e_B;
  d["t_eff"] = o.coupling.t_eff;
  d["t"] = o.coupling.t;
  d["monomer_level_A"] = o.level_A;
  d["monomer_level_B"] = o.level_B;
  d["degeneracy_A"] = o.degeneracy_A;
  d["degeneracy_B"] = o.degeneracy_B;
  d["t_singular_values"] = o.t_singular_values;
  return d;
}

}  // namespace

void add_xtb(py::module_& module) {
  module.attr("XTB_DEGENERACY_EV") = kXtbDegeneracyEV;
  module.def(
      "xtb_dimer_coupling",
      [](const Molecule& a, const Molecule& b, const std::string& method, const std::vector<std::string>& orbitals,
         double energy) {
        std::vector<XtbDimerOrbital> result;
        {
          py::gil_scoped_release unlocked;
          result = xtb_dimer_coupling(a, b, parse_xtb_method(method), orbitals, energy);
        }
        py::dict out;
        for (const XtbDimerOrbital& o : result) out[py::str(o.name)] = orbital_dict(o);
        return out;
      },
      py::arg("a"), py::arg("b"), py::arg("method") = "gfn2-xtb",
      py::arg("orbitals") = std::vector<std::string>{"HOMO", "LUMO"}, py::arg("energy") = -10.0,
      "Couplings of molecules a and b (Å) from GFN1-xTB or GFN2-xTB ('gfn1-xtb', 'gfn2-xtb'): a dict by orbital "
      "name of J, S, e_A, e_B, t_eff, t = energy * S (eV), the monomer levels, the degeneracies and the singular "
      "values of T over degenerate levels.  A translated copy b carries a's MOs, so that signs are physical.");
  module.def(
      "reorganisation",
      [](const Molecule& molecule, const std::string& method) {
        ReorganisationEnergy r;
        {
          py::gil_scoped_release unlocked;
          r = reorganisation_energy(molecule, parse_xtb_method(method));
        }
        py::dict out;
        out["hole"] = r.hole;
        out["electron"] = r.electron;
        out["neutral"] = r.neutral;
        out["cation"] = r.cation;
        out["anion"] = r.anion;
        return out;
      },
      py::arg("molecule"), py::arg("method") = "gfn2-xtb",
      "Four-point reorganisation energies (eV) for holes and electrons, geometries optimised by the xtb program "
      "(on the PATH): a dict with 'hole', 'electron' and the optimised Molecules 'neutral', 'cation', 'anion'.");
}

}  // namespace qorn::python

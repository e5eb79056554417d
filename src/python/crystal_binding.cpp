// qorn.crystal: the pair couplings of qorn-crystal from a CIF or from a
// periodic structure handed over from Python (cell, symbols, fractional
// positions, the identity as the only symmetry operation).
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <pybind11/stl.h>

#include "crystal/pipeline.h"
#include "python/bindings.h"
#include "qorn/crystal.hpp"
#include "support/parallel.h"

namespace qorn::python {

namespace {

// One structure as qorn-crystal computes it, its pair table and that
// table's JSON document.
struct CrystalRun {
  // Runs the coupling pipeline for Python, either on a structure file or on a cell with symbols
  // and positions, and wraps the outcome as CrystalResult. Both entry points first turn their
  // plain arguments into pipeline options, then release the interpreter lock, compute, and let
  // finish derive the table and its JSON document. The in-memory route also builds a P1 crystal
  // from the numpy array, which has to happen while the lock is still held. The getters convert
  // parts of the document to Python objects or show the lattice as a view owned by the result.
  crystal::StructureResult result;
  CouplingTable table;
  // Parsed once for the dict getters. They index it through a const reference, where
  // nlohmann::json requires the key to exist.
  nlohmann::json document;
};

crystal::PipelineOptions pipeline_options(double cutoff, double energy, const std::vector<std::string>& orbitals,
                                          int jobs) {
  // Stops NaN and both infinities before any work starts; a NaN is reported as "found nan". Zero
  // and negative energies pass.
  if (!std::isfinite(energy))
    throw InputError("energy: expected the finite energy E of t = E S in eV, found " + std::to_string(energy));
  if (orbitals.empty()) throw InputError("orbitals: expected at least one name such as HOMO or LUMO-1");
  // Options not assigned below keep the defaults of PipelineOptions.
  crystal::PipelineOptions options;
  options.pairs.cutoff = cutoff;
  options.couplings.classic_energy = energy;
  options.couplings.orbitals = orbitals;
  options.threads = support::thread_count(jobs);
  return options;
}

// Called with the interpreter lock released, so it must stay free of Python objects. The table is
// built from run->result, since the parameter has been moved from.
std::shared_ptr<CrystalRun> finish(crystal::StructureResult result) {
  auto run = std::make_shared<CrystalRun>();
  run->result = std::move(result);
  run->table = crystal::coupling_table(run->result);
  run->document = nlohmann::json::parse(coupling_table_json(run->table));
  return run;
}

std::shared_ptr<CrystalRun> crystal_file(const std::string& path, double cutoff, double energy,
                                         const std::vector<std::string>& orbitals,
                                         const std::vector<std::string>& parameter_files, int jobs) {
  // Bad options throw here, before the parameter files or the structure are read.
  const crystal::PipelineOptions options = pipeline_options(cutoff, energy, orbitals, jobs);
  py::gil_scoped_release unlocked;
  return finish(crystal::run_structure(path, eht_parameters_with(parameter_files), options));
}

using Positions = py::array_t<double, py::array::c_style | py::array::forcecast>;

// The crystal value of a structure in P1: every atom a site.
Crystal p1_crystal(const std::string& name, const std::vector<double>& cell, const std::vector<std::string>& symbols,
                   const Positions& fractional) {
  if (cell.size() != 6)
    throw InputError(name + ": expected six cell parameters a, b, c (Å), alpha, beta, gamma (degrees)");
  // The order of the tests matters: shape(1) exists only for an array of two dimensions, and ||
  // stops at the first test that holds. Four symbols need the shape (4, 3); a flat array of 12
  // numbers is refused.
  if (fractional.ndim() != 2 || fractional.shape(1) != 3 ||
      fractional.shape(0) != static_cast<py::ssize_t>(symbols.size()))
    throw InputError(name + ": expected one fractional position per atom symbol");
  Crystal crystal;
  crystal.source = name;
  crystal.cell = {cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]};
  check_cell(crystal.cell, name);
  SymmetryOperation identity;
  // Sets the diagonal only, so the identity relies on SymmetryOperation starting with zeros
  // elsewhere.
  for (std::size_t i = 0; i < 3; ++i) identity.rotation[i][i] = 1;
  identity.text = "x,y,z";
  crystal.operations = {identity};
  // Access through `x` has no bounds checks; the shape test above is what keeps each index in
  // range.
  const auto x = fractional.unchecked<2>();
  for (std::size_t a = 0; a < symbols.size(); ++a) {
    const std::string element = canonical_element(symbols[a]);
    // An empty string from canonical_element means the symbol was not accepted. Atoms are counted
    // from 1 in the message.
    if (element.empty())
      throw InputError(name + ": atom " + std::to_string(a + 1) + " has the symbol '" + symbols[a] +
                       "'; expected an element symbol");
    const auto i = static_cast<py::ssize_t>(a);
    AtomSite site;
    // Numbered through the whole list, so O, H, H give O1, H2, H3 and no label repeats.
    site.label = element + std::to_string(a + 1);
    site.element = element;
    site.fractional = {x(i, 0), x(i, 1), x(i, 2)};
    crystal.sites.push_back(site);
  }
  return crystal;
}

std::shared_ptr<CrystalRun> crystal_cell(const std::string& name, const std::vector<double>& cell,
                                         const std::vector<std::string>& symbols,
                                         const Positions& fractional,
                                         double cutoff, double energy, const std::vector<std::string>& orbitals,
                                         const std::vector<std::string>& parameter_files, int jobs) {
  const crystal::PipelineOptions options = pipeline_options(cutoff, energy, orbitals, jobs);
  // Reads the numpy array, a Python object, and so has to come before the lock is released. From
  // here on the run works on the C++ copy of the positions.
  Crystal crystal = p1_crystal(name, cell, symbols, fractional);
  py::gil_scoped_release unlocked;
  return finish(crystal::run_structure(std::move(crystal), eht_parameters_with(parameter_files), options));
}

}  // namespace

void bind_crystal(py::module_& module) {
  py::class_<CrystalRun, std::shared_ptr<CrystalRun>>(
      module, "CrystalResult",
      "Molecules of a crystal's cell and the couplings of neighbouring pairs (qorn.crystal).  Lengths in Å, "
      "energies in eV; dicts with the keys of the qorn-crystal JSON.")
      .def_property_readonly("source", [](const CrystalRun& r) { return r.result.crystal.source; })
      .def_property_readonly("orbitals", [](const CrystalRun& r) { return r.result.orbitals.names; },
                             "orbital names, in the order of the couplings")
      .def_property_readonly("molecules", [](const CrystalRun& r) { return to_python(r.document["molecules"]); },
                             "molecules of the cell: formula, centroid (fractional), symmetry, prototype, atoms, "
                             "orbitals (energies in eV)")
      .def_property_readonly("pairs", [](const CrystalRun& r) { return to_python(r.document["pairs"]); },
                             "pairs a->b: a, b, translation (cell of b), class, distance, contact (Å) and per "
                             "orbital S, S_classic, t, J, t_eff (eV)")
      .def_property_readonly("classes", [](const CrystalRun& r) { return to_python(r.document["classes"]); },
                             "symmetry classes of pairs: label, multiplicity, distance, contact, operation")
      .def_property_readonly(
          "lattice",
          [](py::object self) {
            // The shared_ptr from the cast is a temporary, but the reference stays valid because
            // `self` holds the run as well. Passing `self` on as the owner extends that to the
            // array, which may outlive the caller's own reference to the result.
            const Lattice& l = self.cast<std::shared_ptr<CrystalRun>>()->result.molecules.lattice;
            return view(l.vectors[0].data(), {3, 3}, self);
          },
          "lattice vectors a, b, c as rows (Å), a along x and b in the xy plane")
      .def_property_readonly("z_prime", [](const CrystalRun& r) { return r.result.molecules.z_prime; })
      .def_property_readonly("warnings", [](const CrystalRun& r) { return r.result.molecules.warnings; })
      .def(
          "to_json", [](const CrystalRun& r) { return coupling_table_json(r.table); },
          "the JSON document qorn-crystal --json writes for the same input")
      .def("__repr__", [](const CrystalRun& r) {
        return "<qorn.CrystalResult " + r.result.crystal.source + ": Z = " +
               std::to_string(r.result.molecules.molecules.size()) + ", " +
               std::to_string(r.result.table.pairs.size()) + " pairs in " +
               std::to_string(r.result.table.classes.size()) + " classes>";
      });

  module.def("crystal_file", &crystal_file, py::arg("path"), py::arg("cutoff"), py::arg("energy"),
             py::arg("orbitals"), py::arg("parameters"), py::arg("jobs"));
  // The names follow the order of the C++ parameters; pybind11 pairs them by position, so the two
  // lists must change together.
  module.def("crystal_cell", &crystal_cell, py::arg("name"), py::arg("cell"), py::arg("symbols"),
             py::arg("fractional"), py::arg("cutoff"), py::arg("energy"), py::arg("orbitals"),
             py::arg("parameters"), py::arg("jobs"));
}

}  // namespace qorn::python

// The extended-Hückel stage (qorn/eht.hpp): parameters, options, run_eht
// and its EhtResult; and the run of qorn-eht on an XYZ file or a Molecule
// (qorn.eht), with its Mulliken populations and JSON (qorn/eht_run.hpp):
// EhtRun.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <pybind11/stl.h>

#include "eht/xyz_checks.h"
#include "qorn/structure.hpp"
#include "python/values.h"
#include "qorn/eht.hpp"
#include "qorn/eht_run.hpp"

namespace qorn::python {

namespace {

// Everything qorn-eht prints or writes for one molecule.
struct EhtRun {
  EhtRunDescription description;
  EhtResult result;
  MullikenPopulations populations;
};

// The built-in table with the parameter files over it, as qorn-eht reads them.
EhtParameters eht_parameters(const std::vector<std::string>& files, EhtRun& run) {
  run.description.parameters = eht_parameter_sources(files);
  return eht_parameters_with(files);
}

// The run proper; the library's refusals concern the molecule as a whole
// and are named after it, as the command names them after its file.
void solve(EhtRun& run, const Molecule& molecule, const EhtParameters& parameters) {
  try {
    run.result = run_eht(molecule, parameters, run.description.options);
  } catch (const InputError& e) {
    throw InputError(run.description.input + ": " + e.what());
  }
  run.populations = mulliken_populations(run.result, parameters);
}

std::shared_ptr<EhtRun> eht_file(const std::string& path, const EhtOptions& options,
                                 const std::vector<std::string>& parameter_files) {
  auto run = std::make_shared<EhtRun>();
  run->description.options = options;
  py::gil_scoped_release unlocked;
  const EhtParameters parameters = eht_parameters(parameter_files, *run);
  const XyzMolecule xyz = read_xyz(path);
  eht::check_elements(xyz, parameters);
  run->description.input = path;
  run->description.comment = xyz.comment;
  solve(*run, xyz.molecule, parameters);
  return run;
}

std::shared_ptr<EhtRun> eht_molecule(const std::string& name, const Molecule& molecule, const EhtOptions& options,
                                     const std::vector<std::string>& parameter_files) {
  auto run = std::make_shared<EhtRun>();
  run->description.options = options;
  run->description.input = name;
  py::gil_scoped_release unlocked;
  solve(*run, molecule, eht_parameters(parameter_files, *run));
  return run;
}

py::list basis_list(const EhtResult& result) {
  py::list list;
  for (const BasisFunction& f : basis_functions(result.basis)) {
    py::dict entry;
    entry["atom"] = f.atom;
    entry["element"] = result.molecule.atoms[static_cast<std::size_t>(f.atom)].element;
    entry["n"] = f.n;
    entry["l"] = f.l;
    entry["m"] = f.m;
    entry["label"] = function_label(f.n, f.l, f.m);
    list.append(entry);
  }
  return list;
}

const EhtRun& run_of(const py::object& self) { return *self.cast<std::shared_ptr<EhtRun>>(); }

// The parts of an EhtResult reached through `owner` (an EhtResult, or an
// EhtRun holding one): views and references into it, no copies.
template <class Class, class Get>
void result_properties(Class& c, Get result) {
  const auto ref = py::return_value_policy::reference_internal;
  c.def_property_readonly(
       "levels", [result](py::object self) { return vector_view(result(self).levels, self); },
       "MO energies (eV), ascending")
      .def_property_readonly(
          "occupations", [result](py::object self) { return vector_view(result(self).occupations, self); },
          "electrons per level (0 to 2)")
      .def_property_readonly(
          "homo", [result](py::object self) { return result(self).homo; },
          "index (from 0) of the highest occupied level, -1 for none")
      .def_property_readonly(
          "lumo", [result](py::object self) { return result(self).lumo; },
          "index (from 0) of the lowest level with room for electrons, -1 for none")
      .def_property_readonly(
          "coefficients", [result](py::object self) { return matrix_view(result(self).coefficients, self); },
          "levels x basis: row i holds MO i over the basis functions, orthonormal under the overlap")
      .def_property_readonly(
          "overlap", [result](py::object self) { return matrix_view(result(self).overlap, self); },
          "overlap matrix of the basis functions")
      .def_property_readonly(
          "hamiltonian", [result](py::object self) { return matrix_view(result(self).hamiltonian, self); },
          "extended-Hückel Hamiltonian over the basis (eV)")
      .def_property_readonly(
          "hii", [result](py::object self) { return vector_view(result(self).hii, self); },
          "H_ii of every basis function (eV)")
      .def_property_readonly(
          "molecule", [result](py::object self) { return py::cast(&result(self).molecule, ref, self); })
      .def_property_readonly("electrons", [result](py::object self) { return result(self).electrons; })
      .def_property_readonly(
          "charge", [result](py::object self) { return result(self).charge; }, "total charge (e)")
      .def(
          "mos", [result](py::object self) { return result(self).mos(); },
          "the levels and coefficients as a MoSet (a copy)");
}

}  // namespace

void add_eht(py::module_& module) {
  py::class_<EhtShellParameters>(module, "EhtShellParameters",
                                 "One shell of an element's EHT parameters: n, l, H_ii (eV), exponent terms.")
      .def_readonly("n", &EhtShellParameters::n)
      .def_readonly("l", &EhtShellParameters::l)
      .def_readonly("hii", &EhtShellParameters::hii, "eV")
      .def_readonly("terms", &EhtShellParameters::terms, "ExponentTerm list, zeta in 1/bohr");

  py::class_<EhtElement>(module, "EhtElement", "The EHT parameters of one element.")
      .def_readonly("symbol", &EhtElement::symbol)
      .def_readonly("z", &EhtElement::z)
      .def_readonly("valence_electrons", &EhtElement::valence_electrons)
      .def_readonly("shells", &EhtElement::shells);

  py::class_<EhtParameters> parameters(module, "EhtParameters",
                                       "EHT parameters by element symbol: parameters[\"C\"] is an EhtElement.");
  parameters
      .def_property_readonly("symbols",
                             [](const EhtParameters& p) {
                               std::vector<std::string> symbols;
                               for (const auto& [symbol, element] : p.elements) symbols.push_back(symbol);
                               return symbols;
                             })
      .def(
          "__getitem__",
          [](const EhtParameters& p, const std::string& symbol) -> const EhtElement& {
            const auto found = p.elements.find(symbol);
            if (found == p.elements.end()) throw py::key_error(symbol);
            return found->second;
          },
          py::return_value_policy::reference_internal)
      .def("__contains__", [](const EhtParameters& p, const std::string& symbol) { return p.elements.count(symbol) > 0; })
      .def("__len__", [](const EhtParameters& p) { return p.elements.size(); });
  comparable(parameters);
  module.def("default_eht_parameters", &default_eht_parameters, py::return_value_policy::copy,
             "the table shipped with the toolkit (data/eht_parameters.txt)");
  module.def(
      "read_eht_parameters",
      [](const std::string& path, std::optional<EhtParameters> base) {
        py::gil_scoped_release unlocked;
        return read_eht_parameters(path, base ? std::move(*base) : default_eht_parameters());
      },
      py::arg("path"), py::arg("base") = py::none(),
      "the table `base` (default: the built-in one) with the elements of the file replacing or adding to it");

  const EhtOptions defaults;
  py::class_<EhtOptions>(module, "EhtOptions", "Options of run_eht; the defaults are the library's.")
      .def(py::init([](int charge, double k, bool weighted, float cutoff_bohr) {
             return EhtOptions{charge, k, weighted, cutoff_bohr};
           }),
           py::arg("charge") = defaults.charge, py::arg("k") = defaults.k, py::arg("weighted") = defaults.weighted,
           py::arg("cutoff_bohr") = defaults.cutoff_bohr)
      .def_readonly("charge", &EhtOptions::charge, "total charge (e)")
      .def_readonly("k", &EhtOptions::k, "Wolfsberg-Helmholz constant")
      .def_readonly("weighted", &EhtOptions::weighted, "weighted formula K' (True) or plain K")
      .def_readonly("cutoff_bohr", &EhtOptions::cutoff_bohr,
                    "atom pairs farther apart (bohr) count as not overlapping; NO_CUTOFF by default")
      .def("__repr__", [](const EhtOptions& o) {
        return "<qorn.EhtOptions charge " + std::to_string(o.charge) + ", k " + std::to_string(o.k) +
               (o.weighted ? ", weighted" : ", plain") + ", cutoff_bohr " + std::to_string(o.cutoff_bohr) + ">";
      });

  py::class_<EhtResult> result(module, "EhtResult",
                               "Extended-Hückel MOs of one molecule (run_eht).  Energies in eV; arrays are "
                               "read-only views of the result, not copies.");
  result_properties(result, [](const py::object& self) -> const EhtResult& { return self.cast<const EhtResult&>(); });
  result.def_property_readonly(
      "basis", [](py::object self) { return py::cast(&self.cast<const EhtResult&>().basis,
                                                     py::return_value_policy::reference_internal, self); },
      "the Basis, contracted shells renormalised");
  result.def("__repr__", [](const EhtResult& r) {
    return "<qorn.EhtResult " + std::to_string(r.molecule.atoms.size()) + " atoms, " +
           std::to_string(r.basis.size()) + " basis functions, HOMO " + std::to_string(r.homo) + ">";
  });

  module.def(
      "run_eht",
      [](const Molecule& molecule, std::optional<EhtParameters> parameters, std::optional<EhtOptions> options) {
        py::gil_scoped_release unlocked;
        return run_eht(molecule, parameters ? *parameters : default_eht_parameters(), options.value_or(EhtOptions{}));
      },
      py::arg("molecule"), py::arg("parameters") = py::none(), py::arg("options") = py::none(),
      "extended-Hückel MOs of a molecule; parameters default to the built-in table, options to EhtOptions()");

  py::class_<EhtRun, std::shared_ptr<EhtRun>> run(module, "EhtRun",
                                                   "What qorn-eht computes for one molecule (qorn.eht): the "
                                                   "EhtResult's arrays, the basis as dicts, Mulliken populations "
                                                   "and the command's JSON.");
  result_properties(run, [](const py::object& self) -> const EhtResult& { return run_of(self).result; });
  run.def_property_readonly(
         "result",
         [](py::object self) {
           return py::cast(&run_of(self).result, py::return_value_policy::reference_internal, self);
         },
         "the EhtResult")
      .def_property_readonly("basis", [](const EhtRun& r) { return basis_list(r.result); },
                             "basis functions in order: dicts with atom (from 0), element, n, l, m, label")
      .def_property_readonly(
          "mulliken",
          [](py::object self) {
            const MullikenPopulations& p = run_of(self).populations;
            py::dict d;
            d["gross_populations"] = vector_view(p.gross, self);
            d["atomic_populations"] = vector_view(p.atoms, self);
            d["atomic_charges"] = vector_view(p.charges, self);
            return d;
          },
          "Mulliken populations (electrons) per basis function and atom, atomic charges (e)")
      .def(
          "to_json",
          [](const EhtRun& r) { return eht_json(r.description, r.result, r.populations); },
          "the JSON document qorn-eht --json writes for the same input")
      .def("__repr__", [](const EhtRun& r) {
        return "<qorn.EhtRun " + r.description.input + ": " + std::to_string(r.result.molecule.atoms.size()) +
               " atoms, " + std::to_string(r.result.basis.size()) + " basis functions, HOMO " +
               std::to_string(r.result.homo) + ">";
      });

  py::class_<MullikenPopulations> populations(module, "MullikenPopulations",
                                              "Mulliken populations of an EhtResult: electrons per basis function "
                                              "(gross) and per atom (atoms), atomic charges (e)");
  populations
      .def_property_readonly(
          "gross", [](py::object self) { return vector_view(self.cast<const MullikenPopulations&>().gross, self); },
          "electrons per basis function")
      .def_property_readonly(
          "atoms", [](py::object self) { return vector_view(self.cast<const MullikenPopulations&>().atoms, self); },
          "electrons per atom")
      .def_property_readonly(
          "charges", [](py::object self) { return vector_view(self.cast<const MullikenPopulations&>().charges, self); },
          "valence electrons of the element minus the atom's population (e)");
  comparable(populations);
  module.def(
      "mulliken_populations",
      [](const EhtResult& result, std::optional<EhtParameters> parameters) {
        return mulliken_populations(result, parameters ? *parameters : default_eht_parameters());
      },
      py::arg("result"), py::arg("parameters") = py::none(),
      "the Mulliken populations of a result; parameters (for the valence electrons) default to the built-in table");
  module.def("function_label", &function_label, py::arg("n"), py::arg("l"), py::arg("m"),
             "\"2s\", \"2p_y\", \"3d_x2-y2\": the shell and real orbital of a basis function");
  module.def("eht_parameter_sources", &eht_parameter_sources, py::arg("files"),
             "the tables a run with these parameter files computes with, as a report names them, built-in first");

  module.def("eht_file", &eht_file, py::arg("path"), py::arg("options"), py::arg("parameters"));
  module.def("eht_molecule", &eht_molecule, py::arg("name"), py::arg("molecule"), py::arg("options"),
             py::arg("parameters"));
}

}  // namespace qorn::python

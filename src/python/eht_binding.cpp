// qorn.eht: the extended-Hückel run of qorn-eht on an XYZ file or on atoms
// handed over from Python, with the command's JSON.
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <pybind11/stl.h>

#include "eht/analysis.h"
#include "eht/output.h"
#include "eht/parameters.h"
#include "eht/xyz.h"
#include "python/bindings.h"
#include "qorn/eht.hpp"

namespace qorn::python {

namespace {

// Everything qorn-eht prints or writes for one molecule.
struct EhtRun {
  eht::RunDescription description;
  EhtResult result;
  eht::Populations populations;
};

EhtOptions eht_options(int charge, double k, bool weighted, bool classic_cutoff) {
  if (!(k > 0) || !std::isfinite(k))
    throw InputError("k: expected a Wolfsberg-Helmholz constant above 0, found " + std::to_string(k));
  EhtOptions options;
  options.charge = charge;
  options.k = k;
  options.weighted = weighted;
  options.cutoff_bohr = classic_cutoff ? kClassicCutoffBohr : kNoCutoff;
  return options;
}

// The built-in table with the parameter files over it, as qorn-eht reads them.
EhtParameters eht_parameters(const std::vector<std::string>& files, EhtRun& run) {
  run.description.parameters = eht::parameter_sources(files);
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
  run.populations = eht::mulliken_populations(run.result, parameters);
}

std::shared_ptr<EhtRun> eht_file(const std::string& path, int charge, double k, bool weighted,
                                 const std::vector<std::string>& parameter_files, bool classic_cutoff) {
  auto run = std::make_shared<EhtRun>();
  run->description.options = eht_options(charge, k, weighted, classic_cutoff);
  py::gil_scoped_release unlocked;
  const EhtParameters parameters = eht_parameters(parameter_files, *run);
  const eht::XyzMolecule xyz = eht::read_xyz(path);
  eht::check_elements(xyz, parameters);
  run->description.input = path;
  run->description.comment = xyz.comment;
  solve(*run, xyz.molecule, parameters);
  return run;
}

std::shared_ptr<EhtRun> eht_atoms(const std::string& name, const std::vector<std::string>& symbols,
                                  const py::array_t<double, py::array::c_style | py::array::forcecast>& positions,
                                  int charge, double k, bool weighted,
                                  const std::vector<std::string>& parameter_files, bool classic_cutoff) {
  if (positions.ndim() != 2 || positions.shape(1) != 3 ||
      positions.shape(0) != static_cast<py::ssize_t>(symbols.size()))
    throw InputError(name + ": expected one position (x, y, z in Å) per atom symbol");
  auto run = std::make_shared<EhtRun>();
  run->description.options = eht_options(charge, k, weighted, classic_cutoff);
  run->description.input = name;
  Molecule molecule;
  const auto xyz = positions.unchecked<2>();
  for (std::size_t a = 0; a < symbols.size(); ++a) {
    const auto i = static_cast<py::ssize_t>(a);
    molecule.atoms.push_back({symbols[a], {xyz(i, 0), xyz(i, 1), xyz(i, 2)}});
  }
  py::gil_scoped_release unlocked;
  solve(*run, molecule, eht_parameters(parameter_files, *run));
  return run;
}

std::vector<py::ssize_t> shape_of(const Matrix<double>& m) {
  return {static_cast<py::ssize_t>(m.rows), static_cast<py::ssize_t>(m.cols)};
}

// A vector of the result as a one-dimensional view owned by `self`.
py::array vector_view(const std::vector<double>& v, const py::object& self) {
  return view(v.data(), {static_cast<py::ssize_t>(v.size())}, self);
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
    entry["label"] = eht::function_label(f.n, f.l, f.m);
    list.append(entry);
  }
  return list;
}

const EhtRun& run_of(const py::object& self) { return *self.cast<std::shared_ptr<EhtRun>>(); }

}  // namespace

void bind_eht(py::module_& module) {
  py::class_<EhtRun, std::shared_ptr<EhtRun>>(module, "EhtResult",
                                               "Extended-Hückel MOs of one molecule (qorn.eht).  Energies in eV; "
                                               "arrays are read-only views of the result, not copies.")
      .def_property_readonly(
          "levels", [](py::object self) { return vector_view(run_of(self).result.levels, self); },
          "MO energies (eV), ascending")
      .def_property_readonly(
          "occupations",
          [](py::object self) { return vector_view(run_of(self).result.occupations, self); },
          "electrons per level (0 to 2)")
      .def_property_readonly("homo", [](const EhtRun& r) { return r.result.homo; },
                             "index (from 0) of the highest occupied level, -1 for none")
      .def_property_readonly("lumo", [](const EhtRun& r) { return r.result.lumo; },
                             "index (from 0) of the lowest level with room for electrons, -1 for none")
      .def_property_readonly(
          "coefficients",
          [](py::object self) {
            const Matrix<double>& c = run_of(self).result.coefficients;
            return view(c.data.data(), shape_of(c), self);
          },
          "levels x basis: row i holds MO i over the basis functions, orthonormal under the overlap")
      .def_property_readonly(
          "overlap",
          [](py::object self) {
            const Matrix<double>& s = run_of(self).result.overlap;
            return view(s.data.data(), shape_of(s), self);
          },
          "overlap matrix of the basis functions")
      .def_property_readonly(
          "hamiltonian",
          [](py::object self) {
            const Matrix<double>& h = run_of(self).result.hamiltonian;
            return view(h.data.data(), shape_of(h), self);
          },
          "extended-Hückel Hamiltonian over the basis (eV)")
      .def_property_readonly(
          "hii", [](py::object self) { return vector_view(run_of(self).result.hii, self); },
          "H_ii of every basis function (eV)")
      .def_property_readonly("basis", [](const EhtRun& r) { return basis_list(r.result); },
                             "basis functions in order: dicts with atom (from 0), element, n, l, m, label")
      .def_property_readonly("electrons", [](const EhtRun& r) { return r.result.electrons; })
      .def_property_readonly("charge", [](const EhtRun& r) { return r.result.charge; }, "total charge (e)")
      .def_property_readonly(
          "mulliken",
          [](py::object self) {
            const eht::Populations& p = run_of(self).populations;
            py::dict d;
            d["gross_populations"] = vector_view(p.gross, self);
            d["atomic_populations"] = vector_view(p.atoms, self);
            d["atomic_charges"] = vector_view(p.charges, self);
            return d;
          },
          "Mulliken populations (electrons) per basis function and atom, atomic charges (e)")
      .def(
          "to_json",
          [](const EhtRun& r) { return eht::json_text(r.description, r.result, r.populations); },
          "the JSON document qorn-eht --json writes for the same input")
      .def("__repr__", [](const EhtRun& r) {
        return "<qorn.EhtResult " + r.description.input + ": " + std::to_string(r.result.molecule.atoms.size()) +
               " atoms, " + std::to_string(r.result.basis.size()) + " basis functions, HOMO " +
               std::to_string(r.result.homo) + ">";
      });

  module.def("eht_file", &eht_file, py::arg("path"), py::arg("charge"), py::arg("k"), py::arg("weighted"),
             py::arg("parameters"), py::arg("classic_cutoff"));
  module.def("eht_atoms", &eht_atoms, py::arg("name"), py::arg("symbols"), py::arg("positions"), py::arg("charge"),
             py::arg("k"), py::arg("weighted"), py::arg("parameters"), py::arg("classic_cutoff"));
}

}  // namespace qorn::python

// The compiled part of the Python package qorn: the library's values and
// stages, one binding file per topic, added in the order the stages run
// (a type is bound before the defaults of later functions use it).
#include "python/bindings.h"

namespace qorn::python {
void add_molecule(py::module_& module);
void add_basis(py::module_& module);
void add_overlap(py::module_& module);
void add_eht(py::module_& module);
void add_pairs(py::module_& module);
void add_disorder(py::module_& module);
void add_crystal(py::module_& module);
void add_coupling_table(py::module_& module);
void add_tight_binding(py::module_& module);
void add_bands(py::module_& module);
void add_mobility(py::module_& module);
void add_xtb(py::module_& module);
}  // namespace qorn::python

PYBIND11_MODULE(_qorn, module) {
  module.doc() =
      "Compiled core of the qorn package: the toolkit's values (Molecule, Basis, Crystal, CouplingTable, ...) "
      "and stages (overlap_matrix, run_eht, build_molecules, find_pairs, tight_binding_model, ...), and the "
      "runs of qorn-eht, qorn-crystal, qorn-bands and qorn-mobility.  Use them through the qorn package.";
  qorn::python::bind_errors(module);
  qorn::python::add_molecule(module);
  qorn::python::add_basis(module);
  qorn::python::add_overlap(module);
  qorn::python::add_eht(module);
  qorn::python::add_pairs(module);
  qorn::python::add_disorder(module);
  qorn::python::add_crystal(module);
  qorn::python::add_coupling_table(module);
  qorn::python::add_tight_binding(module);
  qorn::python::add_bands(module);
  qorn::python::add_mobility(module);
  qorn::python::add_xtb(module);
}

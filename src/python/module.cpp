// The compiled part of the Python package qorn (see qorn/__init__.py for
// the public functions).
#include "python/bindings.h"

PYBIND11_MODULE(_qorn, module) {
  module.doc() =
      "Compiled core of the qorn package: extended-Hückel MOs, crystal pair couplings and "
      "tight-binding bands over the toolkit's libraries.  Use the functions of the qorn package.";
  qorn::python::bind_errors(module);
  qorn::python::bind_eht(module);
  qorn::python::bind_crystal(module);
  qorn::python::bind_bands(module);
}

// The tight-binding stage (qorn/tight_binding.hpp): one orbital per
// molecule from a CouplingTable, its Bloch Hamiltonian and band energies.
// k in fractional reciprocal coordinates, k = k1 b1 + k2 b2 + k3 b3 with
// b_i . a_j = 2 pi delta_ij; energies in eV.
#include <optional>
#include <string>
#include <vector>

#include <pybind11/eigen.h>
#include <pybind11/stl.h>

#include "python/values.h"
#include "qorn/tight_binding.hpp"

namespace qorn::python {

namespace {

// A fractional k, or n of them as rows: H(k) eigenvalues as a vector, or
// n rows of them.
py::array band_energies_at(const TightBindingModel& model, const DoubleArray& k) {
  const bool one = k.ndim() == 1;
  const std::vector<std::array<double, 3>> points =
      one ? std::vector<std::array<double, 3>>{} : rows_of_three(k, "band_energies k");
  if (one && k.shape(0) != 3) throw InputError("band_energies k: expected three fractional coordinates or n x 3");
  const auto bands = static_cast<std::size_t>(model.size());
  Matrix<double> energies(one ? 1 : points.size(), bands);
  {
    py::gil_scoped_release unlocked;
    const auto fill = [&](std::size_t row, const Eigen::Vector3d& at) {
      const Eigen::VectorXd e = band_energies(model, at);
      for (std::size_t n = 0; n < bands; ++n) energies(row, n) = e(static_cast<Eigen::Index>(n));
    };
    if (one)
      fill(0, Eigen::Vector3d(k.at(0), k.at(1), k.at(2)));
    else
      for (std::size_t i = 0; i < points.size(); ++i)
        fill(i, Eigen::Vector3d(points[i][0], points[i][1], points[i][2]));
  }
  py::array result = owned_array(std::move(energies));
  return one ? result.attr("reshape")(py::make_tuple(bands)).cast<py::array>() : result;
}

}  // namespace

void add_tight_binding(py::module_& module) {
  const TightBindingOptions defaults;
  py::class_<TightBindingOptions>(module, "TightBindingOptions",
                                  "Which orbital and coupling of a CouplingTable make the model; the defaults are "
                                  "the library's.")
      .def(py::init([](std::string orbital, const std::string& coupling, const std::string& onsite) {
             return TightBindingOptions{std::move(orbital), coupling_kind("coupling \"" + coupling + "\"", coupling),
                                        onsite_energies("onsite \"" + onsite + "\"", onsite)};
           }),
           py::arg("orbital") = defaults.orbital, py::arg("coupling") = std::string(coupling_name(defaults.coupling)),
           py::arg("onsite") = std::string(onsite_name(defaults.onsite)))
      .def_readonly("orbital", &TightBindingOptions::orbital)
      .def_property_readonly(
          "coupling", [](const TightBindingOptions& o) { return coupling_name(o.coupling); },
          "\"t_eff\" or \"t\": the table's coupling used")
      .def_property_readonly(
          "onsite", [](const TightBindingOptions& o) { return onsite_name(o.onsite); },
          "\"levels\" (the orbital energies) or \"equal\" (all at their mean)");

  py::class_<Hopping>(module, "Hopping", "One listed pair: molecule b of cell R_n seen from molecule a of cell 0.")
      .def_readonly("a", &Hopping::a)
      .def_readonly("b", &Hopping::b)
      .def_property_readonly(
          "translation",
          [](const Hopping& h) { return std::vector<int>{h.translation[0], h.translation[1], h.translation[2]}; },
          "R_n in lattice vectors")
      .def_property_readonly(
          "displacement", [](py::object self) { return triple_view(self.cast<const Hopping&>().displacement.data(), self); },
          "R_n + r_b - r_a, fractional")
      .def_readonly("t", &Hopping::t, "eV");

  py::class_<TightBindingModel>(module, "TightBindingModel",
                                "One orbital per molecule of the reference cell: H(k)_ab = e_a d_ab + sum over "
                                "pairs t exp(i k.(R_n + r_b - r_a)) + Hermitian partner.")
      .def_property_readonly(
          "lattice", [](py::object self) { return eigen_view(self.cast<const TightBindingModel&>().lattice, self); },
          "rows a_i (Å)")
      .def_property_readonly(
          "reciprocal",
          [](py::object self) { return eigen_view(self.cast<const TightBindingModel&>().reciprocal, self); },
          "rows b_i (1/Å, 2 pi included)")
      .def_property_readonly(
          "onsite", [](py::object self) { return vector_view(self.cast<const TightBindingModel&>().onsite, self); },
          "eV, one per molecule")
      .def_readonly("hoppings", &TightBindingModel::hoppings)
      .def_readonly("orbital", &TightBindingModel::orbital)
      .def_property_readonly("coupling", [](const TightBindingModel& m) { return coupling_name(m.coupling); })
      .def("size", &TightBindingModel::size, "bands: molecules of the cell")
      .def("__len__", &TightBindingModel::size)
      .def("__repr__", [](const TightBindingModel& m) {
        return "<qorn.TightBindingModel " + m.orbital + ", " + std::to_string(m.size()) + " bands, " +
               std::to_string(m.hoppings.size()) + " hoppings>";
      });

  module.def(
      "tight_binding_model",
      [](const CouplingTable& table, std::optional<TightBindingOptions> options) {
        return tight_binding_model(table, options.value_or(TightBindingOptions{}));
      },
      py::arg("table"), py::arg("options") = py::none(),
      "the model of one orbital of a CouplingTable; options default to TightBindingOptions()");
  module.def("reciprocal_vectors", &reciprocal_vectors, py::arg("lattice"),
             "rows b_i with b_i . a_j = 2 pi delta_ij for lattice rows a_j (Å -> 1/Å)");
  module.def("cartesian_k", &cartesian_k, py::arg("model"), py::arg("k"), "fractional k to Cartesian (1/Å)");
  module.def("fractional_k", &fractional_k, py::arg("model"), py::arg("k"), "Cartesian k (1/Å) to fractional");
  module.def("bloch_hamiltonian", &bloch_hamiltonian, py::arg("model"), py::arg("k"),
             "H(k) (eV, complex) at fractional k");
  module.def("band_energies", &band_energies_at, py::arg("model"), py::arg("k"),
             "eigenvalues of H(k), ascending (eV), at one fractional k (3,) or at each row of n x 3");
  module.def("axis_dispersion_weights", &axis_dispersion_weights, py::arg("model"),
             "sum over pairs of |t| times the fractional displacement along each a_i (eV)");
}

}  // namespace qorn::python

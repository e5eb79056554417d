// The dynamic disorder of a crystal's couplings (qorn/disorder.hpp): the
// options of qorn.crystal(..., disorder=True) and the CrystalDisorder it
// gives, with the gradients, lattice modes and σ as numpy arrays.
#include <array>
#include <complex>
#include <optional>
#include <string>
#include <vector>

#include <pybind11/complex.h>
#include <pybind11/stl.h>

#include "python/values.h"
#include "qorn/disorder.hpp"

namespace qorn::python {

namespace {

// A (rows x columns x depth) array of doubles from a function of the indices.
template <class F>
py::array_t<double> array_of(std::vector<py::ssize_t> shape, F value) {
  py::array_t<double> out(shape);
  auto a = out.mutable_unchecked();
  const std::size_t total = std::size_t(out.size());
  double* data = out.mutable_data();
  (void)a;
  for (std::size_t k = 0; k < total; ++k) data[k] = value(k);
  return out;
}

Statistics statistics_of(const std::string& name) {
  if (name == "quantum") return Statistics::quantum;
  if (name == "classical") return Statistics::classical;
  throw InputError("statistics '" + name + "': expected quantum or classical");
}

}  // namespace

void add_disorder(py::module_& module) {
  py::class_<RigidBody> body(module, "RigidBody",
                             "A molecule as a rigid body: mass (amu), centre of mass (Å), principal moments "
                             "(amu Å², ascending) and their axes (rows, a right-handed frame).");
  body.def_readonly("mass_amu", &RigidBody::mass_amu)
      .def_property_readonly(
          "centre_angstrom", [](py::object self) { return triple_view(self.cast<const RigidBody&>().centre_angstrom.data(), self); })
      .def_property_readonly(
          "moments_amu_angstrom2",
          [](py::object self) { return triple_view(self.cast<const RigidBody&>().moments_amu_angstrom2.data(), self); })
      .def_property_readonly(
          "axes", [](py::object self) { return view(self.cast<const RigidBody&>().axes[0].data(), {3, 3}, self); },
          "principal axes as rows");
  comparable(body);
  module.def("rigid_body", &rigid_body, py::arg("molecule"), "the molecule's mass, centre of mass and principal axes");
  module.def(
      "rigid_body_moved",
      [](const Molecule& molecule, const RigidBody& body, const std::array<double, kRigidBodyCoordinates>& x) {
        return rigid_body_moved(molecule, body, x);
      },
      py::arg("molecule"), py::arg("body"), py::arg("x"),
      "the molecule moved by rigid-body coordinates x: u_x, u_y, u_z (Å), rotations about the principal axes (rad)");

  py::class_<CouplingGradient> gradient(module, "CouplingGradient",
                                        "One orbital's t_eff and J of a pair (eV) and their derivatives over the "
                                        "pair's twelve rigid-body coordinates (A's, then B's; eV/Å, eV/rad).");
  gradient.def_readonly("orbital", &CouplingGradient::orbital)
      .def_readonly("t_eff", &CouplingGradient::t_eff)
      .def_readonly("J", &CouplingGradient::J)
      .def_property_readonly(
          "d_t_eff", [](py::object self) { return view(self.cast<const CouplingGradient&>().d_t_eff.data(), {12}, self); })
      .def_property_readonly(
          "d_J", [](py::object self) { return view(self.cast<const CouplingGradient&>().d_J.data(), {12}, self); });
  comparable(gradient);
  module.def(
      "coupling_gradients",
      [](const PlacedOrbitals& a, const RigidBody& body_a, const PlacedOrbitals& b, const RigidBody& body_b,
         const CouplingModel& model, std::optional<CouplingOptions> options) {
        py::gil_scoped_release unlocked;
        return coupling_gradients(a, body_a, b, body_b, model, options.value_or(CouplingOptions{}));
      },
      py::arg("a"), py::arg("body_a"), py::arg("b"), py::arg("body_b"), py::arg("model"), py::arg("options") = py::none(),
      "central differences of the dimer kernel on moved copies (steps 0.01 Å, 0.002 rad), one CouplingGradient per "
      "orbital name");

  const DisorderOptions defaults;
  py::class_<DisorderOptions> options(module, "DisorderOptions",
                                      "Options of the dynamic disorder; the defaults are the library's.");
  options
      .def(py::init([](double temperature, double mesh_length, bool relax, const std::string& statistics) {
             DisorderOptions o;
             o.temperature_kelvin = temperature;
             o.mesh_length_angstrom = mesh_length;
             o.relax = relax;
             o.statistics = statistics_of(statistics);
             check_disorder_options(o);
             return o;
           }),
           py::arg("temperature_K") = defaults.temperature_kelvin,
           py::arg("mesh_length_angstrom") = defaults.mesh_length_angstrom, py::arg("relax") = defaults.relax,
           py::arg("statistics") = "quantum",
           "temperature_K: K; mesh_length_angstrom: the q mesh has ceil(L/|a_i|) points along each axis; relax: "
           "the molecules relaxed as rigid bodies under GFN-FF first; statistics: 'quantum' or 'classical'")
      .def_readonly("temperature_K", &DisorderOptions::temperature_kelvin)
      .def_readonly("mesh_length_angstrom", &DisorderOptions::mesh_length_angstrom)
      .def_readonly("relax", &DisorderOptions::relax);
  comparable(options);

  py::class_<CrystalDisorder>(module, "CrystalDisorder",
                              "The thermal fluctuation of every pair's couplings: GFN-FF lattice modes of rigid "
                              "molecules and the couplings' rigid-body gradients.  Arrays are copies.")
      .def_property_readonly("temperature_K", [](const CrystalDisorder& d) { return d.options.temperature_kelvin; })
      .def_readonly("mesh", &CrystalDisorder::mesh, "q points along each reciprocal axis")
      .def_property_readonly(
          "q_points",
          [](const CrystalDisorder& d) {
            const auto& p = d.modes.points;
            return array_of({py::ssize_t(p.size()), 3}, [&](std::size_t k) { return p[k / 3].q[k % 3]; });
          },
          "q (fractional reciprocal units), one row per point")
      .def_property_readonly(
          "frequencies_meV",
          [](const CrystalDisorder& d) {
            const auto& p = d.modes.points;
            const std::size_t n = p.empty() ? 0 : p[0].energy_mev.size();
            return array_of({py::ssize_t(p.size()), py::ssize_t(n)},
                            [&](std::size_t k) { return p[k / n].energy_mev[k % n]; });
          },
          "hbar omega of every mode (meV), one row per q point, ascending")
      .def_property_readonly(
          "modes",
          [](const CrystalDisorder& d) {
            const auto& p = d.modes.points;
            const std::size_t n = p.empty() ? 0 : p[0].energy_mev.size();
            py::array_t<std::complex<double>> out({py::ssize_t(p.size()), py::ssize_t(n), py::ssize_t(n)});
            std::complex<double>* data = out.mutable_data();
            for (std::size_t q = 0; q < p.size(); ++q)
              for (std::size_t k = 0; k < n * n; ++k) data[q * n * n + k] = p[q].vectors[k];
            return out;
          },
          "eigenvectors in mass-weighted rigid-body coordinates: modes[q, nu, 6 i + alpha] for molecule i's "
          "coordinate alpha (u_x, u_y, u_z in Å, then rotations about its principal axes in rad)")
      .def_property_readonly(
          "sigma_eV",
          [](const CrystalDisorder& d) {
            const auto& f = d.fluctuations;
            const std::size_t n = f.empty() ? 0 : f[0].size();
            return array_of({py::ssize_t(f.size()), py::ssize_t(n)}, [&](std::size_t k) { return f[k / n][k % n].sigma_ev; });
          },
          "sigma of t_eff (eV), one row per pair of the table, one column per orbital")
      .def_property_readonly(
          "hbar_omega_meV",
          [](const CrystalDisorder& d) {
            const auto& f = d.fluctuations;
            const std::size_t n = f.empty() ? 0 : f[0].size();
            return array_of({py::ssize_t(f.size()), py::ssize_t(n)},
                            [&](std::size_t k) { return f[k / n][k % n].mean_mode_mev; });
          },
          "the sigma^2-weighted energy of the modes behind each sigma (meV)")
      .def_property_readonly(
          "t_eff_gradients",
          [](const CrystalDisorder& d) {
            const auto& g = d.gradients;
            const std::size_t n = g.empty() ? 0 : g[0].size();
            const std::size_t c = std::size_t(kPairCoordinates);
            return array_of({py::ssize_t(g.size()), py::ssize_t(n), py::ssize_t(c)},
                            [&](std::size_t k) { return g[k / (n * c)][(k / c) % n].d_t_eff[k % c]; });
          },
          "d t_eff over the pair's twelve rigid-body coordinates (A's six, then B's; eV/Å, eV/rad), per pair and "
          "orbital")
      .def_property_readonly(
          "J_gradients",
          [](const CrystalDisorder& d) {
            const auto& g = d.gradients;
            const std::size_t n = g.empty() ? 0 : g[0].size();
            const std::size_t c = std::size_t(kPairCoordinates);
            return array_of({py::ssize_t(g.size()), py::ssize_t(n), py::ssize_t(c)},
                            [&](std::size_t k) { return g[k / (n * c)][(k / c) % n].d_J[k % c]; });
          },
          "d J over the same coordinates")
      .def_property_readonly("relaxation_converged", [](const CrystalDisorder& d) { return d.relaxation.converged; })
      .def_property_readonly("relaxation_energies_eV", [](const CrystalDisorder& d) { return d.relaxation.energies_ev; },
                             "the pair-sum GFN-FF energy per cell before each step and at the end")
      .def_property_readonly("largest_shift_angstrom",
                             [](const CrystalDisorder& d) { return d.relaxation.largest_shift_angstrom; })
      .def_property_readonly("largest_rotation_rad",
                             [](const CrystalDisorder& d) { return d.relaxation.largest_rotation_rad; });
}

}  // namespace qorn::python

// The mobility stage (qorn/mobility.hpp): its options, the hopping network,
// the mobility tensors of the hopping, band and transient-localisation
// models, and carrier_mobility, the whole run of qorn-mobility on a
// CouplingTable (qorn.mobility).  Mobilities in cm²/(V s) in the Cartesian
// frame with a along x and b in the xy plane; energies in eV; T in K.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <pybind11/eigen.h>
#include <pybind11/stl.h>

#include "mobility/report.h"
#include "python/values.h"
#include "qorn/bands.hpp"
#include "qorn/coupling_table.hpp"
#include "qorn/mobility.hpp"

namespace qorn::python {

namespace {

// A 3 x 3 matrix or a 3-vector a value holds, viewed in place; None for an
// empty optional.
py::object optional_matrix(const std::optional<Eigen::Matrix3d>& m, py::handle owner) {
  return m ? py::object(eigen_view(*m, owner)) : py::object(py::none());
}
py::object optional_vector(const std::optional<Eigen::Vector3d>& v, py::handle owner) {
  return v ? py::object(triple_view(v->data(), owner)) : py::object(py::none());
}
template <class T>
py::object optional_part(const std::optional<T>& part, py::handle owner) {
  return part ? reference(*part, owner) : py::object(py::none());
}

py::tuple cells(const Eigen::Vector3i& n) { return py::make_tuple(n(0), n(1), n(2)); }

std::optional<Eigen::Vector3i> supercell_of(const std::optional<std::vector<int>>& cells) {
  if (!cells) return std::nullopt;
  if (cells->size() != 3)
    throw InputError("supercell: expected three cell counts (N1, N2, N3), found " + std::to_string(cells->size()));
  return Eigen::Vector3i((*cells)[0], (*cells)[1], (*cells)[2]);
}

void bind_options(py::module_& module) {
  const KineticMonteCarloOptions kmc;
  py::class_<KineticMonteCarloOptions> kmc_class(
      module, "KineticMonteCarloOptions",
      "Kinetic Monte Carlo of the hopping network: independent walks, each from the stationary occupations");
  kmc_class
      .def(py::init([](int trajectories, int hops, std::uint64_t seed) {
             return KineticMonteCarloOptions{trajectories, hops, seed};
           }),
           py::arg("trajectories") = kmc.trajectories, py::arg("hops") = kmc.hops, py::arg("seed") = kmc.seed)
      .def_readonly("trajectories", &KineticMonteCarloOptions::trajectories, "independent walks")
      .def_readonly("hops", &KineticMonteCarloOptions::hops, "mean number of hops a walk lasts")
      .def_readonly("seed", &KineticMonteCarloOptions::seed);
  comparable(kmc_class);

  const TransientOptions transient;
  py::class_<TransientOptions> transient_class(
      module, "TransientOptions",
      "Transient localisation: Gaussian off-diagonal disorder on a periodic supercell, sd(t_ij) the table's own "
      "sigma of each bond (qorn-crystal --disorder) or disorder_ratio |t_ij|, hbar/tau_in the table's or "
      "omega_meV");
  transient_class
      .def(py::init([](double disorder_ratio, double omega_meV, bool table_sigma, bool table_omega, int realisations,
                       const std::optional<std::vector<int>>& supercell, std::uint64_t seed) {
             return TransientOptions{disorder_ratio, omega_meV, table_sigma, table_omega,
                                     realisations,   supercell_of(supercell), seed};
           }),
           py::arg("disorder_ratio") = transient.disorder_ratio, py::arg("omega_meV") = transient.omega_meV,
           py::arg("table_sigma") = transient.table_sigma, py::arg("table_omega") = transient.table_omega,
           py::arg("realisations") = transient.realisations, py::arg("supercell") = py::none(),
           py::arg("seed") = transient.seed,
           "supercell: cells along a, b, c (None: transient_supercell of the model); table_sigma, table_omega: "
           "take the table's own sigma of every bond and its sigma^2-weighted hbar omega where it carries them")
      .def_readonly("table_sigma", &TransientOptions::table_sigma)
      .def_readonly("table_omega", &TransientOptions::table_omega)
      .def_readonly("disorder_ratio", &TransientOptions::disorder_ratio, "s = sd(t_ij) / |t_ij|")
      .def_readonly("omega_meV", &TransientOptions::omega_meV, "hbar/tau_in (meV)")
      .def_readonly("realisations", &TransientOptions::realisations, "disorder realisations averaged")
      .def_property_readonly(
          "supercell",
          [](const TransientOptions& o) { return o.supercell ? py::object(cells(*o.supercell)) : py::object(py::none()); },
          "cells along a, b, c, or None for the default size")
      .def_readonly("seed", &TransientOptions::seed);
  comparable(transient_class);

  const MobilityOptions defaults;
  py::class_<MobilityOptions> options_class(
      module, "MobilityOptions",
      "The options of a mobility run; the defaults are the library's.  Each setting belongs to one model: "
      "lambda_ and kmc to hopping, tau_fs to band, transient to transient (check_mobility_options).");
  options_class
      .def(py::init([](std::string orbital, const std::string& coupling, double temperature, const std::string& model,
                       std::optional<double> lambda, std::optional<KineticMonteCarloOptions> kmc,
                       std::optional<double> tau_fs, std::optional<TransientOptions> transient) {
             MobilityOptions o;
             o.orbital = std::move(orbital);
             o.coupling = coupling_kind("coupling \"" + coupling + "\"", coupling);
             o.temperature = temperature;
             o.model = mobility_model("model \"" + model + "\"", model);
             o.lambda = lambda;
             o.kmc = std::move(kmc);
             o.tau_fs = tau_fs;
             o.transient = std::move(transient);
             return o;
           }),
           py::arg("orbital") = defaults.orbital, py::arg("coupling") = std::string(coupling_name(defaults.coupling)),
           py::arg("temperature") = defaults.temperature,
           py::arg("model") = std::string(mobility_model_name(defaults.model)), py::arg("lambda_") = py::none(),
           py::arg("kmc") = py::none(), py::arg("tau_fs") = py::none(), py::arg("transient") = py::none(),
           "orbital \"HOMO\" (holes) or \"LUMO\" (electrons); coupling \"t_eff\" or \"t\"; temperature in K; "
           "model \"hopping\", \"band\" or \"transient\"; lambda_ (eV, None: the molecules' own); kmc "
           "(KineticMonteCarloOptions, None: the exact steady state); tau_fs (fs); transient (TransientOptions)")
      .def_readonly("orbital", &MobilityOptions::orbital)
      .def_property_readonly("coupling", [](const MobilityOptions& o) { return coupling_name(o.coupling); })
      .def_readonly("temperature", &MobilityOptions::temperature, "K")
      .def_property_readonly("model", [](const MobilityOptions& o) { return mobility_model_name(o.model); })
      .def_readonly("lambda_", &MobilityOptions::lambda, "eV, every bond's; None: the molecules' own")
      .def_readonly("kmc", &MobilityOptions::kmc)
      .def_readonly("tau_fs", &MobilityOptions::tau_fs, "fs")
      .def_readonly("transient", &MobilityOptions::transient);
  comparable(options_class);
}

void bind_results(py::module_& module) {
  py::class_<PrincipalMobility> principal(module, "PrincipalMobility", "An eigenpair of the mobility tensor");
  principal.def_readonly("value", &PrincipalMobility::value, "cm2/(V s)")
      .def_property_readonly(
          "direction",
          [](py::object self) { return triple_view(self.cast<const PrincipalMobility&>().direction.data(), self); },
          "unit vector, Cartesian frame (a along x, b in the xy plane)");
  comparable(principal);

  py::class_<MobilityTensor> tensor(module, "MobilityTensor",
                                    "mu_ab in cm2/(V s), Cartesian frame with a along x and b in the xy plane");
  tensor
      .def_property_readonly(
          "tensor", [](py::object self) { return eigen_view(self.cast<const MobilityTensor&>().tensor, self); },
          "3 x 3, cm2/(V s)")
      .def_property_readonly(
          "principal",
          [](py::object self) {
            py::list list;
            for (const PrincipalMobility& p : self.cast<const MobilityTensor&>().principal) list.append(reference(p, self));
            return list;
          },
          "eigenpairs, largest value first")
      .def_property_readonly(
          "axes", [](py::object self) { return triple_view(self.cast<const MobilityTensor&>().axes.data(), self); },
          "u^T mu u along the unit lattice vectors a, b, c (cm2/(V s))")
      .def_property_readonly(
          "tensor_error",
          [](py::object self) { return optional_matrix(self.cast<const MobilityTensor&>().tensor_error, self); },
          "standard errors of tensor for a statistical result, else None")
      .def_property_readonly(
          "axes_error",
          [](py::object self) { return optional_vector(self.cast<const MobilityTensor&>().axes_error, self); },
          "standard errors of axes for a statistical result, else None");
  comparable(tensor);

  py::class_<NetworkBond> bond(module, "NetworkBond",
                               "One directed hop: molecule `from_` of the reference cell to `to` in cell `translation`");
  bond.def_readonly("from_", &NetworkBond::from)
      .def_readonly("to", &NetworkBond::to)
      .def_property_readonly("translation", [](const NetworkBond& b) { return cells(b.translation); },
                             "cell of `to`, lattice vectors")
      .def_property_readonly(
          "displacement",
          [](py::object self) { return triple_view(self.cast<const NetworkBond&>().displacement.data(), self); },
          "Cartesian, cm")
      .def_readonly("rate", &NetworkBond::rate, "1/s")
      .def_readonly("rate_slope", &NetworkBond::rate_slope, "-d rate / d dE (1/(s eV))");
  comparable(bond);

  py::class_<HoppingNetwork> network(module, "HoppingNetwork",
                                     "The periodic hopping network of one orbital: every pair in both directions");
  network.def_readonly("sites", &HoppingNetwork::sites, "molecules per cell")
      .def_property_readonly(
          "site_energies",
          [](py::object self) { return vector_view(self.cast<const HoppingNetwork&>().site_energies, self); },
          "e_i (eV): -E_HOMO for holes, E_LUMO for electrons")
      .def_readonly("bonds", &HoppingNetwork::bonds)
      .def_readonly("temperature", &HoppingNetwork::temperature, "K")
      .def_property_readonly(
          "molecule_lambdas",
          [](py::object self) { return vector_view(self.cast<const HoppingNetwork&>().molecule_lambdas, self); },
          "eV, each molecule's own (empty with one lambda for every bond)")
      .def_property_readonly(
          "lattice", [](py::object self) { return eigen_view(self.cast<const HoppingNetwork&>().lattice, self); },
          "rows a, b, c in the Cartesian frame (Å)");
  comparable(network);

  py::class_<BandMobility> band(module, "BandMobility", "Band transport with a constant relaxation time");
  band.def_property_readonly("mobility",
                             [](py::object self) { return reference(self.cast<const BandMobility&>().mobility, self); })
      .def_readonly("mesh", &BandMobility::mesh, "k divisions per dispersive axis of the last mesh")
      .def_readonly("converged", &BandMobility::converged);
  comparable(band);

  py::class_<SupercellBond> supercell_bond(module, "SupercellBond", "A bond of one supercell Hamiltonian");
  supercell_bond
      .def(py::init([](int from, int to, double t, const Eigen::Vector3d& r) { return SupercellBond{from, to, t, r}; }),
           py::arg("from_"), py::arg("to"), py::arg("t"), py::arg("r"),
           "t in eV with the carrier's sign (-t for holes), r from `from_` to `to` (Å)")
      .def_readonly("from_", &SupercellBond::from)
      .def_readonly("to", &SupercellBond::to)
      .def_readonly("t", &SupercellBond::t, "eV")
      .def_property_readonly(
          "r", [](py::object self) { return triple_view(self.cast<const SupercellBond&>().r.data(), self); }, "Å");
  comparable(supercell_bond);

  py::class_<TransientLocalisation> transient(module, "TransientLocalisation",
                                              "The transient-localisation mobility and length over the realisations");
  transient
      .def_property_readonly(
          "mobility", [](py::object self) { return reference(self.cast<const TransientLocalisation&>().mobility, self); },
          "with standard errors")
      .def_property_readonly(
          "length_squared",
          [](py::object self) { return eigen_view(self.cast<const TransientLocalisation&>().length_squared, self); },
          "L^2_ab (Å^2), mean over the realisations")
      .def_property_readonly(
          "length_squared_error",
          [](py::object self) {
            return eigen_view(self.cast<const TransientLocalisation&>().length_squared_error, self);
          },
          "its standard error (Å^2)")
      .def_property_readonly("supercell", [](const TransientLocalisation& t) { return cells(t.supercell); },
                             "cells along a, b, c")
      .def_readonly("sites", &TransientLocalisation::sites, "molecules of the supercell")
      .def_readonly("sigma_from_table", &TransientLocalisation::sigma_from_table,
                    "sd(t_ij) of every bond the table's own sigma")
      .def_readonly("omega_from_table", &TransientLocalisation::omega_from_table,
                    "hbar/tau_in the table's sigma^2-weighted hbar omega")
      .def_readonly("omega_meV", &TransientLocalisation::omega_meV, "the hbar/tau_in used (meV)");
  comparable(transient);

  py::class_<MobilityResult> result(module, "MobilityResult", "Everything qorn-mobility computes for a table");
  result.def_readonly("options", &MobilityResult::options, "the options, transient's defaults filled in")
      .def_readonly("source", &MobilityResult::source)
      .def_readonly("lambda_", &MobilityResult::lambda, "eV, the one every bond used, else None")
      .def_property_readonly(
          "molecule_lambdas",
          [](py::object self) { return vector_view(self.cast<const MobilityResult&>().molecule_lambdas, self); },
          "eV, each molecule's own for the carrier (without lambda_)")
      .def_property_readonly(
          "mobility", [](py::object self) { return reference(self.cast<const MobilityResult&>().mobility, self); },
          "the model's MobilityTensor (kinetic Monte Carlo when asked)")
      .def_property_readonly(
          "exact", [](py::object self) { return optional_part(self.cast<const MobilityResult&>().exact, self); },
          "the exact steady state beside a kinetic Monte Carlo run, else None")
      .def_readonly("mesh", &MobilityResult::mesh, "band: k divisions per dispersive axis, else None")
      .def_property_readonly(
          "transient",
          [](py::object self) { return optional_part(self.cast<const MobilityResult&>().transient, self); },
          "transient: the TransientLocalisation (L^2, supercell), else None")
      .def_readonly("warnings", &MobilityResult::warnings, "what qorn-mobility prints as warnings")
      .def(
          "to_dict", [](const MobilityResult& r) { return to_python(mobility::json_report(r)); },
          "the document qorn-mobility --json writes, as the dict json.loads gives for to_json()")
      .def(
          "to_json", [](const MobilityResult& r) { return mobility::json_report(r).dump(1) + "\n"; },
          "the text qorn-mobility --json writes for the same table and options")
      .def("__repr__", [](const MobilityResult& r) {
        return "<qorn.MobilityResult " + std::string(mobility_model_name(r.options.model)) + ", " + r.options.orbital +
               " of " + r.source + ">";
      });
  comparable(result);
}

// A library call without the interpreter lock.
template <class F>
auto unlocked(F&& f) {
  py::gil_scoped_release released;
  return f();
}

void bind_functions(py::module_& module) {
  module.attr("HBAR_EV_S") = kHbar_eVs;
  module.attr("BOLTZMANN_EV_PER_K") = kBoltzmann_eV_per_K;
  module.attr("DEFAULT_SUPERCELL_LENGTH_ANGSTROM") = kDefaultSupercellLength_A;
  module.attr("MOST_SUPERCELL_SITES") = kMostSupercellSites;

  module.def("marcus_rate", &marcus_rate, py::arg("t"), py::arg("delta_e"), py::arg("lambda_"), py::arg("kt"),
             "the Marcus rate (1/s) of a hop: t, dE = e_j - e_i, lambda and kB T in eV");
  module.def("check_mobility_options", &check_mobility_options, py::arg("options"), py::arg("source") = "options",
             "raises ValueError, naming source, for options out of range or settings of another model");
  module.def(
      "hopping_network",
      [](const CouplingTable& table, const MobilityOptions& options) {
        return unlocked([&] { return hopping_network(table, options); });
      },
      py::arg("table"), py::arg("options"), "the hopping network of the table's orbital (hopping model)");
  module.def("stationary_occupations", &stationary_occupations, py::arg("network"),
             "the stationary occupations p_i of the master equation, sum 1");
  module.def(
      "hopping_mobility",
      [](const HoppingNetwork& network) { return unlocked([&] { return hopping_mobility(network); }); },
      py::arg("network"), "the exact zero-field drift mobility of the network (MobilityTensor)");
  module.def(
      "kinetic_monte_carlo_mobility",
      [](const HoppingNetwork& network, const std::optional<KineticMonteCarloOptions>& kmc) {
        return unlocked([&] { return kinetic_monte_carlo_mobility(network, kmc.value_or(KineticMonteCarloOptions{})); });
      },
      py::arg("network"), py::arg("kmc") = py::none(),
      "the mobility from kinetic Monte Carlo walks, with standard errors (MobilityTensor)");
  module.def(
      "band_mobility",
      [](const TightBindingModel& model, bool holes, double temperature, double tau_fs) {
        return unlocked([&] { return band_mobility(model, holes, temperature, tau_fs); });
      },
      py::arg("model"), py::arg("holes"), py::arg("temperature"), py::arg("tau_fs"),
      "band transport of non-degenerate carriers with relaxation time tau (fs) at T (K)");
  module.def("transient_length_squared", &transient_length_squared, py::arg("onsite"), py::arg("bonds"),
             py::arg("kt"), py::arg("omega"),
             "L^2 (Å^2, 3 x 3) of one Hamiltonian: on-site carrier energies, SupercellBonds, kB T and omega in eV");
  module.def("transient_supercell", &transient_supercell, py::arg("model"),
             "the default supercell (cells along a, b, c) of transient localisation");
  module.def(
      "transient_localisation",
      [](const TightBindingModel& model, bool holes, double temperature, const std::optional<TransientOptions>& options) {
        return unlocked(
            [&] { return transient_localisation(model, holes, temperature, options.value_or(TransientOptions{})); });
      },
      py::arg("model"), py::arg("holes"), py::arg("temperature"), py::arg("options") = py::none(),
      "the transient-localisation mobility, the mean over the disorder realisations");
  module.def(
      "carrier_mobility",
      [](const CouplingTable& table, const std::optional<MobilityOptions>& options) {
        return unlocked([&] { return carrier_mobility(table, options.value_or(MobilityOptions{})); });
      },
      py::arg("table"), py::arg("options") = py::none(),
      "everything qorn-mobility computes for the table under the options (MobilityResult)");
  module.def("mobility_tensor", &mobility_tensor, py::arg("mu"), py::arg("lattice"),
             "the tensor (Cartesian) with its principal values and its values along the unit lattice rows");
}

}  // namespace

void add_mobility(py::module_& module) {
  bind_options(module);
  bind_results(module);
  bind_functions(module);
}

}  // namespace qorn::python

#include "mobility/report.h"

#include <sstream>

#include "qorn/units.hpp"
#include "support/text.h"

namespace qorn::mobility {

namespace {

constexpr const char* kFrame = "Cartesian, a along x, b in the xy plane";

const char* carrier(const MobilityOptions& options) { return options.orbital == "HOMO" ? "holes" : "electrons"; }
void write_tensor(std::ostringstream& out, const MobilityTensor& mu) {
  out << "Mobility tensor, cm2/(V s) (" << kFrame << "):\n";
  for (int i = 0; i < 3; ++i) {
    out << "  ";
    for (int j = 0; j < 3; ++j) out << support::format(" %12.5g", mu.tensor(i, j));
    if (mu.tensor_error) {
      out << "   +/-";
      for (int j = 0; j < 3; ++j) out << support::format(" %10.2g", (*mu.tensor_error)(i, j));
    }
    out << "\n";
  }
  out << "Principal values, cm2/(V s), and directions (x, y, z):\n";
  for (const PrincipalMobility& p : mu.principal)
    out << "  " << support::format("%12.5g", p.value) << "   (" << support::format("%8.4f", p.direction(0)) << ","
        << support::format("%8.4f", p.direction(1)) << "," << support::format("%8.4f", p.direction(2)) << ")\n";
  out << "Along the lattice vectors, cm2/(V s):\n";
  for (int i = 0; i < 3; ++i) {
    out << "  " << "abc"[i] << "  " << support::format("%12.5g", mu.axes(i));
    if (mu.axes_error) out << "  +/- " << support::format("%.2g", (*mu.axes_error)(i));
    out << "\n";
  }
}

nlohmann::json matrix_json(const Eigen::Matrix3d& m) {
  nlohmann::json rows = nlohmann::json::array();
  for (int i = 0; i < 3; ++i) rows.push_back({m(i, 0), m(i, 1), m(i, 2)});
  return rows;
}

nlohmann::json axes_json(const Eigen::Vector3d& v) { return {{"a", v(0)}, {"b", v(1)}, {"c", v(2)}}; }

nlohmann::json tensor_json(const MobilityTensor& mu) {
  nlohmann::json principal = nlohmann::json::array();
  for (const PrincipalMobility& p : mu.principal)
    principal.push_back({{"value", p.value}, {"direction", {p.direction(0), p.direction(1), p.direction(2)}}});
  return {{"tensor", matrix_json(mu.tensor)}, {"principal", principal}, {"axes", axes_json(mu.axes)}};
}

}  // namespace

std::string text_report(const MobilityResult& result) {
  const MobilityOptions& o = result.options;
  std::ostringstream out;
  out << "qorn-mobility: " << result.source << "\n";
  out << "Model: " << mobility_model_name(o.model);
  if (o.model == MobilityModel::kHopping)
    out << (o.kmc ? " (Marcus rates, kinetic Monte Carlo)" : " (Marcus rates, exact steady state of the master equation)");
  else if (o.model == MobilityModel::kBand)
    out << " (Boltzmann transport, constant relaxation time)";
  else
    out << " (transient localisation, mu = e L^2 / (2 tau_in kB T))";
  out << "\nCarriers: " << carrier(o) << " in the " << o.orbital << ", coupling " << coupling_name(o.coupling) << "\n";
  out << "Temperature: " << o.temperature << " K\n";
  if (o.model == MobilityModel::kHopping) {
    if (result.lambda) out << "Reorganisation energy: " << *result.lambda << " eV\n";
    else {
      out << "Reorganisation energy: the molecules' own (eV), the mean of the two of a bond:";
      for (const double lambda : result.molecule_lambdas) out << " " << lambda;
      out << "\n";
    }
    if (o.kmc)
      out << "Kinetic Monte Carlo: " << o.kmc->trajectories << " walks of " << o.kmc->hops << " hops on average, seed "
          << o.kmc->seed << "; errors are standard errors\n";
  } else if (o.model == MobilityModel::kTransient) {
    const TransientOptions& t = *o.transient;
    const TransientLocalisation& tl = *result.transient;
    out << "Dynamic disorder: sd(t_ij) ";
    if (tl.sigma_from_table)
      out << "of every bond from the pair table (its thermal fluctuation, qorn-crystal --disorder)";
    else
      out << "= " << t.disorder_ratio << " |t_ij|";
    out << "; hbar/tau_in = " << support::format("%.4g", tl.omega_meV) << " meV"
        << (tl.omega_from_table ? " from the pair table (the sigma^2-weighted energy of the vibrations)" : "")
        << " (tau_in = " << support::format("%.4g", kHbar_eVs / (tl.omega_meV / kMeVPerEV) / kSecondsPerFemtosecond)
        << " fs)\n";
    out << "Supercell: " << tl.supercell(0) << " x " << tl.supercell(1) << " x " << tl.supercell(2) << " cells, "
        << tl.sites << " molecules; " << t.realisations << " disorder realisations, seed " << t.seed
        << "; errors are standard errors over the realisations\n";
    out << "\nSquared transient-localisation length L^2, angstrom^2 (" << kFrame << "):\n";
    for (int i = 0; i < 3; ++i) {
      out << "  ";
      for (int j = 0; j < 3; ++j) out << support::format(" %12.5g", tl.length_squared(i, j));
      out << "   +/-";
      for (int j = 0; j < 3; ++j) out << support::format(" %10.2g", tl.length_squared_error(i, j));
      out << "\n";
    }
  } else {
    out << "Relaxation time: " << *o.tau_fs << " fs; k mesh " << *result.mesh << " divisions per dispersive axis\n";
  }
  out << "\n";
  write_tensor(out, result.mobility);
  if (result.exact) {
    out << "\nExact steady state of the master equation, for comparison:\n";
    write_tensor(out, *result.exact);
  }
  return out.str();
}

nlohmann::json json_report(const MobilityResult& result) {
  const MobilityOptions& o = result.options;
  nlohmann::json out = tensor_json(result.mobility);
  out["source"] = result.source;
  out["model"] = mobility_model_name(o.model);
  out["orbital"] = o.orbital;
  out["carrier"] = carrier(o);
  out["coupling"] = coupling_name(o.coupling);
  out["temperature"] = o.temperature;
  out["frame"] = kFrame;
  out["units"] = {{"mobility", "cm2/(V s)"}, {"temperature", "K"}, {"lambda", "eV"}, {"tau", "fs"}};
  if (o.model == MobilityModel::kHopping) {
    if (result.lambda) out["lambda"] = *result.lambda;
    else out["lambda_molecules"] = result.molecule_lambdas;
    if (o.kmc) {
      out["trajectories"] = o.kmc->trajectories;
      out["hops"] = o.kmc->hops;
      out["seed"] = o.kmc->seed;
      out["error"] = {{"tensor", matrix_json(*result.mobility.tensor_error)},
                      {"axes", axes_json(*result.mobility.axes_error)}};
    }
    if (result.exact) out["master_equation"] = tensor_json(*result.exact);
  } else if (o.model == MobilityModel::kTransient) {
    const TransientOptions& t = *o.transient;
    const TransientLocalisation& tl = *result.transient;
    out["disorder_ratio"] = t.disorder_ratio;
    out["omega"] = tl.omega_meV;
    out["sigma_from_table"] = tl.sigma_from_table;
    out["omega_from_table"] = tl.omega_from_table;
    out["realisations"] = t.realisations;
    out["seed"] = t.seed;
    out["supercell"] = {tl.supercell(0), tl.supercell(1), tl.supercell(2)};
    out["sites"] = tl.sites;
    out["length_squared"] = matrix_json(tl.length_squared);
    out["error"] = {{"tensor", matrix_json(*result.mobility.tensor_error)},
                    {"axes", axes_json(*result.mobility.axes_error)},
                    {"length_squared", matrix_json(tl.length_squared_error)}};
    out["units"]["omega"] = "meV";
    out["units"]["length_squared"] = "angstrom2";
  } else {
    out["tau"] = *o.tau_fs;
    out["mesh"] = *result.mesh;
  }
  return out;
}

}  // namespace qorn::mobility

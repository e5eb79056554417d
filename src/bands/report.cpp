#include "bands/report.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "support/text.h"

namespace qorn::bands {

namespace {

using nlohmann::json;

using support::format;

// A number as printed, without the sign of a value that rounds to zero.
std::string unsigned_zero(std::string text) {
  const size_t minus = text.find('-');
  if (minus != std::string::npos && text.find_first_of("123456789") == std::string::npos) text[minus] = ' ';
  return text;
}

std::string triple(const Eigen::Vector3d& v, const char* pattern = "%7.4f") {
  std::string out = "(";
  for (int i = 0; i < 3; ++i) {
    out += unsigned_zero(format(pattern, v[i]));
    out += i < 2 ? " " : ")";
  }
  return out;
}

const char* axis_name(int axis) { return axis == 0 ? "a" : axis == 1 ? "b" : "c"; }

std::string plane_name(const KPlane& plane) { return std::string(axis_name(plane.u)) + axis_name(plane.v); }

json vector_json(const Eigen::Vector3d& v) { return json::array({v[0], v[1], v[2]}); }

json matrix_json(const Eigen::Matrix3d& m) {
  json rows = json::array();
  for (int i = 0; i < 3; ++i) rows.push_back(vector_json(m.row(i).transpose()));
  return rows;
}

std::string mass_text(double mass) { return std::isinf(mass) ? "      inf" : format("%9.3f", mass); }

}  // namespace

std::string band_name(int band) { return std::to_string(band + 1); }

std::string text_report(const BandsResult& r) {
  std::ostringstream out;
  const TightBindingModel& m = r.model;
  out << "qorn-bands: " << m.orbital << " bands of " << r.source << "\n";
  out << "  " << m.size() << (m.size() == 1 ? " molecule" : " molecules") << " per cell, " << r.pairs
      << " pairs (each with its Hermitian partner), couplings " << coupling_name(m.coupling)
      << ", on-site energies: " << (r.options.onsite == OnsiteEnergies::kLevels ? "orbital levels" : "all at their mean")
      << "\n\n";

  out << "Conventions\n";
  out << "  " << kGaugeStatement << "\n";
  out << "  " << kKStatement << "\n";
  for (int i = 0; i < 3; ++i)
    out << "  b" << i + 1 << " = " << triple(m.reciprocal.row(i).transpose()) << " 1/Å   (a" << i + 1 << " = "
        << triple(m.lattice.row(i).transpose(), "%8.4f") << " Å)\n";
  out << "  Energies in eV; bands numbered from 1, lowest first.\n\n";

  out << format("Bands (mesh %d x %d x %d k points and the path)\n", r.mesh.divisions[0], r.mesh.divisions[1],
                r.mesh.divisions[2]);
  out << "  band      min (eV)    max (eV)  width (meV)   k at min                     k at max\n";
  for (size_t n = 0; n < r.ranges.size(); ++n) {
    const BandRange& b = r.ranges[n];
    out << format("  %4s  %12.5f%12.5f%13.1f   ", band_name(static_cast<int>(n)).c_str(), b.min, b.max, 1000 * b.width())
        << triple(b.k_min) << "  " << triple(b.k_max) << "\n";
  }
  for (size_t n = 1; n < r.ranges.size(); ++n) {
    const double gap = r.ranges[n].min - r.ranges[n - 1].max;
    out << "  between bands " << band_name(static_cast<int>(n) - 1) << " and " << band_name(static_cast<int>(n)) << ": "
        << (gap > 0 ? format("gap %.1f meV", 1000 * gap) : format("overlap %.1f meV", -1000 * gap)) << "\n";
  }
  if (!r.ranges.empty())
    out << format("  band set: %.5f to %.5f eV, total width %.1f meV\n", r.ranges.front().min, r.ranges.back().max,
                  1000 * (r.ranges.back().max - r.ranges.front().min));
  out << format("  density of states: Gaussian broadening, width (standard deviation) %.1f meV, "
                "in states/eV per molecule (both spins)\n\n",
                1000 * r.dos.width);

  if (r.fermi) {
    out << format("Fermi energy for x = %.4g (electrons per molecule, both spins): E_F = %.5f eV\n", *r.electrons, *r.fermi);
    if (r.fermi_section) {
      const FermiSection& s = *r.fermi_section;
      out << "  Fermi surface on the " << axis_name(s.plane.u) << "*" << axis_name(s.plane.v) << "* plane through Γ: ";
      if (s.sheets.empty()) {
        out << "no band crosses E_F on this plane\n";
      } else {
        out << s.sheets.size() << (s.sheets.size() == 1 ? " sheet (band " : " sheets (bands ");
        for (size_t i = 0; i < s.sheets.size(); ++i) out << (i ? ", " : "") << band_name(s.sheets[i].band);
        out << ")\n";
      }
    } else {
      out << "  the band set is full: no Fermi surface\n";
    }
    out << "\n";
  }

  out << "Energies at the path corners (eV)\n";
  size_t tick = 0;
  for (const PathSample& s : r.along_path.samples) {
    while (tick < r.along_path.ticks.size() && std::abs(r.along_path.ticks[tick].distance - s.distance) < 1e-12) {
      out << format("  %-3s ", r.along_path.ticks[tick].label.c_str()) << triple(s.k, "%6.3f") << " ";
      for (int n = 0; n < s.energies.size(); ++n) out << format(" %10.5f", s.energies[n]);
      out << "\n";
      ++tick;
    }
  }
  out << "\n";

  for (const EffectiveMass& e : r.masses) {
    out << "Effective masses of " << carrier_name(e.carrier) << " at the "
        << (e.carrier == Carrier::kHoles ? "maximum" : "minimum") << " of band " << band_name(e.band) << ": k = "
        << triple(e.k) << format(", E = %.5f eV\n", e.energy);
    out << "  m* in electron masses (ħ²/m_e = 7.62 eV Å², k in 1/Å); directions Cartesian, in the frame of the lattice vectors\n";
    out << "     m* (m_e)   1/m* (1/m_e)   direction\n";
    for (const PrincipalMass& p : e.principal)
      out << "  " << mass_text(p.mass) << format("   %12.5f   ", p.inverse_mass) << triple(p.direction) << "\n";
    if (e.degenerate)
      out << "  warning: another band lies within 1 meV of this extremum; the finite-difference masses of a "
             "degenerate point are not meaningful\n";
    out << "\n";
  }
  return out.str();
}

json effective_mass_json(const EffectiveMass& e) {
  json principal = json::array();
  for (const PrincipalMass& p : e.principal)
    principal.push_back({{"mass", std::isinf(p.mass) ? json(nullptr) : json(p.mass)},
                         {"inverse_mass", p.inverse_mass},
                         {"direction", vector_json(p.direction)}});
  return {{"carrier", carrier_name(e.carrier)},
          {"band", e.band + 1},
          {"k", vector_json(e.k)},
          {"energy", e.energy},
          {"degenerate", e.degenerate},
          {"inverse_mass_tensor", matrix_json(e.inverse_mass)},
          {"principal", principal}};
}

json json_report(const BandsResult& r) {
  const TightBindingModel& m = r.model;
  json j;
  j["units"] = {{"energy", "eV"},
                {"k", kKStatement},
                {"reciprocal_vectors", "1/angstrom"},
                {"lattice", "angstrom"},
                {"distance", "cumulative Cartesian length along the path, 1/angstrom"},
                {"dos", "states per eV per molecule, both spins"},
                {"dos_width", "eV, standard deviation of the Gaussian"},
                {"electrons_per_molecule", "electrons per molecule in this band set, both spins"},
                {"effective_mass", "electron masses m_e (hbar^2/m_e = 7.62 eV angstrom^2), null when infinite"},
                {"inverse_mass", "1/m_e"},
                {"direction", "Cartesian unit vector in the frame of the lattice vectors"}};
  j["gauge"] = kGaugeStatement;
  j["source"] = r.source;
  j["orbital"] = m.orbital;
  j["coupling"] = coupling_name(m.coupling);
  j["onsite"] = onsite_name(r.options.onsite);
  j["onsite_energies"] = m.onsite;
  j["lattice"] = matrix_json(m.lattice);
  j["reciprocal_vectors"] = matrix_json(m.reciprocal);
  j["mesh"] = {r.mesh.divisions[0], r.mesh.divisions[1], r.mesh.divisions[2]};

  json bands = json::array();
  for (size_t n = 0; n < r.ranges.size(); ++n) {
    const BandRange& b = r.ranges[n];
    bands.push_back({{"band", n + 1},
                     {"min", b.min},
                     {"max", b.max},
                     {"width", b.width()},
                     {"k_min", vector_json(b.k_min)},
                     {"k_max", vector_json(b.k_max)}});
  }
  j["bands"] = bands;
  j["dos"] = {{"method", "gaussian"}, {"width", r.dos.width}};

  if (r.fermi) {
    j["electrons_per_molecule"] = *r.electrons;
    j["fermi_energy"] = *r.fermi;
    if (r.fermi_section) {
      json sheets = json::array();
      for (const FermiSheet& s : r.fermi_section->sheets)
        sheets.push_back({{"band", s.band + 1}, {"segments", s.segments.size()}});
      j["fermi_surface"] = {{"plane", plane_name(r.fermi_section->plane)}, {"sheets", sheets}};
    }
  }

  json path = json::array();
  size_t tick = 0;
  for (const PathSample& s : r.along_path.samples) {
    json point = {{"k", vector_json(s.k)}, {"distance", s.distance},
                  {"energies", std::vector<double>(s.energies.data(), s.energies.data() + s.energies.size())}};
    if (tick < r.along_path.ticks.size() && std::abs(r.along_path.ticks[tick].distance - s.distance) < 1e-12) {
      point["label"] = r.along_path.ticks[tick].label;
      while (tick < r.along_path.ticks.size() && std::abs(r.along_path.ticks[tick].distance - s.distance) < 1e-12) ++tick;
    }
    path.push_back(point);
  }
  j["path"] = path;

  if (!r.masses.empty()) {
    json masses = json::array();
    for (const EffectiveMass& e : r.masses) masses.push_back(effective_mass_json(e));
    j["effective_masses"] = masses;
  }
  return j;
}

}  // namespace qorn::bands

#include "eht/output.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace qorn::eht {

namespace {

std::string formatted(const char* format, auto... values) {
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

std::string formula_name(const EhtOptions& options) {
  return formatted("%s Wolfsberg-Helmholz formula, K = %.4g", options.weighted ? "weighted" : "plain", options.k);
}

// A real as nlohmann::json writes it: the shortest text that reads back
// as the same double, ".0" after a whole number, null for a NaN or an
// infinity.
void append_json_number(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  out.append(text, end);
  if (std::all_of(text, end, [](char c) { return c == '-' || (c >= '0' && c <= '9'); })) out += ".0";
}

// `"key": [[...], ...]` of a matrix, row by row, in the layout of
// nlohmann::json's dump(1) one level deep.  The two n x n matrices are most
// of the file: written directly they skip a tree of n^2 JSON values.
std::string json_matrix(const std::string& key, const Matrix<double>& m) {
  std::string out = " \"" + key + "\": [";
  for (std::size_t i = 0; i < m.rows; ++i) {
    out += i ? ",\n  [" : "\n  [";
    for (std::size_t k = 0; k < m.cols; ++k) {
      out += k ? ",\n   " : "\n   ";
      append_json_number(out, m.data[i * m.cols + k]);
    }
    out += m.cols ? "\n  ]" : "]";
  }
  out += m.rows ? "\n ]" : "]";
  return out;
}

}  // namespace

std::string report_text(const RunDescription& run, const EhtResult& result, const Populations& populations) {
  const Frontier f = frontier(result);
  const std::vector<BasisFunction> functions = basis_functions(result.basis);
  std::string out;
  out += "Extended-Hückel MOs of " + run.input + (run.comment.empty() ? "" : " (" + run.comment + ")") + "\n";
  out += formatted("  %zu atoms, %zu basis functions, %g electrons (charge %+d)\n", result.molecule.atoms.size(),
                   result.basis.size(), result.electrons, result.charge);
  out += "  H_ij: " + formula_name(run.options) + "\n";
  out += std::isinf(run.options.cutoff_bohr)
             ? std::string("  overlaps: every atom pair\n")
             : formatted("  overlaps: atom pairs beyond %g bohr left out\n", static_cast<double>(run.options.cutoff_bohr));
  out += "  parameters: ";
  for (std::size_t i = 0; i < run.parameters.size(); ++i) out += (i ? ", then " : "") + run.parameters[i];
  out += "\n\nLevels (eV)\n     MO        level  occupation\n";
  for (std::size_t i = 0; i < result.levels.size(); ++i) {
    const int k = static_cast<int>(i);
    std::string mark;
    if (k == f.homo) mark += "  HOMO";
    if (k == f.lumo) mark += "  LUMO";
    for (int s : f.somo)
      if (s == k) mark += "  SOMO";
    out += formatted("  %5zu  %11.5f  %10.4f", i + 1, result.levels[i], result.occupations[i]) + mark + "\n";
  }
  out += "\n";
  if (f.homo >= 0)
    out += formatted("HOMO  MO %d  %11.5f eV\n", f.homo + 1, result.levels[static_cast<std::size_t>(f.homo)]);
  if (f.lumo >= 0)
    out += formatted("LUMO  MO %d  %11.5f eV\n", f.lumo + 1, result.levels[static_cast<std::size_t>(f.lumo)]);
  for (int s : f.somo)
    out += formatted("SOMO  MO %d  %11.5f eV, %.4f electrons\n", s + 1, result.levels[static_cast<std::size_t>(s)],
                     result.occupations[static_cast<std::size_t>(s)]);
  if (f.gap) out += formatted("gap   %.5f eV (LUMO - HOMO)\n", *f.gap);
  else if (!f.somo.empty()) out += "gap   none: open shell (a partly filled level)\n";

  out += "\nMulliken atomic populations and charges (e)\n   atom  element  population     charge\n";
  for (std::size_t a = 0; a < result.molecule.atoms.size(); ++a) {
    out += formatted("  %5zu  %-7s  %10.4f  %+9.4f\n", a + 1, result.molecule.atoms[a].element.c_str(),
                     populations.atoms[a], populations.charges[a]);
  }
  out += "\nMulliken gross populations of the basis functions (e)\n  function   atom  orbital     H_ii (eV)  population\n";
  for (std::size_t k = 0; k < functions.size(); ++k) {
    const BasisFunction& b = functions[k];
    const std::string atom = result.molecule.atoms[static_cast<std::size_t>(b.atom)].element + std::to_string(b.atom + 1);
    out += formatted("  %8zu  %5s  %-9s  %10.4f  %10.4f\n", k + 1, atom.c_str(), function_label(b.n, b.l, b.m).c_str(),
                     result.hii[k], populations.gross[k]);
  }
  return out;
}

std::string json_text(const RunDescription& run, const EhtResult& result, const Populations& populations) {
  using Json = nlohmann::ordered_json;
  const Frontier f = frontier(result);
  Json j;
  j["units"] = {{"energy", "eV"}, {"position", "angstrom"}, {"zeta", "1/bohr"}, {"charge", "e"},
                {"population", "electrons"}, {"cutoff", "bohr"}};
  j["input"] = run.input;
  j["comment"] = run.comment;
  j["parameters"] = run.parameters;
  j["formula"] = run.options.weighted ? "weighted" : "plain";
  j["k"] = run.options.k;
  j["cutoff_bohr"] = std::isinf(run.options.cutoff_bohr) ? Json(nullptr) : Json(run.options.cutoff_bohr);
  j["charge"] = result.charge;
  j["electrons"] = result.electrons;
  Json atoms = Json::array();
  for (const Atom& a : result.molecule.atoms)
    atoms.push_back({{"element", a.element}, {"position", {a.position[0], a.position[1], a.position[2]}}});
  j["atoms"] = atoms;
  Json basis = Json::array();
  const std::vector<BasisFunction> functions = basis_functions(result.basis);
  for (std::size_t k = 0; k < functions.size(); ++k) {
    const BasisFunction& b = functions[k];
    Json terms = Json::array();
    for (const ExponentTerm& t : result.basis.shells[static_cast<std::size_t>(b.shell)].terms)
      terms.push_back({{"zeta", t.zeta}, {"weight", t.weight}});
    basis.push_back({{"atom", b.atom},
                     {"element", result.molecule.atoms[static_cast<std::size_t>(b.atom)].element},
                     {"n", b.n},
                     {"l", b.l},
                     {"m", b.m},
                     {"label", function_label(b.n, b.l, b.m)},
                     {"hii", result.hii[k]},
                     {"terms", terms}});
  }
  j["basis"] = basis;
  j["levels"] = result.levels;
  j["occupations"] = result.occupations;
  j["homo"] = result.homo;
  j["lumo"] = result.lumo;
  j["somo"] = f.somo;
  j["gap"] = f.gap ? Json(*f.gap) : Json(nullptr);
  Json tail;
  tail["mulliken"] = {{"gross_populations", populations.gross},
                      {"atomic_populations", populations.atoms},
                      {"atomic_charges", populations.charges}};
  // The keys in order: the head's dump without its closing "\n}", the
  // matrices, the tail's dump without its opening "{\n".
  std::string out = j.dump(1);
  out.resize(out.size() - 2);
  out += ",\n" + json_matrix("coefficients", result.coefficients) + ",\n" + json_matrix("overlap", result.overlap) +
         ",\n" + tail.dump(1).substr(2) + "\n";
  return out;
}

}  // namespace qorn::eht

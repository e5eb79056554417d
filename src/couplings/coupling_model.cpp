#include "qorn/coupling_model.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "qorn/elements.hpp"
#include "qorn/errors.hpp"
#include "support/text.h"

namespace qorn {

namespace couplings {
// Generated from data/coupling_models/calibrated.txt.
extern const char* const kCalibratedModelText;
}  // namespace couplings

namespace {

constexpr const char* kEhtModel = "eht";
constexpr const char* kCalibratedModel = "calibrated";
constexpr const char* kCalibratedSource = "data/coupling_models/calibrated.txt (built in)";

struct XtbModel {
  const char* name;
  CouplingMethod method;
};
constexpr XtbModel kXtbModels[] = {{"gfn1-xtb", CouplingMethod::gfn1_xtb}, {"gfn2-xtb", CouplingMethod::gfn2_xtb}};

std::vector<std::string> fields_of(const std::string& line) {
  std::istringstream in(line.substr(0, line.find('#')));
  std::vector<std::string> fields;
  for (std::string f; in >> f;) fields.push_back(f);
  return fields;
}

// The model file's numeric keywords: where each value goes and what it is.
struct NumericKeyword {
  const char* keyword;
  double CouplingModel::*member;
  const char* meaning;
};

constexpr NumericKeyword kNumericKeywords[] = {
    {"inter_k", &CouplingModel::inter_k, "a Wolfsberg-Helmholz constant"},
    {"occupied_scale", &CouplingModel::occupied_scale, "a factor on t_eff"},
    {"virtual_scale", &CouplingModel::virtual_scale, "a factor on t_eff"},
};

const NumericKeyword* numeric_keyword(const std::string& word) {
  for (const NumericKeyword& k : kNumericKeywords)
    if (word == k.keyword) return &k;
  return nullptr;
}

// The line that starts the coupling basis's parameter lines.
constexpr const char* kBetweenMolecules = "between_molecules";

std::string shells_text(const EhtElement& element) {
  std::string text;
  for (const EhtShellParameters& shell : element.shells)
    text += (text.empty() ? "" : " ") + std::to_string(shell.n) + "spdf"[shell.l];
  return text;
}

// Why the coupling basis of the element written `symbol` cannot carry the
// MOs' coefficients (its shells differ from the MOs' table), empty when it
// can.
std::string shell_mismatch(const EhtParameters& coupling, const EhtParameters& orbitals, const std::string& symbol) {
  const std::string canonical = canonical_element(symbol);
  const EhtElement& element = coupling.elements.at(canonical);
  const EhtElement& own = orbitals.elements.at(canonical);
  bool same = own.shells.size() == element.shells.size();
  for (std::size_t s = 0; same && s < own.shells.size(); ++s)
    same = own.shells[s].n == element.shells[s].n && own.shells[s].l == element.shells[s].l;
  if (same) return {};
  return canonical + ": " + kBetweenMolecules + " expected the shells of the orbitals' table (" + shells_text(own) +
         "), found " + shells_text(element);
}

}  // namespace

std::vector<std::string> coupling_model_names() {
  std::vector<std::string> names{kEhtModel, kCalibratedModel};
  if (xtb_available())
    for (const XtbModel& m : kXtbModels) names.push_back(m.name);
  return names;
}

// The calibrated model, which meets the accuracy targets of
// docs/couplings.md against the DFT reference set, each molecule left out
// of its own fit; `eht` stays one option away for the community's numbers.
std::string default_coupling_model() { return kCalibratedModel; }

CouplingModel parse_coupling_model(const std::string& text, const std::string& source) {
  CouplingModel model;
  model.source = source;
  bool has_k = false;
  // The parameter lines before 'between_molecules' form the MOs' table, those
  // after it the coupling basis; each table is handed to the parameter
  // reader with the other lines blanked, so that its diagnostics keep the
  // file's line numbers.
  std::string table, between;
  int between_line = 0;
  std::map<std::string, int> first_between_line;  // element symbol as written -> line
  const std::vector<std::string> lines = support::split_lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int number = int(i) + 1;
    const std::vector<std::string> f = fields_of(lines[i]);
    const NumericKeyword* numeric = f.empty() ? nullptr : numeric_keyword(f[0]);
    if (!f.empty() && f[0] == kBetweenMolecules) {
      if (f.size() != 1 || between_line)
        throw InputError(support::located(source, number, "expected one line '" + std::string(kBetweenMolecules) +
                                                              "' alone, found " + support::shown(lines[i])));
      between_line = number;
      table += "\n";
      between += "\n";
    } else if (!f.empty() && (f[0] == "model" || numeric)) {
      if (f.size() != 2)
        throw InputError(support::located(source, number, "expected '" + f[0] + " VALUE', found " +
                                                              support::shown(lines[i])));
      if (!numeric) {
        model.name = f[1];
      } else {
        double value = 0;
        if (!support::parse_real(f[1], value) || !std::isfinite(value) || value <= 0)
          throw InputError(support::located(source, number, f[0] + ": expected " + numeric->meaning +
                                                                " above 0, found " + support::shown(f[1])));
        model.*numeric->member = value;
        has_k = has_k || numeric->member == &CouplingModel::inter_k;
      }
      table += "\n";
      between += "\n";
    } else {
      (between_line ? between : table) += lines[i] + "\n";
      (between_line ? table : between) += "\n";
      if (between_line && !f.empty()) first_between_line.emplace(f[0], number);
    }
  }
  if (model.name.empty()) throw InputError(source + ": expected a line 'model NAME'");
  if (!has_k) throw InputError(source + ": expected a line 'inter_k K'");
  model.parameters = parse_eht_parameters(table, source, default_eht_parameters());
  if (between_line) {
    model.coupling_parameters = parse_eht_parameters(between, source, model.parameters);
    for (const auto& [symbol, line] : first_between_line) {
      const std::string why = shell_mismatch(*model.coupling_parameters, model.parameters, symbol);
      if (!why.empty()) throw InputError(support::located(source, line, why));
    }
  }
  return model;
}

CouplingModel coupling_model(const std::string& name) {
  if (name == kEhtModel) {
    CouplingModel model;
    model.name = kEhtModel;
    model.source = kDefaultEhtParametersName;
    model.parameters = default_eht_parameters();
    model.inter_k = EhtOptions{}.k;
    return model;
  }
  if (name == kCalibratedModel) {
    CouplingModel model = parse_coupling_model(couplings::kCalibratedModelText, kCalibratedSource);
    // The elements of the reference set's molecules (data/dft_reference/).
    model.fitted_elements = {"H", "C", "N", "O", "F", "S"};
    return model;
  }
  for (const XtbModel& m : kXtbModels)
    if (name == m.name) {
      if (!xtb_available())
        throw InputError("model " + name + ": this build has no xtb library to compute it with (Debian: libxtb-dev)");
      CouplingModel model;
      model.name = m.name;
      model.source = "the xtb library";
      model.method = m.method;
      return model;
    }
  throw InputError("model '" + name + "': expected one of " + support::joined(coupling_model_names(), ", "));
}

CouplingModel with_parameter_files(CouplingModel model, const std::vector<std::string>& files) {
  if (model.method != CouplingMethod::extended_huckel && !files.empty())
    throw InputError("model " + model.name + ": extended-Hückel parameter files apply to the models " + kEhtModel +
                     ", " + kCalibratedModel + " only");
  for (const std::string& file : files) {
    model.parameters = read_eht_parameters(file, std::move(model.parameters));
    if (model.coupling_parameters)
      model.coupling_parameters = read_eht_parameters(file, std::move(*model.coupling_parameters));
  }
  return model;
}

std::vector<std::string> unfitted_element_warnings(const CouplingModel& model, const std::vector<Molecule>& molecules) {
  std::vector<std::string> out;
  if (model.fitted_elements.empty()) return out;
  std::vector<std::string> seen;
  for (const Molecule& molecule : molecules)
    for (const Atom& atom : molecule.atoms) {
      const std::string& element = atom.element;
      const auto& fitted = model.fitted_elements;
      if (std::find(fitted.begin(), fitted.end(), element) != fitted.end() ||
          std::find(seen.begin(), seen.end(), element) != seen.end())
        continue;
      seen.push_back(element);
      out.push_back("the " + model.name + " model was fitted on " + support::joined(fitted, ", ") +
                    ": its couplings of " + element +
                    " use the standard extended-Hückel parameters, untested against DFT");
    }
  return out;
}

bool has_orbital_scales(const CouplingModel& model) {
  return model.occupied_scale != 1.0 || model.virtual_scale != 1.0;
}

}  // namespace qorn

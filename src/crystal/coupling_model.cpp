#include "qorn/coupling_model.hpp"

#include <cmath>
#include <sstream>

#include "eht/parameters.h"
#include "qorn/errors.hpp"
#include "support/text.h"

namespace qorn {

namespace crystal {
// Generated from data/coupling_models/calibrated.txt.
extern const char* const kCalibratedModelText;
}  // namespace crystal

namespace {

constexpr const char* kEhtModel = "eht";
constexpr const char* kCalibratedModel = "calibrated";
constexpr const char* kCalibratedSource = "data/coupling_models/calibrated.txt (built in)";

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

}  // namespace

std::vector<std::string> coupling_model_names() { return {kEhtModel, kCalibratedModel}; }

// The calibrated model becomes the default once it meets the accuracy
// targets of docs/couplings.md against the reference set; until then the
// tools keep the standard parameters.
std::string default_coupling_model() { return kEhtModel; }

CouplingModel parse_coupling_model(const std::string& text, const std::string& source) {
  CouplingModel model;
  model.source = source;
  bool has_k = false;
  // The keyword lines are blanked in the text handed to the parameter
  // reader, so that its diagnostics keep the file's line numbers.
  std::string table;
  const std::vector<std::string> lines = support::split_lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int number = int(i) + 1;
    const std::vector<std::string> f = fields_of(lines[i]);
    const NumericKeyword* numeric = f.empty() ? nullptr : numeric_keyword(f[0]);
    if (!f.empty() && (f[0] == "model" || numeric)) {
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
    } else {
      table += lines[i] + "\n";
    }
  }
  if (model.name.empty()) throw InputError(source + ": expected a line 'model NAME'");
  if (!has_k) throw InputError(source + ": expected a line 'inter_k K'");
  model.parameters = eht::parse_eht_parameters(table, source, default_eht_parameters());
  return model;
}

CouplingModel coupling_model(const std::string& name) {
  if (name == kEhtModel) {
    CouplingModel model;
    model.name = kEhtModel;
    model.source = eht::kDefaultParametersName;
    model.parameters = default_eht_parameters();
    model.inter_k = EhtOptions{}.k;
    return model;
  }
  if (name == kCalibratedModel) return parse_coupling_model(crystal::kCalibratedModelText, kCalibratedSource);
  throw InputError("model '" + name + "': expected one of " + support::joined(coupling_model_names(), ", "));
}

EhtParameters model_parameters(const CouplingModel& model, const std::vector<std::string>& files) {
  EhtParameters parameters = model.parameters;
  for (const std::string& file : files) parameters = read_eht_parameters(file, std::move(parameters));
  return parameters;
}

CouplingOptions coupling_options(const CouplingModel& model, CouplingOptions options) {
  options.model = model.name;
  options.inter_k = model.inter_k;
  options.occupied_scale = model.occupied_scale;
  options.virtual_scale = model.virtual_scale;
  return options;
}

}  // namespace qorn

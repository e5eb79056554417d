#include "eht/parameters.h"

#include <cctype>
#include <map>
#include <utility>

#include "eht/contraction.h"
#include "qorn/elements.hpp"
#include "qorn/errors.hpp"
#include "support/text.h"
#include "qorn/input_ranges.hpp"

namespace qorn::eht {

// Reading text: split_lines, split_fields, parse_real, shown, located.
using namespace support;

namespace {

constexpr int kMaxTerms = 3;
constexpr int kFirstTermField = 5;  // element, Z, valence, shell, H_ii come first
// A contraction whose self-overlap falls below this has cancelling terms.
constexpr double kSmallestSelfOverlap = 1e-8;

constexpr char kShellLetters[] = {'s', 'p', 'd', 'f', 'g', 'h'};

std::string shell_name(int n, int l) {
  return std::to_string(n) + kShellLetters[l];
}

// "2s" -> n = 2, l = 0; any l letter spdfgh is read so that an f shell is
// refused for its l, not as a typing error.
bool parse_shell(const std::string& field, int& n, int& l) {
  if (field.size() < 2) return false;
  int principal = 0;
  if (!parse_integer(std::string_view(field).substr(0, field.size() - 1), principal)) return false;
  const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(field.back())));
  for (int k = 0; k < static_cast<int>(sizeof kShellLetters); ++k) {
    if (kShellLetters[k] == letter) {
      n = principal;
      l = k;
      return true;
    }
  }
  return false;
}

std::string number_text(double value) { return support::format("%.6g", value); }

struct ElementInFile {
  EhtElement element;
  int first_line = 0;
  std::map<std::pair<int, int>, int> shell_lines;  // (n, l) -> line
};

class ParameterLine {
 public:
  ParameterLine(const std::string& source, int line, std::vector<std::string> fields)
      : source_(source), line_(line), fields_(std::move(fields)) {}

  [[noreturn]] void refuse(const std::string& what) const {
    throw InputError(located(source_, line_, what));
  }

  void read(std::map<std::string, ElementInFile>& elements) const {
    if (fields_.size() < kFirstTermField + 1) {
      refuse("expected at least 6 fields (element, Z, valence electrons, shell, H_ii in eV, "
             "exponent in 1/bohr), found " + std::to_string(fields_.size()));
    }
    const int z = atomic_number(fields_[0]);
    if (z == 0) {
      refuse("unknown element symbol " + shown(fields_[0]) +
             "; expected a symbol of the periodic table such as C or Cl");
    }
    const std::string symbol = element_symbol(z);
    int z_read = 0;
    if (!parse_integer(fields_[1], z_read) || z_read != z) {
      refuse("expected Z = " + std::to_string(z) + " for " + symbol + ", found " + shown(fields_[1]));
    }
    int valence = 0;
    if (!parse_integer(fields_[2], valence) || valence < 0 || valence > z) {
      refuse("expected the number of valence electrons of " + symbol + " (an integer from 0 to " +
             std::to_string(z) + "), found " + shown(fields_[2]));
    }
    auto [it, added] = elements.try_emplace(symbol);
    ElementInFile& entry = it->second;
    if (added) {
      entry.element.symbol = symbol;
      entry.element.z = z;
      entry.element.valence_electrons = valence;
      entry.first_line = line_;
    } else if (entry.element.valence_electrons != valence) {
      refuse("expected " + std::to_string(entry.element.valence_electrons) + " valence electrons for " +
             symbol + " as on line " + std::to_string(entry.first_line) + ", found " + shown(fields_[2]));
    }
    EhtShellParameters shell = read_shell(symbol);
    const auto [previous, fresh] = entry.shell_lines.try_emplace({shell.n, shell.l}, line_);
    if (!fresh) {
      refuse("shell " + shell_name(shell.n, shell.l) + " of " + symbol + " is given twice (first on line " +
             std::to_string(previous->second) + "); expected each shell once");
    }
    entry.element.shells.push_back(std::move(shell));
  }

 private:
  EhtShellParameters read_shell(const std::string& symbol) const {
    EhtShellParameters shell;
    if (!parse_shell(fields_[3], shell.n, shell.l)) {
      refuse("expected a shell such as 1s, 3p or 4d, found " + shown(fields_[3]));
    }
    const std::string name = shell_name(shell.n, shell.l);
    if (shell.l > kMaxAngularMomentum) {
      refuse("shell " + name + " has l = " + std::to_string(shell.l) +
             "; expected an s, p or d shell (l up to 2, the overlap engine's range)");
    }
    if (shell.n > kMaxPrincipalQuantumNumber || shell.n <= shell.l) {
      refuse("shell " + name + " has n = " + std::to_string(shell.n) + "; expected n from " +
             std::to_string(shell.l + 1) + " to 6 (the overlap engine's range)");
    }
    if (!parse_real(fields_[4], shell.hii) || !(shell.hii < 0.0)) {
      refuse("expected H_ii of " + symbol + " " + name +
             " (a negative energy in eV), found " + shown(fields_[4]));
    }
    if (!(shell.hii >= -kMaxOrbitalEnergy_eV)) {
      refuse("expected H_ii of " + symbol + " " + name + " from " + number_text(-kMaxOrbitalEnergy_eV) +
             " to 0 eV (a valence ionisation energy), found " + shown(fields_[4]));
    }
    const std::size_t numbers = fields_.size() - kFirstTermField;
    if (numbers > 1 && (numbers % 2 != 0 || numbers > 2 * kMaxTerms)) {
      refuse("expected one exponent, or up to three exponent-weight pairs, after H_ii; found " +
             std::to_string(numbers) + " numbers");
    }
    for (std::size_t f = kFirstTermField; f < fields_.size(); f += 2) {
      ExponentTerm term;
      if (!parse_real(fields_[f], term.zeta) || !(term.zeta > 0.0)) {
        refuse("expected a Slater exponent above 0 (1/bohr) in field " + std::to_string(f + 1) +
               ", found " + shown(fields_[f]));
      }
      if (!(term.zeta >= kMinSlaterExponent_PerBohr && term.zeta <= kMaxSlaterExponent_PerBohr)) {
        refuse("expected a Slater exponent from " + number_text(kMinSlaterExponent_PerBohr) + " to " +
               number_text(kMaxSlaterExponent_PerBohr) + " (1/bohr) in field " + std::to_string(f + 1) +
               ", found " + shown(fields_[f]));
      }
      if (f + 1 < fields_.size() && (!parse_real(fields_[f + 1], term.weight) || term.weight == 0.0)) {
        refuse("expected a non-zero weight in field " + std::to_string(f + 2) + ", found " +
               shown(fields_[f + 1]));
      }
      shell.terms.push_back(term);
    }
    // Relative to the weights' own size: equal exponents with opposite
    // weights leave nothing.
    double weights_squared = 0.0;
    for (const ExponentTerm& t : shell.terms) weights_squared += t.weight * t.weight;
    const double self = contracted_self_overlap(shell.n, shell.terms);
    if (!(self > kSmallestSelfOverlap * weights_squared)) {
      refuse("the terms of " + symbol + " " + name + " cancel (self-overlap " + number_text(self) +
             "); expected a function that does not vanish");
    }
    return shell;
  }

  const std::string& source_;
  int line_;
  std::vector<std::string> fields_;
};

}  // namespace

std::map<std::string, std::string> parameter_origins(const std::vector<std::string>& files) {
  std::map<std::string, std::string> origins;
  for (const auto& [symbol, element] : default_eht_parameters().elements) origins[symbol] = kDefaultEhtParametersName;
  for (const std::string& file : files)
    for (const auto& [symbol, element] : read_eht_parameters(file, EhtParameters{}).elements) origins[symbol] = file;
  return origins;
}

EhtParameters parse_table(const std::string& text, const std::string& source, EhtParameters base) {
  std::map<std::string, ElementInFile> read;
  const std::vector<std::string> lines = split_lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view content = lines[i];
    const std::size_t comment = content.find('#');
    if (comment != std::string_view::npos) content = content.substr(0, comment);
    std::vector<std::string> fields = split_fields(content);
    if (fields.empty()) continue;
    ParameterLine(source, static_cast<int>(i) + 1, std::move(fields)).read(read);
  }
  for (auto& [symbol, entry] : read) base.elements[symbol] = std::move(entry.element);
  return base;
}

}  // namespace qorn::eht

namespace qorn {

EhtParameters parse_eht_parameters(const std::string& text, const std::string& source, EhtParameters base) {
  return eht::parse_table(text, source, std::move(base));
}

}  // namespace qorn

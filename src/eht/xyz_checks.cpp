#include "eht/xyz_checks.h"

#include "qorn/errors.hpp"
#include "support/text.h"

namespace qorn::eht {

using support::located;

void check_elements(const XyzMolecule& xyz, const EhtParameters& parameters) {
  for (std::size_t a = 0; a < xyz.molecule.atoms.size(); ++a) {
    const std::string& symbol = xyz.molecule.atoms[a].element;
    if (parameters.elements.count(symbol) == 0) {
      std::string known;
      for (const auto& [s, e] : parameters.elements) known += (known.empty() ? "" : " ") + s;
      throw InputError(located(xyz.file, xyz.lines[a],
                               "element " + symbol + " has no extended-Hückel parameters; expected one of " + known +
                                   ", or a parameter file (--parameters) that adds " + symbol));
    }
  }
}

namespace {

int places(const EhtElement& element) {
  int count = 0;
  for (const EhtShellParameters& shell : element.shells) count += 2 * (2 * shell.l + 1);
  return count;
}

}  // namespace

void check_shells_hold_electrons(const XyzMolecule& xyz, const EhtParameters& parameters,
                                 const std::map<std::string, std::string>& origins) {
  const auto& atoms = xyz.molecule.atoms;
  int electrons = 0, room = 0;
  for (const Atom& atom : atoms) {
    const EhtElement& element = parameters.elements.at(atom.element);
    electrons += element.valence_electrons;
    room += places(element);
  }
  if (electrons <= room) return;
  for (std::size_t a = 0; a < atoms.size(); ++a) {
    const EhtElement& element = parameters.elements.at(atoms[a].element);
    if (element.valence_electrons <= places(element)) continue;
    std::string shells;
    for (const EhtShellParameters& shell : element.shells) {
      if (!shells.empty()) shells += ' ';
      shells += std::to_string(shell.n);
      shells += "spd"[shell.l];
    }
    std::string from;
    if (const auto origin = origins.find(element.symbol); origin != origins.end()) {
      from = " (from ";
      from += origin->second;
      from += ")";
    }
    throw InputError(located(
        xyz.file, xyz.lines[a],
        "the molecule's " + std::to_string(electrons) + " valence electrons exceed the " + std::to_string(room) +
            " places of its basis: " + element.symbol + from +
            " has " + std::to_string(element.valence_electrons) + " valence electrons but its shells (" + shells +
            ") hold only " + std::to_string(places(element)) + "; expected a parameter file that gives " +
            element.symbol + " all its valence shells"));
  }
}

}  // namespace qorn::eht

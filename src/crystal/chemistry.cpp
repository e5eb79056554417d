// Chemistry checks of the molecules: see chemistry.h.
#include "crystal/chemistry.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <sstream>

#include "qorn/crystal.hpp"
#include "qorn/elements.hpp"

namespace qorn::crystal {

namespace {

constexpr std::size_t kMaxNamed = 12;  // atoms or molecules named in one warning

double norm(const Vec3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Divides the dot product by both lengths, so neither bond may have zero length. For u = (1,0,0)
// and v = (-1,0,0), c is -1 and the result is 180.
double bond_angle_deg(const Vec3& u, const Vec3& v) {
  double c = (u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / (norm(u) * norm(v));
  // Rounding can push c slightly past 1 or -1 for collinear bonds; without the clamp acos would
  // give NaN and linear() would turn down a straight atom.
  return std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / std::numbers::pi;
}

bool linear(const BondedAtom& atom) {
  return atom.bonds.size() == 2 && bond_angle_deg(atom.bonds[0], atom.bonds[1]) >= kLinearBondAngle_deg;
}

// Why an atom has too few neighbours for a closed-shell molecule, or empty.
std::string missing_neighbours(const BondedAtom& atom, const std::vector<BondedAtom>& atoms) {
  const std::size_t n = atom.bonds.size();
  std::ostringstream out;
  // The text is begun before the verdict; a branch that accepts the atom returns an empty string
  // and drops it.
  out << atom.label << " (" << atom.element << " with " << n << (n == 1 ? " neighbour" : " neighbours");
  if (atom.element == "C") {
    // Two bonds of a carbon pass only when linear: at 120° the atom is reported "with 2 neighbours
    // at 120°", at 175° it falls through to the next test and is accepted.
    if (n == 2 && !linear(atom)) {
      out << " at " << std::lround(bond_angle_deg(atom.bonds[0], atom.bonds[1])) << "°)";
      return out.str();
    }
    if (n >= 2) return {};
  } else if (atom.element == "N") {
    if (n >= 2) return {};
    // A terminal N of a linear unit (nitrile C≡N, azide) is whole.
    if (n == 1 && linear(atoms[std::size_t(atom.neighbours[0])])) return {};
  } else if (atom.element == "H" || atom.element == "O" || atom.element == "S") {
    if (n >= 1) return {};
  } else {
    // Elements without a rule here are never reported, whatever their neighbours.
    return {};
  }
  out << ")";
  return out.str();
}

// Carries only the elements, with empty positions, so the result serves for a formula and not for
// geometry.
Molecule elements_of(const MoleculeKind& kind) {
  Molecule m;
  for (const BondedAtom& a : kind.atoms) m.atoms.push_back({a.element, {}});
  return m;
}

std::string molecules_text(const MoleculeKind& kind) {
  std::ostringstream out;
  out << (kind.molecules.size() == 1 ? "molecule " : "molecules ");
  for (std::size_t i = 0; i < kind.molecules.size() && i < kMaxNamed; ++i) out << (i ? ", " : "") << kind.molecules[i];
  if (kind.molecules.size() > kMaxNamed) out << ", ...";
  out << " (" << formula(elements_of(kind)) << ")";
  return out.str();
}

std::string short_of_neighbours(const MoleculeKind& kind) {
  std::vector<std::string> named;
  std::set<int> sites;  // copies of one site in a molecule share their surroundings
  for (const BondedAtom& atom : kind.atoms) {
    // A site is recorded only once a copy of it has failed, so copies are tested until one is
    // found short and the rest are then skipped.
    if (sites.count(atom.site)) continue;
    std::string why = missing_neighbours(atom, kind.atoms);
    if (why.empty()) continue;
    sites.insert(atom.site);
    named.push_back(why);
  }
  if (named.empty()) return {};
  std::ostringstream out;
  out << molecules_text(kind) << ": atoms with fewer neighbours than in a closed-shell molecule: ";
  for (std::size_t i = 0; i < named.size() && i < kMaxNamed; ++i) out << (i ? ", " : "") << named[i];
  // With 15 entries the first 12 are named and the list ends in "and 3 more".
  if (named.size() > kMaxNamed) out << " and " << named.size() - kMaxNamed << " more";
  out << "; atoms are missing (a structure file cut off in its atom list, hydrogen atoms not placed) "
         "or the molecule is a radical";
  return out.str();
}

// Adds up the valence electrons of neutral atoms, since no charge is known here. A CH3 fragment
// gives 4 + 3 = 7, which is odd and reported; CH4 gives 8 and an empty string.
std::string odd_electron_count(const MoleculeKind& kind) {
  int electrons = 0;
  for (const BondedAtom& atom : kind.atoms) {
    int v = valence_electrons(atomic_number(atom.element));
    if (v < 0) return {};  // f elements: no count to judge by
    electrons += v;
  }
  if (electrons % 2 == 0) return {};
  std::ostringstream out;
  out << molecules_text(kind) << ": an odd number of valence electrons (" << electrons
      << "), a radical if neutral: atoms missing, or an ion whose counter-ion is elsewhere";
  return out.str();
}

}  // namespace

std::vector<std::string> chemistry_warnings(const std::vector<MoleculeKind>& kinds) {
  std::vector<std::string> warnings;
  bool hydrogen = false;
  for (const MoleculeKind& kind : kinds)
    for (const BondedAtom& atom : kind.atoms) hydrogen = hydrogen || atom.element == "H";
  // An empty list of kinds gets this warning too, as no hydrogen atom was seen.
  if (!hydrogen)
    warnings.push_back(
        "no hydrogen atoms: extended-Hückel orbitals of molecules without their hydrogen atoms "
        "are wrong; add them (riding positions) before trusting the couplings");
  for (const MoleculeKind& kind : kinds)
    for (const std::string& w : {short_of_neighbours(kind), odd_electron_count(kind)})
      if (!w.empty()) warnings.push_back(w);

  // Kinds made of the same sites are one molecule of the file: their
  // formulas must agree.
  std::map<std::set<int>, std::vector<const MoleculeKind*>> by_sites;
  // The set ignores order and repeats: kinds with sites 1, 2, 2 and 1, 2 share the key {1, 2}, so
  // their formulas are compared. The stored pointers refer into kinds, which must stay unchanged
  // while by_sites is in use.
  for (const MoleculeKind& kind : kinds) {
    std::set<int> sites;
    for (const BondedAtom& atom : kind.atoms) sites.insert(atom.site);
    by_sites[sites].push_back(&kind);
  }
  for (const auto& [sites, group] : by_sites) {
    std::set<std::string> formulas;
    for (const MoleculeKind* kind : group) formulas.insert(formula(elements_of(*kind)));
    if (formulas.size() < 2) continue;
    std::ostringstream out;
    out << "molecules made of the same sites differ in formula: ";
    for (std::size_t i = 0; i < group.size(); ++i) out << (i ? "; " : "") << molecules_text(*group[i]);
    out << "; a site on a special position or a symmetry operation that does not fit the sites";
    warnings.push_back(out.str());
  }
  return warnings;
}

}  // namespace qorn::crystal

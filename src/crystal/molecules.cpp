// From atom sites to the whole molecules of the unit cell.
#include <algorithm>
#include <cmath>
#include <map>
#include <queue>
#include <sstream>

#include "crystal/chemistry.h"
#include "crystal/periodic_bins.h"
#include "qorn/crystal.hpp"
#include "qorn/errors.hpp"
#include "qorn/input_ranges.hpp"

namespace qorn {

namespace {

constexpr double kFaceTolerance = 1e-6;  // fractional

struct CellAtom {
  std::string element;
  Vec3 fractional{};  // wrapped into [0, 1)
  int site = 0;
  int operation = 0;
};

struct Bond {
  int other = 0;
  LatticeTranslation cell{};  // the other atom's image in this cell is bonded
};

double norm(const Vec3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

Vec3 minus(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

Vec3 wrapped(const Vec3& f) {
  Vec3 w{};
  for (int k = 0; k < 3; ++k) {
    w[k] = f[k] - std::floor(f[k]);
    if (w[k] >= 1.0) w[k] = 0.0;  // -1e-17 wraps to 1 - 1e-17, rounded to 1
  }
  return w;
}

// Shortest distance (Å) between fractional points a and b over the images
// of b in the 27 nearest cells.
double periodic_distance(const Lattice& lattice, const Vec3& a, const Vec3& b) {
  Vec3 d = minus(b, a);
  for (double& x : d) x -= std::round(x);
  double best = norm(to_cartesian(lattice, d));
  for (int i = -1; i <= 1; ++i)
    for (int j = -1; j <= 1; ++j)
      for (int k = -1; k <= 1; ++k)
        best = std::min(best, norm(to_cartesian(lattice, {d[0] + i, d[1] + j, d[2] + k})));
  return best;
}

// The disorder group to keep: the one with the largest mean occupancy, the
// first of equal ones.  0 when no site is disordered.
int major_disorder_group(const std::vector<AtomSite>& sites) {
  std::map<int, std::pair<double, int>> groups;  // occupancy sum, count
  std::vector<int> order;
  for (const AtomSite& site : sites) {
    if (site.disorder_group == 0) continue;
    if (!groups.count(site.disorder_group)) order.push_back(site.disorder_group);
    groups[site.disorder_group].first += site.occupancy;
    groups[site.disorder_group].second += 1;
  }
  int best = 0;
  double best_mean = -1;
  for (int group : order) {
    double mean = groups[group].first / groups[group].second;
    if (mean > best_mean + 1e-9) {
      best = group;
      best_mean = mean;
    }
  }
  return best;
}

std::vector<AtomSite> ordered_sites(const Crystal& crystal, std::vector<std::string>& warnings) {
  int keep = major_disorder_group(crystal.sites);
  std::vector<AtomSite> kept;
  std::vector<std::string> dropped;
  for (const AtomSite& site : crystal.sites) {
    if (site.disorder_group == 0 || site.disorder_group == keep)
      kept.push_back(site);
    else
      dropped.push_back(site.label);
  }
  if (!dropped.empty()) {
    std::ostringstream out;
    out << "disordered structure: kept disorder group " << keep << ", left out "
        << dropped.size() << " sites of the minor components (";
    for (std::size_t i = 0; i < dropped.size() && i < 8; ++i) out << (i ? " " : "") << dropped[i];
    if (dropped.size() > 8) out << " ...";
    out << ")";
    warnings.push_back(out.str());
  }
  return kept;
}

double image_distance(const Lattice& lattice, const Vec3& from, const Vec3& to, const LatticeTranslation& cell) {
  Vec3 d = minus(to, from);
  for (int k = 0; k < 3; ++k) d[std::size_t(k)] += cell[std::size_t(k)];
  return norm(to_cartesian(lattice, d));
}

// Every site under every operation; a copy that falls within the merge
// distance of an atom already placed (a site on a special position, or a
// CIF listing symmetry copies as sites of their own) is that atom.
std::vector<CellAtom> expand_sites(const std::vector<AtomSite>& sites, const Crystal& crystal,
                                   const Lattice& lattice, double merge_distance) {
  std::vector<CellAtom> atoms;
  crystal::PeriodicBins bins(lattice, merge_distance, sites.size() * crystal.operations.size());
  for (std::size_t s = 0; s < sites.size(); ++s) {
    for (std::size_t k = 0; k < crystal.operations.size(); ++k) {
      Vec3 f = wrapped(apply_operation(crystal.operations[k], sites[s].fractional));
      bool copy = false;
      bins.visit_near(f, [&](int j, const LatticeTranslation& cell) {
        copy = copy || image_distance(lattice, f, atoms[std::size_t(j)].fractional, cell) < merge_distance;
      });
      if (copy) continue;
      bins.insert(int(atoms.size()), f);
      atoms.push_back({sites[s].element, f, int(s), int(k)});
    }
  }
  return atoms;
}

// Bonds within the sum of covalent radii plus the tolerance.
std::vector<std::vector<Bond>> find_bonds(const std::vector<CellAtom>& atoms,
                                          const Lattice& lattice, double tolerance) {
  std::vector<double> radius(atoms.size());
  double largest = 0;
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    radius[i] = covalent_radius(atoms[i].element);
    largest = std::max(largest, radius[i]);
  }
  crystal::PeriodicBins bins(lattice, 2 * largest + tolerance, atoms.size());
  for (std::size_t i = 0; i < atoms.size(); ++i) bins.insert(int(i), atoms[i].fractional);
  std::vector<std::vector<Bond>> bonds(atoms.size());
  for (std::size_t i = 0; i < atoms.size(); ++i)
    bins.visit_near(atoms[i].fractional, [&](int j, const LatticeTranslation& cell) {
      if (std::size_t(j) == i && cell == LatticeTranslation{}) return;
      double d = image_distance(lattice, atoms[i].fractional, atoms[std::size_t(j)].fractional, cell);
      if (d < radius[i] + radius[std::size_t(j)] + tolerance) bonds[i].push_back({j, cell});
    });
  return bonds;
}

struct Fragment {
  std::vector<int> atoms;    // into the cell atoms
  std::vector<LatticeTranslation> cells;   // each atom's cell in the whole molecule
};

std::vector<Fragment> connected_fragments(const std::vector<CellAtom>& atoms,
                                          const std::vector<std::vector<Bond>>& bonds,
                                          const std::vector<AtomSite>& sites,
                                          const std::string& source) {
  std::vector<int> fragment_of(atoms.size(), -1);
  std::vector<LatticeTranslation> cell_of(atoms.size());
  std::vector<Fragment> fragments;
  for (std::size_t start = 0; start < atoms.size(); ++start) {
    if (fragment_of[start] >= 0) continue;
    Fragment fragment;
    std::queue<int> todo;
    todo.push(int(start));
    fragment_of[start] = int(fragments.size());
    cell_of[start] = {};
    while (!todo.empty()) {
      int i = todo.front();
      todo.pop();
      fragment.atoms.push_back(i);
      for (const Bond& bond : bonds[std::size_t(i)]) {
        LatticeTranslation want{};
        for (int k = 0; k < 3; ++k) want[k] = cell_of[std::size_t(i)][k] + bond.cell[k];
        std::size_t j = std::size_t(bond.other);
        if (fragment_of[j] < 0) {
          fragment_of[j] = int(fragments.size());
          cell_of[j] = want;
          todo.push(bond.other);
        } else if (cell_of[j] != want) {
          throw InputError(
              source + ": the structure does not fall apart into discrete molecules: atom " +
              sites[std::size_t(atoms[std::size_t(i)].site)].label + " bonds to atom " +
              sites[std::size_t(atoms[j].site)].label +
              " of the next cell, an endless chain or network (a polymer, a salt with short "
              "contacts or a framework); only molecular crystals can be paired");
        }
      }
    }
    std::sort(fragment.atoms.begin(), fragment.atoms.end(), [&](int x, int y) {
      const CellAtom& a = atoms[std::size_t(x)];
      const CellAtom& b = atoms[std::size_t(y)];
      return std::pair(a.site, a.operation) < std::pair(b.site, b.operation);
    });
    for (int i : fragment.atoms) fragment.cells.push_back(cell_of[std::size_t(i)]);
    fragments.push_back(fragment);
  }
  return fragments;
}

// A whole molecule in fractional coordinates, shifted so that its centroid
// lies in the reference cell.
std::vector<Vec3> whole_fractional(const Fragment& fragment, const std::vector<CellAtom>& atoms) {
  std::vector<Vec3> f;
  Vec3 c{};
  for (std::size_t i = 0; i < fragment.atoms.size(); ++i) {
    Vec3 p = atoms[std::size_t(fragment.atoms[i])].fractional;
    for (int k = 0; k < 3; ++k) {
      p[k] += fragment.cells[i][k];
      c[k] += p[k] / double(fragment.atoms.size());
    }
    f.push_back(p);
  }
  // A centroid on a cell face (within rounding) goes to the face at 0.
  for (Vec3& p : f)
    for (int k = 0; k < 3; ++k) p[k] -= std::floor(c[k] + kFaceTolerance);
  return f;
}

Vec3 mean(const std::vector<Vec3>& points) {
  Vec3 c{};
  for (const Vec3& p : points)
    for (int k = 0; k < 3; ++k) c[k] += p[k] / double(points.size());
  return c;
}

// Every atom needs room: no solid packs them denser than kMinVolumePerAtom_A3.
void check_volume_per_atom(const Lattice& lattice, std::size_t atoms, const std::string& source) {
  const double volume = std::abs(cell_volume(lattice));
  if (volume / double(atoms) >= kMinVolumePerAtom_A3) return;
  std::ostringstream out;
  out << source << ": " << atoms << " atoms in a cell of " << volume << " Å³, " << volume / double(atoms)
      << " Å³ per atom; expected at least " << kMinVolumePerAtom_A3
      << " Å³ per atom (the densest solid, diamond, has 5.7): the cell is too small for its sites";
  throw InputError(out.str());
}

// The distances of the options bound the neighbour search (see PeriodicBins).
void check_options(const MoleculeOptions& options, const std::string& source) {
  constexpr double kMaxOptionDistance_A = 1.0;  // merge distance and bond tolerance: both a fraction of a bond
  for (const auto& [name, value] : {std::pair<const char*, double>{"merge distance", options.merge_distance},
                                    {"bond tolerance", options.bond_tolerance}})
    if (!(value >= 0 && value <= kMaxOptionDistance_A)) {
      std::ostringstream out;
      out << source << ": " << name << " " << value << " Å, expected 0 to " << kMaxOptionDistance_A << " Å";
      throw InputError(out.str());
    }
}

// A fragment as the chemistry checks see it: its atoms in the fragment's
// order, bonded as find_bonds bonded them.
crystal::MoleculeKind molecule_kind(const Fragment& fragment, const std::vector<CellAtom>& atoms,
                                    const std::vector<std::vector<Bond>>& bonds,
                                    const std::vector<AtomSite>& sites, const Lattice& lattice) {
  std::map<int, int> position;  // cell atom -> index in the fragment
  for (std::size_t i = 0; i < fragment.atoms.size(); ++i) position[fragment.atoms[i]] = int(i);
  crystal::MoleculeKind kind;
  for (int i : fragment.atoms) {
    const CellAtom& atom = atoms[std::size_t(i)];
    crystal::BondedAtom bonded{atom.element, sites[std::size_t(atom.site)].label, atom.site, {}, {}};
    for (const Bond& bond : bonds[std::size_t(i)]) {
      Vec3 d = minus(atoms[std::size_t(bond.other)].fractional, atom.fractional);
      for (int k = 0; k < 3; ++k) d[std::size_t(k)] += bond.cell[std::size_t(k)];
      bonded.neighbours.push_back(position.at(bond.other));
      bonded.bonds.push_back(to_cartesian(lattice, d));
    }
    kind.atoms.push_back(std::move(bonded));
  }
  return kind;
}

// R U Rᵀ: a displacement tensor carried by a Cartesian rotation.
Tensor3 turned(const Tensor3& u, const std::array<std::array<double, 3>, 3>& r) {
  Tensor3 out{};
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j)
      for (std::size_t k = 0; k < 3; ++k)
        for (std::size_t l = 0; l < 3; ++l) out[i][j] += r[i][k] * u[k][l] * r[j][l];
  return out;
}

// The Cartesian displacement tensors of a prototype's atoms: each site's
// (anisotropic, else isotropic) turned by the operation that placed the
// atom; empty when a site has neither.
std::vector<Tensor3> prototype_displacements(const Fragment& fragment, const std::vector<CellAtom>& atoms,
                                             const std::vector<AtomSite>& sites, const MolecularCrystal& crystal) {
  std::vector<Tensor3> out;
  for (int i : fragment.atoms) {
    const CellAtom& atom = atoms[std::size_t(i)];
    const AtomSite& site = sites[std::size_t(atom.site)];
    Tensor3 u{};
    if (site.aniso_u) {
      u = cartesian_displacement(crystal.lattice, *site.aniso_u);
    } else if (site.u_iso > 0) {
      for (std::size_t c = 0; c < 3; ++c) u[c][c] = site.u_iso;
    } else {
      return {};
    }
    out.push_back(turned(u, cartesian_rotation(crystal.lattice, crystal.operations[std::size_t(atom.operation)])));
  }
  return out;
}

}  // namespace

void check_fractional(const AtomSite& site, const std::string& where) {
  for (int k = 0; k < 3; ++k)
    if (!(std::abs(site.fractional[std::size_t(k)]) <= kMaxFractionalCoordinate)) {
      std::ostringstream out;
      out << where << "atom site " << site.label << ": fractional " << "xyz"[k] << " "
          << site.fractional[std::size_t(k)] << " lies far outside the cell, expected |" << "xyz"[k]
          << "| <= " << kMaxFractionalCoordinate;
      throw InputError(out.str());
    }
}

MolecularCrystal build_molecules(const Crystal& crystal, const MoleculeOptions& options) {
  check_cell(crystal.cell, crystal.source);
  check_options(options, crystal.source);
  // The readers refuse a file without sites where they read it; a crystal
  // made in memory (an ase.Atoms without atoms) is refused here.
  if (crystal.sites.empty()) throw InputError(crystal.source + ": no atom sites: expected at least one atom in the cell");
  for (const AtomSite& site : crystal.sites) check_fractional(site, crystal.source + ": ");
  MolecularCrystal out;
  out.source = crystal.source;
  out.lattice = lattice_vectors(crystal.cell);
  out.operations = crystal.operations;
  if (out.operations.empty())
    throw InputError(crystal.source + ": no symmetry operations (not even the identity)");
  std::vector<AtomSite> sites = ordered_sites(crystal, out.warnings);
  for (const AtomSite& site : sites)
    if (covalent_radius(site.element) < 0)
      throw InputError(crystal.source + ": atom site " + site.label + ": element '" +
                       site.element + "' has no covalent radius");

  std::vector<CellAtom> atoms = expand_sites(sites, crystal, out.lattice, options.merge_distance);
  check_volume_per_atom(out.lattice, atoms.size(), crystal.source);
  std::vector<std::vector<Bond>> bonds = find_bonds(atoms, out.lattice, options.bond_tolerance);
  std::vector<Fragment> fragments = connected_fragments(atoms, bonds, sites, crystal.source);

  std::vector<std::vector<Vec3>> fractional;
  for (const Fragment& fragment : fragments) fractional.push_back(whole_fractional(fragment, atoms));

  // Each fragment not yet reached from a prototype becomes one; the images
  // of a prototype under every operation are the molecules it stands for,
  // rebuilt atom by atom so that they list its atoms in its order.
  std::vector<bool> done(fragments.size(), false);
  std::vector<crystal::MoleculeKind> kinds;
  for (std::size_t p = 0; p < fragments.size(); ++p) {
    if (done[p]) continue;
    int prototype = int(out.prototypes.size());
    kinds.push_back(molecule_kind(fragments[p], atoms, bonds, sites, out.lattice));
    Molecule proto;
    for (std::size_t i = 0; i < fractional[p].size(); ++i)
      proto.atoms.push_back({atoms[std::size_t(fragments[p].atoms[i])].element,
                             to_cartesian(out.lattice, fractional[p][i])});
    out.prototypes.push_back(proto);
    const std::vector<Tensor3> proto_u = prototype_displacements(fragments[p], atoms, sites, out);
    for (std::size_t k = 0; k < out.operations.size(); ++k) {
      std::vector<Vec3> image;
      for (const Vec3& f : fractional[p]) image.push_back(apply_operation(out.operations[k], f));
      Vec3 c = mean(image);
      for (std::size_t q = 0; q < fragments.size(); ++q) {
        if (done[q] || fractional[q].size() != image.size()) continue;
        Vec3 cq = mean(fractional[q]);
        if (periodic_distance(out.lattice, c, cq) > options.merge_distance) continue;
        CellMolecule molecule;
        molecule.prototype = prototype;
        molecule.operation = int(k);
        for (int d = 0; d < 3; ++d) molecule.translation[d] = -int(std::lround(c[d] - cq[d]));
        for (std::size_t i = 0; i < image.size(); ++i) {
          Vec3 f = image[i];
          for (int d = 0; d < 3; ++d) f[d] += molecule.translation[d];
          molecule.molecule.atoms.push_back({proto.atoms[i].element, to_cartesian(out.lattice, f)});
        }
        Vec3 cf = c;
        for (int d = 0; d < 3; ++d) cf[d] += molecule.translation[d];
        molecule.centroid_fractional = cf;
        for (const Tensor3& u : proto_u)
          molecule.displacement_tensors.push_back(turned(u, cartesian_rotation(out.lattice, out.operations[k])));
        kinds.back().molecules.push_back(int(out.molecules.size()));
        out.molecules.push_back(molecule);
        done[q] = true;
        break;
      }
    }
    if (!done[p])
      throw InputError(crystal.source + ": the symmetry operations do not map molecule " +
                       formula(proto) + " onto itself: inconsistent sites or operations");
  }
  out.z_prime = double(out.molecules.size()) / double(out.operations.size());
  for (std::string& warning : crystal::chemistry_warnings(kinds)) out.warnings.push_back(std::move(warning));
  return out;
}

}  // namespace qorn

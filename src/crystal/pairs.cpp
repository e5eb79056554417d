// Neighbouring pairs and their symmetry classes.
#include <algorithm>
#include <cmath>
#include <iomanip>
#include <map>
#include <limits>
#include <numbers>
#include <numeric>
#include <sstream>

#include "crystal/periodic_bins.h"
#include "qorn/errors.hpp"
#include "qorn/input_ranges.hpp"
#include "qorn/option_ranges.hpp"
#include "qorn/pair_table.hpp"

namespace qorn {

namespace {

// Centroids of images of one molecule agree to rounding; 1e-4 Å is far
// below any distance between two molecules.
constexpr double kSameCentroid = 1e-4;  // Å
// Centroids lie in the reference cell to within the face tolerance of the
// molecule builder (1e-6 of an edge, at most 1e-3 Å): the bins search this
// much further so that a centroid just outside its bin is still found.
constexpr double kBinMargin = 0.01;  // Å
// Classes are ordered by distance; closer than this counts as equal, so
// that rounding does not split the order of symmetry-equivalent pairs.
constexpr double kSameDistance = 1e-6;  // Å

struct Key {
  int a = 0, b = 0;
  LatticeTranslation n{};
  auto operator<=>(const Key&) const = default;
};

bool positive_first(const LatticeTranslation& n) {
  for (int x : n)
    if (x != 0) return x > 0;
  return false;
}

// The pair in its listed direction (see pair_table.hpp).
Key canonical(int a, int b, const LatticeTranslation& n) {
  LatticeTranslation minus_n{-n[0], -n[1], -n[2]};
  if (a > b || (a == b && !positive_first(n))) return {b, a, minus_n};
  return {a, b, n};
}

double norm(const Vec3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

double radius(const Molecule& molecule) {
  Vec3 c = centroid(molecule);
  double r = 0;
  for (const Atom& atom : molecule.atoms)
    r = std::max(r, norm({atom.position[0] - c[0], atom.position[1] - c[1], atom.position[2] - c[2]}));
  return r;
}

struct UnionFind {
  std::vector<int> parent;
  explicit UnionFind(std::size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
  int root(int i) {
    while (parent[std::size_t(i)] != i) i = parent[std::size_t(i)] = parent[std::size_t(parent[std::size_t(i)])];
    return i;
  }
  void join(int i, int j) {
    i = root(i), j = root(j);
    if (i != j) parent[std::size_t(std::max(i, j))] = std::min(i, j);
  }
};

LatticeTranslation rotate_cell(const SymmetryOperation& op, const LatticeTranslation& n) {
  LatticeTranslation out{};
  for (int i = 0; i < 3; ++i) {
    double x = 0;
    for (int j = 0; j < 3; ++j) x += op.rotation[std::size_t(i)][std::size_t(j)] * n[std::size_t(j)];
    out[std::size_t(i)] = int(std::lround(x));
  }
  return out;
}

// A molecule's bounding sphere, Å.
struct Sphere {
  Vec3 centre{};
  double radius = 0;
};

// The closest contact of A and B (B already shifted to its cell, Å) when
// it lies within the cut-off, else some distance beyond it.  Only atoms of
// each molecule within the cut-off of the other's bounding sphere can be
// that close; the others are skipped.  The closest pair, when within the
// cut-off, is never skipped, so the value is closest_contact's to the last
// bit.  `near_b` is scratch space, kept by the caller across calls.
double contact_within(const Molecule& a, const Sphere& sphere_a, const Molecule& b, const Vec3& t,
                      const Sphere& sphere_b, double cutoff, std::vector<Vec3>& near_b) {
  constexpr double kRounding_A = 1e-6;  // on the radii, computed from the same positions
  auto within = [](const Vec3& p, const Sphere& s, double reach) {
    double e0 = s.centre[0] - p[0], e1 = s.centre[1] - p[1], e2 = s.centre[2] - p[2];
    return e0 * e0 + e1 * e1 + e2 * e2 <= reach * reach;
  };
  const double reach_a = sphere_a.radius + cutoff + kRounding_A;
  const double reach_b = sphere_b.radius + cutoff + kRounding_A;
  near_b.clear();
  for (const Atom& y : b.atoms) {
    Vec3 shifted{y.position[0] + t[0], y.position[1] + t[1], y.position[2] + t[2]};
    if (within(shifted, sphere_a, reach_a)) near_b.push_back(shifted);
  }
  double best2 = std::numeric_limits<double>::infinity();
  for (const Atom& x : a.atoms) {
    if (!within(x.position, sphere_b, reach_b)) continue;
    for (const Vec3& y : near_b) {
      double d0 = y[0] - x.position[0];
      double d1 = y[1] - x.position[1];
      double d2 = y[2] - x.position[2];
      best2 = std::min(best2, d0 * d0 + d1 * d1 + d2 * d2);
    }
  }
  return std::sqrt(best2);
}

}  // namespace

double closest_contact(const Molecule& a, const Molecule& b, const Vec3& t) {
  double best2 = std::numeric_limits<double>::infinity();
  for (const Atom& x : a.atoms)
    for (const Atom& y : b.atoms) {
      double d0 = y.position[0] + t[0] - x.position[0];
      double d1 = y.position[1] + t[1] - x.position[1];
      double d2 = y.position[2] + t[2] - x.position[2];
      best2 = std::min(best2, d0 * d0 + d1 * d1 + d2 * d2);
    }
  return std::sqrt(best2);
}

std::vector<std::vector<MoleculeImage>> molecule_images(const MolecularCrystal& crystal) {
  crystal::PeriodicBins bins(crystal.lattice, kSameCentroid + kBinMargin, crystal.molecules.size());
  for (std::size_t j = 0; j < crystal.molecules.size(); ++j) bins.insert(int(j), crystal.molecules[j].centroid_fractional);
  std::vector<std::vector<MoleculeImage>> images(crystal.operations.size());
  for (std::size_t k = 0; k < crystal.operations.size(); ++k)
    for (const CellMolecule& from : crystal.molecules) {
      Vec3 c = apply_operation(crystal.operations[k], from.centroid_fractional);
      Vec3 wrapped{};
      for (std::size_t i = 0; i < 3; ++i) wrapped[i] = c[i] - std::floor(c[i]);
      // The first molecule by index on the image, as the images of a
      // crystal with coincident centroids would be listed by a plain scan.
      int found = -1;
      LatticeTranslation found_cell{};
      bins.visit_near(wrapped, [&](int j, const LatticeTranslation&) {
        if (found >= 0 && j > found) return;
        Vec3 d{}, rest{};
        LatticeTranslation s{};
        for (std::size_t i = 0; i < 3; ++i) {
          d[i] = c[i] - crystal.molecules[std::size_t(j)].centroid_fractional[i];
          s[i] = int(std::lround(d[i]));
          rest[i] = d[i] - s[i];
        }
        if (norm(to_cartesian(crystal.lattice, rest)) < kSameCentroid) {
          found = j;
          found_cell = s;
        }
      });
      if (found < 0)
        throw InputError(crystal.source + ": operation " + crystal.operations[k].text +
                         " carries a molecule onto no molecule of the crystal");
      images[k].push_back({found, found_cell});
    }
  return images;
}

namespace {

double cell_volume_A3(const Lattice& lattice) {
  const Vec3& a = lattice.vectors[0];
  const Vec3& b = lattice.vectors[1];
  const Vec3& c = lattice.vectors[2];
  return std::abs(a[0] * (b[1] * c[2] - b[2] * c[1]) + a[1] * (b[2] * c[0] - b[0] * c[2]) +
                  a[2] * (b[0] * c[1] - b[1] * c[0]));
}

// Refuses, before anything is allocated, a cut-off whose pairs would pass
// kMaxMoleculePairs: of Z^2 / 2 pairs per cell volume V, those with
// centroids within `reach` (both radii plus the cut-off) number about
// Z^2 (4/3) pi reach^3 / (2 V).
void check_pair_count(const MolecularCrystal& crystal, double reach, double cutoff) {
  const double z = static_cast<double>(crystal.molecules.size());
  const double pairs = z * z * (4.0 / 3.0) * std::numbers::pi * reach * reach * reach /
                       (2 * cell_volume_A3(crystal.lattice));
  if (pairs <= kMaxMoleculePairs) return;
  std::ostringstream out;
  out << crystal.source << ": --cutoff " << cutoff << " would give about " << std::setprecision(3) << pairs
      << " pairs of molecules (" << z << " in a cell of " << cell_volume_A3(crystal.lattice)
      << " Å^3, centroids within " << reach << " Å), more than " << kMaxMoleculePairs
      << "; expected a smaller cut-off";
  throw InputError(out.str());
}

}  // namespace

PairTable find_pairs(const MolecularCrystal& crystal, const PairOptions& options) {
  checked(kContactCutoffRange, options.cutoff_angstrom);
  PairTable table;
  table.cutoff_angstrom = options.cutoff_angstrom;
  const std::size_t z = crystal.molecules.size();
  std::vector<double> radii(z);
  std::vector<Vec3> centroids(z);
  double largest = 0;
  for (std::size_t i = 0; i < z; ++i) {
    radii[i] = radius(crystal.molecules[i].molecule);
    centroids[i] = centroid(crystal.molecules[i].molecule);
    largest = std::max(largest, radii[i]);
  }

  check_pair_count(crystal, 2 * largest + options.cutoff_angstrom, options.cutoff_angstrom);

  // Candidates by centroid: B can touch A within the cut-off only if the
  // centroids lie within both radii plus the cut-off; the bins find those
  // among the neighbouring bins of A's centroid, not among all Z molecules.
  crystal::PeriodicBins bins(crystal.lattice, 2 * largest + options.cutoff_angstrom + kBinMargin, z);
  for (std::size_t b = 0; b < z; ++b) bins.insert(int(b), crystal.molecules[b].centroid_fractional);
  std::vector<MoleculePair> found;
  std::vector<Vec3> near_b;
  for (std::size_t a = 0; a < z; ++a)
    bins.visit_near(crystal.molecules[a].centroid_fractional, [&](int bi, const LatticeTranslation& n) {
      const std::size_t b = std::size_t(bi);
      if (b < a || (a == b && !positive_first(n))) return;
      double reach = radii[a] + radii[b] + options.cutoff_angstrom;
      Vec3 t = lattice_translation(crystal.lattice, n);
      Vec3 d{centroids[b][0] + t[0] - centroids[a][0], centroids[b][1] + t[1] - centroids[a][1],
             centroids[b][2] + t[2] - centroids[a][2]};
      double distance = norm(d);
      if (distance > reach) return;
      Sphere sphere_b{{centroids[b][0] + t[0], centroids[b][1] + t[1], centroids[b][2] + t[2]}, radii[b]};
      double contact = contact_within(crystal.molecules[a].molecule, {centroids[a], radii[a]},
                                      crystal.molecules[b].molecule, t, sphere_b, options.cutoff_angstrom, near_b);
      if (contact > options.cutoff_angstrom) return;
      found.push_back({int(a), int(b), n, 0, distance, contact});
    });
  // The order of a plain scan (a, b, then the cell), which the classes
  // below are numbered by.
  std::sort(found.begin(), found.end(), [](const MoleculePair& x, const MoleculePair& y) {
    return Key{x.a, x.b, x.translation} < Key{y.a, y.b, y.translation};
  });

  // Symmetry classes: every operation carries a pair onto a pair of the
  // same contact, listed here unless it sits on the cut-off to rounding.
  std::map<Key, int> index;
  for (std::size_t p = 0; p < found.size(); ++p)
    index[{found[p].a, found[p].b, found[p].translation}] = int(p);
  std::vector<std::vector<MoleculeImage>> images = molecule_images(crystal);
  UnionFind classes(found.size());
  for (std::size_t p = 0; p < found.size(); ++p)
    for (std::size_t k = 0; k < crystal.operations.size(); ++k) {
      const MoleculeImage& ia = images[k][std::size_t(found[p].a)];
      const MoleculeImage& ib = images[k][std::size_t(found[p].b)];
      LatticeTranslation wn = rotate_cell(crystal.operations[k], found[p].translation);
      LatticeTranslation n{};
      for (std::size_t i = 0; i < 3; ++i) n[i] = ib.cell[i] + wn[i] - ia.cell[i];
      auto it = index.find(canonical(ia.molecule, ib.molecule, n));
      if (it != index.end()) classes.join(int(p), it->second);
    }

  // Members of a class in order of their translation's size, then key:
  // the first, shown for the class, is the pair nearest the reference cell.
  std::vector<std::pair<Key, int>> ordered(index.begin(), index.end());
  auto size = [](const LatticeTranslation& n) { return std::abs(n[0]) + std::abs(n[1]) + std::abs(n[2]); };
  std::stable_sort(ordered.begin(), ordered.end(), [&](const auto& x, const auto& y) {
    return size(x.first.n) < size(y.first.n);
  });
  std::map<int, std::vector<int>> members;  // by root
  for (const auto& [key, p] : ordered) members[classes.root(p)].push_back(p);
  std::vector<std::vector<int>> groups;
  for (auto& [root, list] : members) groups.push_back(list);
  std::stable_sort(groups.begin(), groups.end(), [&](const auto& x, const auto& y) {
    const MoleculePair& px = found[std::size_t(x.front())];
    const MoleculePair& py = found[std::size_t(y.front())];
    if (std::abs(px.distance - py.distance) > kSameDistance) return px.distance < py.distance;
    if (std::abs(px.contact - py.contact) > kSameDistance) return px.contact < py.contact;
    return Key{px.a, px.b, px.translation} < Key{py.a, py.b, py.translation};
  });
  for (std::size_t c = 0; c < groups.size(); ++c) {
    PairClass pc;
    pc.label = "D";
    pc.label += std::to_string(c + 1);
    pc.representative = int(table.pairs.size());
    pc.multiplicity = int(groups[c].size());
    const MoleculePair& first = found[std::size_t(groups[c].front())];
    pc.distance = first.distance;
    pc.contact = first.contact;
    for (std::size_t k = 0; k < crystal.operations.size(); ++k) {
      const MoleculeImage& ia = images[k][std::size_t(first.a)];
      if (ia.molecule != first.b) continue;
      pc.operation = int(k);
      for (std::size_t i = 0; i < 3; ++i) pc.operation_translation[i] = first.translation[i] - ia.cell[i];
      break;
    }
    for (int p : groups[c]) {
      MoleculePair pair = found[std::size_t(p)];
      pair.pair_class = int(c);
      table.pairs.push_back(pair);
    }
    table.classes.push_back(pc);
  }
  return table;
}

}  // namespace qorn

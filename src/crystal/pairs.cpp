// Neighbouring pairs and their symmetry classes.
#include <algorithm>
#include <cmath>
#include <map>
#include <limits>
#include <numeric>
#include <sstream>

#include "qorn/errors.hpp"
#include "qorn/pair_table.hpp"

namespace qorn {

namespace {

// Centroids of images of one molecule agree to rounding; 1e-4 Å is far
// below any distance between two molecules.
constexpr double kSameCentroid = 1e-4;  // Å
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

// Distance between the faces of the cell normal to each lattice vector's
// reciprocal (Å): a point within R of the origin has |fractional_k| <= R / width_k.
std::array<double, 3> face_widths(const Lattice& lattice) {
  double volume = cell_volume(lattice);
  std::array<double, 3> width{};
  for (int i = 0; i < 3; ++i) {
    const Vec3& u = lattice.vectors[std::size_t((i + 1) % 3)];
    const Vec3& v = lattice.vectors[std::size_t((i + 2) % 3)];
    width[std::size_t(i)] =
        volume / norm({u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]});
  }
  return width;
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
  std::vector<std::vector<MoleculeImage>> images(crystal.operations.size());
  for (std::size_t k = 0; k < crystal.operations.size(); ++k)
    for (const CellMolecule& from : crystal.molecules) {
      Vec3 c = apply_operation(crystal.operations[k], from.centroid_fractional);
      bool found = false;
      for (std::size_t j = 0; j < crystal.molecules.size() && !found; ++j) {
        Vec3 d{}, rest{};
        LatticeTranslation s{};
        for (int i = 0; i < 3; ++i) {
          d[std::size_t(i)] = c[std::size_t(i)] - crystal.molecules[j].centroid_fractional[std::size_t(i)];
          s[std::size_t(i)] = int(std::lround(d[std::size_t(i)]));
          rest[std::size_t(i)] = d[std::size_t(i)] - s[std::size_t(i)];
        }
        if (norm(to_cartesian(crystal.lattice, rest)) < kSameCentroid) {
          images[k].push_back({int(j), s});
          found = true;
        }
      }
      if (!found)
        throw InputError(crystal.source + ": operation " + crystal.operations[k].text +
                         " carries a molecule onto no molecule of the crystal");
    }
  return images;
}

PairTable find_pairs(const MolecularCrystal& crystal, const PairOptions& options) {
  if (!(options.cutoff_angstrom > 0)) {
    std::ostringstream out;
    out << crystal.source << ": the contact cut-off must be above 0 Å, not " << options.cutoff_angstrom;
    throw InputError(out.str());
  }
  PairTable table;
  table.cutoff_angstrom = options.cutoff_angstrom;
  const std::size_t z = crystal.molecules.size();
  std::vector<double> radii(z);
  std::vector<Vec3> centroids(z);
  for (std::size_t i = 0; i < z; ++i) {
    radii[i] = radius(crystal.molecules[i].molecule);
    centroids[i] = centroid(crystal.molecules[i].molecule);
  }
  std::array<double, 3> width = face_widths(crystal.lattice);

  std::vector<MoleculePair> found;
  for (std::size_t a = 0; a < z; ++a)
    for (std::size_t b = a; b < z; ++b) {
      double reach = radii[a] + radii[b] + options.cutoff_angstrom;
      const Vec3& fa = crystal.molecules[a].centroid_fractional;
      const Vec3& fb = crystal.molecules[b].centroid_fractional;
      std::array<int, 3> lo{}, hi{};
      for (std::size_t k = 0; k < 3; ++k) {
        double d0 = fb[k] - fa[k];
        lo[k] = int(std::ceil(-reach / width[k] - d0));
        hi[k] = int(std::floor(reach / width[k] - d0));
      }
      for (int i = lo[0]; i <= hi[0]; ++i)
        for (int j = lo[1]; j <= hi[1]; ++j)
          for (int k = lo[2]; k <= hi[2]; ++k) {
            LatticeTranslation n{i, j, k};
            if (a == b && !positive_first(n)) continue;
            Vec3 t = lattice_translation(crystal.lattice, n);
            Vec3 d{centroids[b][0] + t[0] - centroids[a][0], centroids[b][1] + t[1] - centroids[a][1],
                   centroids[b][2] + t[2] - centroids[a][2]};
            double distance = norm(d);
            if (distance > reach) continue;
            double contact = closest_contact(crystal.molecules[a].molecule, crystal.molecules[b].molecule, t);
            if (contact > options.cutoff_angstrom) continue;
            found.push_back({int(a), int(b), n, 0, distance, contact});
          }
    }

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

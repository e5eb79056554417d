// Neighbouring pairs: the screened enumeration against brute force, and
// the symmetry classes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>

#include "fixtures.h"
#include "qorn/errors.hpp"
#include "qorn/structure.hpp"
#include "qorn/pair_table.hpp"

namespace qorn {
namespace {

MolecularCrystal anthracene() { return build_molecules(read_cif(test::anthracene_cif_path())); }

// Contacts within the cut-off between every molecule of the reference cell
// and every molecule of the cells up to `reach` cells away, both directions.
std::vector<double> brute_force_contacts(const MolecularCrystal& m, double cutoff, int reach) {
  std::vector<double> contacts;
  for (std::size_t a = 0; a < m.molecules.size(); ++a)
    for (std::size_t b = 0; b < m.molecules.size(); ++b)
      for (int i = -reach; i <= reach; ++i)
        for (int j = -reach; j <= reach; ++j)
          for (int k = -reach; k <= reach; ++k) {
            if (a == b && i == 0 && j == 0 && k == 0) continue;
            double c = closest_contact(m.molecules[a].molecule, m.molecules[b].molecule,
                                       lattice_translation(m.lattice, {i, j, k}));
            if (c <= cutoff) contacts.push_back(c);
          }
  std::sort(contacts.begin(), contacts.end());
  return contacts;
}

TEST(Pairs, AgreeWithBruteForceOverNeighbouringCells) {
  MolecularCrystal m = anthracene();
  for (double cutoff : {2.75, 3.0, 5.0, 7.5}) {
    PairTable table = find_pairs(m, {cutoff});
    // Each listed pair is one of two directions in the brute-force list.
    std::vector<double> listed;
    for (const MoleculePair& p : table.pairs) listed.insert(listed.end(), 2, p.contact);
    std::sort(listed.begin(), listed.end());
    std::vector<double> brute = brute_force_contacts(m, cutoff, 3);
    ASSERT_EQ(listed.size(), brute.size()) << "cut-off " << cutoff;
    for (std::size_t i = 0; i < listed.size(); ++i) EXPECT_NEAR(listed[i], brute[i], 1e-9);
  }
}

// Every pair a <= b and cell n in the box the radii allow, straight from
// the definition, in scan order (a, b, then n): the pairs find_pairs must
// list, with the same centroid distance and contact to the last bit.
std::vector<MoleculePair> reference_pairs(const MolecularCrystal& m, double cutoff) {
  const std::size_t z = m.molecules.size();
  double largest = 0;
  for (const CellMolecule& mol : m.molecules) {
    Vec3 c = centroid(mol.molecule);
    for (const Atom& atom : mol.molecule.atoms)
      largest = std::max(largest, std::hypot(atom.position[0] - c[0], atom.position[1] - c[1], atom.position[2] - c[2]));
  }
  std::array<int, 3> span{};
  for (int k = 0; k < 3; ++k)
    span[std::size_t(k)] = int(std::ceil((2 * largest + cutoff) / face_distance(m.lattice, k))) + 1;
  std::vector<MoleculePair> pairs;
  for (std::size_t a = 0; a < z; ++a)
    for (std::size_t b = a; b < z; ++b)
      for (int i = -span[0]; i <= span[0]; ++i)
        for (int j = -span[1]; j <= span[1]; ++j)
          for (int k = -span[2]; k <= span[2]; ++k) {
            LatticeTranslation n{i, j, k};
            int first = i != 0 ? i : j != 0 ? j : k;
            if (a == b && first <= 0) continue;
            Vec3 t = lattice_translation(m.lattice, n);
            double contact = closest_contact(m.molecules[a].molecule, m.molecules[b].molecule, t);
            if (contact > cutoff) continue;
            Vec3 ca = centroid(m.molecules[a].molecule), cb = centroid(m.molecules[b].molecule);
            Vec3 d{cb[0] + t[0] - ca[0], cb[1] + t[1] - ca[1], cb[2] + t[2] - ca[2]};
            pairs.push_back({int(a), int(b), n, 0, std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), contact});
          }
  return pairs;
}

auto pair_key(const MoleculePair& p) { return std::tuple(p.a, p.b, p.translation); }

TEST(Pairs, ScreenFindsExactlyThePairsOfTheDefinition) {
  const Crystal crystal = read_cif(test::anthracene_cif_path());
  const MolecularCrystal base = build_molecules(crystal);
  // Molecules moved at random by up to 0.3 Å: no two pairs alike, and the
  // supercell's molecules sit anywhere in their bins.
  std::mt19937 random(20261217);
  std::uniform_real_distribution<double> shift(-0.3, 0.3);
  std::vector<Vec3> shifts(24);
  for (Vec3& v : shifts) v = {shift(random), shift(random), shift(random)};
  struct Case {
    const char* what;
    MolecularCrystal m;
    std::vector<double> cutoffs;
  } cases[] = {
      {"anthracene", base, {2.75, 5.0, 7.5, 12.0}},
      {"anthracene 2x1x3 in P1, molecules moved", build_molecules(test::p1_supercell(base, crystal.cell, {2, 1, 3}, shifts)),
       {3.5, 5.0, 9.0}},
      {"anthracene 3x3x1 in P1", build_molecules(test::p1_supercell(base, crystal.cell, {3, 3, 1})), {5.0}},
  };
  for (const Case& c : cases)
    for (double cutoff : c.cutoffs) {
      PairTable table = find_pairs(c.m, {cutoff});
      std::vector<MoleculePair> listed = table.pairs;
      for (MoleculePair& p : listed) p.pair_class = 0;
      std::sort(listed.begin(), listed.end(), [](const auto& x, const auto& y) { return pair_key(x) < pair_key(y); });
      std::vector<MoleculePair> expected = reference_pairs(c.m, cutoff);
      ASSERT_EQ(listed.size(), expected.size()) << c.what << ", cut-off " << cutoff;
      for (std::size_t i = 0; i < listed.size(); ++i) EXPECT_EQ(listed[i], expected[i]) << c.what << " pair " << i;
      // Classes by distance, members of a class contiguous and sharing its geometry.
      for (std::size_t k = 0; k < table.classes.size(); ++k) {
        const PairClass& pc = table.classes[k];
        if (k > 0) {
          EXPECT_LE(table.classes[k - 1].distance, pc.distance + 1e-6);
        }
        for (int p = pc.representative; p < pc.representative + pc.multiplicity; ++p) {
          EXPECT_EQ(table.pairs[std::size_t(p)].pair_class, int(k));
          EXPECT_NEAR(table.pairs[std::size_t(p)].contact, pc.contact, 1e-6);
        }
      }
    }
}

TEST(Pairs, AnthraceneHerringboneAndTranslationClasses) {
  MolecularCrystal m = anthracene();
  PairTable table = find_pairs(m);
  ASSERT_GE(table.classes.size(), 2u);
  // Closest: the herringbone pair between the two molecules of the cell,
  // four per cell (each molecule has four such neighbours, Z = 2).
  const PairClass& herringbone = table.classes[0];
  EXPECT_EQ(herringbone.multiplicity, 4);
  EXPECT_EQ(m.operations[std::size_t(herringbone.operation)].text, "-x+1/2,y+1/2,-z");
  const MoleculePair& h = table.pairs[std::size_t(herringbone.representative)];
  EXPECT_NE(h.a, h.b);
  // Next: the translation along b, the same molecule one cell on: its
  // centroid distance is the cell length b.
  const PairClass& stack = table.classes[1];
  EXPECT_EQ(stack.multiplicity, 2);
  EXPECT_NEAR(stack.distance, 6.0158, 1e-9);
  EXPECT_EQ(stack.operation, 0);
  EXPECT_EQ(stack.operation_translation, (LatticeTranslation{0, 1, 0}));
  for (std::size_t c = 1; c < table.classes.size(); ++c)
    EXPECT_LE(table.classes[c - 1].distance, table.classes[c].distance);
}

TEST(Pairs, MembersOfAClassShareTheirGeometry) {
  PairTable table = find_pairs(anthracene(), {7.5});
  for (const MoleculePair& p : table.pairs) {
    const PairClass& c = table.classes[std::size_t(p.pair_class)];
    EXPECT_NEAR(p.distance, c.distance, 1e-6) << c.label;
    EXPECT_NEAR(p.contact, c.contact, 1e-6) << c.label;
  }
  int total = 0;
  for (const PairClass& c : table.classes) total += c.multiplicity;
  EXPECT_EQ(std::size_t(total), table.pairs.size());
}

TEST(Pairs, EachPairListedOnceInOneDirection) {
  PairTable table = find_pairs(anthracene(), {7.5});
  for (const MoleculePair& p : table.pairs) {
    EXPECT_LE(p.a, p.b);
    if (p.a == p.b) {
      const LatticeTranslation& n = p.translation;
      int first = n[0] != 0 ? n[0] : n[1] != 0 ? n[1] : n[2];
      EXPECT_GT(first, 0);
    }
    for (const MoleculePair& q : table.pairs) {
      if (&p != &q) {
        EXPECT_FALSE(p.a == q.a && p.b == q.b && p.translation == q.translation);
      }
    }
  }
}

TEST(Pairs, CutoffMustBePositive) {
  MolecularCrystal m = anthracene();
  for (double cutoff : {0.0, -1.0, std::nan("")}) EXPECT_THROW(find_pairs(m, {cutoff}), InputError);
}

}  // namespace
}  // namespace qorn

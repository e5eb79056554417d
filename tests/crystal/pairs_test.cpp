// Neighbouring pairs: the screened enumeration against brute force, and
// the symmetry classes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "fixtures.h"
#include "qorn/errors.hpp"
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

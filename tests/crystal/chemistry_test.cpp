// The chemistry checks of the molecules: incomplete molecules (a file cut
// off in its atom loop, atoms not placed) are named in the warnings; whole
// closed-shell molecules, linear sp carbons and nitriles included, are not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "crystal/chemistry.h"
#include "fixtures.h"
#include "qorn/crystal.hpp"
#include "qorn/structure.hpp"

namespace qorn {
namespace {

using test::CifFixture;

// The crystals shared for trying the toolkit, read where present and never
// copied into the repository.
std::string shared_crystal(const std::string& name) {
  const char* dir = std::getenv("QORN_SHARED_CRYSTALS");
  return std::string(dir ? dir : "/work/shared/crystals") + "/" + name;
}

std::string data_path(const std::string& name) {
  return std::string(QORN_SOURCE_DIR) + "/tests/crystal/data/" + name;
}

// One molecule in a 10 Å cube, atoms given in Å along a line or in the xy plane.
std::string molecule_cif(const std::vector<test::SiteLine>& atoms_A) {
  CifFixture f;
  for (test::SiteLine s : atoms_A) {
    s.x = (s.x + 3) / 10, s.y = (s.y + 5) / 10, s.z = (s.z + 5) / 10;
    f.sites.push_back(s);
  }
  return f.text();
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

TEST(Chemistry, IncompleteMoleculesAreNamedWholeOnesAreNot) {
  const double kSin120 = 0.8660254037844386;
  struct Case {
    const char* what;
    std::string path;  // a file, or empty for `text`
    std::string text;
    std::vector<std::string> expected;  // each in some warning; none at all when empty
  } cases[] = {
      {"anthracene cut off after the row of H3", data_path("anthracene_cut_off.cif"), "",
       {"molecules 0, 1 (C14H6): atoms with fewer neighbours than in a closed-shell molecule: "
        "C6 (C with 2 neighbours at 12",
        "C7 (C with 2 neighbours at 12"}},
      {"anthracene whole", test::anthracene_cif_path(), "", {}},
      {"acetylene: linear sp carbons", "",
       molecule_cif({{"H1", "H", 0, 0, 0}, {"C1", "C", 1.06, 0, 0}, {"C2", "C", 2.26, 0, 0}, {"H2", "H", 3.32, 0, 0}}),
       {}},
      {"hydrogen cyanide: a nitrile N", "",
       molecule_cif({{"H1", "H", 0, 0, 0}, {"C1", "C", 1.07, 0, 0}, {"N1", "N", 2.22, 0, 0}}), {}},
      {"vinyl: ethylene short of one H", "",
       molecule_cif({{"C1", "C", 0, 0, 0},
                     {"C2", "C", 1.33, 0, 0},
                     {"H1", "H", -0.54, 1.08 * kSin120, 0},
                     {"H2", "H", -0.54, -1.08 * kSin120, 0},
                     {"H3", "H", 1.87, 1.08 * kSin120, 0}}),
       {"molecule 0 (C2H3): atoms with fewer neighbours than in a closed-shell molecule: C2 (C with 2 "
        "neighbours at 120°)",
        "molecule 0 (C2H3): an odd number of valence electrons (11)"}},
      {"methylidyne: C with one neighbour", "", molecule_cif({{"C1", "C", 0, 0, 0}, {"H1", "H", 1.08, 0, 0}}),
       {"C1 (C with 1 neighbour)", "an odd number of valence electrons (5)"}},
      {"imidogen: N with one neighbour, not a nitrile", "",
       molecule_cif({{"N1", "N", 0, 0, 0}, {"H1", "H", 1.01, 0, 0}}), {"N1 (N with 1 neighbour)"}},
      {"a lone H", "", molecule_cif({{"H1", "H", 0, 0, 0}}), {"H1 (H with 0 neighbours)", "an odd number of valence electrons (1)"}},
      {"water without its hydrogen atoms", "", molecule_cif({{"O1", "O", 0, 0, 0}}),
       {"no hydrogen atoms", "O1 (O with 0 neighbours)"}},
      {"a lone S", "", molecule_cif({{"S1", "S", 0, 0, 0}}), {"S1 (S with 0 neighbours)"}},
      {"pentacene in P1", shared_crystal("pentacene_campbell_PENCEN_P1.cif"), "", {}},
      {"rubrene in P1", shared_crystal("rubrene_QQQCIG01_P1.cif"), "", {}},
  };
  for (const Case& c : cases) {
    if (!c.path.empty() && !std::filesystem::exists(c.path)) {
      std::cout << "[ note     ] " << c.what << ": " << c.path << " is not here, case left out\n";
      continue;
    }
    MolecularCrystal m = build_molecules(c.path.empty() ? read_cif_text(c.text, "fixture.cif") : read_cif(c.path));
    if (c.expected.empty()) {
      EXPECT_TRUE(m.warnings.empty()) << c.what << ":\n" << joined(m.warnings);
      continue;
    }
    for (const std::string& e : c.expected) {
      bool found = false;
      for (const std::string& w : m.warnings) found = found || w.find(e) != std::string::npos;
      EXPECT_TRUE(found) << c.what << ": no warning with \"" << e << "\" in\n" << joined(m.warnings);
    }
  }
}

// Kinds built from the same sites must agree in formula; no structure the
// builder accepts makes them differ, so the check is called on its own.
TEST(Chemistry, KindsOfTheSameSitesWithDifferentFormulas) {
  auto atom = [](const char* element, const char* label, int site) {
    return crystal::BondedAtom{element, label, site, {}, {}};
  };
  crystal::MoleculeKind whole{{atom("C", "C1", 0), atom("H", "H1", 1), atom("H", "H1", 1)}, {0}};
  crystal::MoleculeKind short_one{{atom("C", "C1", 0), atom("H", "H1", 1)}, {1, 2}};
  crystal::MoleculeKind other{{atom("C", "C2", 2), atom("H", "H2", 3)}, {3}};
  auto has = [](const std::vector<std::string>& warnings, const std::string& text) {
    for (const std::string& w : warnings)
      if (w.find(text) != std::string::npos) return true;
    return false;
  };
  std::vector<std::string> warnings = crystal::chemistry_warnings({whole, short_one, other});
  EXPECT_TRUE(has(warnings, "molecules made of the same sites differ in formula: molecule 0 (CH2); molecules 1, 2 (CH)"))
      << joined(warnings);
  EXPECT_FALSE(has(warnings, "molecule 3 (CH);")) << joined(warnings);
  EXPECT_FALSE(has(crystal::chemistry_warnings({whole, whole}), "differ in formula"));
}

}  // namespace
}  // namespace qorn

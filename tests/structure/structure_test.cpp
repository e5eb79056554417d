// Reading CIFs and finding the molecules of the cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>

#include "fixtures.h"
#include "qorn/crystal.hpp"
#include "qorn/structure.hpp"
#include "qorn/errors.hpp"

namespace qorn {
namespace {

using test::CifFixture;
using test::SiteLine;

double distance(const Vec3& a, const Vec3& b) {
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// A diatomic C-H fragment (1.08 Å along x) at fractional x0 in a cubic cell.
CifFixture methylidyne(double x0) {
  CifFixture f;
  f.sites = {{"C1", "C", x0, 0.5, 0.5}, {"H1", "H", x0 + 0.108, 0.5, 0.5}};
  return f;
}

std::string failure(const std::string& text) {
  try {
    read_cif_text(text, "fixture.cif");
  } catch (const InputError& e) {
    return e.what();
  }
  return "no error";
}

TEST(CifReading, BadInputNamesTheFileAndTheFault) {
  CifFixture good = methylidyne(0.2);
  CifFixture negative = good;
  negative.b = -3;
  CifFixture flat = good;  // three angles of 120 degrees: the cell is a plane
  flat.alpha = flat.beta = flat.gamma = 120;
  CifFixture unknown = good;
  unknown.sites[1].type = "Qq";
  CifFixture bad_op = good;
  bad_op.operations = {"x,y,z", "x+y+"};
  CifFixture no_symmetry = good;
  no_symmetry.operations.clear();
  CifFixture no_sites = good;
  no_sites.sites.clear();
  std::string no_cell = good.text();
  no_cell.erase(no_cell.find("_cell_length_a"), no_cell.find("_cell_length_b") -
                                                     no_cell.find("_cell_length_a"));
  // Extreme numbers: each refused where it is read, for what it is.
  CifFixture vanishing = good;
  vanishing.a = 1e-320;
  CifFixture vast = good;
  vast.c = 2000;
  CifFixture sliver = good;  // volume above 0, but faces 0.3 Å apart
  sliver.alpha = sliver.beta = sliver.gamma = 119.99;
  CifFixture far_site = good;
  far_site.sites[1].z = -1e308;
  std::string overflowing_site = good.text();
  overflowing_site.replace(overflowing_site.find("H1 H 0.308 0.5 0.5"), 18,
                           "H1 H 0.308 0.5 1" + std::string(500, '0'));
  std::string anthracene_vanishing;  // the published file with one edge of 1e-320 Å
  {
    std::ifstream in(test::anthracene_cif_path());
    std::stringstream text;
    text << in.rdbuf();
    anthracene_vanishing = text.str();
    anthracene_vanishing.replace(anthracene_vanishing.find("8.5526(12)"), 10, "1e-320");
  }
  struct Case {
    const char* what;
    std::string text;
    const char* expected;
  } cases[] = {
      {"syntax", "data_x\nloop_\n_a\n'unclosed\n", "cannot read CIF"},
      {"no data block", "# nothing\n", "no data block"},
      {"no cell", no_cell, "_cell_length_a is missing"},
      {"negative length", negative.text(), "absurd cell"},
      {"zero volume", flat.text(), "volume is zero"},
      {"unknown element", unknown.text(), "element 'Qq'"},
      {"bad operation", bad_op.text(), "'x+y+' is not a symmetry operation"},
      {"no symmetry", no_symmetry.text(), "no symmetry"},
      {"no sites", no_sites.text(), "no atom sites"},
      {"edge of 1e-320 Å", vanishing.text(),
       "fixture.cif: line 2: absurd cell (a 9.99989e-321 b 10 c 10 Å, alpha 90 beta 90 gamma 90 degrees): "
       "a = 9.99989e-321 Å; lengths must lie between 1 and 1000 Å"},  // 1e-320 as a subnormal double holds it
      {"anthracene with an edge of 1e-320 Å", anthracene_vanishing,
       "line 40: absurd cell (a 9.99989e-321 b 6.0158 c 11.172 Å, alpha 90 beta 124.596 gamma 90 degrees): "
       "a = 9.99989e-321 Å"},
      {"edge of 2000 Å", vast.text(), "line 4: absurd cell (a 10 b 10 c 2000 Å, alpha 90 beta 90 gamma 90 degrees): "
                                      "c = 2000 Å; lengths must lie between 1 and 1000 Å"},
      {"sliver cell", sliver.text(), "): its faces across a lie 0.3"},
      {"site far outside the cell", far_site.text(),
       "fixture.cif: line 11: atom site H1: fractional z -1e+308 lies far outside the cell, expected |z| <= 10000"},
      {"site coordinate overflowing a double", overflowing_site,
       "line 11: atom site H1: fractional z inf lies far outside the cell, expected |z| <= 10000"},
  };
  for (const Case& c : cases) {
    std::string message = failure(c.text);
    EXPECT_EQ(message.rfind("fixture.cif", 0), 0u) << c.what << ": " << message;
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.what << ": " << message;
  }
  EXPECT_EQ(failure(good.text()), "no error");
}

// gemmi's part of the reading and the toolkit's checks run apart; with
// several faults the first in reading order (cell, site loop, each site,
// symmetry) is the one reported.
TEST(CifReading, FirstFaultInReadingOrderIsReported) {
  CifFixture good = methylidyne(0.2);
  CifFixture negative_without_sites = good;
  negative_without_sites.b = -3;
  negative_without_sites.sites.clear();
  CifFixture flat_with_bad_op = good;
  flat_with_bad_op.alpha = flat_with_bad_op.beta = flat_with_bad_op.gamma = 120;
  flat_with_bad_op.operations = {"x,y,z", "x+y+"};
  CifFixture unknown_with_bad_op = good;
  unknown_with_bad_op.sites[1].type = "Qq";
  unknown_with_bad_op.operations = {"x,y,z", "x+y+"};
  CifFixture unknown_after_unplaced = good;  // the first site's x is not a number
  unknown_after_unplaced.sites[1].type = "Qq";
  std::string unplaced = unknown_after_unplaced.text();
  unplaced.replace(unplaced.find("C1 C 0.2"), 8, "C1 C abc");
  CifFixture no_z_without_symmetry = good;
  no_z_without_symmetry.operations.clear();
  std::string no_z = no_z_without_symmetry.text();
  no_z.replace(no_z.find("_atom_site_fract_z"), 18, "_atom_site_Cartn_z");
  struct Case {
    const char* what;
    std::string text;
    const char* expected;
  } cases[] = {
      {"cell before site loop", negative_without_sites.text(), "absurd cell"},
      {"cell before symmetry", flat_with_bad_op.text(), "volume is zero"},
      {"site before symmetry", unknown_with_bad_op.text(), "element 'Qq'"},
      {"first site first", unplaced, "atom site C1: fractional coordinates missing"},
      {"site loop before symmetry", no_z, "the atom site loop has no _atom_site_fract_z"},
  };
  for (const Case& c : cases) {
    std::string message = failure(c.text);
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.what << ": " << message;
  }
}

TEST(CifReading, AtomCountBeyondTheLimitIsRefusedBeforeExpansion) {
  CifFixture f;
  f.a = f.b = f.c = 400;
  f.operations.clear();
  f.space_group = "F m -3 m";  // 192 operations
  for (int i = 0; i < 1100; ++i) {  // 211 200 atoms, above kMaxAtomsPerCell
    std::string label = "C";
    label += std::to_string(i);
    f.sites.push_back({label, "C", 0.001 * i, 0.3, 0.2});
  }
  std::string message = failure(f.text());
  EXPECT_NE(message.find("more than the limit"), std::string::npos) << message;
}

TEST(CifReading, MissingFileIsNamed) {
  try {
    read_cif("/nonexistent/structure.cif");
    FAIL() << "no error";
  } catch (const InputError& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/structure.cif"), std::string::npos);
  }
}

TEST(CifReading, AnthraceneCellOperationsAndSites) {
  Crystal crystal = read_cif(test::anthracene_cif_path());
  EXPECT_DOUBLE_EQ(crystal.cell.a, 8.5526);
  EXPECT_DOUBLE_EQ(crystal.cell.beta, 124.596);
  ASSERT_EQ(crystal.operations.size(), 4u);
  EXPECT_EQ(crystal.operations[0].text, "x,y,z");
  EXPECT_EQ(crystal.sites.size(), 24u);
  EXPECT_EQ(crystal.sites[7].element, "H");
  // The published volume, 473.168 Å^3, from the cell constants alone.
  EXPECT_NEAR(cell_volume(lattice_vectors(crystal.cell)), 473.168, 0.01);
}

TEST(CifReading, SpaceGroupNameStandsInForAMissingOperationLoop) {
  CifFixture named = methylidyne(0.2);
  named.operations.clear();
  named.space_group = "P 1 21/a 1";
  Crystal from_name = read_cif_text(named.text(), "named.cif");
  Crystal from_loop = read_cif(test::anthracene_cif_path());
  ASSERT_EQ(from_name.operations.size(), from_loop.operations.size());
  for (const SymmetryOperation& op : from_loop.operations)
    EXPECT_NE(std::find(from_name.operations.begin(), from_name.operations.end(), op),
              from_name.operations.end())
        << op.text;
}

TEST(CifReading, DeuteriumIsHydrogen) {
  CifFixture f = methylidyne(0.2);
  f.sites[1].type = "D";
  EXPECT_EQ(read_cif_text(f.text(), "d.cif").sites[1].element, "H");
}

TEST(Lattice, RoundTripAndOrthogonalRotations) {
  Crystal crystal = read_cif(test::anthracene_cif_path());
  Lattice lattice = lattice_vectors(crystal.cell);
  Vec3 f{0.3, -0.7, 1.9};
  Vec3 back = to_fractional(lattice, to_cartesian(lattice, f));
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[k], f[k], 1e-12);
  // The Cartesian rotation moves a point as the fractional operation does,
  // apart from the translation part.
  for (const SymmetryOperation& op : crystal.operations) {
    auto r = cartesian_rotation(lattice, op);
    Vec3 moved = to_cartesian(lattice, apply_operation(op, f));
    Vec3 shift = to_cartesian(lattice, op.translation);
    Vec3 x = to_cartesian(lattice, f);
    for (int i = 0; i < 3; ++i) {
      double ri = shift[i];
      for (int j = 0; j < 3; ++j) ri += r[i][j] * x[j];
      EXPECT_NEAR(ri, moved[i], 1e-9) << op.text;
    }
  }
}

TEST(Molecules, AnthraceneOnInversionCentres) {
  MolecularCrystal m = build_molecules(read_cif(test::anthracene_cif_path()));
  ASSERT_EQ(m.molecules.size(), 2u);  // Z
  EXPECT_DOUBLE_EQ(m.z_prime, 0.5);
  ASSERT_EQ(m.prototypes.size(), 1u);
  EXPECT_TRUE(m.warnings.empty());
  for (const CellMolecule& mol : m.molecules) {
    EXPECT_EQ(formula(mol.molecule), "C14H10");
    for (double f : mol.centroid_fractional) {
      EXPECT_GE(f, -1e-6);
      EXPECT_LT(f, 1.0);
    }
    // Whole: every atom has a bonded partner (C-C 1.36-1.44, C-H 0.9-1.0 Å
    // from X-ray) inside the same molecule.
    for (const Atom& a : mol.molecule.atoms) {
      double nearest = 1e9;
      for (const Atom& b : mol.molecule.atoms)
        if (&a != &b) nearest = std::min(nearest, distance(a.position, b.position));
      EXPECT_LT(nearest, 1.5);
    }
  }
  // The molecules sit on the inversion centres (0,0,0) and (1/2,1/2,0).
  EXPECT_NEAR(distance(m.molecules[0].centroid_fractional, {0, 0, 0}), 0, 1e-9);
  EXPECT_NEAR(distance(m.molecules[1].centroid_fractional, {0.5, 0.5, 0}), 0, 1e-9);
  EXPECT_EQ(m.operations[std::size_t(m.molecules[1].operation)].text, "-x+1/2,y+1/2,-z");
}

// The anthracene cell written out in P1 with every atom wrapped into the
// cell, in scrambled order: the molecules must come back whole, where the
// symmetric structure puts them.
TEST(Molecules, RebuiltAcrossCellEdgesFromP1) {
  Crystal crystal = read_cif(test::anthracene_cif_path());
  MolecularCrystal reference = build_molecules(crystal);
  CifFixture p1;
  p1.a = crystal.cell.a, p1.b = crystal.cell.b, p1.c = crystal.cell.c;
  p1.alpha = crystal.cell.alpha, p1.beta = crystal.cell.beta, p1.gamma = crystal.cell.gamma;
  int n = 0;
  for (int pass = 0; pass < 2; ++pass)
    for (const CellMolecule& mol : reference.molecules)
      for (std::size_t i = std::size_t(pass); i < mol.molecule.atoms.size(); i += 2) {
        Vec3 f = to_fractional(reference.lattice, mol.molecule.atoms[i].position);
        for (double& x : f) x -= std::floor(x);
        std::string label = "A";
        label += std::to_string(++n);
        p1.sites.push_back({label, mol.molecule.atoms[i].element, f[0], f[1], f[2]});
      }
  MolecularCrystal rebuilt = build_molecules(read_cif_text(p1.text(), "p1.cif"));
  ASSERT_EQ(rebuilt.molecules.size(), 2u);
  EXPECT_DOUBLE_EQ(rebuilt.z_prime, 2.0);
  for (const CellMolecule& mol : rebuilt.molecules) {
    EXPECT_EQ(formula(mol.molecule), "C14H10");
    Vec3 c = mol.centroid_fractional;
    double best = 1e9;
    for (const CellMolecule& ref : reference.molecules)
      best = std::min(best, distance(c, ref.centroid_fractional));
    EXPECT_LT(best, 1e-6);
  }
}

TEST(Molecules, DisorderKeepsTheMajorComponentAndWarns) {
  struct Case {
    double occupancy_1, occupancy_2;
    double kept_x;
  } cases[] = {{0.6, 0.4, 0.30}, {0.3, 0.7, 0.31}, {0.5, 0.5, 0.30}};
  for (const Case& c : cases) {
    CifFixture f = methylidyne(0.2);
    f.sites.push_back({"H2", "H", 0.30, 0.7, 0.5, c.occupancy_1, "1"});
    f.sites.push_back({"H3", "H", 0.31, 0.7, 0.5, c.occupancy_2, "2"});
    MolecularCrystal m = build_molecules(read_cif_text(f.text(), "disorder.cif"));
    // The first warning; the chemistry checks add theirs on the fragments.
    ASSERT_FALSE(m.warnings.empty());
    EXPECT_NE(m.warnings[0].find("disorder"), std::string::npos);
    int kept = 0;
    for (const CellMolecule& mol : m.molecules)
      for (const Atom& a : mol.molecule.atoms) {
        Vec3 fr = to_fractional(m.lattice, a.position);
        if (std::abs(fr[1] - 0.7) < 1e-9) {
          ++kept;
          EXPECT_NEAR(fr[0], c.kept_x, 1e-9);
        }
      }
    EXPECT_EQ(kept, 1);
  }
}

TEST(Molecules, NoHydrogenIsAWarning) {
  CifFixture f;  // carbon dioxide: closed-shell, linear, no hydrogen
  f.sites = {{"O1", "O", 0.2, 0.5, 0.5}, {"C1", "C", 0.316, 0.5, 0.5}, {"O2", "O", 0.432, 0.5, 0.5}};
  MolecularCrystal m = build_molecules(read_cif_text(f.text(), "co2.cif"));
  ASSERT_EQ(m.warnings.size(), 1u);
  EXPECT_NE(m.warnings[0].find("no hydrogen"), std::string::npos);
}

TEST(Molecules, EndlessChainsAreRefused) {
  struct Case {
    double a;
    std::vector<SiteLine> sites;
  } cases[] = {
      {1.5, {{"C1", "C", 0, 0, 0}}},                                // bonded to its own image
      {2.8, {{"C1", "C", 0, 0, 0}, {"C2", "C", 0.5, 0, 0}}},        // -C1-C2-C1- along a
  };
  for (const Case& c : cases) {
    CifFixture f;
    f.a = c.a;
    f.sites = c.sites;
    try {
      build_molecules(read_cif_text(f.text(), "chain.cif"));
      ADD_FAILURE() << "no error for a = " << c.a;
    } catch (const InputError& e) {
      EXPECT_NE(std::string(e.what()).find("discrete molecules"), std::string::npos) << e.what();
    }
  }
}

// Two carbon atoms 0.87 x edge apart in a cube: below 1 Å^3 per atom no
// solid exists and the cell is refused for it; just above, the atoms are
// bonded to their images, an endless network.
TEST(Molecules, CellTooSmallForItsAtomsIsRefusedForItsVolume) {
  struct Case {
    double edge;
    const char* expected;
  } cases[] = {
      {1.2, "crowded.cif: 2 atoms in a cell of 1.728 Å³, 0.864 Å³ per atom; expected at least 1 Å³ per atom"},
      {1.3, "does not fall apart into discrete molecules"},
  };
  for (const Case& c : cases) {
    CifFixture f;
    f.a = f.b = f.c = c.edge;
    f.sites = {{"C1", "C", 0, 0, 0}, {"C2", "C", 0.5, 0.5, 0.5}};
    try {
      build_molecules(read_cif_text(f.text(), "crowded.cif"));
      ADD_FAILURE() << "no error for an edge of " << c.edge << " Å";
    } catch (const InputError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}

// A crystal made in memory (as the Python package may) passes the same
// checks as one read from a CIF: extreme numbers are refused before any
// arithmetic turns them into integers.
TEST(Molecules, ExtremeNumbersOfACrystalBuiltInMemoryAreRefused) {
  const Crystal good = read_cif_text(methylidyne(0.2).text(), "memory");
  Crystal far = good;  // wrapped into the cell, this x would silently be 0
  far.sites[0].fractional[0] = 1e308;
  Crystal unplaced = good;
  unplaced.sites[1].fractional[2] = std::numeric_limits<double>::quiet_NaN();
  Crystal vanishing = good;
  vanishing.cell.b = 1e-320;
  MoleculeOptions no_merge_distance;
  no_merge_distance.merge_distance = std::numeric_limits<double>::quiet_NaN();
  MoleculeOptions vast_tolerance;
  vast_tolerance.bond_tolerance = 1e300;
  struct Case {
    const char* what;
    Crystal crystal;
    MoleculeOptions options;
    const char* expected;
  } cases[] = {
      {"site at 1e308", far, {}, "memory: atom site C1: fractional x 1e+308 lies far outside the cell"},
      {"site at NaN", unplaced, {}, "memory: atom site H1: fractional z nan lies far outside the cell"},
      {"edge of 1e-320 Å", vanishing, {}, "lengths must lie between 1 and 1000 Å"},
      {"merge distance NaN", good, no_merge_distance, "memory: merge distance nan Å, expected 0 to 1 Å"},
      {"bond tolerance 1e300 Å", good, vast_tolerance, "memory: bond tolerance 1e+300 Å, expected 0 to 1 Å"},
  };
  for (const Case& c : cases) {
    try {
      build_molecules(c.crystal, c.options);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const InputError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.what << ": " << e.what();
    }
  }
  EXPECT_EQ(build_molecules(good).molecules.size(), 1u);
}

TEST(Molecules, MergesOnlyCoincidentCopies) {
  // Atoms on a mirror (y = 1/4 under x,-y+1/2,z) are one atom each; atoms
  // 0.4 Å off it are two each, 0.8 Å apart.
  struct Case {
    double y;
    std::size_t atoms;
  } cases[] = {{0.25, 2}, {0.25 + 0.04, 4}};
  for (const Case& c : cases) {
    CifFixture f;
    f.b = 10;
    f.operations = {"x,y,z", "x,-y+1/2,z"};
    f.sites = {{"C1", "C", 0.5, c.y, 0.5}, {"H1", "H", 0.5 + 0.108, c.y, 0.5}};
    MolecularCrystal m = build_molecules(read_cif_text(f.text(), "mirror.cif"));
    std::size_t total = 0;
    for (const CellMolecule& mol : m.molecules) total += mol.molecule.atoms.size();
    EXPECT_EQ(total, c.atoms) << "y = " << c.y;
  }
}

}  // namespace
}  // namespace qorn

namespace qorn {
namespace {

// A CH fragment in a monoclinic cell (b unique) with a 2₁ screw along b:
// C with anisotropic U, H with U_iso only, and the temperature stated.
std::string displacement_cif(const std::array<double, 6>& carbon_u) {
  std::ostringstream out;
  out.precision(12);
  out << "data_adp\n_cell_length_a 8\n_cell_length_b 6\n_cell_length_c 11\n_cell_angle_alpha 90\n"
         "_cell_angle_beta 120\n_cell_angle_gamma 90\n_diffrn_ambient_temperature 150(2)\n"
         "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x,y+1/2,-z'\n"
         "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
         "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n"
         "C1 C 0.1 0.1 0.1 0.03\nH1 H 0.1 0.2666667 0.1 0.05\n"
         "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n"
         "_atom_site_aniso_U_33\n_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n_atom_site_aniso_U_23\nC1";
  for (double u : carbon_u) out << ' ' << u;
  out << "\n";
  return out.str();
}

TEST(Displacements, ReadFromTheAnisoLoopWithTheTemperature) {
  const Crystal crystal = read_cif_text(displacement_cif({0.02, 0.03, 0.04, 0.001, 0.005, -0.002}), "adp.cif");
  EXPECT_DOUBLE_EQ(crystal.temperature_kelvin, 150);
  ASSERT_EQ(crystal.sites.size(), 2u);
  ASSERT_TRUE(crystal.sites[0].aniso_u.has_value());
  EXPECT_EQ(*crystal.sites[0].aniso_u, (std::array<double, 6>{0.02, 0.03, 0.04, 0.001, 0.005, -0.002}));
  EXPECT_FALSE(crystal.sites[1].aniso_u.has_value());
  EXPECT_DOUBLE_EQ(crystal.sites[1].u_iso, 0.05);
  // No temperature, no displacement parameters: nothing invented.
  const Crystal bare = read_cif(test::anthracene_cif_path());
  EXPECT_EQ(bare.temperature_kelvin, 0);
  for (const AtomSite& site : bare.sites) EXPECT_FALSE(site.aniso_u.has_value());
  for (const CellMolecule& m : build_molecules(bare).molecules) EXPECT_TRUE(m.displacement_tensors.empty());
}

// An isotropic U in CIF form is U on the diagonal and U cos(angle*) off it
// (the reciprocal angles; β* = 180° − β for this cell): its Cartesian
// tensor is U times the unit tensor.
TEST(Displacements, IsotropicCifTensorIsIsotropicInCartesian) {
  const Lattice lattice = lattice_vectors({8, 6, 11, 90, 120, 90});
  const double u = 0.025;
  const double cos_beta_star = -std::cos(120 * std::numbers::pi / 180);
  const Tensor3 t = cartesian_displacement(lattice, {u, u, u, 0, u * cos_beta_star, 0});
  for (std::size_t r = 0; r < 3; ++r)
    for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(t[r][c], r == c ? u : 0, 1e-14) << r << c;
}

// The copy made by the 2-fold screw along b (y) carries R U Rᵀ with
// R = diag(−1, 1, −1); H, with U_iso only, keeps U_iso times the unit tensor.
TEST(Displacements, CarriedThroughTheOperationsAsRURt) {
  const std::array<double, 6> given{0.02, 0.03, 0.04, 0.001, 0.005, -0.002};
  const MolecularCrystal m = build_molecules(read_cif_text(displacement_cif(given), "adp.cif"));
  ASSERT_EQ(m.molecules.size(), 2u);
  const Tensor3 u = cartesian_displacement(m.lattice, given);
  for (const CellMolecule& molecule : m.molecules) {
    ASSERT_EQ(molecule.displacement_tensors.size(), 2u);
    const double sign = molecule.operation == 0 ? 1 : -1;
    const std::array<double, 3> r{sign, 1, sign};
    for (std::size_t i = 0; i < 3; ++i)
      for (std::size_t j = 0; j < 3; ++j) {
        EXPECT_NEAR(molecule.displacement_tensors[0][i][j], r[i] * u[i][j] * r[j], 1e-14);
        EXPECT_NEAR(molecule.displacement_tensors[1][i][j], i == j ? 0.05 : 0, 1e-14);
      }
  }
}

}  // namespace
}  // namespace qorn

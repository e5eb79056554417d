// Reading the structure formats: every file of anthracene in
// tests/crystal/data (written from the example CIF) must give the crystal of
// that CIF, and malformed lines must be refused with file and line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "couplings/report.h"
#include "qorn/crystal_couplings.hpp"
#include "fixtures.h"
#include "qorn/crystal.hpp"
#include "qorn/structure.hpp"
#include "qorn/eht.hpp"
#include "qorn/errors.hpp"

namespace qorn {
namespace {


std::string data_path(const std::string& name) {
  return std::string(QORN_SOURCE_DIR) + "/tests/crystal/data/" + name;
}

std::string poscar_direct_text() {
  return "anthracene\n"
         "1.0\n"
         "  8.5526 0 0\n"
         "  0 6.0158 0\n"
         "  -6.343308 0 9.196522\n"
         "  C H\n"
         "  1 1\n"
         "Direct\n"
         "  0.1 0.2 0.3\n"
         "  0.2 0.2 0.3\n";
}

// Pair centroid distance (Å) and |t_eff| of the HOMO (meV), sorted: what
// stays the same whatever the cell's orientation or symmetry setting.
std::vector<std::pair<double, double>> pair_fingerprint(const CrystalCouplings& r) {
  std::vector<std::pair<double, double>> out;
  for (std::size_t p = 0; p < r.table.pairs.size(); ++p)
    out.emplace_back(r.table.pairs[p].distance, std::fabs(r.couplings[p][0].t_eff) * 1000.0);
  std::sort(out.begin(), out.end());
  return out;
}

CrystalCouplings run(const std::string& path) {
  return crystal_couplings(path, coupling_model("eht"));
}

TEST(StructureFormats, EveryFormatOfAnthraceneGivesTheCrystalOfTheCif) {
  const CrystalCouplings reference = run(test::anthracene_cif_path());
  ASSERT_EQ(reference.crystal.format, "CIF");
  ASSERT_EQ(reference.table.pairs.size(), 14u);
  ASSERT_EQ(reference.table.classes.size(), 5u);
  const auto expected = pair_fingerprint(reference);

  struct Case {
    std::string file, format;
    bool symmetric;       // the space group is kept: same classes as the CIF
    double distance_tol;  // Å, from the rounding of the file's numbers
    double t_tol;         // meV
  };
  const Case cases[] = {
      {"anthracene_direct.vasp", "POSCAR", false, 1e-6, 1e-3},
      {"anthracene_cartesian.vasp", "POSCAR", false, 1e-6, 1e-3},  // rotated lattice, scale 2
      {"anthracene.pdb", "PDB", true, 2e-3, 0.5},                   // 3 decimals of Å and degrees
      {"anthracene_cartn.cif", "CIF", true, 1e-4, 0.05},            // 5 decimals of Å
      {"anthracene_database.cif", "CIF", true, 1e-6, 1e-3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const CrystalCouplings r = run(data_path(c.file));
    EXPECT_EQ(r.crystal.format, c.format);
    EXPECT_EQ(couplings::format_report(r).rfind("qorn-crystal: " + data_path(c.file) + " (" + c.format + ", ", 0), 0u);
    ASSERT_EQ(r.molecules.molecules.size(), 2u);
    for (const CellMolecule& m : r.molecules.molecules) EXPECT_EQ(formula(m.molecule), "C14H10");
    EXPECT_NEAR(r.crystal.cell.a, 8.5526, 1e-3);
    EXPECT_NEAR(r.crystal.cell.beta, 124.596, 1e-2);
    if (c.symmetric) {
      EXPECT_EQ(r.table.classes.size(), 5u);
    }
    const auto found = pair_fingerprint(r);
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_NEAR(found[i].first, expected[i].first, c.distance_tol) << "pair " << i;
      EXPECT_NEAR(found[i].second, expected[i].second, c.t_tol) << "pair " << i;
    }
  }
}

TEST(StructureFormats, DatabaseCifKeepsTheMajorComponentAndReadsDeuteriumAsHydrogen) {
  const Crystal crystal = read_structure(data_path("anthracene_database.cif"));
  EXPECT_EQ(crystal.name, "anthracene_d10_94K");  // not the global block before it
  const MolecularCrystal m = build_molecules(crystal);
  EXPECT_FALSE(m.warnings.empty());  // the split site is named
  for (const AtomSite& site : crystal.sites) EXPECT_NE(site.element, "D");
}

TEST(StructureFormats, PoscarScaleAndCoordinateModesAgree) {
  const Crystal direct = read_poscar_text(poscar_direct_text(), "POSCAR");
  ASSERT_EQ(direct.sites.size(), 2u);
  EXPECT_EQ(direct.sites[0].label, "C1");
  EXPECT_EQ(direct.sites[1].element, "H");
  EXPECT_EQ(direct.operations.size(), 1u);
  EXPECT_EQ(direct.name, "anthracene");

  // The same cell as a volume: a negative scale is the cell volume, Å^3.
  const double volume = 8.5526 * 6.0158 * 9.196522;
  std::string by_volume = poscar_direct_text();
  by_volume.replace(by_volume.find("1.0\n"), 3, "-" + std::to_string(volume * 8.0));
  const Crystal doubled = read_poscar_text(by_volume, "POSCAR");
  EXPECT_NEAR(doubled.cell.a, 2 * direct.cell.a, 1e-4);
  EXPECT_NEAR(doubled.cell.beta, direct.cell.beta, 1e-9);
  EXPECT_NEAR(doubled.sites[1].fractional[0], 0.2, 1e-12);

  // Cartesian positions times the scale go to the fractional coordinates.
  std::string cartesian = poscar_direct_text();
  cartesian.replace(cartesian.find("1.0\n"), 3, "2.0");
  cartesian.replace(cartesian.find("Direct"), 6, "Cartesian");
  const Crystal scaled = read_poscar_text(cartesian, "POSCAR");
  EXPECT_NEAR(scaled.cell.a, 2 * 8.5526, 1e-9);
  // (0.1, 0.2, 0.3) Å * 2 in a cell with a along x, b along y.
  const double c_z = 9.196522 * 2;
  EXPECT_NEAR(scaled.sites[0].fractional[2], 0.6 / c_z, 1e-12);
  EXPECT_NEAR(scaled.sites[0].fractional[1], 0.4 / (2 * 6.0158), 1e-12);
}

std::string poscar_failure(const std::string& text) {
  try {
    read_poscar_text(text, "bad.vasp");
  } catch (const InputError& e) {
    return e.what();
  }
  return "no error";
}

std::string pdb_failure(const std::string& text) {
  try {
    read_pdb_text(text, "bad.pdb");
  } catch (const InputError& e) {
    return e.what();
  }
  return "no error";
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

TEST(StructureFormats, MalformedPoscarLinesAreRefusedWithFileAndLine) {
  const std::string good = poscar_direct_text();
  struct Case {
    std::string what, text, expected;
  };
  const Case cases[] = {
      {"scale", replaced(good, "1.0\n", "one\n"), "bad.vasp: line 2: found 'one', expected the scale"},
      {"zero scale", replaced(good, "1.0\n", "0\n"), "bad.vasp: line 2: found '0'"},
      {"scale per axis", replaced(good, "1.0\n", "1.0 1.0 2.0\n"), "bad.vasp: line 2: found '1.0 1.0 2.0', expected one scale"},
      {"lattice", replaced(good, "  0 6.0158 0\n", "  0 6.0158\n"), "bad.vasp: line 4: found '  0 6.0158', expected three numbers"},
      {"flat lattice", replaced(good, "  -6.343308 0 9.196522\n", "  1 1 0\n"), "bad.vasp: line 5"},
      {"VASP 4", replaced(good, "  C H\n", ""), "bad.vasp: line 6: found '  1 1', expected the element names"},
      {"element", replaced(good, "  C H\n", "  C Qq\n"), "bad.vasp: line 6: found '  C Qq', expected element symbols, but 'Qq'"},
      {"counts", replaced(good, "  1 1\n", "  1\n"), "bad.vasp: line 7: found '  1', expected 2 atom counts"},
      {"count word", replaced(good, "  1 1\n", "  1 x\n"), "bad.vasp: line 7"},
      {"mode", replaced(good, "Direct", "Fractional"), "bad.vasp: line 8: found 'Fractional', expected 'Direct' or 'Cartesian'"},
      {"mode after selective", replaced(good, "Direct", "Selective dynamics\nPolar"), "bad.vasp: line 9: found 'Polar', expected 'Direct' or 'Cartesian'"},
      {"position", replaced(good, "  0.2 0.2 0.3\n", "  0.2 0.2 abc\n"), "bad.vasp: line 10: found '  0.2 0.2 abc', expected three fractional coordinates"},
      {"missing atom", replaced(good, "  0.2 0.2 0.3\n", ""), "bad.vasp: line 10: found the end of the file, expected three fractional"},
      {"flags", replaced(replaced(good, "Direct", "Selective dynamics\nDirect"), "0.1 0.2 0.3", "0.1 0.2 0.3 T X T"),
       "bad.vasp: line 10: found '  0.1 0.2 0.3 T X T', expected a selective dynamics flag"},
      {"missing flags", replaced(good, "Direct", "Selective dynamics\nDirect"), "bad.vasp: line 10: found '  0.1 0.2 0.3', expected three fractional coordinates and three flags"},
      {"far site", replaced(good, "0.1 0.2 0.3", "0.1 0.2 1e6"), "bad.vasp: line 9: "},
      {"empty", "", "bad.vasp: line 1: found the end of the file"},
  };
  for (const Case& c : cases) {
    std::string message = poscar_failure(c.text);
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.what << ": " << message;
  }
  EXPECT_THROW(read_poscar("/nonexistent/POSCAR"), FileError);
}

TEST(StructureFormats, PdbOperationsComeFromTheSpaceGroupIdentityFirst) {
  const Crystal crystal = read_pdb(data_path("anthracene.pdb"));
  ASSERT_EQ(crystal.operations.size(), 4u);  // P 1 21/a 1
  EXPECT_EQ(crystal.operations[0].text, "x,y,z");
  EXPECT_EQ(crystal.name, "ANTH");  // the ID code of HEADER
  EXPECT_EQ(crystal.sites.size(), 12u);
}

// A negative residue number is valid PDB; gemmi hashes it with a left
// shift (found by qorn_fuzz_structure under UndefinedBehaviorSanitizer).
TEST(StructureFormats, PdbResidueNumbersMayBeNegative) {
  const std::string text =
      "CRYST1    8.553    6.016   11.172  90.00 124.60  90.00 P 1 21/a 1    2          \n"
      "HETATM    1  C1  ANT A  -1      -1.570   0.173   3.351  1.00  3.00           C  \n"
      "HETATM    2  C2  ANT A-999      -0.570   0.173   3.351  1.00  3.00           C  \n";
  const Crystal crystal = read_pdb_text(text, "negative.pdb");
  ASSERT_EQ(crystal.sites.size(), 2u);
  EXPECT_EQ(crystal.sites[1].label, "C2");
  EXPECT_EQ(crystal.sites[1].element, "C");
}

TEST(StructureFormats, MalformedPdbLinesAreRefusedWithFileAndLine) {
  const std::string cryst1 = "CRYST1    8.553    6.016   11.172  90.00 124.60  90.00 P 1 21/a 1    2          \n";
  const std::string atom = "HETATM    1  C1  ANT A   1      -1.570   0.173   3.351  1.00  3.00           C  \n";
  struct Case {
    std::string what, text, expected;
  };
  const Case cases[] = {
      {"no cell", "REMARK\n" + atom, "bad.pdb: no CRYST1 record"},
      {"dummy cell", "CRYST1    1.000    1.000    1.000  90.00  90.00  90.00 P 1           1          \n" + atom,
       "bad.pdb: line 1: CRYST1 gives the 1 x 1 x 1 Å placeholder cell"},
      {"cell number", replaced(cryst1, "   6.016", "   6.0x6") + atom, "bad.pdb: line 1: found 'CRYST1 "},
      {"cell field", replaced(cryst1, "   6.016", "   6.0x6") + atom, "CRYST1 b in columns 16-24 is '    6.0x6', expected a number"},
      {"short atom", cryst1 + "REMARK\n" + atom.substr(0, 46) + "\n", "bad.pdb: line 3: found 'HETATM"},
      {"atom z", cryst1 + atom.substr(0, 46) + "\n", "HETATM z in columns 47-54 is '', expected a number"},
      {"atom x", cryst1 + replaced(atom, "  -1.570", "  -1.5.0"), "bad.pdb: line 2: found 'HETATM    1  C1"},
      {"occupancy", cryst1 + replaced(atom, "  1.00  3.00", "  x.00  3.00"), "bad.pdb: line 2: found"},
      {"space group", replaced(cryst1, "P 1 21/a 1 ", "Q 7        ") + atom, "bad.pdb: line 1: space group 'Q 7'"},
      {"no atoms", cryst1, "bad.pdb: no ATOM or HETATM record"},
      // gemmi reads a line as a C string, which a NUL byte cut short, and
      // past 120 characters a byte above 0x7f starts a line for it (found
      // by qorn_fuzz_structure: a record read cut short and quoted on a
      // second line; lines read from the middle of others).
      {"atom z of NUL bytes", cryst1 + replaced(atom, "   3.351", std::string(8, '\0')),
       "bad.pdb: line 2: found a NUL byte in column 47, expected text"},
      {"NUL byte in a remark", cryst1 + "REMARK  a" + std::string(1, '\0') + std::string(200, '-') + "\n" + atom,
       "bad.pdb: line 2: found a NUL byte in column 10, expected text"},
      {"line of 200 characters", cryst1 + "REMARK   1 " + std::string(189, '-') + "\n" + atom,
       "bad.pdb: line 2: found a line of 200 characters, expected at most 120"},
      {"short atom of a later model", cryst1 + atom + "ENDMDL\n" + atom.substr(0, 40) + "\n",
       "bad.pdb: line 4: cannot read PDB: The line is too short to be correct: found 'HETATM    1  C1  ANT A   1      -1.570"},
      // Names gemmi packs into an int as chars, a byte above 0x7f negative
      // (found by qorn_fuzz_structure).
      {"record name not ASCII", cryst1 + "H\xa8" "ADER\n" + atom,
       "bad.pdb: line 2: found 'H\\xa8" "ADER': the record name in columns 1-6 is not ASCII"},
      {"residue name not ASCII", cryst1 + replaced(atom, " ANT ", " A\xa8T "),
       "bad.pdb: line 2: found 'HETATM    1  C1  A\\xa8T A"},
  };
  for (const Case& c : cases) {
    std::string message = pdb_failure(c.text);
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.what << ": " << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << c.what << ": " << message;
  }
  EXPECT_THROW(read_pdb("/nonexistent/x.pdb"), FileError);
}

TEST(StructureFormats, FormatFromContentElseFromName) {
  const std::string pdb = "CRYST1    8.553    6.016   11.172  90.00 124.60  90.00 P 1 21/a 1    2\n";
  struct Case {
    std::string text, path, expected;
  };
  const Case cases[] = {
      {"data_x\n_cell_length_a 3\n", "x.txt", "CIF"},
      {"# comment\n\ndata_x\n", "x.pdb", "CIF"},  // content wins over the name
      {pdb, "x.txt", "PDB"},
      {poscar_direct_text(), "x.cif.bak", "POSCAR"},
      {"", "POSCAR", "POSCAR"},
      {"", "CONTCAR_relaxed", "POSCAR"},
      {"", "x.vasp", "POSCAR"},
      {"", "x.ENT", "PDB"},
      {"", "x.cif", "CIF"},
      {"hello\n", "x.txt", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(structure_format(c.text, c.path), c.expected) << c.path;
  const std::string unknown = test::write_temporary("notes.txt", "hello\n");
  try {
    read_structure(unknown);
    ADD_FAILURE() << "no error";
  } catch (const InputError& e) {
    EXPECT_NE(std::string(e.what()).find("notes.txt: not a structure file"), std::string::npos) << e.what();
  }
  EXPECT_THROW(read_structure("/nonexistent/x.cif"), FileError);
}

}  // namespace
}  // namespace qorn

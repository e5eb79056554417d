// The pair-table reader: every value lands in its field, and broken tables
// are refused with the file, the line, what was found and what was expected.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "qorn/errors.hpp"
#include "qorn/coupling_table.hpp"

namespace qorn::testing {
namespace {

// Line numbers in the comments are those the diagnostics must name.
const std::string kTable =
    "{\n"                                                                              //  1
    " \"units\": {\"length\": \"angstrom\", \"energy\": \"eV\"},\n"                    //  2
    " \"lattice\": [[7.0, 0.1, 0.0], [0.0, 6.0, 0.0], [-1.5, 0.0, 9.0]],\n"            //  3
    " \"molecules\": [\n"                                                              //  4
    "  {\"formula\": \"C14H10\", \"centroid\": [0.1, 0.2, 0.3], \"symmetry\": \"x,y,z\",\n"  //  5
    "   \"orbitals\": {\"HOMO\": {\"energy\": -11.2}, \"LUMO\": {\"energy\": -8.9}}},\n"  //  6
    "  {\"formula\": \"C14H10\", \"centroid\": [0.6, 0.7, 0.3], \"symmetry\": \"-x,y+1/2,-z\",\n"  //  7
    "   \"orbitals\": {\"HOMO\": {\"energy\": -11.3}}}\n"                              //  8
    " ],\n"                                                                            //  9
    " \"pairs\": [\n"                                                                  // 10
    "  {\"a\": 0, \"b\": 1, \"translation\": [-1, 0, 2], \"class\": \"B1\",\n"        // 11
    "   \"distance\": 5.2, \"contact\": 3.6,\n"                                        // 12
    "   \"HOMO\": {\"S\": 0.004, \"S_classic\": 0.0038, \"t\": -0.04, \"J\": -0.05, \"t_eff\": -0.045}},\n"  // 13
    "  {\"a\": 0, \"b\": 0, \"translation\": [0, 1, 0], \"class\": 2,\n"              // 14
    "   \"HOMO\": {\"t\": 0.03}}\n"                                                    // 15
    " ]\n"                                                                             // 16
    "}\n";                                                                             // 17

// Reads the unbroken table, which the refusal cases below alter one place at a time. Were this
// test to fail, their diagnostics would say little, since the fault could then lie outside the
// altered place.
TEST(CouplingTableReader, PutsEveryValueInItsField) {
  // The text is parsed from memory; "ac.json" is a label that is kept as the source and is not
  // opened.
  const CouplingTable table = parse_coupling_table(kTable, "ac.json");
  EXPECT_EQ(table.source, "ac.json");
  EXPECT_EQ(table.units.at("energy"), "eV");
  // Both entries lie off the diagonal and their mirror entries are 0, so a reader that took
  // columns for lattice vectors would fail here.
  EXPECT_DOUBLE_EQ(table.lattice.vectors[0][1], 0.1);
  EXPECT_DOUBLE_EQ(table.lattice.vectors[2][0], -1.5);
  // Fatal, as the lines below index the molecules.
  ASSERT_EQ(table.molecules.size(), 2u);
  EXPECT_EQ(table.molecules[1].symmetry, "-x,y+1/2,-z");
  EXPECT_DOUBLE_EQ(table.molecules[1].centroid[1], 0.7);
  EXPECT_DOUBLE_EQ(table.molecules[0].orbital_energies.at("LUMO"), -8.9);
  // An orbital that the molecule does not list stays absent from the map and does not turn into an
  // energy of 0.
  EXPECT_EQ(table.molecules[1].orbital_energies.count("LUMO"), 0u);
  EXPECT_EQ(table.molecules[1].line, 7);

  ASSERT_EQ(table.pairs.size(), 2u);
  const CouplingTablePair& p = table.pairs[0];
  EXPECT_EQ(p.a, 0);
  EXPECT_EQ(p.b, 1);
  // The signs matter: the same pair seen from its other end is 1 to 0 with (1, 0, -2), and a table
  // that lists both is refused as a repetition.
  EXPECT_EQ(p.translation, (std::array<int, 3>{-1, 0, 2}));
  EXPECT_EQ(p.pair_class, "B1");
  EXPECT_DOUBLE_EQ(*p.contact, 3.6);
  const PairCoupling& homo = p.orbitals.at("HOMO");
  // The coupling values in the table all differ, so two fields exchanged by the reader would show
  // up here.
  EXPECT_DOUBLE_EQ(*homo.S, 0.004);
  EXPECT_DOUBLE_EQ(*homo.S_classic, 0.0038);
  EXPECT_DOUBLE_EQ(*homo.J, -0.05);
  EXPECT_DOUBLE_EQ(*homo.t_eff, -0.045);
  EXPECT_EQ(p.line, 11);
  // A class given as a number, and a coupling object with t alone.
  EXPECT_EQ(table.pairs[1].pair_class, "2");
  // Values that the file leaves out stay unset, so a caller can tell a missing coupling from one
  // of zero.
  EXPECT_FALSE(table.pairs[1].orbitals.at("HOMO").t_eff.has_value());
  EXPECT_FALSE(table.pairs[1].distance.has_value());
}

// Gives a copy of the good table with the first occurrence of a fragment swapped; kTable itself is
// unchanged. The fragment must be long enough to pick out the right place: "formula" alone would
// hit molecule 0, so cases meant for molecule 1 include the start of its centroid. If it does not
// occur, replace throws std::out_of_range, and for the cases below that happens while they are
// being built, before any of them runs.
std::string replaced(const std::string& from, const std::string& to) {
  std::string text = kTable;
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

// One broken table. Its description also becomes the name of the test, so it must stay distinct
// from the others after every character other than a letter or digit has turned into an
// underscore.
struct Broken {
  const char* what;
  std::string text;
  std::vector<std::string> diagnostic;  // fragments the message must hold
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Broken.
// Without it a failure would show the raw bytes of the object in place of its description.
void PrintTo(const Broken& broken, std::ostream* out) { *out << broken.what; }

// Adds nothing to the gtest base; it fixes the parameter type and is the name that ties the test
// body to the list of cases.
class BrokenCouplingTable : public ::testing::TestWithParam<Broken> {};

// Runs once for each entry of the list below. The checks on prefix, line count and length hold for
// all of them; the fragments are particular to the entry.
TEST_P(BrokenCouplingTable, IsRefusedWithFileLineAndExpectation) {
  const Broken& broken = GetParam();
  try {
    // InputError is the one accepted outcome: an exception of another type escapes the handler and
    // fails the test. That includes the text of 100000 nested arrays, which must end in an
    // ordinary diagnostic.
    parse_coupling_table(broken.text, "broken.json");
    FAIL() << broken.what << ": accepted";
  } catch (const InputError& e) {
    const std::string message = e.what();
    EXPECT_EQ(message.rfind("broken.json, line ", 0), 0u) << message;
    // One short line, whatever the file holds.
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    // Counted in bytes, so Å takes two. The cases with 1000 letters, 500 digits or 200 keys stay
    // below the limit only if what they quote is cut.
    EXPECT_LT(message.size(), 300u) << message;
    // Each fragment is sought on its own, so their order is not checked. Columns count from 1: in
    // the case with the bad escape the opening quote is at 15, the 1000 letters fill 16 to 1015,
    // the backslash is at 1016, and the reported column 1017 is that of the q.
    for (const std::string& fragment : broken.diagnostic)
      EXPECT_NE(message.find(fragment), std::string::npos) << broken.what << "\n  message: " << message
                                                           << "\n  lacks: " << fragment;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, BrokenCouplingTable,
    ::testing::Values(
        Broken{"syntax", replaced("\"class\": \"B1\",", "\"class\": \"B1\""), {"line 12, column", "not valid JSON"}},
        Broken{"empty file", "", {"line 1, column 1", "not valid JSON"}},
        Broken{"not an object", "[1, 2]", {"an array of 2", "expected a JSON object"}},
        Broken{"deeply nested", std::string(100000, '[') + std::string(100000, ']'), {"an array of 1", "expected a JSON object"}},
        Broken{"deeply nested before the fault",
               replaced("\"t\": 0.03", "\"x\": " + std::string(5000, '[') + std::string(5000, ']') + ", \"t\": null"),
               {"line 15 (pairs[1].HOMO.t)", "found null"}},
        Broken{"no lattice", replaced("\"lattice\"", "\"cell\""), {"line 1:", "no \"lattice\" key", "\"cell\""}},
        Broken{"no molecules", replaced("\"molecules\"", "\"mols\""), {"no \"molecules\" key"}},
        Broken{"no pairs", replaced("\"pairs\"", "\"pair\""), {"no \"pairs\" key"}},
        Broken{"short lattice", replaced("[[7.0, 0.1, 0.0], ", "["), {"line 3 (lattice)", "an array of 2", "three lattice vectors"}},
        Broken{"lattice entry a string", replaced("[0.0, 6.0, 0.0]", "[0.0, \"6.0\", 0.0]"),
               {"line 3 (lattice[1][1])", "the string \"6.0\"", "expected a number"}},
        Broken{"singular lattice", replaced("[-1.5, 0.0, 9.0]", "[7.0, 6.1, 0.0]"), {"volume", "three independent vectors"}},
        Broken{"empty molecules", replaced("\"molecules\": [\n", "\"molecules\": [], \"x\": [\n"),
               {"\"molecules\" is an array of 0", "non-empty"}},
        Broken{"no centroid", replaced("\"centroid\": [0.6, 0.7, 0.3]", "\"center\": [0.6, 0.7, 0.3]"),
               {"line 7 (molecules[1])", "no \"centroid\" key"}},
        Broken{"orbital energy a string", replaced("{\"energy\": -11.3}", "{\"energy\": \"low\"}"),
               {"line 8 (molecules[1].orbitals.HOMO.energy)", "expected an orbital energy in eV"}},
        Broken{"reorganisation not an object",
               replaced("\"symmetry\": \"-x,y+1/2,-z\",", "\"symmetry\": \"-x,y+1/2,-z\", \"reorganisation\": 0.1,"),
               {"line 7 (molecules[1].reorganisation)", "found 0.1, expected {\"hole\": eV, \"electron\": eV}"}},
        Broken{"reorganisation energy a string",
               replaced("\"symmetry\": \"-x,y+1/2,-z\",", "\"symmetry\": \"-x,y+1/2,-z\", \"reorganisation\": {\"electron\": \"big\"},"),
               {"line 7 (molecules[1].reorganisation.electron)", "expected an electron reorganisation energy in eV"}},
        Broken{"molecule index out of range", replaced("\"b\": 1,", "\"b\": 2,"),
               {"line 11 (pairs[0].b)", "\"b\" is 2", "0 to 1", "lists 2 molecules"}},
        Broken{"negative molecule index", replaced("\"a\": 0, \"b\": 0", "\"a\": -1, \"b\": 0"),
               {"line 14 (pairs[1].a)", "\"a\" is -1"}},
        Broken{"index not an integer", replaced("\"b\": 1,", "\"b\": 1.5,"), {"pairs[0].b", "found 1.5", "expected a molecule index"}},
        Broken{"no translation", replaced("\"translation\": [0, 1, 0]", "\"shift\": [0, 1, 0]"),
               {"line 14 (pairs[1])", "no \"translation\" key"}},
        Broken{"translation of two", replaced("[-1, 0, 2]", "[-1, 0]"), {"pairs[0].translation", "three integers"}},
        Broken{"molecule with itself in its cell", replaced("[0, 1, 0]", "[0, 0, 0]"),
               {"line 14 (pairs[1])", "with itself in the same cell"}},
        Broken{"coupling not a number", replaced("\"t\": 0.03", "\"t\": null"), {"line 15 (pairs[1].HOMO.t)", "found null"}},
        Broken{"orbital factors not an object",
               replaced("\"units\": {", "\"t_eff_scale\": [1, 2], \"units\": {"),
               {"line 2 (t_eff_scale)", "expected the factors on t_eff per orbital kind"}},
        Broken{"orbital factors without the virtual one",
               replaced("\"units\": {", "\"t_eff_scale\": {\"occupied\": 0.8}, \"units\": {"),
               {"t_eff_scale", "no \"virtual\" key"}},
        Broken{"energies in another unit", replaced("\"energy\": \"eV\"", "\"energy\": \"meV\""),
               {"line 2 (units.energy)", "\"meV\"", "expected \"eV\""}},
        Broken{"pair repeated the other way round",
               replaced("   \"HOMO\": {\"t\": 0.03}}\n", "   \"HOMO\": {\"t\": 0.03}},\n  {\"a\": 1, \"b\": 0, \"translation\": [1, 0, -2], \"HOMO\": {\"t\": 0.1}}\n"),
               {"line 16 (pairs[2])", "repeats pair 0 on line 11 in the other direction"}},
        Broken{"self pair repeated with the opposite translation",
               replaced("   \"HOMO\": {\"t\": 0.03}}\n", "   \"HOMO\": {\"t\": 0.03}},\n  {\"a\": 0, \"b\": 0, \"translation\": [0, -1, 0], \"HOMO\": {\"t\": 0.1}}\n"),
               {"line 16 (pairs[2])", "repeats pair 1 on line 14"}},
        // Numbers beyond a double or beyond any physics, each named where it stands.
        Broken{"number overflowing a double", replaced("\"t_eff\": -0.045", "\"t_eff\": 1e999"),
               {"line 13, column 79: the number 1e999 is beyond the range of a double (about ±1.8e308)"}},
        Broken{"integer of 500 digits", replaced("\"distance\": 5.2", "\"distance\": 1" + std::string(500, '0')),
               {"line 12, column 16: the number 10000000000000000000... (501 characters) is beyond the range of a double"}},
        Broken{"coupling of 1e308 eV", replaced("\"t_eff\": -0.045", "\"t_eff\": 1e308"),
               {"line 13 (pairs[0].HOMO.t_eff): found 1e+308, expected an energy in eV from -1000 to 1000"}},
        Broken{"coupling of -1001 eV", replaced("\"t\": -0.04", "\"t\": -1001"),
               {"line 13 (pairs[0].HOMO.t): found -1001, expected an energy in eV from -1000 to 1000"}},
        Broken{"orbital energy of -2000 eV", replaced("{\"energy\": -11.2}", "{\"energy\": -2000}"),
               {"line 6 (molecules[0].orbitals.HOMO.energy): found -2000, expected an orbital energy in eV from -1000 to 1000"}},
        Broken{"overlap above 1", replaced("\"S\": 0.004", "\"S\": 1.5"),
               {"line 13 (pairs[0].HOMO.S): found 1.5, expected an overlap from -1 to 1"}},
        Broken{"lattice component of -1e308", replaced("[-1.5, 0.0, 9.0]", "[-1e308, 0.0, 9.0]"),
               {"line 3 (lattice[2]): lattice vector a3 (-1e+308, 0, 9) is 1e+308 Å long, expected 1 to 1000 Å"}},
        Broken{"lattice vector of 0.5 Å", replaced("[0.0, 6.0, 0.0]", "[0.0, 0.5, 0.0]"),
               {"line 3 (lattice[1]): lattice vector a2 (0, 0.5, 0) is 0.5 Å long, expected 1 to 1000 Å"}},
        Broken{"sliver cell", replaced("[-1.5, 0.0, 9.0]", "[-1.5, 0.0, 0.001]"),
               {"line 3 (lattice): the faces of the cell across a1 lie 0.00466667 Å apart, expected at least 1 Å"}},
        Broken{"centroid far outside the cell", replaced("[0.6, 0.7, 0.3]", "[0.6, 0.7, -1e308]"),
               {"line 7 (molecules[1].centroid[2]): found -1e+308, expected a fractional coordinate from -10000 to 10000"}},
        // The file's own keys and texts in a message are escaped and cut
        // (found by qorn_fuzz_pair_table: a key holding a newline).
        Broken{"key with a newline beside a missing one",
               replaced("\"centroid\": [0.6, 0.7, 0.3]", "\"cent\\nroid\": [0.6, 0.7, 0.3]"),
               {"line 7 (molecules[1]): no \"centroid\" key (found ", "\"cent\\x0aroid\""}},
        Broken{"many keys beside a missing one",
               replaced("\"centroid\": [0.6, 0.7, 0.3]", [] {
                 // Fills molecule 1 with 200 extra keys in place of its centroid. With "center",
                 // "formula", "symmetry" and "orbitals" that makes the 204 keys the message must
                 // count while listing only some of them.
                 std::string keys;
                 for (int i = 0; i < 200; ++i) keys += "\"key" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
                 // The last key carries no comma of its own, because the text that follows the
                 // replaced centroid starts with one.
                 return keys + "\"center\": 0";
               }()),
               {"no \"centroid\" key (found ", ", ... (204 keys))"}},
        Broken{"orbital named with a newline", replaced("\"HOMO\": {\"energy\": -11.3}", "\"HO\\nMO\": {\"energy\": \"low\"}"),
               {"line 8 (molecules[1].orbitals.HO\\x0aMO.energy)", "expected an orbital energy in eV"}},
        Broken{"orbital named by 1000 letters", replaced("\"HOMO\": {\"energy\": -11.3}", "\"" + std::string(1000, 'H') + "\": 1"),
               {"(molecules[1].orbitals." + std::string(40, 'H') + "...): found 1, expected {\"energy\": eV}"}},
        Broken{"string of 1000 letters broken by a bad escape",
               replaced("\"formula\": \"C14H10\", \"centroid\": [0.6", "\"formula\": \"" + std::string(1000, 'C') + "\\q\", \"centroid\": [0.6"),
               {"line 7, column 1017: not valid JSON: syntax error while parsing value - invalid string: forbidden character "
                "after backslash"}},
        Broken{"key after 1000 newlines broken", replaced("\"units\": {", "\"units\": {" + std::string(1000, '\n') + "/"),
               {"not valid JSON: syntax error while parsing object key - invalid literal; expected string literal"}},
        Broken{"energy unit with a newline", replaced("\"energy\": \"eV\"", "\"energy\": \"e\\nV\""),
               {"line 2 (units.energy)", "energies are in \"e\\x0aV\", expected \"eV\""}}),
    [](const ::testing::TestParamInfo<Broken>& info) {
      // gtest accepts only letters, digits and underscores in a test name, so "coupling of -1001
      // eV" becomes "coupling_of__1001_eV".
      std::string name = info.param.what;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// "reorganisation" is optional per molecule and each of its energies too;
// the writer gives back what the reader took.
TEST(CouplingTableReader, ReadsAndWritesTheReorganisationEnergiesOfAMolecule) {
  // Molecule 0 gets a hole energy and no electron energy, molecule 1 gets neither, so one table
  // covers the partly filled and the absent object.
  const CouplingTable table = parse_coupling_table(
      replaced("\"symmetry\": \"x,y,z\",", "\"symmetry\": \"x,y,z\", \"reorganisation\": {\"hole\": 0.14},"), "r.json");
  // Fatal, because the next lines dereference the optional.
  ASSERT_TRUE(table.molecules[0].reorganisation);
  EXPECT_EQ(table.molecules[0].reorganisation->hole, 0.14);
  // The energy left out must stay unset and not read as 0.
  EXPECT_FALSE(table.molecules[0].reorganisation->electron);
  EXPECT_FALSE(table.molecules[1].reorganisation);
  // Writes the table and reads it back, so the writer's text has to satisfy all the checks of the
  // reader as well.
  const CouplingTable again = parse_coupling_table(coupling_table_json(table), "again.json");
  // Compares the whole object without a tolerance: the hole energy must come back as the same
  // double and the electron energy must still be unset.
  EXPECT_EQ(again.molecules[0].reorganisation, table.molecules[0].reorganisation);
  EXPECT_FALSE(again.molecules[1].reorganisation);
}

// Unlike the cases above, this goes through read_coupling_table, which takes a path. No line has
// been read when opening fails, so the message gives the path and the reason without a line
// number.
TEST(CouplingTableReader, NamesAFileThatCannotBeOpened) {
  try {
    read_coupling_table("/nonexistent/pairs.json");
    FAIL() << "accepted";
  } catch (const InputError& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/pairs.json: cannot open"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace qorn::testing

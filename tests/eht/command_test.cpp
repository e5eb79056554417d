// The qorn-eht command as users run it: its outputs, and every refusal
// with its one diagnostic, its status and no output file written.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "eht/xyz_checks.h"
#include "qorn/structure.hpp"
#include "molecules.h"
#include "qorn/eht.hpp"
#include "run_tool.h"

namespace qorn::testing {
namespace {

using Files = std::map<std::string, std::string>;

ToolRun run_eht_command(const std::vector<std::string>& arguments, const Files& files) {
  return run_tool(QORN_EHT_BINARY, arguments, files);
}

const std::string kWater = "3\nwater\nO 0 0 0.1173\nH 0 0.7572 -0.4692\nH 0 -0.7572 -0.4692\n";

TEST(EhtCommand, ReportAndJsonDescribeTheSameMos) {
  const ToolRun run = run_eht_command({"water.xyz", "--json", "water.json"}, {{"water.xyz", kWater}});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const auto j = nlohmann::json::parse(run.files.at("water.json"));
  EXPECT_EQ(j["units"]["energy"], "eV");
  EXPECT_EQ(j["charge"], 0);
  EXPECT_EQ(j["electrons"], 8.0);
  const auto& basis = j["basis"];
  ASSERT_EQ(basis.size(), 6u);  // O 2s 2p, two H 1s
  EXPECT_EQ(basis[1]["element"], "O");
  EXPECT_EQ(basis[1]["l"], 1);
  EXPECT_EQ(basis[1]["m"], -1);
  EXPECT_EQ(basis[5]["atom"], 2);
  const auto levels = j["levels"].get<std::vector<double>>();
  ASSERT_EQ(levels.size(), 6u);
  EXPECT_TRUE(std::is_sorted(levels.begin(), levels.end()));
  EXPECT_EQ(j["homo"], 3);
  EXPECT_EQ(j["occupations"].get<std::vector<double>>(), (std::vector<double>{2, 2, 2, 2, 0, 0}));
  // Coefficients: one row per level; with the overlap they are orthonormal.
  const auto c = j["coefficients"].get<std::vector<std::vector<double>>>();
  const auto s = j["overlap"].get<std::vector<std::vector<double>>>();
  ASSERT_EQ(c.size(), 6u);
  for (std::size_t a = 0; a < 6; ++a) {
    for (std::size_t b = 0; b < 6; ++b) {
      EXPECT_EQ(s[a][b], s[b][a]);
      double cSc = 0;
      for (std::size_t p = 0; p < 6; ++p)
        for (std::size_t q = 0; q < 6; ++q) cSc += c[a][p] * s[p][q] * c[b][q];
      EXPECT_NEAR(cSc, a == b ? 1.0 : 0.0, 1e-9) << a << " " << b;
    }
  }
  // Both matrices read back bit for bit as the library computes them: the
  // command writes each real as the shortest text of that double.
  const EhtResult library = run_eht(parse_xyz(kWater, "water.xyz").molecule, default_eht_parameters(), {});
  for (std::size_t a = 0; a < 6; ++a)
    for (std::size_t b = 0; b < 6; ++b) {
      EXPECT_EQ(c[a][b], library.coefficients.data[a * 6 + b]) << a << " " << b;
      EXPECT_EQ(s[a][b], library.overlap.data[a * 6 + b]) << a << " " << b;
    }
  // The report lists the same HOMO level.
  char homo[64];
  std::snprintf(homo, sizeof homo, "HOMO  MO 4  %11.5f eV", levels[3]);
  EXPECT_NE(run.out.find(homo), std::string::npos) << run.out;
  // Mulliken charges add up to the molecule's charge (0), within the
  // report's four decimals.
  double charge = 0;
  for (double q : j["mulliken"]["atomic_charges"].get<std::vector<double>>()) charge += q;
  EXPECT_NEAR(charge, 0.0, 1e-9);
}

// The JSON text with every number replaced by '#', strings kept whole:
// what is left is the layout.
std::string layout_of(const std::string& json) {
  std::string out;
  for (std::size_t i = 0; i < json.size();) {
    if (json[i] == '"') {
      const std::size_t begin = i++;
      while (json[i] != '"') i += json[i] == '\\' ? 2 : 1;
      out.append(json, begin, ++i - begin);
    } else if (json[i] == '-' || (json[i] >= '0' && json[i] <= '9')) {
      while (i < json.size() && std::string_view("0123456789.eE+-").find(json[i]) != std::string_view::npos) ++i;
      out += '#';
    } else {
      out += json[i++];
    }
  }
  return out;
}

// The command writes its JSON itself, in the layout of nlohmann::json's
// dump(1): the same keys in the same order, the same indents, separators
// and escapes, "[]" for an empty array, null for a missing gap.  An open
// shell (the water cation: a SOMO, no gap), a cut-off and a comment with
// characters to escape.
TEST(EhtCommand, JsonIsLaidOutAsNlohmannDumpsIt) {
  const std::string comment = "water \"cation\"\tback\\slash \x01 \xc3\xa5ngstr\xc3\xb6m";
  const std::string xyz = "3\n" + comment + "\nO 0 0 0.1173\nH 0 0.7572 -0.4692\nH 0 -0.7572 -0.4692\n";
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, {"--charge", "1", "--classic-cutoff", "--plain"}}) {
    std::vector<std::string> arguments{"water.xyz", "--json", "water.json"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const ToolRun run = run_eht_command(arguments, {{"water.xyz", xyz}});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string& text = run.files.at("water.json");
    const auto j = nlohmann::ordered_json::parse(text);
    EXPECT_EQ(j["comment"], comment);
    EXPECT_EQ(layout_of(text), layout_of(j.dump(1) + "\n"));
    if (!options.empty()) {
      EXPECT_EQ(j["somo"], nlohmann::json::array({3}));
      EXPECT_TRUE(j["gap"].is_null());
      EXPECT_EQ(j["cutoff_bohr"], 10.0);
    } else {
      EXPECT_EQ(j["somo"], nlohmann::json::array());
      EXPECT_TRUE(j["cutoff_bohr"].is_null());
    }
  }
}

TEST(EhtCommand, HelpDescribesTheOptions) {
  const ToolRun run = run_eht_command({"--help"}, {});
  EXPECT_EQ(run.exit_code, 0);
  for (const char* option : {"--charge", "--k", "--plain", "--parameters", "--json", "--deck", "--mos", "--cell"})
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

struct Refusal {
  const char* name;
  std::vector<std::string> arguments;
  Files files;
  int exit_code;
  std::string diagnostic;  // standard error without "qorn-eht: " and end of line
};

void expect_refused(const Refusal& c) {
  SCOPED_TRACE(c.name);
  std::vector<std::string> arguments = c.arguments;
  for (const char* output : {"--json", "out.json", "--deck", "deck"}) arguments.push_back(output);
  const ToolRun run = run_eht_command(arguments, c.files);
  EXPECT_EQ(run.exit_code, c.exit_code);
  EXPECT_EQ(run.err, "qorn-eht: " + c.diagnostic + "\n");
  EXPECT_EQ(run.out, "");
  // Nothing written: the folder holds what it held.
  EXPECT_EQ(run.files, c.files);
}

Files with_xyz(const std::string& text) { return {{"m.xyz", text}}; }

// Eleven elements in a row, 2 Å apart: more groups than a deck holds.
std::string eleven_elements() {
  std::string text = "11\nc\n";
  const char* symbols[] = {"H", "Li", "B", "C", "N", "O", "F", "Na", "Si", "P", "S"};
  for (int k = 0; k < 11; ++k) text += std::string(symbols[k]) + " 0 0 " + std::to_string(2 * k) + "\n";
  return text;
}

// A comment and a file name in Latin-1 (é as the single byte 0xe9), which
// is not UTF-8: the JSON holds U+FFFD for each such byte and stays valid
// JSON; the report shows the bytes as they were.
TEST(EhtCommand, TextThatIsNotUtf8BecomesReplacementCharactersInTheJson) {
  const std::string name = "caf\xe9.xyz";
  const ToolRun run = run_eht_command({name, "--json", "out.json"},
                                      {{name, "2\ncomment \xe9t\xe9\nH 0 0 0\nH 0 0 0.74\n"}});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const nlohmann::json j = nlohmann::json::parse(run.files.at("out.json"));
  EXPECT_EQ(j["comment"], "comment \uFFFDt\uFFFD");
  EXPECT_EQ(j["input"], "caf\uFFFD.xyz");
  EXPECT_NE(run.out.find("comment \xe9t\xe9"), std::string::npos);
}

TEST(EhtCommand, BadInputIsRefusedWithOneDiagnosticAndNoOutput) {
  const Refusal cases[] = {
      {"unknown element", {"m.xyz"}, with_xyz("2\nc\nH 0 0 0\nQ 0 0 1\n"), 1,
       "m.xyz, line 4: unknown element \"Q\"; expected an element symbol such as C, H or Cl"},
      {"element without parameters", {"m.xyz"}, with_xyz("2\nc\nH 0 0 0\nxe 0 0 2\n"), 1,
       "m.xyz, line 4: element Xe has no extended-Hückel parameters; expected one of As Au B Br C Cl Co Cu F Fe "
       "Ga Ge H Hg I Ir K Li Mo N Na Ni O P Pd Pt Rh Ru S Sb Se Si Sn Te W Zn, or a parameter file "
       "(--parameters) that adds Xe"},
      {"count disagrees", {"m.xyz"}, with_xyz("3\nc\nH 0 0 0\nH 0 0 0.74\n"), 1,
       "m.xyz, line 4: the file ends after 2 atoms; the count line says 3 atoms"},
      {"non-numeric coordinate", {"m.xyz"}, with_xyz("2\nc\nH 0 0 0\nH 0 0 O.74\n"), 1,
       "m.xyz, line 4: expected the z coordinate (a real number in Å), found \"O.74\""},
      {"atoms too close", {"m.xyz"}, with_xyz("2\nc\nH 0 0 0\nH 0 0 0.2\n"), 1,
       "m.xyz, line 4: atom 2 (H) is 0.200 Å from atom 1 (H) on line 3; expected at least 0.3 Å between atoms"},
      {"missing file", {"none.xyz"}, {}, 1, "none.xyz: cannot open the file (No such file or directory)"},
      {"charge above the electrons", {"m.xyz", "--charge", "3"}, with_xyz("2\nc\nH 0 0 0\nH 0 0 0.74\n"), 1,
       "m.xyz: charge 3 leaves -1 of the molecule's 2 valence electrons; expected a charge from -2 to 2 (0 to 4 "
       "electrons in 2 levels)"},
      {"charge beyond the levels", {"m.xyz", "--charge", "-3"}, with_xyz("2\nc\nH 0 0 0\nH 0 0 0.74\n"), 1,
       "m.xyz: charge -3 leaves 5 of the molecule's 2 valence electrons; expected a charge from -2 to 2 (0 to 4 "
       "electrons in 2 levels)"},
      {"f shell in a parameter file", {"m.xyz", "--parameters", "p.txt"},
       {{"m.xyz", kWater}, {"p.txt", "# mine\nO 8 6 2s -32.3 2.275\nO 8 6 4f -5 1.0\n"}}, 1,
       "p.txt, line 3: shell 4f has l = 3; expected an s, p or d shell (l up to 2, the overlap engine's range)"},
      {"n beyond 6 in a parameter file", {"m.xyz", "--parameters", "p.txt"},
       {{"m.xyz", kWater}, {"p.txt", "O 8 6 7s -32.3 2.275\n"}}, 1,
       "p.txt, line 1: shell 7s has n = 7; expected n from 1 to 6 (the overlap engine's range)"},
      {"zero exponent in a parameter file", {"m.xyz", "--parameters", "p.txt"},
       {{"m.xyz", kWater}, {"p.txt", "O 8 6 2p -14.8 0.0\n"}}, 1,
       "p.txt, line 1: expected a Slater exponent above 0 (1/bohr) in field 6, found \"0.0\""},
      {"H_ii of -1e308 eV in a parameter file", {"m.xyz", "--parameters", "p.txt"},
       {{"m.xyz", kWater}, {"p.txt", "O 8 6 2p -1e308 2.275\n"}}, 1,
       "p.txt, line 1: expected H_ii of O 2p from -1000 to 0 eV (a valence ionisation energy), found \"-1e308\""},
      {"exponent of 1e-320 in a parameter file", {"m.xyz", "--parameters", "p.txt"},
       {{"m.xyz", kWater}, {"p.txt", "H 1 1 1s -13.6 1e-320\n"}}, 1,
       "p.txt, line 1: expected a Slater exponent from 0.01 to 100 (1/bohr) in field 6, found \"1e-320\""},
      {"parameter file without oxygen's 2p", {"m.xyz", "--parameters", "p.txt", "--parameters", "h.txt"},
       {{"m.xyz", kWater}, {"p.txt", "# mine\nO 8 6 2s -32.3 2.275\n"}, {"h.txt", "H 1 1 1s -13.6 1.3\n"}}, 1,
       "m.xyz, line 3: the molecule's 8 valence electrons exceed the 6 places of its basis: O (from p.txt) has 6 "
       "valence electrons but its shells (2s) hold only 2; expected a parameter file that gives O all its valence "
       "shells"},
      {"coordinate of 1e308 Å", {"m.xyz"}, with_xyz("2\nc\nH 0 0 0\nH 0 0 1e308\n"), 1,
       "m.xyz, line 4: expected the z coordinate from -100000 to 100000 Å, found \"1e308\""},
      {"more elements than a deck's groups", {"m.xyz"}, with_xyz(eleven_elements()), 1,
       "--deck: the molecule needs 11 groups (one per element); expected at most 10, the program's capacity"},
      {"MO window beyond the levels", {"m.xyz", "--mos", "1-7"}, with_xyz(kWater), 1,
       "--mos 1-7: expected a range of at most 14 MOs within 1-6"},
      {"unknown option", {"m.xyz", "--charg", "1"}, with_xyz(kWater), 2,
       "unknown option \"--charg\"; see qorn-eht --help"},
      {"charge not an integer", {"m.xyz", "--charge", "0.5"}, with_xyz(kWater), 2,
       "--charge: expected an integer charge in e, found \"0.5\""},
      {"no XYZ file", {"--charge", "1"}, {}, 2, "expected an XYZ file; see qorn-eht --help"},
      {"two XYZ files", {"m.xyz", "n.xyz"}, with_xyz(kWater), 2, "expected one XYZ file, found a second: \"n.xyz\""},
      {"MO window upside down", {"m.xyz", "--mos", "5-2"}, with_xyz(kWater), 2,
       "--mos: expected FIRST-LAST, two MO numbers from 1 up, found \"5-2\""},
      {"cell with two edges", {"m.xyz", "--cell", "10,10"}, with_xyz(kWater), 2,
       "--cell: expected A,B,C, three edges in Å, found \"10,10\""},
      {"Wolfsberg-Helmholz constant of 1e308", {"m.xyz", "--k", "1e308"}, with_xyz(kWater), 2,
       "--k 1e+308: expected a Wolfsberg-Helmholz constant above 0 and at most 10"},
      {"Wolfsberg-Helmholz constant of 0", {"m.xyz", "--k", "0"}, with_xyz(kWater), 2,
       "--k 0: expected a Wolfsberg-Helmholz constant above 0 and at most 10"},
      {"cell edge of 1e308 Å", {"m.xyz", "--cell", "1e308,20,20"}, with_xyz(kWater), 2,
       "--cell 1e+308: expected cell edges from 1 to 1000 Å"},
      {"cell edge of 0 Å", {"m.xyz", "--cell", "0,20,20"}, with_xyz(kWater), 2, "--cell 0: expected cell edges from 1 to 1000 Å"},
      {"cell shorter than the molecule", {"m.xyz", "--cell", "10,1,10"}, with_xyz(kWater), 1,
       "--cell: the cell edge 2 of 1 Å is not longer than the molecule's extent of 1.5144 Å along it; "
       "expected a longer edge"},
  };
  for (const Refusal& c : cases) expect_refused(c);
}

}  // namespace
}  // namespace qorn::testing

#include "eht/command.h"

#include <filesystem>
#include <map>
#include <ostream>
#include <tuple>

#include "eht/analysis.h"
#include "eht/deck.h"
#include "eht/output.h"
#include "eht/parameters.h"
#include "eht/xyz_checks.h"
#include "qorn/structure.hpp"
#include "qorn/eht.hpp"
#include "qorn/errors.hpp"
#include "qorn/option_ranges.hpp"
#include "support/command.h"
#include "support/files.h"
#include "support/options.h"
#include "support/text.h"

namespace qorn::eht {

namespace {

constexpr const char* kUsage =
    "usage: qorn-eht [options] MOLECULE.xyz\n"
    "\n"
    "Extended-Hückel molecular orbitals of one molecule over Slater-type orbitals,\n"
    "with the overlaps of the toolkit's overlap engine.  The XYZ file holds a count\n"
    "line, a comment line and one atom a line: element symbol (any case) and\n"
    "x y z in ångström.  The report goes to standard output.\n"
    "\n"
    "options:\n"
    "  --charge Q         total charge of the molecule in e (default 0)\n"
    "  --k K              Wolfsberg-Helmholz constant (default 1.75)\n"
    "  --plain            H_ij = K/2 (H_ii + H_jj) S_ij\n"
    "  --weighted         H_ij = K'/2 (H_ii + H_jj) S_ij, K' = K + D^2 + D^4 (1 - K),\n"
    "                     D = (H_ii - H_jj)/(H_ii + H_jj) (the default)\n"
    "  --classic-cutoff   leave out atom pairs more than 10 bohr (5.29 Å) apart, as\n"
    "                     the qorn program does: for molecules longer than that,\n"
    "                     the MOs of --deck are then orthonormal under the\n"
    "                     program's own sums (default: every pair counts)\n"
    "  --parameters FILE  parameter file whose elements replace or add to the\n"
    "                     built-in table (repeatable; later files win)\n"
    "  --json FILE        write levels, occupations, basis, coefficients, overlap\n"
    "                     and populations as JSON\n"
    "  --deck DIR         write DIR/qorn.dat and DIR/fort.7 for the qorn program:\n"
    "                     the molecule in a right-angled cell, its MOs, and the\n"
    "                     requests of its overlap with itself and with its copy\n"
    "                     one a further\n"
    "  --mos FIRST-LAST   MOs written to fort.7, numbered from 1, at most 14\n"
    "                     (default the 7 highest occupied and the 7 lowest empty)\n"
    "  --cell A,B,C       cell edges of the deck in Å (default the molecule's\n"
    "                     extent plus 4 Å along x, y and z)\n"
    "  --help             this text\n";

using support::UsageError;

// --mos FIRST-LAST: 0-based first and last MO.
std::pair<int, int> mo_window(const std::string& v) {
  const std::size_t dash = v.find('-', 1);
  int first = 0, last = 0;
  if (dash == std::string::npos || !support::parse_integer(v.substr(0, dash), first) ||
      !support::parse_integer(v.substr(dash + 1), last) || first < 1 || last < first) {
    throw UsageError("--mos: expected FIRST-LAST, two MO numbers from 1 up, found " + support::shown(v));
  }
  return {first - 1, last - 1};
}

// --cell A,B,C: three edges in Å.
Vec3 cell_edges(const std::string& v) {
  std::string spaced = v;
  for (char& c : spaced)
    if (c == ',') c = ' ';
  const std::vector<std::string> edges = support::split_fields(spaced);
  if (edges.size() != 3) throw UsageError("--cell: expected A,B,C, three edges in Å, found " + support::shown(v));
  Vec3 cell{};
  for (std::size_t k = 0; k < 3; ++k) {
    cell[k] = checked(kDeckCellEdgeRange, support::real_value("--cell", edges[k]));
  }
  return cell;
}

}  // namespace

Arguments parse_arguments(const std::vector<std::string>& args) {
  Arguments a;
  const std::vector<support::Option> options = {
      support::valued("--charge",
                      [&](const std::string& v) {
                        if (!support::parse_integer(v, a.options.charge))
                          throw UsageError("--charge: expected an integer charge in e, found " + support::shown(v));
                      }),
      support::valued("--k",
                      [&](const std::string& v) {
                        a.options.k = checked(kWolfsbergHelmholzRange, support::real_value("--k", v));
                      }),
      support::flag("--plain", [&] { a.options.weighted = false; }),
      support::flag("--weighted", [&] { a.options.weighted = true; }),
      support::flag("--classic-cutoff", [&] { a.options.cutoff_bohr = kClassicCutoffBohr; }),
      support::valued("--parameters", [&](const std::string& v) { a.parameter_files.push_back(v); }),
      support::valued("--json", [&](const std::string& v) { a.json = v; }),
      support::valued("--deck", [&](const std::string& v) { a.deck = v; }),
      support::valued("--mos", [&](const std::string& v) { std::tie(a.first_mo, a.last_mo) = mo_window(v); }),
      support::valued("--cell", [&](const std::string& v) { a.cell = cell_edges(v); }),
  };
  const support::CommandLine line = support::read_command_line(args, options, "qorn-eht");
  a.help = line.help;
  if (a.help) return a;
  if (line.operands.empty()) throw UsageError("expected an XYZ file; see qorn-eht --help");
  if (line.operands.size() > 1)
    throw UsageError("expected one XYZ file, found a second: " + support::shown(line.operands[1]));
  a.xyz = line.operands.front();
  if (a.deck.empty() && a.first_mo >= 0) throw UsageError("--mos chooses the MOs of --deck, which is not given");
  return a;
}

namespace {

std::string file_name(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

int run_command(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  return support::run_command("qorn-eht", arguments, out, err, parse_arguments, kUsage, [&](const Arguments& args) {
    const EhtParameters parameters = eht_parameters_with(args.parameter_files);
    EhtRunDescription run;
    run.parameters = eht_parameter_sources(args.parameter_files);
    const std::map<std::string, std::string> origins = parameter_origins(args.parameter_files);
    const XyzMolecule xyz = read_xyz(args.xyz);
    check_elements(xyz, parameters);
    check_shells_hold_electrons(xyz, parameters, origins);
    run.input = args.xyz;
    run.comment = xyz.comment;
    run.options = args.options;

    EhtResult result;
    try {
      result = run_eht(xyz.molecule, parameters, args.options);
    } catch (const InputError& e) {
      // The library's refusals concern the molecule as a whole (its
      // electron count, its overlap matrix).
      throw InputError(args.xyz + ": " + e.what());
    }
    const MullikenPopulations populations = mulliken_populations(result, parameters);

    // Everything that can fail is done before the first file is written.
    DeckFiles deck;
    if (!args.deck.empty()) {
      DeckOptions d;
      d.title = file_name(args.xyz);
      d.cell = args.cell;
      d.first_mo = args.first_mo;
      d.last_mo = args.last_mo;
      d.eht = args.options;
      deck = deck_files(result, d);
    }
    // Every file is written whole to its temporary file before any takes
    // its place: a deck folder that cannot be made or written leaves no
    // JSON behind, and a JSON that cannot be written no deck.  The JSON goes
    // piece by piece, before the report.
    support::StagedFiles files;
    if (!args.json.empty()) {
      files.add(args.json, [&](const support::PieceSink& sink) { write_json(run, result, populations, sink); });
    }
    if (!args.deck.empty()) {
      support::make_folder(args.deck);
      const std::filesystem::path dir(args.deck);
      files.add((dir / "fort.7").string(), deck.mo_file);
      files.add((dir / "qorn.dat").string(), deck.deck);
    }
    files.commit();

    out << report_text(run, result, populations);
    if (!args.deck.empty()) {
      out << "\nDeck for qorn written to " << args.deck << ": qorn.dat and fort.7 (MOs " << deck.first_mo + 1
          << " to " << deck.last_mo + 1 << ", cell " << deck.cell[0] << " x " << deck.cell[1] << " x "
          << deck.cell[2] << " Å)\n";
    }
    out.flush();
    return support::kExitSuccess;
  });
}

}  // namespace qorn::eht

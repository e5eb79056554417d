#include "eht/command.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>

#include "eht/analysis.h"
#include "eht/deck.h"
#include "eht/elements.h"
#include "eht/output.h"
#include "eht/parameters.h"
#include "eht/text.h"
#include "eht/xyz.h"
#include "qorn/eht.hpp"
#include "qorn/errors.hpp"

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

struct UsageError {
  std::string message;
};

struct Arguments {
  std::string xyz;
  std::vector<std::string> parameter_files;
  std::string json;
  std::string deck;
  EhtOptions options;
  int first_mo = -1, last_mo = -1;
  Vec3 cell{};
  bool help = false;
};

double real_argument(const std::string& option, const std::string& value) {
  double v = 0;
  if (!parse_real(value, v)) throw UsageError{option + ": expected a real number, found " + shown(value)};
  return v;
}

Arguments parse_arguments(const std::vector<std::string>& args) {
  Arguments a;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError{arg + ": expected a value after it"};
      return args[++i];
    };
    if (arg == "--help" || arg == "-h") {
      a.help = true;
    } else if (arg == "--charge") {
      const std::string& v = value();
      if (!parse_integer(v, a.options.charge))
        throw UsageError{"--charge: expected an integer charge in e, found " + shown(v)};
    } else if (arg == "--k") {
      a.options.k = real_argument(arg, value());
      if (!(a.options.k > 0.0)) throw UsageError{"--k: expected a constant above 0, found " + shown(args[i])};
    } else if (arg == "--plain") {
      a.options.weighted = false;
    } else if (arg == "--weighted") {
      a.options.weighted = true;
    } else if (arg == "--classic-cutoff") {
      a.options.cutoff_bohr = kClassicCutoffBohr;
    } else if (arg == "--parameters") {
      a.parameter_files.push_back(value());
    } else if (arg == "--json") {
      a.json = value();
    } else if (arg == "--deck") {
      a.deck = value();
    } else if (arg == "--mos") {
      const std::string& v = value();
      const std::size_t dash = v.find('-', 1);
      int first = 0, last = 0;
      if (dash == std::string::npos || !parse_integer(v.substr(0, dash), first) ||
          !parse_integer(v.substr(dash + 1), last) || first < 1 || last < first) {
        throw UsageError{"--mos: expected FIRST-LAST, two MO numbers from 1 up, found " + shown(v)};
      }
      a.first_mo = first - 1;
      a.last_mo = last - 1;
    } else if (arg == "--cell") {
      const std::string& v = value();
      std::string spaced = v;
      for (char& c : spaced)
        if (c == ',') c = ' ';
      const std::vector<std::string> edges = split_fields(spaced);
      if (edges.size() != 3) throw UsageError{"--cell: expected A,B,C, three edges in Å, found " + shown(v)};
      for (std::size_t k = 0; k < 3; ++k) {
        a.cell[k] = real_argument("--cell", edges[k]);
        if (!(a.cell[k] > 0.0)) throw UsageError{"--cell: expected edges above 0 Å, found " + shown(v)};
      }
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      throw UsageError{"unknown option " + shown(arg) + "; see qorn-eht --help"};
    } else if (a.xyz.empty()) {
      a.xyz = arg;
    } else {
      throw UsageError{"expected one XYZ file, found a second: " + shown(arg)};
    }
  }
  if (!a.help && a.xyz.empty()) throw UsageError{"expected an XYZ file; see qorn-eht --help"};
  if (a.deck.empty() && a.first_mo >= 0) throw UsageError{"--mos chooses the MOs of --deck, which is not given"};
  return a;
}

std::string file_name(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

void write_file_atomically(const std::string& path, const std::string& contents) {
  const std::filesystem::path target(path);
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  // A hidden name beside the target, unique through mkstemp.
  std::string hidden = ".";
  hidden += target.filename().string();
  hidden += ".XXXXXX";
  std::string temporary = (folder / hidden).string();
  const int fd = mkstemp(temporary.data());
  if (fd < 0) throw InputError(path + ": cannot write the file (" + std::strerror(errno) + ")");
  bool ok = true;
  for (std::size_t done = 0; ok && done < contents.size();) {
    const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  const int saved = errno;
  ok = ::close(fd) == 0 && ok;
  if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = ok ? errno : saved;
    std::remove(temporary.c_str());
    throw InputError(path + ": cannot write the file (" + std::strerror(error) + ")");
  }
}

int run_command(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  Arguments args;
  try {
    args = parse_arguments(arguments);
  } catch (const UsageError& e) {
    err << "qorn-eht: " << e.message << '\n';
    return kExitUsageError;
  }
  if (args.help) {
    out << kUsage;
    return 0;
  }
  try {
    EhtParameters parameters = default_eht_parameters();
    RunDescription run;
    run.parameters.push_back(kDefaultParametersName);
    std::map<std::string, std::string> origins;  // the file each element's parameters come from
    for (const auto& [symbol, element] : parameters.elements) origins[symbol] = kDefaultParametersName;
    for (const std::string& file : args.parameter_files) {
      EhtParameters merged = read_eht_parameters(file, parameters);
      for (const auto& [symbol, element] : merged.elements) {
        const auto before = parameters.elements.find(symbol);
        if (before == parameters.elements.end() || before->second != element) origins[symbol] = file;
      }
      parameters = std::move(merged);
      run.parameters.push_back(file);
    }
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
    const Populations populations = mulliken_populations(result, parameters);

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
    const std::string json = args.json.empty() ? std::string() : json_text(run, result, populations);

    out << report_text(run, result, populations);
    if (!args.json.empty()) write_file_atomically(args.json, json);
    if (!args.deck.empty()) {
      std::error_code ec;
      std::filesystem::create_directories(args.deck, ec);
      if (ec) throw InputError(args.deck + ": cannot create the folder (" + ec.message() + ")");
      const std::filesystem::path dir(args.deck);
      write_file_atomically((dir / "fort.7").string(), deck.mo_file);
      write_file_atomically((dir / "qorn.dat").string(), deck.deck);
      out << "\nDeck for qorn written to " << args.deck << ": qorn.dat and fort.7 (MOs " << deck.first_mo + 1
          << " to " << deck.last_mo + 1 << ", cell " << deck.cell[0] << " x " << deck.cell[1] << " x "
          << deck.cell[2] << " Å)\n";
    }
    out.flush();
    return 0;
  } catch (const InputError& e) {
    err << "qorn-eht: " << e.what() << '\n';
    return kExitInputError;
  }
}

}  // namespace qorn::eht

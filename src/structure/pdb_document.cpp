// The translation unit that sees gemmi's PDB reader: the CRYST1 cell, the
// space group's operations and the atoms of the first model, in the plain
// types of structure/pdb_document.h.  Compiled as C++17 (see
// structure/cif_document.h).  gemmi is lenient with fixed columns, so the
// records read here are checked first, line by line.
#include "structure/pdb_document.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include <gemmi/pdb.hpp>
#include <gemmi/symmetry.hpp>

#include "structure/gemmi_operations.h"
#include "qorn/errors.hpp"
#include "support/files.h"
#include "support/text.h"

namespace qorn::structure {

namespace {

[[noreturn]] void fail(const std::string& source, const std::string& what) {
  throw InputError(source + ": " + what);
}

std::string trimmed(const std::string& s) {
  std::size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") + 1 - first);
}

// Columns `first`..`last` (1-based, inclusive, as the PDB format counts them).
std::string columns(const std::string& line, std::size_t first, std::size_t last) {
  if (line.size() < first) return {};
  return line.substr(first - 1, last - first + 1);
}

bool is_number(const std::string& field) {
  std::string t = trimmed(field);
  if (t.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  return *end == '\0' && std::isfinite(v);
}

// The longest line gemmi reads whole.
constexpr std::size_t kMaxLineLength = 120;

// Record and residue names are ASCII in the format; gemmi compares them as
// chars packed into an int, where a byte above 0x7f is a negative char.
bool is_ascii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

struct Field {
  std::size_t first, last;
  const char* name;
};

constexpr Field kCellFields[] = {{7, 15, "a"},      {16, 24, "b"},     {25, 33, "c"},
                                 {34, 40, "alpha"}, {41, 47, "beta"},  {48, 54, "gamma"}};
constexpr Field kAtomFields[] = {{31, 38, "x"}, {39, 46, "y"}, {47, 54, "z"}};

void check_fields(const std::string& line, const std::string& where, const Field* fields, std::size_t count,
                  const std::string& record) {
  for (std::size_t i = 0; i < count; ++i) {
    const Field& f = fields[i];
    std::string value = columns(line, f.first, f.last);
    if (!is_number(value))
      fail(where, "found '" + support::excerpt(line, support::kRecordBytes) + "': " + record + " " + f.name + " in columns " + std::to_string(f.first) +
                      "-" + std::to_string(f.last) + " is '" + support::excerpt(value) + "', expected a number");
  }
}

// Checks the fixed columns of CRYST1, ATOM and HETATM records before gemmi
// reads them; returns the line of CRYST1 (0 when there is none).
int check_records(const std::string& text, const std::string& source) {
  int cell_line = 0;
  int number = 0;
  std::size_t start = 0;
  bool first_model_done = false;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string record = trimmed(columns(line, 1, 6));
    const std::string where = source + ": line " + std::to_string(number);
    // gemmi reads lines as C strings: a NUL byte would end its line early
    // and start its next one in the middle of this.
    if (const std::size_t nul = line.find('\0'); nul != std::string::npos)
      fail(where, "found a NUL byte in column " + std::to_string(nul + 1) + ", expected text (a PDB file holds none)");
    // gemmi reads 120 characters of a line and skips the rest up to the
    // newline, or up to a byte above 0x7f, where its next line would begin.
    if (line.size() > kMaxLineLength)
      fail(where, "found a line of " + std::to_string(line.size()) + " characters, expected at most " +
                      std::to_string(kMaxLineLength) + " (a PDB record has 80 columns)");
    if (!is_ascii(columns(line, 1, 6)))
      fail(where, "found '" + support::excerpt(line, support::kRecordBytes) +
                      "': the record name in columns 1-6 is not ASCII, expected one such as ATOM, HETATM or CRYST1");
    if (record == "ENDMDL") first_model_done = true;
    if (record == "CRYST1") {
      check_fields(line, where, kCellFields, 6, "CRYST1");
      if (cell_line == 0) cell_line = number;
    } else if ((record == "ATOM" || record == "HETATM") && !first_model_done) {
      check_fields(line, where, kAtomFields, 3, record);
      if (!is_ascii(columns(line, 18, 20)))
        fail(where, "found '" + support::excerpt(line, support::kRecordBytes) + "': " + record +
                        " residue name in columns 18-20 is not ASCII, expected letters and digits");
      std::string occupancy = columns(line, 55, 60);
      if (!trimmed(occupancy).empty() && !is_number(occupancy))
        fail(where, "found '" + support::excerpt(line, support::kRecordBytes) + "': " + record + " occupancy in columns 55-60 is '" + support::excerpt(occupancy) +
                        "', expected a number or blanks");
    }
  }
  return cell_line;
}

// gemmi's message "Problem in line N: WHAT:" with the record on a line of
// its own, as one line in the form of every other diagnostic: "line N:
// cannot read PDB: WHAT: found 'RECORD'", the record escaped and cut.
std::string gemmi_problem(const std::string& message) {
  std::string what = message.substr(0, message.find('\n'));
  std::string record = what.size() < message.size() ? message.substr(what.size() + 1) : std::string();
  record = record.substr(0, record.find('\n'));
  std::string line;
  const std::string problem = "Problem in line ";
  const std::size_t colon = what.find(": ");
  if (what.rfind(problem, 0) == 0 && colon != std::string::npos && colon > problem.size() &&
      what.find_first_not_of("0123456789", problem.size()) == colon) {
    line = "line " + what.substr(problem.size(), colon - problem.size()) + ": ";
    what = what.substr(colon + 2);
  }
  if (!what.empty() && what.back() == ':') what.pop_back();
  std::string out = line + "cannot read PDB: " + support::excerpt(what, support::kRecordBytes);
  if (!record.empty()) out += ": found '" + support::excerpt(record, support::kRecordBytes) + "'";
  return out;
}

PdbStructure structure_from_text(const std::string& text, const std::string& source) {
  PdbStructure out;
  out.cell_line = check_records(text, source);
  if (out.cell_line == 0)
    fail(source, "no CRYST1 record: a PDB file needs its unit cell (CRYST1 a b c alpha beta gamma space group)");
  gemmi::Structure st;
  try {
    st = gemmi::read_pdb_string(text, source);
  } catch (const std::exception& e) {
    fail(source, gemmi_problem(e.what()));
  }
  const std::string where = source + ": line " + std::to_string(out.cell_line) + ": ";
  const gemmi::UnitCell& c = st.cell;
  out.cell = {c.a, c.b, c.c, c.alpha, c.beta, c.gamma};
  // Structures from NMR or models carry this placeholder cell.
  if (c.a == 1 && c.b == 1 && c.c == 1)
    throw InputError(where + "CRYST1 gives the 1 x 1 x 1 Å placeholder cell of a structure "
                             "without a crystal; expected the unit cell of the crystal");
  out.space_group = st.spacegroup_hm;
  const gemmi::SpaceGroup* group = gemmi::find_spacegroup_by_name(st.spacegroup_hm, c.alpha, c.gamma);
  if (!group)
    throw InputError(where + "space group '" + st.spacegroup_hm +
                     "' (columns 56-66 of CRYST1) is not known; expected a Hermann-Mauguin symbol such as "
                     "'P 21/c' or 'P 1'");
  std::vector<gemmi::Op> ops;
  for (gemmi::Op op : group->operations()) ops.push_back(op);
  auto identity = std::find(ops.begin(), ops.end(), gemmi::Op::identity());
  if (identity != ops.end()) std::rotate(ops.begin(), identity, identity + 1);
  for (const gemmi::Op& op : ops) out.operations.push_back(to_operation(op));
  // The ID code of HEADER, else gemmi's name: the file name without extension.
  auto entry = st.info.find("_entry.id");
  out.name = entry != st.info.end() ? entry->second : st.name;
  if (st.models.empty()) fail(source, "no ATOM or HETATM record");
  for (const gemmi::Chain& chain : st.models.front().chains)
    for (const gemmi::Residue& residue : chain.residues)
      for (const gemmi::Atom& atom : residue.atoms) {
        PdbAtom a;
        a.name = atom.name;
        if (atom.element != gemmi::El::X) a.element = atom.element.name();
        a.cartesian = {atom.pos.x, atom.pos.y, atom.pos.z};
        a.occupancy = double(atom.occ);
        a.altloc = atom.altloc;
        out.atoms.push_back(a);
      }
  if (out.atoms.empty()) fail(source, "no ATOM or HETATM record");
  return out;
}

}  // namespace

PdbStructure read_pdb_structure(const std::string& path) {
  return structure_from_text(support::read_text_file(path), path);
}

PdbStructure read_pdb_structure_text(const std::string& text, const std::string& source) {
  return structure_from_text(text, source);
}

}  // namespace qorn::structure

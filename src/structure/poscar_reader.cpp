// The VASP 5 POSCAR/CONTCAR reader: comment, scale, three lattice vectors
// (rows, Å before scaling), element names, counts, an optional "Selective
// dynamics" line, "Direct" or "Cartesian", then one line per atom.  Lines
// after the positions (a CONTCAR's velocities) are not read.
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "qorn/crystal.hpp"
#include "structure/sites.h"
#include "qorn/structure.hpp"
#include "qorn/errors.hpp"
#include "support/files.h"
#include "support/text.h"

namespace qorn {

namespace {

struct Lines {
  std::vector<std::string> text;  // without line ends
  std::string source;
};

std::vector<std::string> tokens(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

[[noreturn]] void fail_at(const Lines& lines, std::size_t index, const std::string& expected) {
  std::string found = index < lines.text.size()
                          ? "'" + support::excerpt(lines.text[index], support::kRecordBytes) + "'"
                          : "the end of the file";
  throw InputError(lines.source + ": line " + std::to_string(index + 1) + ": found " + found +
                   ", expected " + expected);
}

// The line at `index`, refused as missing past the end of the file.
const std::string& line_at(const Lines& lines, std::size_t index, const std::string& expected) {
  if (index >= lines.text.size()) fail_at(lines, index, expected);
  return lines.text[index];
}

bool parse_number(const std::string& token, double& value) {
  const char* begin = token.c_str();
  char* end = nullptr;
  value = std::strtod(begin, &end);
  return end != begin && *end == '\0' && std::isfinite(value);
}

// The first `count` tokens of the line as finite numbers.
std::vector<double> numbers_at(const Lines& lines, std::size_t index, std::size_t count,
                               const std::string& expected) {
  std::vector<std::string> words = tokens(line_at(lines, index, expected));
  if (words.size() < count) fail_at(lines, index, expected);
  std::vector<double> out(count);
  for (std::size_t i = 0; i < count; ++i)
    if (!parse_number(words[i], out[i])) fail_at(lines, index, expected);
  return out;
}

// "C", "C_pv" (a POTCAR name) or "C/3c1b" (VASP 6 adds a hash) name carbon.
std::string element_of(const std::string& word) {
  return structure::site_element(word.substr(0, word.find_first_of("_/")));
}

bool is_whole_number(const std::string& word) {
  if (word.empty()) return false;
  for (char ch : word)
    if (!std::isdigit(static_cast<unsigned char>(ch))) return false;
  return true;
}

constexpr const char* kLatticeExpected = "three numbers, a lattice vector in Å (before scaling)";
constexpr const char* kFlagExpected = "a selective dynamics flag T or F";

}  // namespace

Crystal read_poscar_text(const std::string& text, const std::string& source) {
  const Lines lines{support::split_lines(text), source};
  Crystal out;
  out.source = source;
  out.format = "POSCAR";
  out.name = line_at(lines, 0, "a comment line naming the structure");
  // Leading and trailing blanks of the comment say nothing.
  out.name.erase(0, out.name.find_first_not_of(" \t"));
  out.name.erase(out.name.find_last_not_of(" \t") + 1);

  const std::string kScaleExpected =
      "the scale: a positive factor, or a negative number giving the cell volume in Å^3";
  double scale = numbers_at(lines, 1, 1, kScaleExpected)[0];
  if (scale == 0) fail_at(lines, 1, kScaleExpected);
  // Three numbers scale x, y and z apart, which this reader does not do.
  double unused = 0;
  const std::vector<std::string> scale_words = tokens(lines.text[1]);
  if (scale_words.size() >= 3 && parse_number(scale_words[1], unused) && parse_number(scale_words[2], unused))
    fail_at(lines, 1, "one scale (three, one per Cartesian axis, are not read; multiply them into the lattice vectors)");

  Lattice lattice;
  for (std::size_t i = 0; i < 3; ++i) {
    std::vector<double> v = numbers_at(lines, 2 + i, 3, kLatticeExpected);
    lattice.vectors[i] = {v[0], v[1], v[2]};
  }
  const double volume = cell_volume(lattice);
  if (!(std::fabs(volume) > 0)) fail_at(lines, 4, "three lattice vectors spanning a volume (these lie in a plane)");
  // A negative scale is the volume the cell is scaled to.
  const double factor = scale > 0 ? scale : std::cbrt(-scale / std::fabs(volume));
  for (Vec3& v : lattice.vectors)
    for (double& x : v) x *= factor;

  const std::vector<std::string> species = tokens(line_at(lines, 5, "the element names (VASP 5)"));
  if (species.empty()) fail_at(lines, 5, "the element names, such as 'C H' (VASP 5)");
  if (is_whole_number(species[0]))
    fail_at(lines, 5,
            "the element names, such as 'C H': this is a VASP 4 file with the atom counts here; "
            "add a line of element names above the counts (VASP 5 format)");
  std::vector<std::string> elements;
  for (const std::string& word : species) {
    std::string element = element_of(word);
    if (element.empty()) fail_at(lines, 5, "element symbols, but '" + support::excerpt(word) + "' is not one");
    elements.push_back(element);
  }

  const std::string counts_expected =
      std::to_string(elements.size()) + " atom counts, one whole number per element name";
  const std::vector<std::string> count_words = tokens(line_at(lines, 6, counts_expected));
  if (count_words.size() != elements.size()) fail_at(lines, 6, counts_expected);
  std::vector<std::size_t> counts;
  std::size_t total = 0;
  for (const std::string& word : count_words) {
    if (!is_whole_number(word) || word.size() > 9) fail_at(lines, 6, counts_expected);
    counts.push_back(std::stoul(word));
    total += counts.back();
  }
  if (total == 0) fail_at(lines, 6, "at least one atom");
  if (total > kMaxAtomsPerCell)
    fail_at(lines, 6, "at most " + std::to_string(kMaxAtomsPerCell) + " atoms in the cell");

  std::size_t index = 7;
  const std::string mode_expected = "'Selective dynamics', 'Direct' or 'Cartesian'";
  auto first_letter = [&](std::size_t i, const std::string& expected) {
    std::vector<std::string> words = tokens(line_at(lines, i, expected));
    return words.empty() ? '\0' : char(std::tolower(static_cast<unsigned char>(words[0][0])));
  };
  const bool selective = first_letter(index, mode_expected) == 's';
  if (selective) ++index;
  const char mode = first_letter(index, "'Direct' or 'Cartesian'");
  if (mode != 'd' && mode != 'c' && mode != 'k') fail_at(lines, index, "'Direct' or 'Cartesian'");
  const bool cartesian = mode != 'd';
  ++index;

  out.cell = cell_parameters(lattice);
  check_cell(out.cell, source);
  out.operations = {SymmetryOperation{{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}, "x,y,z"}};

  const std::string position_expected =
      std::string(cartesian ? "three Cartesian coordinates (Å, before scaling)" : "three fractional coordinates") +
      (selective ? " and three flags T or F" : "");
  for (std::size_t e = 0; e < elements.size(); ++e) {
    for (std::size_t k = 0; k < counts[e]; ++k, ++index) {
      std::vector<double> x = numbers_at(lines, index, 3, position_expected);
      if (selective) {
        std::vector<std::string> words = tokens(lines.text[index]);
        if (words.size() < 6) fail_at(lines, index, position_expected);
        for (std::size_t f = 3; f < 6; ++f)
          if (words[f] != "T" && words[f] != "F" && words[f] != "t" && words[f] != "f")
            fail_at(lines, index, kFlagExpected);
      }
      AtomSite site;
      site.label = elements[e] + std::to_string(k + 1);
      site.element = elements[e];
      // Cartesian positions scale with the lattice, then go to the file's own
      // frame: the fractional coordinates do not depend on its orientation.
      site.fractional = cartesian ? to_fractional(lattice, {x[0] * factor, x[1] * factor, x[2] * factor})
                                  : Vec3{x[0], x[1], x[2]};
      check_fractional(site, source + ": line " + std::to_string(index + 1) + ": ");
      out.sites.push_back(site);
    }
  }
  return out;
}

Crystal read_poscar(const std::string& path) { return read_poscar_text(support::read_text_file(path), path); }

}  // namespace qorn

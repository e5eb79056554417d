// One entry for every structure file: the format told apart by content,
// else by name, then the reader of that format.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "qorn/crystal.hpp"
#include "qorn/structure.hpp"
#include "qorn/errors.hpp"
#include "support/files.h"

namespace qorn {

namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
  return s;
}

// The numbers a line holds when it holds only numbers, else -1.
int count_numbers(const std::string& line) {
  std::istringstream in(line);
  int n = 0;
  for (std::string word; in >> word; ++n) {
    char* end = nullptr;
    std::strtod(word.c_str(), &end);
    if (end == word.c_str() || *end != '\0') return -1;
  }
  return n;
}

bool looks_like_cif(const std::string& text) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos || line[start] == '#') continue;
    return lower(line.substr(start, 5)) == "data_";
  }
  return false;
}

bool looks_like_pdb(const std::string& text) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    for (const char* record : {"CRYST1", "ATOM  ", "HETATM"})
      if (line.rfind(record, 0) == 0) return true;
  return false;
}

// A comment line, one scale, three lines of three numbers.
bool looks_like_poscar(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line)) return false;
  if (!std::getline(in, line) || count_numbers(line) < 1) return false;
  for (int i = 0; i < 3; ++i)
    if (!std::getline(in, line) || count_numbers(line) != 3) return false;
  return true;
}

std::string format_by_name(const std::string& path) {
  const std::filesystem::path p(path);
  const std::string ext = lower(p.extension().string());
  const std::string stem = lower(p.filename().string());
  if (ext == ".cif") return "CIF";
  if (ext == ".pdb" || ext == ".ent") return "PDB";
  if (ext == ".vasp" || ext == ".poscar" || stem.rfind("poscar", 0) == 0 || stem.rfind("contcar", 0) == 0)
    return "POSCAR";
  return {};
}

}  // namespace

std::string structure_format(const std::string& text, const std::string& path) {
  if (looks_like_cif(text)) return "CIF";
  if (looks_like_poscar(text)) return "POSCAR";
  if (looks_like_pdb(text)) return "PDB";
  return format_by_name(path);
}

Crystal read_structure(const std::string& path) {
  const std::string text = support::read_text_file(path);
  const std::string format = structure_format(text, path);
  if (format == "CIF") return read_cif_text(text, path);
  if (format == "PDB") return read_pdb_text(text, path);
  if (format == "POSCAR") return read_poscar_text(text, path);
  throw InputError(path + ": not a structure file qorn-crystal reads: expected a CIF (data_ block), a PDB file "
                          "(CRYST1, ATOM, HETATM records) or a VASP 5 POSCAR (comment, scale, three lattice "
                          "vectors), or a name ending in .cif, .pdb, .ent, .vasp or named POSCAR or CONTCAR");
}

}  // namespace qorn

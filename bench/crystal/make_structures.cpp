// Writes the structure files of the folder benchmark (folder_bench.py):
//
//   crystal_bench_structures folder DIR CRYSTALS   the 100 structures of a folder run
//   crystal_bench_structures scaling DIR           the series of the scaling table
//
// CRYSTALS is the folder of the pentacene and rubrene files (shared/crystals
// beside the work tree); anthracene is the project's example.  The files are
// derived from those crystals: the cell written out in P1 as CIF, PDB or
// POSCAR, supercells, and copies with every atom displaced by up to
// kJitterAngstrom (fixed seeds), so that no two structures are the same.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "acene.h"
#include "fixtures.h"
#include "qorn/crystal.hpp"
#include "qorn/structure.hpp"

namespace {

using namespace qorn;
namespace fs = std::filesystem;

// Largest displacement of an atom along each Cartesian axis in a jittered
// copy, Å: well inside the bond tolerance of the molecule builder (0.4 Å).
constexpr double kJitterAngstrom = 0.03;

constexpr double kPi = 3.14159265358979323846;

const std::string kAnthracene = std::string(QORN_SOURCE_DIR) + "/examples/anthracene/anthracene_COD5000168.cif";

Crystal identity_only(Crystal c) {
  SymmetryOperation identity;
  for (std::size_t k = 0; k < 3; ++k) identity.rotation[k][k] = 1;
  identity.text = "x,y,z";
  c.operations = {identity};
  return c;
}

// The cell's molecules repeated n[0] x n[1] x n[2] times in P1, each atom's
// fractional coordinates folded into [0, 1) as a P1 file from a database
// has them (the reader rebuilds the molecules across the cell edges).
Crystal p1_cell(const Crystal& crystal, std::array<int, 3> n) {
  Crystal out = test::p1_supercell(build_molecules(crystal), crystal.cell, n);
  for (AtomSite& s : out.sites)
    for (double& f : s.fractional) f -= std::floor(f);
  out.name = crystal.name;
  return out;
}

// Every site moved by a uniform random Cartesian displacement of at most
// kJitterAngstrom per axis.  Symmetry operations are kept: a jittered
// asymmetric unit is still a valid crystal of its space group.
Crystal jittered(Crystal c, std::uint32_t seed) {
  std::mt19937 random(seed);
  const Lattice lattice = lattice_vectors(c.cell);
  auto offset = [&] { return kJitterAngstrom * (2.0 * double(random()) / double(std::mt19937::max()) - 1.0); };
  for (AtomSite& s : c.sites) {
    Vec3 r = to_cartesian(lattice, s.fractional);
    for (double& x : r) x += offset();
    s.fractional = to_fractional(lattice, r);
  }
  return c;
}

std::string cif_text(const Crystal& c) {
  std::ostringstream out;
  out.precision(8);
  out << "data_" << (c.name.empty() ? "structure" : c.name) << "\n_cell_length_a " << c.cell.a << "\n_cell_length_b "
      << c.cell.b << "\n_cell_length_c " << c.cell.c << "\n_cell_angle_alpha " << c.cell.alpha
      << "\n_cell_angle_beta " << c.cell.beta << "\n_cell_angle_gamma " << c.cell.gamma
      << "\nloop_\n_symmetry_equiv_pos_as_xyz\n";
  for (const SymmetryOperation& op : c.operations) out << "'" << op.text << "'\n";
  out << "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
         "_atom_site_fract_z\n";
  for (const AtomSite& s : c.sites)
    out << s.label << ' ' << s.element << ' ' << s.fractional[0] << ' ' << s.fractional[1] << ' ' << s.fractional[2]
        << '\n';
  return out.str();
}

// P1 only: CRYST1 and HETATM records, Cartesian Å in the standard frame.
std::string pdb_text(const Crystal& c) {
  const Lattice lattice = lattice_vectors(c.cell);
  std::string out;
  char line[96];
  std::snprintf(line, sizeof line, "CRYST1%9.3f%9.3f%9.3f%7.2f%7.2f%7.2f %-11s%4d\n", c.cell.a, c.cell.b, c.cell.c,
                c.cell.alpha, c.cell.beta, c.cell.gamma, "P 1", 1);
  out += line;
  int serial = 0;
  for (const AtomSite& s : c.sites) {
    Vec3 r = to_cartesian(lattice, s.fractional);
    std::string name = s.element + std::to_string(++serial % 100);
    std::snprintf(line, sizeof line, "HETATM%5d %-4s %3s %c%4d    %8.3f%8.3f%8.3f%6.2f%6.2f          %2s\n",
                  serial % 100000, name.c_str(), "MOL", 'A', 1, r[0], r[1], r[2], 1.0, 0.0, s.element.c_str());
    out += line;
  }
  return out + "END\n";
}

// P1 only: VASP 5, the sites grouped by element, direct coordinates.
std::string poscar_text(const Crystal& c) {
  const Lattice lattice = lattice_vectors(c.cell);
  std::map<std::string, std::vector<Vec3>> by_element;
  for (const AtomSite& s : c.sites) by_element[s.element].push_back(s.fractional);
  std::ostringstream out;
  out.precision(10);
  out << (c.name.empty() ? "structure" : c.name) << "\n1.0\n";
  for (const Vec3& v : lattice.vectors) out << "  " << v[0] << ' ' << v[1] << ' ' << v[2] << '\n';
  for (const auto& [element, sites] : by_element) out << ' ' << element;
  out << '\n';
  for (const auto& [element, sites] : by_element) out << ' ' << sites.size();
  out << "\nDirect\n";
  for (const auto& [element, sites] : by_element)
    for (const Vec3& f : sites) out << "  " << f[0] << ' ' << f[1] << ' ' << f[2] << '\n';
  return out.str();
}

enum class Format { kCif, kPdb, kPoscar };

void write(const fs::path& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void write_as(const fs::path& folder, const std::string& stem, Format format, const Crystal& c) {
  switch (format) {
    case Format::kCif: return write(folder / (stem + ".cif"), cif_text(c));
    case Format::kPdb: return write(folder / (stem + ".pdb"), pdb_text(c));
    case Format::kPoscar: return write(folder / (stem + ".vasp"), poscar_text(c));
  }
}

std::string shape_name(std::array<int, 3> n) {
  return std::to_string(n[0]) + "x" + std::to_string(n[1]) + "x" + std::to_string(n[2]);
}

// 100 structures: the five files as they are, then for each of the three
// crystals 30 P1 variants (the cell in each format; 15 jittered cells; the
// three doublings in each format; three quadruplings), and five jittered
// copies of anthracene's asymmetric unit in P2_1/a.
int write_folder(const fs::path& folder, const fs::path& crystals) {
  fs::create_directories(folder);
  const std::vector<std::pair<std::string, fs::path>> originals = {
      {"anthracene", kAnthracene},
      {"pentacene", crystals / "pentacene_campbell_PENCEN_P1.cif"},
      {"rubrene", crystals / "rubrene_QQQCIG01_P1.cif"},
  };
  int written = 0;
  fs::copy_file(kAnthracene, folder / "anthracene_original.cif", fs::copy_options::overwrite_existing);
  for (const char* name : {"pentacene_campbell_PENCEN_P1.cif", "pentacene_campbell_PENCEN.POSCAR",
                           "rubrene_QQQCIG01_P1.cif", "rubrene_QQQCIG01.POSCAR"})
    fs::copy_file(crystals / name, folder / (std::string("original_") + name), fs::copy_options::overwrite_existing);
  written += 5;

  const Format formats[3] = {Format::kCif, Format::kPdb, Format::kPoscar};
  const char* format_names[3] = {"cif", "pdb", "poscar"};
  std::uint32_t seed = 1;
  for (const auto& [name, path] : originals) {
    const Crystal crystal = read_structure(path.string());
    const Crystal cell = p1_cell(crystal, {1, 1, 1});
    for (int f = 0; f < 3; ++f) write_as(folder, name + "_cell_" + format_names[f], formats[f], cell), ++written;
    for (int j = 0; j < 15; ++j, ++seed) {
      char stem[64];
      std::snprintf(stem, sizeof stem, "%s_jitter%02d", name.c_str(), j + 1);
      write_as(folder, stem, formats[j % 3], jittered(cell, seed)), ++written;
    }
    for (std::array<int, 3> n : {std::array{2, 1, 1}, std::array{1, 2, 1}, std::array{1, 1, 2}}) {
      const Crystal super = p1_cell(crystal, n);
      for (int f = 0; f < 3; ++f)
        write_as(folder, name + "_" + shape_name(n) + "_" + format_names[f], formats[f], super), ++written;
    }
    int f = 0;
    for (std::array<int, 3> n : {std::array{2, 2, 1}, std::array{2, 1, 2}, std::array{1, 2, 2}}) {
      write_as(folder, name + "_" + shape_name(n), formats[f], p1_cell(crystal, n)), ++written;
      f = (f + 1) % 3;
    }
  }
  const Crystal anthracene = read_structure(kAnthracene);
  for (int j = 0; j < 5; ++j, ++seed) {
    char stem[64];
    std::snprintf(stem, sizeof stem, "anthracene_p21a_jitter%02d", j + 1);
    write_as(folder, stem, Format::kCif, jittered(anthracene, seed)), ++written;
  }
  std::cout << written << " structures in " << folder.string() << "\n";
  return 0;
}

// Two acene molecules in one cell shape, herringbone: a = 8 Å and b = 6 Å
// with the molecules at (1/4, 1/4) and (3/4, 3/4), planes turned by +-30
// degrees about their long axes (along c); c is the molecule's length plus
// a 2.5 Å gap between the end hydrogens.
Crystal acene_crystal(int rings) {
  const double h = 1.40 * std::sqrt(3.0) / 2, end_hydrogen = 1.08 * std::sqrt(3.0) / 2;
  const double length = 2 * (rings * h + end_hydrogen);
  Crystal c;
  c.name = "acene" + std::to_string(rings);
  c.cell = {8.0, 6.0, length + 2.5, 90, 90, 90};
  const double tilt = 30.0 * kPi / 180;
  const Vec3 origins[2] = {{0.25, 0.25, 0.5}, {0.75, 0.75, 0.5}};
  for (int m = 0; m < 2; ++m) {
    double angle = m == 0 ? tilt : -tilt;
    for (const auto& [element, r] : bench::acene(rings)) {
      Vec3 turned{r[0] * std::cos(angle), r[0] * std::sin(angle), r[2]};
      AtomSite s;
      s.element = element;
      s.label = element + std::to_string(c.sites.size() + 1);
      s.fractional = {origins[m][0] + turned[0] / c.cell.a, origins[m][1] + turned[1] / c.cell.b,
                      origins[m][2] + turned[2] / c.cell.c};
      c.sites.push_back(s);
    }
  }
  return identity_only(c);
}

// Z = 2 to 64: the anthracene cell and its supercells in P1 (every molecule
// distinct), and the acenes from benzene to undecacene, Z = 2.
int write_scaling(const fs::path& folder) {
  fs::create_directories(folder);
  const Crystal anthracene = read_structure(kAnthracene);
  for (std::array<int, 3> n : {std::array{1, 1, 1}, std::array{2, 1, 1}, std::array{2, 2, 1}, std::array{2, 2, 2},
                               std::array{4, 2, 2}, std::array{4, 4, 2}}) {
    char stem[64];
    std::snprintf(stem, sizeof stem, "anthracene_z%02d", 2 * n[0] * n[1] * n[2]);
    write(folder / (std::string(stem) + ".cif"), cif_text(p1_cell(anthracene, n)));
  }
  for (int rings = 1; rings <= 11; ++rings) {
    char stem[64];
    std::snprintf(stem, sizeof stem, "acene_%02d.cif", rings);
    write(folder / stem, cif_text(acene_crystal(rings)));
  }
  std::cout << "scaling series in " << folder.string() << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string usage =
      "usage: crystal_bench_structures folder DIR CRYSTALS\n"
      "       crystal_bench_structures scaling DIR\n"
      "Writes the structure files of bench/crystal/folder_bench.py to DIR: 100\n"
      "variants of anthracene (examples/) and of the pentacene and rubrene files\n"
      "in CRYSTALS, or the series of the scaling table.\n";
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "--help") {
    std::cout << usage;
    return 0;
  }
  try {
    if (args.size() == 3 && args[0] == "folder") return write_folder(args[1], args[2]);
    if (args.size() == 2 && args[0] == "scaling") return write_scaling(args[1]);
  } catch (const std::exception& e) {
    std::cerr << "crystal_bench_structures: " << e.what() << "\n";
    return 1;
  }
  std::cerr << usage;
  return 2;
}

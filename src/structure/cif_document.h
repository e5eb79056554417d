// What the CIF reader takes from a CIF through gemmi, in plain types.  The
// gemmi translation unit (cif_document.cpp) is compiled as C++17, because
// gemmi 0.5's document types do not compile as C++20 with clang; the C++20
// reader (cif_reader.cpp) checks this and turns it into a qorn::Crystal.
// Both include this header: keep it to C++17.
//
// Lengths in ångström, angles in degrees, coordinates fractional unless the
// block gives Cartesian ones only.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace qorn::structure {

struct CifSymmetryOperation {
  std::array<std::array<double, 3>, 3> rotation{};  // W, fractional
  std::array<double, 3> translation{};              // w, fractional
  std::string text;                                 // "-x+1/2,y+1/2,-z"
};

struct CifSite {
  std::string label;        // "C1"
  std::string type_symbol;  // as written, for diagnostics
  std::string element;      // gemmi's symbol ("C", "D"); empty when it names no element
  std::array<double, 3> fractional{};  // NaN where missing or not a number
  std::array<double, 3> cartesian{};   // Å, when the block has _atom_site_Cartn_ columns only
  double occupancy = 1;                // NaN where missing or not a number
  int disorder_group = 0;              // 0: not disordered
  // Displacement parameters as written (Å²): U11, U22, U33, U12, U13, U23
  // of the _atom_site_aniso_ loop, and U_iso (or B_iso / 8π²); 0 where not given.
  std::array<double, 6> aniso_u{};
  double u_iso = 0;
};

// The block with atom sites (else the first).  Faults are reported in the
// order the reader meets them: a missing cell value, the cell's range
// (checked by the toolkit), the atom site loop, each site, then the
// symmetry.  gemmi-side faults after the cell are therefore carried here as
// complete messages rather than thrown.
struct CifBlock {
  std::string name;  // data block name
  // _diffrn_ambient_temperature (else _cell_measurement_temperature), K;
  // NaN where neither is given as a number.
  double temperature_kelvin = 0;
  std::array<double, 6> cell{};  // a, b, c (Å), alpha, beta, gamma (degrees, 90 when left out)
  std::array<std::string, 6> cell_lines;  // "line N: " of each cell value, empty when left out
  std::string sites_error;  // the site loop is unusable; sites and operations are then empty
  std::string sites_line;   // "line N: " of the atom site loop, or empty
  bool cartesian = false;   // sites given by _atom_site_Cartn_x, _y, _z (no fract columns)
  std::vector<CifSite> sites;
  std::string operations_error;  // no usable symmetry; operations are then empty
  std::vector<CifSymmetryOperation> operations;  // the identity first, without repeats
};

// Both throw qorn::InputError naming the file (or `source`) for an unreadable
// CIF, no data block or a cell value that is missing or not a number.
CifBlock read_cif_block(const std::string& path);
CifBlock read_cif_block_text(const std::string& text, const std::string& source);

}  // namespace qorn::structure

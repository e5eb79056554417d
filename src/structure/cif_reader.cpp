// The CIF reader: what gemmi found in a CIF (structure/cif_document.h, the
// translation unit that sees gemmi's CIF side), checked and turned into the
// toolkit's Crystal.
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "structure/cif_document.h"
#include "structure/sites.h"
#include "qorn/crystal.hpp"
#include "qorn/structure.hpp"
#include "qorn/errors.hpp"

namespace qorn {

namespace {

[[noreturn]] void fail(const std::string& source, const std::string& what) {
  throw InputError(source + ": " + what);
}

std::vector<AtomSite> read_sites(const structure::CifBlock& block, const CellParameters& cell,
                                 const std::string& source) {
  const std::string& line = block.sites_line;
  // Cartesian sites are in the CIF frame: a along x, b in the xy plane, the
  // frame of lattice_vectors.
  const Lattice lattice = lattice_vectors(cell);
  std::vector<AtomSite> sites;
  for (const structure::CifSite& site : block.sites) {
    AtomSite out;
    out.label = site.label;
    out.element = structure::site_element(site.element);
    if (out.element.empty())
      fail(source, line + "atom site " + site.label + ": element '" + site.type_symbol +
                       "' is not an element symbol");
    const std::array<double, 3>& given = block.cartesian ? site.cartesian : site.fractional;
    if (std::isnan(given[0]) || std::isnan(given[1]) || std::isnan(given[2]))
      fail(source, line + "atom site " + site.label + (block.cartesian ? ": Cartesian" : ": fractional") +
                       " coordinates missing or not numbers");
    out.fractional = block.cartesian ? to_fractional(lattice, given) : given;
    // An infinite or overflowing coordinate is refused with the huge ones.
    check_fractional(out, source + ": " + line);
    out.occupancy = std::isfinite(site.occupancy) ? site.occupancy : 1.0;
    out.disorder_group = site.disorder_group;
    if (site.aniso_u != std::array<double, 6>{}) out.aniso_u = site.aniso_u;
    out.u_iso = std::isfinite(site.u_iso) ? site.u_iso : 0.0;
    sites.push_back(out);
  }
  if (sites.empty()) fail(source, line + "no atom sites: the _atom_site_ loop is empty");
  return sites;
}

SymmetryOperation to_operation(const structure::CifSymmetryOperation& operation) {
  return SymmetryOperation{operation.rotation, operation.translation, operation.text};
}

// Checks in the order the reader meets the faults (see CifBlock).
Crystal crystal_from_block(const structure::CifBlock& block, const std::string& source) {
  Crystal out;
  out.source = source;
  out.format = "CIF";
  out.name = block.name;
  out.temperature_kelvin = std::isfinite(block.temperature_kelvin) ? block.temperature_kelvin : 0.0;
  const std::array<double, 6>& c = block.cell;
  out.cell = CellParameters{c[0], c[1], c[2], c[3], c[4], c[5]};
  check_cell(out.cell, source, block.cell_lines);
  if (!block.sites_error.empty()) throw InputError(block.sites_error);
  out.sites = read_sites(block, out.cell, source);
  if (!block.operations_error.empty()) throw InputError(block.operations_error);
  for (const structure::CifSymmetryOperation& operation : block.operations)
    out.operations.push_back(to_operation(operation));
  structure::check_atoms_in_cell(out.sites.size(), out.operations.size(), source + ": ");
  return out;
}

}  // namespace

Crystal read_cif(const std::string& path) {
  return crystal_from_block(structure::read_cif_block(path), path);
}

Crystal read_cif_text(const std::string& text, const std::string& source) {
  return crystal_from_block(structure::read_cif_block_text(text, source), source);
}

}  // namespace qorn

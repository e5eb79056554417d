// The translation unit that sees gemmi's CIF side (its headers are slow to
// compile): a CIF's cell, sites and symmetry in the plain types of
// structure/cif_document.h, gemmi's errors turned into the toolkit's.
// Compiled as C++17 (see the header).
#include "structure/cif_document.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>
#include <vector>

#include <gemmi/cif.hpp>
#include <gemmi/smcif.hpp>
#include <gemmi/symmetry.hpp>

#include "structure/gemmi_operations.h"
#include "qorn/errors.hpp"
#include "qorn/input_ranges.hpp"
#include "support/files.h"
#include "support/text.h"

namespace qorn::structure {

namespace {

// Tags of the symmetry operation loop, newer dictionary first.
constexpr const char* kSymopTags[] = {"_space_group_symop_operation_xyz",
                                      "_symmetry_equiv_pos_as_xyz",
                                      "_space_group_symop.operation_xyz"};
constexpr const char* kHallTags[] = {"_space_group_name_Hall", "_symmetry_space_group_name_Hall"};
constexpr const char* kCellTags[] = {"_cell_length_a",    "_cell_length_b",   "_cell_length_c",
                                     "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};

[[noreturn]] void fail(const std::string& source, const std::string& what) {
  throw InputError(source + ": " + what);
}

std::string at_line(const gemmi::cif::Block& block, const std::string& tag) {
  std::string lower = gemmi::to_lower(tag);
  for (const gemmi::cif::Item& item : block.items) {
    if (item.type == gemmi::cif::ItemType::Pair && gemmi::iequal(item.pair[0], lower))
      return "line " + std::to_string(item.line_number) + ": ";
    if (item.type == gemmi::cif::ItemType::Loop && item.loop.find_tag_lc(lower) >= 0)
      return "line " + std::to_string(item.line_number) + ": ";
  }
  return {};
}

// The operations in the order written, the identity first, without repeats.
std::vector<CifSymmetryOperation> ordered_operations(std::vector<gemmi::Op> ops) {
  std::vector<gemmi::Op> unique;
  for (const gemmi::Op& op : ops) {
    gemmi::Op wrapped = op;
    wrapped.wrap();
    if (std::find(unique.begin(), unique.end(), wrapped) == unique.end()) unique.push_back(wrapped);
  }
  auto identity = std::find(unique.begin(), unique.end(), gemmi::Op::identity());
  if (identity == unique.end())
    unique.insert(unique.begin(), gemmi::Op::identity());
  else
    std::rotate(unique.begin(), identity, identity + 1);
  std::vector<CifSymmetryOperation> out;
  for (const gemmi::Op& op : unique) out.push_back(to_operation(op));
  return out;
}

// Every operation of a group, centring translations included.
std::vector<gemmi::Op> all_operations(const gemmi::GroupOps& group) {
  std::vector<gemmi::Op> ops;
  for (gemmi::Op op : group) ops.push_back(op);
  return ops;
}

std::vector<CifSymmetryOperation> read_operations(gemmi::cif::Block& block,
                                                  const gemmi::SmallStructure& structure,
                                                  const std::string& source) {
  for (const char* tag : kSymopTags) {
    gemmi::cif::Column column = block.find_values(tag);
    if (!column.item()) continue;
    std::vector<gemmi::Op> ops;
    for (const std::string& value : column) {
      std::string text = gemmi::cif::as_string(value);
      try {
        gemmi::Op op = gemmi::parse_triplet(text);
        if (std::abs(op.det_rot()) != gemmi::Op::DEN * gemmi::Op::DEN * gemmi::Op::DEN)
          fail(source, at_line(block, tag) + tag + " '" + support::excerpt(text) +
                           "' is not a rotation of the lattice (determinant not +-1)");
        ops.push_back(op);
      } catch (const InputError&) {
        throw;
      } catch (const std::exception& e) {
        fail(source, at_line(block, tag) + tag + " '" + support::excerpt(text) + "' is not a symmetry operation (" +
                         e.what() + "); expected the form x,y,z or -x+1/2,y,-z");
      }
    }
    if (ops.empty()) fail(source, at_line(block, tag) + tag + " lists no operation");
    return ordered_operations(ops);
  }
  if (const gemmi::SpaceGroup* group = structure.find_spacegroup())
    return ordered_operations(all_operations(group->operations()));
  for (const char* tag : kHallTags) {
    if (const std::string* value = block.find_value(tag)) {
      std::string hall = gemmi::cif::as_string(*value);
      try {
        return ordered_operations(all_operations(gemmi::symops_from_hall(hall.c_str())));
      } catch (const std::exception& e) {
        fail(source, at_line(block, tag) + tag + " '" + support::excerpt(hall) +
                         "' is not a Hall symbol (" + e.what() + ")");
      }
    }
  }
  if (!structure.spacegroup_hm.empty())
    fail(source, "space group '" + support::excerpt(structure.spacegroup_hm) +
                     "' is not known and there is no symmetry operation loop "
                     "(_space_group_symop_operation_xyz or _symmetry_equiv_pos_as_xyz)");
  fail(source,
       "no symmetry: expected a _space_group_symop_operation_xyz or _symmetry_equiv_pos_as_xyz "
       "loop, or a space group name");
}

std::array<double, 6> read_cell(const gemmi::cif::Block& block, const std::string& source,
                                std::array<std::string, 6>& lines) {
  std::array<double, 6> values{};
  for (int i = 0; i < 6; ++i) {
    const std::string* value = block.find_value(kCellTags[i]);
    bool angle = i >= 3;
    if (!value || gemmi::cif::is_null(*value)) {
      if (angle) {
        values[i] = 90.0;  // CIFs of orthogonal cells may leave the angles out
        continue;
      }
      fail(source, std::string("no cell: ") + kCellTags[i] + " is missing");
    }
    lines[i] = at_line(block, kCellTags[i]);
    values[i] = gemmi::cif::as_number(*value);
    if (std::isnan(values[i]))
      fail(source, at_line(block, kCellTags[i]) + kCellTags[i] + " '" + support::excerpt(*value) +
                       "' is not a number");
  }
  return values;
}

constexpr const char* kFractTags[] = {"_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z"};
constexpr const char* kCartnTags[] = {"_atom_site_Cartn_x", "_atom_site_Cartn_y", "_atom_site_Cartn_z"};

bool has_all(gemmi::cif::Block& block, const char* const (&tags)[3]) {
  for (const char* tag : tags)
    if (!block.find_values(tag).item()) return false;
  return true;
}

// The structure of the atom site loop, which must give fractional
// coordinates or, failing those, Cartesian ones.
gemmi::SmallStructure read_structure(gemmi::cif::Block& block, const std::string& source) {
  gemmi::SmallStructure structure;
  try {
    structure = gemmi::make_small_structure_from_block(block);
  } catch (const std::exception& e) {
    fail(source, std::string("data_") + block.name + ": " + e.what());
  }
  if (!block.find_values("_atom_site_label").item() && !block.find_values("_atom_site_fract_x").item() &&
      !block.find_values("_atom_site_Cartn_x").item())
    fail(source, "no atom sites: expected an _atom_site_ loop with _atom_site_fract_x, _y, _z "
                 "(or _atom_site_Cartn_x, _y, _z)");
  if (has_all(block, kCartnTags) && !block.find_values("_atom_site_fract_x").item()) return structure;
  for (const char* tag : kFractTags)
    if (!block.find_values(tag).item())
      fail(source, at_line(block, "_atom_site_label") + "the atom site loop has no " + tag +
                       " (expected fractional coordinates _atom_site_fract_x, _y, _z, or Cartesian "
                       "ones _atom_site_Cartn_x, _y, _z)");
  return structure;
}

// The Cartesian positions of the atom site loop, row by row as gemmi's sites.
void read_cartesian(gemmi::cif::Block& block, std::vector<CifSite>& sites) {
  gemmi::cif::Table table = block.find("_atom_site_", {"label", "Cartn_x", "Cartn_y", "Cartn_z"});
  std::size_t i = 0;
  for (auto row : table) {
    if (i >= sites.size()) break;
    for (int k = 0; k < 3; ++k) sites[i].cartesian[k] = gemmi::cif::as_number(row[1 + k]);
    ++i;
  }
}

CifSite to_site(const gemmi::SmallStructure::Site& site) {
  CifSite out;
  out.label = site.label;
  out.type_symbol = site.type_symbol;
  if (site.element != gemmi::El::X) out.element = site.element.name();
  out.fractional = {site.fract.x, site.fract.y, site.fract.z};
  out.occupancy = site.occ;
  out.disorder_group = site.disorder_group;
  out.aniso_u = {site.aniso.u11, site.aniso.u22, site.aniso.u33, site.aniso.u12, site.aniso.u13, site.aniso.u23};
  out.u_iso = site.u_iso;
  return out;
}

// The temperature of the measurement, K (NaN where not a number: '?').
double read_temperature(gemmi::cif::Block& block) {
  for (const char* tag : {"_diffrn_ambient_temperature", "_cell_measurement_temperature"})
    if (const std::string* value = block.find_value(tag)) {
      const double t = gemmi::cif::as_number(*value);
      if (std::isfinite(t)) return t;
    }
  return std::numeric_limits<double>::quiet_NaN();
}

CifBlock block_from_document(gemmi::cif::Document& document, const std::string& source) {
  if (document.blocks.empty()) fail(source, "no data block (expected a line data_NAME)");
  gemmi::cif::Block* chosen = &document.blocks.front();
  // The first block with fractional sites, else the first with Cartesian ones.
  gemmi::cif::Block* cartesian = nullptr;
  for (gemmi::cif::Block& block : document.blocks) {
    if (block.find_values("_atom_site_fract_x").item()) {
      chosen = &block;
      cartesian = nullptr;
      break;
    }
    if (!cartesian && has_all(block, kCartnTags)) cartesian = &block;
  }
  if (cartesian) chosen = cartesian;
  gemmi::cif::Block& block = *chosen;
  CifBlock out;
  out.name = block.name;
  out.temperature_kelvin = read_temperature(block);
  out.cell = read_cell(block, source, out.cell_lines);
  // Rows beyond the limit of atoms are refused before gemmi copies them.
  for (const char* tag : {"_atom_site_fract_x", "_atom_site_Cartn_x", "_atom_site_label"}) {
    const gemmi::cif::Column column = block.find_values(tag);
    if (!column.item()) continue;
    if (std::size_t(column.length()) > kMaxAtomsPerCell) {
      out.sites_error = source + ": " + at_line(block, tag) + std::to_string(column.length()) +
                        " atom sites, more than the limit of " + std::to_string(kMaxAtomsPerCell) +
                        " atoms in the cell";
      return out;
    }
    break;
  }
  gemmi::SmallStructure structure;
  try {
    structure = read_structure(block, source);
  } catch (const InputError& e) {
    out.sites_error = e.what();
    return out;
  }
  out.cartesian = !block.find_values("_atom_site_fract_x").item();
  out.sites_line = at_line(block, out.cartesian ? "_atom_site_Cartn_x" : "_atom_site_fract_x");
  for (const gemmi::SmallStructure::Site& site : structure.sites) out.sites.push_back(to_site(site));
  if (out.cartesian) read_cartesian(block, out.sites);
  try {
    out.operations = read_operations(block, structure, source);
  } catch (const InputError& e) {
    out.operations_error = e.what();
  }
  return out;
}

}  // namespace

CifBlock read_cif_block(const std::string& path) {
  // The file is read here, so that one that cannot be read is a FileError
  // and only its content goes to gemmi.
  return read_cif_block_text(support::read_text_file(path), path);
}

CifBlock read_cif_block_text(const std::string& text, const std::string& source) {
  gemmi::cif::Document document;
  try {
    document = gemmi::cif::read_memory(text.data(), text.size(), source.c_str());
  } catch (const std::exception& e) {
    std::string what = e.what();
    // gemmi starts most messages with "FILE:LINE:COLUMN: "; keep one copy of
    // the file's name, first as in every other message.
    if (what.rfind(source + ":", 0) == 0)
      throw InputError(source + ": cannot read CIF: line " + what.substr(source.size() + 1));
    throw InputError(source + ": cannot read CIF: " + what);
  }
  return block_from_document(document, source);
}

}  // namespace qorn::structure

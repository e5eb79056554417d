// The CIF reader: the only translation unit that sees gemmi (its headers are
// slow to compile), turning its structures and errors into the toolkit's.
#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include <gemmi/cif.hpp>
#include <gemmi/smcif.hpp>
#include <gemmi/symmetry.hpp>

#include "qorn/crystal.hpp"
#include "qorn/errors.hpp"

namespace qorn {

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

SymmetryOperation to_operation(const gemmi::Op& op) {
  SymmetryOperation out;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) out.rotation[i][j] = double(op.rot[i][j]) / gemmi::Op::DEN;
    out.translation[i] = double(op.tran[i]) / gemmi::Op::DEN;
  }
  out.text = op.triplet();
  return out;
}

// The operations in the order written, the identity first, without repeats.
std::vector<SymmetryOperation> ordered_operations(std::vector<gemmi::Op> ops) {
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
  std::vector<SymmetryOperation> out;
  for (const gemmi::Op& op : unique) out.push_back(to_operation(op));
  return out;
}

// Every operation of a group, centring translations included.
std::vector<gemmi::Op> all_operations(const gemmi::GroupOps& group) {
  std::vector<gemmi::Op> ops;
  for (gemmi::Op op : group) ops.push_back(op);
  return ops;
}

std::vector<SymmetryOperation> read_operations(gemmi::cif::Block& block,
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
          fail(source, at_line(block, tag) + tag + " '" + text +
                           "' is not a rotation of the lattice (determinant not +-1)");
        ops.push_back(op);
      } catch (const InputError&) {
        throw;
      } catch (const std::exception& e) {
        fail(source, at_line(block, tag) + tag + " '" + text + "' is not a symmetry operation (" +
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
        fail(source, at_line(block, tag) + tag + " '" + hall +
                         "' is not a Hall symbol (" + e.what() + ")");
      }
    }
  }
  if (!structure.spacegroup_hm.empty())
    fail(source, "space group '" + structure.spacegroup_hm +
                     "' is not known and there is no symmetry operation loop "
                     "(_space_group_symop_operation_xyz or _symmetry_equiv_pos_as_xyz)");
  fail(source,
       "no symmetry: expected a _space_group_symop_operation_xyz or _symmetry_equiv_pos_as_xyz "
       "loop, or a space group name");
}

CellParameters read_cell(const gemmi::cif::Block& block, const std::string& source) {
  double values[6];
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
    values[i] = gemmi::cif::as_number(*value);
    if (std::isnan(values[i]))
      fail(source, at_line(block, kCellTags[i]) + kCellTags[i] + " '" + *value +
                       "' is not a number");
  }
  CellParameters cell{values[0], values[1], values[2], values[3], values[4], values[5]};
  check_cell(cell, source);
  return cell;
}

std::string site_element(const gemmi::SmallStructure::Site& site) {
  if (site.element == gemmi::El::X) return {};
  std::string symbol = site.element.name();
  if (symbol == "D") return "H";  // deuterium: same electrons
  return canonical_element(symbol);
}

std::vector<AtomSite> read_sites(gemmi::cif::Block& block, const gemmi::SmallStructure& structure,
                                 const std::string& source) {
  if (!block.find_values("_atom_site_label").item() && !block.find_values("_atom_site_fract_x").item())
    fail(source, "no atom sites: expected an _atom_site_ loop with _atom_site_fract_x, _y, _z");
  for (const char* tag : {"_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z"})
    if (!block.find_values(tag).item())
      fail(source, at_line(block, "_atom_site_label") + "the atom site loop has no " + tag +
                       " (only fractional coordinates are read)");
  std::string line = at_line(block, "_atom_site_fract_x");
  std::vector<AtomSite> sites;
  for (const gemmi::SmallStructure::Site& site : structure.sites) {
    AtomSite out;
    out.label = site.label;
    out.element = site_element(site);
    if (out.element.empty())
      fail(source, line + "atom site " + site.label + ": element '" + site.type_symbol +
                       "' is not an element symbol");
    out.fractional = {site.fract.x, site.fract.y, site.fract.z};
    if (!std::isfinite(out.fractional[0]) || !std::isfinite(out.fractional[1]) ||
        !std::isfinite(out.fractional[2]))
      fail(source, line + "atom site " + site.label +
                       ": fractional coordinates missing or not numbers");
    out.occupancy = std::isfinite(site.occ) ? site.occ : 1.0;
    out.disorder_group = site.disorder_group;
    sites.push_back(out);
  }
  if (sites.empty()) fail(source, line + "no atom sites: the _atom_site_ loop is empty");
  return sites;
}

Crystal crystal_from_document(gemmi::cif::Document& document, const std::string& source) {
  if (document.blocks.empty()) fail(source, "no data block (expected a line data_NAME)");
  gemmi::cif::Block* chosen = &document.blocks.front();
  for (gemmi::cif::Block& block : document.blocks)
    if (block.find_values("_atom_site_fract_x").item()) {
      chosen = &block;
      break;
    }
  gemmi::cif::Block& block = *chosen;
  Crystal crystal;
  crystal.source = source;
  crystal.name = block.name;
  crystal.cell = read_cell(block, source);
  gemmi::SmallStructure structure;
  try {
    structure = gemmi::make_small_structure_from_block(block);
  } catch (const std::exception& e) {
    fail(source, std::string("data_") + block.name + ": " + e.what());
  }
  crystal.sites = read_sites(block, structure, source);
  crystal.operations = read_operations(block, structure, source);
  std::size_t expanded = crystal.sites.size() * crystal.operations.size();
  if (expanded > kMaxAtomsPerCell)
    fail(source, std::to_string(crystal.sites.size()) + " sites x " +
                     std::to_string(crystal.operations.size()) + " operations = " +
                     std::to_string(expanded) + " atoms in the cell, more than the limit of " +
                     std::to_string(kMaxAtomsPerCell));
  return crystal;
}

}  // namespace

Crystal read_cif(const std::string& path) {
  gemmi::cif::Document document;
  try {
    document = gemmi::cif::read_file(path);
  } catch (const std::exception& e) {
    std::string what = e.what();
    // gemmi names the file itself in most messages; keep one copy of it.
    if (what.rfind(path, 0) == 0) throw InputError("cannot read CIF " + what);
    throw InputError(path + ": cannot read CIF: " + what);
  }
  return crystal_from_document(document, path);
}

Crystal read_cif_text(const std::string& text, const std::string& source) {
  gemmi::cif::Document document;
  try {
    document = gemmi::cif::read_string(text);
  } catch (const std::exception& e) {
    throw InputError(source + ": cannot read CIF: " + e.what());
  }
  return crystal_from_document(document, source);
}

}  // namespace qorn

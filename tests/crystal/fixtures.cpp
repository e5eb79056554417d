#include "fixtures.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace qorn::test {

std::string CifFixture::text() const {
  std::ostringstream out;
  out.precision(10);
  out << "data_fixture\n"
      << "_cell_length_a " << a << "\n_cell_length_b " << b << "\n_cell_length_c " << c
      << "\n_cell_angle_alpha " << alpha << "\n_cell_angle_beta " << beta
      << "\n_cell_angle_gamma " << gamma << "\n";
  if (!space_group.empty()) out << "_symmetry_space_group_name_H-M '" << space_group << "'\n";
  if (!operations.empty()) {
    out << "loop_\n_symmetry_equiv_pos_as_xyz\n";
    for (const std::string& op : operations) out << "'" << op << "'\n";
  }
  if (!sites.empty()) {
    out << "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
           "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_occupancy\n"
           "_atom_site_disorder_group\n";
    for (const SiteLine& s : sites)
      out << s.label << ' ' << s.type << ' ' << s.x << ' ' << s.y << ' ' << s.z << ' '
          << s.occupancy << ' ' << s.disorder_group << '\n';
  }
  return out.str();
}

std::string anthracene_cif_path() {
  return std::string(QORN_SOURCE_DIR) + "/examples/anthracene/anthracene_COD5000168.cif";
}

std::string write_temporary(const std::string& name, const std::string& text) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "qorn-crystal-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
  std::string path = pattern + "/" + name;
  std::ofstream(path) << text;
  return path;
}

}  // namespace qorn::test

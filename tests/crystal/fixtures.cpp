#include "fixtures.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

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

Crystal p1_supercell(const MolecularCrystal& m, const CellParameters& cell, std::array<int, 3> n,
                     const std::vector<Vec3>& shifts_A) {
  Crystal out;
  out.source = "supercell";
  out.format = "CIF";
  out.name = "supercell";
  out.cell = cell;
  out.cell.a *= n[0], out.cell.b *= n[1], out.cell.c *= n[2];
  SymmetryOperation identity;
  for (std::size_t k = 0; k < 3; ++k) identity.rotation[k][k] = 1;
  identity.text = "x,y,z";
  out.operations = {identity};
  std::size_t molecule = 0;
  for (int i = 0; i < n[0]; ++i)
    for (int j = 0; j < n[1]; ++j)
      for (int k = 0; k < n[2]; ++k)
        for (const CellMolecule& mol : m.molecules) {
          Vec3 shift = shifts_A.empty() ? Vec3{} : shifts_A[molecule++ % shifts_A.size()];
          for (const Atom& atom : mol.molecule.atoms) {
            Vec3 r{atom.position[0] + shift[0], atom.position[1] + shift[1], atom.position[2] + shift[2]};
            Vec3 f = to_fractional(m.lattice, r);
            AtomSite site;
            site.element = atom.element;
            site.label = atom.element + std::to_string(out.sites.size() + 1);
            site.fractional = {(f[0] + i) / n[0], (f[1] + j) / n[1], (f[2] + k) / n[2]};
            out.sites.push_back(site);
          }
        }
  return out;
}

namespace {

// The folders write_temporary made, removed when the test program ends, so
// that a run leaves nothing behind in the temporary directory.
class TemporaryFolders {
 public:
  TemporaryFolders() = default;
  TemporaryFolders(const TemporaryFolders&) = delete;
  TemporaryFolders& operator=(const TemporaryFolders&) = delete;
  ~TemporaryFolders() {
    for (const std::string& folder : folders_) {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    }
  }
  void add(std::string folder) { folders_.push_back(std::move(folder)); }

 private:
  std::vector<std::string> folders_;
};

TemporaryFolders& temporary_folders() {
  static TemporaryFolders folders;
  return folders;
}

}  // namespace

std::string write_temporary(const std::string& name, const std::string& text) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "qorn-crystal-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
  temporary_folders().add(pattern);
  std::string path = pattern + "/" + name;
  std::ofstream(path) << text;
  return path;
}

}  // namespace qorn::test

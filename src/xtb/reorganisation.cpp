// Four-point reorganisation energies: geometries optimised by the xtb
// program, energies from the library.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "qorn/elements.hpp"
#include "qorn/errors.hpp"
#include "qorn/reorganisation.hpp"

namespace qorn {

namespace {

namespace fs = std::filesystem;

constexpr const char* kProgram = "xtb";

// Looks for the program before any work is done, so that its absence gives a clear message and not
// a failed shell command.
bool program_on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::stringstream folders(path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // An empty entry in PATH means the current folder.
    const fs::path candidate = fs::path(folder.empty() ? "." : folder) / name;
    // Folders can carry the execute permission too, hence the second test.
    if (::access(candidate.c_str(), X_OK) == 0 && fs::is_regular_file(candidate)) return true;
  }
  return false;
}

// A scratch folder, removed with everything in it when the run ends.
class ScratchFolder {
 public:
  ScratchFolder() {
    // mkdtemp replaces the X's in place, so `pattern` holds the real name afterwards.
    std::string pattern = (fs::temp_directory_path() / "qorn-xtb-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
      throw FileError(pattern, "cannot make a scratch folder", std::error_code(errno, std::generic_category()));
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    // The overload with an error code does not throw for a file that cannot be removed; an
    // exception out of a destructor would end the program.
    fs::remove_all(path_, ignored);
  }
  // Not copyable: two owners would each remove the folder.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void write_xyz(const fs::path& file, const Molecule& molecule) {
  std::ofstream out(file);
  out << molecule.atoms.size() << "\nqorn\n";
  // The default of six significant digits would shorten 12.345678 to 12.3457.
  out.precision(10);
  for (const Atom& atom : molecule.atoms)
    out << canonical_element(atom.element) << ' ' << atom.position[0] << ' ' << atom.position[1] << ' '
        << atom.position[2] << '\n';
  if (!out)
    throw FileError(file.string(), "cannot write the geometry", std::error_code(errno, std::generic_category()));
}

// The positions of xtbopt.xyz (Å) on the atoms of `start`, in its order.
Molecule read_optimised(const fs::path& file, const Molecule& start, const std::string& what) {
  std::ifstream in(file);
  std::size_t count = 0;
  std::string line;
  // The first getline takes the rest of the count's line, the second the comment line, leaving the
  // stream at the first atom.
  if (!(in >> count) || count != start.atoms.size() || !std::getline(in, line) || !std::getline(in, line))
    throw InputError(file.string() + ": the optimised geometry of the " + what + " has no header of " +
                     std::to_string(start.atoms.size()) + " atoms");
  // Copying `start` keeps everything but the positions.
  Molecule out = start;
  for (std::size_t i = 0; i < count; ++i) {
    std::string symbol;
    Vec3 p{};
    // Comparing the elements guards the assumption that the program kept the order of the atoms.
    if (!(in >> symbol >> p[0] >> p[1] >> p[2]) ||
        canonical_element(symbol) != canonical_element(start.atoms[i].element))
      throw InputError(file.string() + ": atom " + std::to_string(i + 1) + " of the optimised " + what +
                       ": expected " + start.atoms[i].element + " and three coordinates");
    out.atoms[i].position = p;
  }
  return out;
}

// The last n lines that are not empty, each on an indented line of its own: of ten lines with n =
// 6, those from index 4 on. A shorter file is given whole, and one that cannot be opened gives an
// empty string.
std::string last_lines(const fs::path& file, std::size_t n) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  std::string out;
  for (std::size_t i = lines.size() > n ? lines.size() - n : 0; i < lines.size(); ++i) out += "\n  " + lines[i];
  return out;
}

// One optimisation by the program in its own folder of the scratch folder.
Molecule optimised(const Molecule& molecule, XtbMethod method, int charge, int unpaired, const std::string& what,
                   const fs::path& scratch) {
  // A folder for each state keeps the fixed file names of the runs apart; a NOT_CONVERGED or
  // xtbopt.xyz found there belongs to this run.
  const fs::path folder = scratch / what;
  fs::create_directory(folder);
  write_xyz(folder / "mol.xyz", molecule);
  const std::string command = "cd '" + folder.string() + "' && OMP_NUM_THREADS=1 " + kProgram +
                              " mol.xyz --opt tight --gfn " + (method == XtbMethod::gfn1 ? "1" : "2") +
                              " --chrg " + std::to_string(charge) + " --uhf " + std::to_string(unpaired) +
                              " > xtb.out 2>&1";
  const int status = std::system(command.c_str());
  // Exit status 0 alone is not enough: the run must also have left a geometry and no mark of
  // missing convergence. A status of -1 means that the shell could not be started, and the message
  // then gives no exit status.
  const bool failed = status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
                      fs::exists(folder / "NOT_CONVERGED") || !fs::exists(folder / "xtbopt.xyz");
  if (failed)
    throw InputError(
        "xtb: the geometry optimisation of the " + what + " (" + xtb_method_name(method) + ", charge " +
        std::to_string(charge) + ") failed" +
        (status != -1 && WIFEXITED(status) ? " with exit status " + std::to_string(WEXITSTATUS(status)) : "") +
        "; the program's last lines:" + last_lines(folder / "xtb.out", 6));
  return read_optimised(folder / "xtbopt.xyz", molecule, what);
}

}  // namespace

// Optimises the neutral molecule and both ions, then takes seven single points on these
// geometries, all with the same method. Any step that fails throws, so no partial result is
// returned.
ReorganisationEnergy reorganisation_energy(const Molecule& molecule, XtbMethod method) {
  if (molecule.atoms.empty()) throw InputError("xtb: a molecule without atoms");
  if (!program_on_path(kProgram))
    throw InputError(std::string("the reorganisation energy optimises geometries with the program '") + kProgram +
                     "', which is not on the PATH (Debian: xtb)");
  // Only the parity of the sum of atomic numbers is used. Methane has 6 + 4 = 10: no unpaired
  // electron when neutral, one in either ion. With an odd sum it is the reverse.
  int electrons = 0;
  for (const Atom& atom : molecule.atoms) {
    const int z = atomic_number(atom.element);
    if (z < 1 || z > kXtbMaxAtomicNumber)
      throw InputError("element '" + atom.element + "': GFN-xTB covers H to Rn (Z 1-86)");
    electrons += z;
  }
  // The lowest spin of each charge state.
  const int spin_neutral = electrons % 2, spin_ion = (electrons + 1) % 2;

  // Lives until the function is left, also by an exception; the geometries are read into memory
  // before that.
  ScratchFolder scratch;
  ReorganisationEnergy out;
  out.neutral = optimised(molecule, method, 0, spin_neutral, "neutral", scratch.path());
  // The ions start from the optimised neutral geometry, so the neutral run has to come first.
  out.cation = optimised(out.neutral, method, 1, spin_ion, "cation", scratch.path());
  out.anion = optimised(out.neutral, method, -1, spin_ion, "anion", scratch.path());

  auto energy = [&](const Molecule& geometry, int charge, int unpaired) {
    return xtb_single_point(geometry, method, charge, unpaired).energy_ev;
  };
  // Used in both sums below, so it is computed once.
  const double neutral_at_neutral = energy(out.neutral, 0, spin_neutral);
  // The relaxation energy of the cation from the neutral geometry, plus that of the neutral
  // molecule from the cation's geometry. With 0.08 eV and 0.07 eV, the hole value is 0.15 eV.
  out.hole = (energy(out.neutral, 1, spin_ion) - energy(out.cation, 1, spin_ion)) +
             (energy(out.cation, 0, spin_neutral) - neutral_at_neutral);
  // The same cycle with the anion and charge -1.
  out.electron = (energy(out.neutral, -1, spin_ion) - energy(out.anion, -1, spin_ion)) +
                 (energy(out.anion, 0, spin_neutral) - neutral_at_neutral);
  return out;
}

}  // namespace qorn

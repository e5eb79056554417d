// One GFN-xTB single point through the xtb library's C interface.
#include <algorithm>
#include <cctype>
#include <cmath>

#include <xtb.h>

#include "qorn/elements.hpp"
#include "qorn/errors.hpp"
#include "qorn/units.hpp"
#include "qorn/xtb.hpp"
#include "xtb/library_calls.h"
#include "support/large_stack.h"

namespace qorn {

// The library keeps module-level state of its own: one calculation at a
// time, whatever it computes (xTB here, GFN-FF in gfnff.cpp).
std::mutex& xtb_library::library_lock() {
  static std::mutex lock;
  return lock;
}

namespace {

// The library's handles, checks, lock and thread settings (xtb/library_calls.h).
using namespace xtb_library;

// Each MO's largest coefficient positive: the library's eigensolver leaves
// the phases to chance, the couplings need them fixed.
void fix_phases(Matrix<double>& c) {
  for (std::size_t i = 0; i < c.rows; ++i) {
    std::size_t largest = 0;
    for (std::size_t j = 1; j < c.cols; ++j)
      if (std::abs(c(i, j)) > std::abs(c(i, largest)) + 1e-12) largest = j;
    if (c(i, largest) < 0)
      for (std::size_t j = 0; j < c.cols; ++j) c(i, j) = -c(i, j);
  }
}

// The calculation proper, on the thread run_with_stack makes (the thread
// counts set here are that thread's).
XtbResult library_single_point(const std::vector<int>& z, const std::vector<double>& bohr, XtbMethod method, int charge,
                                int unpaired) {
  std::lock_guard<std::mutex> guard(library_lock());
  const ThreadCount openmp("omp_get_max_threads", "omp_set_num_threads");
  const ThreadCount blas("openblas_get_num_threads", "openblas_set_num_threads");
  Environment env(xtb_newEnvironment());
  xtb_setVerbosity(env.get(), XTB_VERBOSITY_MUTED);
  const int natoms = int(z.size());
  const double total_charge = charge;
  XtbMolecule mol(xtb_newMolecule(env.get(), &natoms, z.data(), bohr.data(), &total_charge, &unpaired,
                                  nullptr, nullptr));
  check(env.get(), "setting up the molecule");
  Calculator calc(xtb_newCalculator());
  if (method == XtbMethod::gfn1)
    xtb_loadGFN1xTB(env.get(), mol.get(), calc.get(), nullptr);
  else
    xtb_loadGFN2xTB(env.get(), mol.get(), calc.get(), nullptr);
  check(env.get(), "loading " + xtb_method_name(method));
  Results res(xtb_newResults());
  xtb_singlepoint(env.get(), mol.get(), calc.get(), res.get());
  check(env.get(), xtb_method_name(method) + " single point");

  XtbResult out;
  out.method = method;
  out.charge = charge;
  out.unpaired = unpaired;
  xtb_getEnergy(env.get(), res.get(), &out.energy_hartree);
  out.energy_ev = out.energy_hartree * kHartreeInEV;
  xtb_getNao(env.get(), res.get(), &out.ao_count);
  check(env.get(), "reading the results");
  const std::size_t n = std::size_t(out.ao_count);
  out.levels.resize(n);
  out.occupations.resize(n);
  xtb_getOrbitalEigenvalues(env.get(), res.get(), out.levels.data());
  xtb_getOrbitalOccupations(env.get(), res.get(), out.occupations.data());
  // The library fills C(AO, MO) column by column (Fortran order): MO i is
  // the i-th run of n values, row i of ours.
  out.coefficients = Matrix<double>(n, n);
  xtb_getOrbitalCoefficients(env.get(), res.get(), out.coefficients.data.data());
  check(env.get(), "reading the orbitals");
  for (double& level : out.levels) level *= kHartreeInEV;
  fix_phases(out.coefficients);
  // Fermi smearing makes occupations fractional: the count of valence
  // electrons (xtb leaves the cores out) decides.  Singly occupied levels
  // are the highest occupied ones and have room for an electron.
  double total = 0;
  for (double o : out.occupations) total += o;
  const int valence = int(std::lround(total));
  out.homo = (valence + unpaired) / 2 - 1;
  out.lumo = (valence - unpaired) / 2;
  if (out.lumo >= int(n)) out.lumo = -1;
  return out;
}

}  // namespace

bool xtb_available() { return true; }

XtbResult xtb_single_point(const Molecule& molecule, XtbMethod method, int charge, int unpaired) {
  if (molecule.atoms.empty()) throw InputError("xtb: a molecule without atoms");
  const std::vector<int> z = xtb_library::atomic_numbers(molecule, "GFN-xTB");
  int electrons = -charge;
  for (int number : z) electrons += number;
  if (electrons < 0 || unpaired < 0 || unpaired > electrons || (electrons - unpaired) % 2 != 0)
    throw InputError("xtb: charge " + std::to_string(charge) + " with " + std::to_string(unpaired) +
                     " unpaired electrons: the molecule has " + std::to_string(electrons) +
                     " electrons, which cannot pair up so");
  std::vector<double> bohr;
  for (const Atom& atom : molecule.atoms)
    for (double x : atom.position) bohr.push_back(x * kAngstromToBohr);
  XtbResult out;
  support::run_with_stack(kXtbStackBytes, [&] { out = library_single_point(z, bohr, method, charge, unpaired); });
  return out;
}

}  // namespace qorn

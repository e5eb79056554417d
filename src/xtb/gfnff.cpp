// GFN-FF through the xtb library: single points, pair interactions, their
// rigid-body second derivatives and the crystal's pair sum.
#include "qorn/gfnff.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

#include <Eigen/Dense>

#include "qorn/elements.hpp"
#include "qorn/errors.hpp"
#include "qorn/units.hpp"
#include "qorn/xtb.hpp"
#include "xtb/library_calls.h"

namespace qorn {

namespace {

// The library's handles, checks, lock and thread settings (xtb/library_calls.h).
using namespace xtb_library;

constexpr std::size_t kSix = kRigidBodyCoordinates;
using PairVector = std::array<double, 2 * kRigidBodyCoordinates>;

std::vector<int> atomic_numbers(const Molecule& molecule) {
  if (molecule.atoms.empty()) throw InputError("GFN-FF: a molecule without atoms");
  return xtb_library::atomic_numbers(molecule, "GFN-FF");
}

std::vector<double> bohr_positions(const Molecule& molecule) {
  std::vector<double> bohr;
  for (const Atom& atom : molecule.atoms)
    for (double x : atom.position) bohr.push_back(x * kAngstromToBohr);
  return bohr;
}

// GFN-FF's set-up prints its topology whatever the verbosity, and the
// library cannot close an output unit it opened (xtb_releaseOutput leaves
// the file open, and a second xtb_setOutput of it fails): one environment,
// its output on the null device, serves every GFN-FF calculation of the
// process.  Made on first use; used only under library_lock(), as every
// call into the library is.
xtb_TEnvironment gfnff_environment() {
  static const Environment environment = [] {
    Environment env(xtb_newEnvironment());
    xtb_setOutput(env.get(), "/dev/null");
    xtb_setVerbosity(env.get(), XTB_VERBOSITY_MUTED);
    check(env.get(), "silencing GFN-FF");
    return env;
  }();
  return environment.get();
}

// One GFN-FF set-up (the topology of the structure it was made with) and
// its single points at moved positions of the same atoms.  The topology is
// kept over small moves: the differences of one pair see one force field.
// The caller holds library_lock() over its whole life.
class GfnffCluster {
 public:
  explicit GfnffCluster(const Molecule& molecule) : atoms_(molecule.atoms.size()) {
    const std::vector<int> z = atomic_numbers(molecule);
    const std::vector<double> bohr = bohr_positions(molecule);
    env_ = gfnff_environment();
    const int natoms = int(z.size());
    const double charge = 0;
    const int unpaired = 0;
    mol_.reset(xtb_newMolecule(env_, &natoms, z.data(), bohr.data(), &charge, &unpaired, nullptr, nullptr));
    check(env_, "setting up the molecule");
    calc_.reset(xtb_newCalculator());
    xtb_loadGFNFF(env_, mol_.get(), calc_.get(), nullptr);
    check(env_, "setting up GFN-FF");
    res_.reset(xtb_newResults());
  }

  GfnffEnergy evaluate(const Molecule& moved) {
    const std::vector<double> bohr = bohr_positions(moved);
    xtb_updateMolecule(env_, mol_.get(), bohr.data(), nullptr);
    check(env_, "moving the atoms");
    xtb_singlepoint(env_, mol_.get(), calc_.get(), res_.get());
    check(env_, "the GFN-FF single point");
    GfnffEnergy out;
    double hartree = 0;
    xtb_getEnergy(env_, res_.get(), &hartree);
    std::vector<double> gradient(3 * atoms_);
    xtb_getGradient(env_, res_.get(), gradient.data());
    check(env_, "reading the gradient");
    out.energy_ev = hartree * kHartreeInEV;
    // Eh/bohr to eV/Å.
    const double scale = kHartreeInEV * kAngstromToBohr;
    for (std::size_t k = 0; k < atoms_; ++k)
      out.gradient_ev_per_angstrom.push_back(
          {gradient[3 * k] * scale, gradient[3 * k + 1] * scale, gradient[3 * k + 2] * scale});
    return out;
  }

 private:
  std::size_t atoms_;
  xtb_TEnvironment env_ = nullptr;  // gfnff_environment()
  XtbMolecule mol_;
  Calculator calc_;
  Results res_;
};

// GFN-FF's set-up writes its topology into the working folder, which the
// C interface cannot turn off and nothing reads back: the files it makes
// are removed again, those that were there before are left alone.
class ScratchFiles {
 public:
  ScratchFiles() {
    for (std::size_t f = 0; f < kNames.size(); ++f) present_[f] = std::filesystem::exists(kNames[f]);
  }
  ~ScratchFiles() {
    std::error_code ignored;
    for (std::size_t f = 0; f < kNames.size(); ++f)
      if (!present_[f]) std::filesystem::remove(kNames[f], ignored);
  }
  ScratchFiles(const ScratchFiles&) = delete;
  ScratchFiles& operator=(const ScratchFiles&) = delete;

 private:
  static constexpr std::array<const char*, 2> kNames{"gfnff_topo", "gfnff_adjacency"};
  std::array<bool, 2> present_{};
};

// The library's lock and its threads at one, for one piece of work.
class LibrarySession {
 public:
  LibrarySession() : guard_(library_lock()), openmp_("omp_get_max_threads", "omp_set_num_threads"),
                     blas_("openblas_get_num_threads", "openblas_set_num_threads") {}

 private:
  std::lock_guard<std::mutex> guard_;
  ThreadCount openmp_;
  ThreadCount blas_;
  ScratchFiles scratch_;
};

Molecule joined(const Molecule& a, const Molecule& b) {
  Molecule dimer = a;
  dimer.atoms.insert(dimer.atoms.end(), b.atoms.begin(), b.atoms.end());
  return dimer;
}

// The rigid-body gradients of A and B from the dimer's Cartesian gradient,
// the torques about the present centres and along the given axes.
PairVector pair_rigid_gradient(const Molecule& a, const RigidBody& body_a, const Molecule& b,
                               const RigidBody& body_b, const GfnffEnergy& dimer) {
  const auto split = dimer.gradient_ev_per_angstrom.begin() + std::ptrdiff_t(a.atoms.size());
  const RigidBodyVector ga =
      rigid_body_gradient(a, body_a, std::vector<Vec3>(dimer.gradient_ev_per_angstrom.begin(), split));
  const RigidBodyVector gb =
      rigid_body_gradient(b, body_b, std::vector<Vec3>(split, dimer.gradient_ev_per_angstrom.end()));
  PairVector out{};
  std::copy(ga.begin(), ga.end(), out.begin());
  std::copy(gb.begin(), gb.end(), out.begin() + kSix);
  return out;
}

double farthest_atom(const Molecule& molecule, const RigidBody& body) {
  double r = 0;
  for (const Atom& atom : molecule.atoms)
    r = std::max(r, std::hypot(atom.position[0] - body.centre_angstrom[0], atom.position[1] - body.centre_angstrom[1],
                               atom.position[2] - body.centre_angstrom[2]));
  return r;
}

// A molecule moved by x with its body: the centre shifted, the axes kept
// (the rotations of the differences are about fixed axes).
struct Moved {
  Molecule molecule;
  RigidBody body;
};
Moved moved(const Molecule& molecule, const RigidBody& body, const RigidBodyVector& x) {
  Moved out{rigid_body_moved(molecule, body, x), body};
  for (std::size_t k = 0; k < 3; ++k) out.body.centre_angstrom[k] += x[k];
  return out;
}

PairHessian pair_hessian_in_session(const Molecule& a, const RigidBody& body_a, const Molecule& b,
                                    const RigidBody& body_b, const GfnffPairOptions& options) {
  if (!(options.step_angstrom > 0))
    throw InputError("GFN-FF pair Hessian: step " + std::to_string(options.step_angstrom) +
                     " A: expected a step above 0");
  GfnffCluster cluster(joined(a, b));
  const double step = options.step_angstrom;
  const std::array<double, 2> rotation_steps = {step / std::max(farthest_atom(a, body_a), 1.0),
                                                step / std::max(farthest_atom(b, body_b), 1.0)};
  PairHessian out;
  for (std::size_t k = 0; k < 2 * kSix; ++k) {
    const std::size_t which = k / kSix;
    const double h = k % kSix < 3 ? step : rotation_steps[which];
    std::array<PairVector, 2> g{};
    for (int sign : {0, 1}) {
      RigidBodyVector xa{}, xb{};
      (which == 0 ? xa : xb)[k % kSix] = sign == 0 ? h : -h;
      const Moved ma = moved(a, body_a, xa);
      const Moved mb = moved(b, body_b, xb);
      g[std::size_t(sign)] =
          pair_rigid_gradient(ma.molecule, ma.body, mb.molecule, mb.body, cluster.evaluate(joined(ma.molecule, mb.molecule)));
    }
    for (std::size_t r = 0; r < 2 * kSix; ++r) out.hessian[r][k] = (g[0][r] - g[1][r]) / (2 * h);
  }
  for (std::size_t r = 0; r < 2 * kSix; ++r)
    for (std::size_t c = 0; c < r; ++c) out.hessian[r][c] = out.hessian[c][r] = 0.5 * (out.hessian[r][c] + out.hessian[c][r]);
  return out;
}

// Rethrows a failure of GFN-FF with the part it was computing named.
template <class Work>
auto naming(const std::string& what, Work&& work) {
  try {
    return work();
  } catch (const InputError& e) {
    throw InputError(what + ": " + e.what());
  }
}

std::string molecule_name(const MolecularCrystal& crystal, int index) {
  return "molecule " + std::to_string(index + 1) + " (" +
         formula(crystal.molecules[std::size_t(index)].molecule) + ")";
}

// Each molecule on its own first: a molecule GFN-FF cannot type is named
// as such, not as one of its pairs.
void check_molecules(const MolecularCrystal& crystal) {
  LibrarySession session;
  for (std::size_t i = 0; i < crystal.molecules.size(); ++i)
    naming(crystal.source + ": " + molecule_name(crystal, int(i)), [&] {
      GfnffCluster cluster(crystal.molecules[i].molecule);
      return cluster.evaluate(crystal.molecules[i].molecule);
    });
}

RigidBody placed(RigidBody body, const Vec3& shift) {
  for (std::size_t k = 0; k < 3; ++k) body.centre_angstrom[k] += shift[k];
  return body;
}

}  // namespace

GfnffEnergy gfnff_energy(const Molecule& molecule) {
  LibrarySession session;
  GfnffCluster cluster(molecule);
  return cluster.evaluate(molecule);
}

double gfnff_interaction_energy(const Molecule& a, const Molecule& b) {
  const double ea = naming("A", [&] { return gfnff_energy(a).energy_ev; });
  const double eb = naming("B", [&] { return gfnff_energy(b).energy_ev; });
  const double eab = naming("the dimer", [&] { return gfnff_energy(joined(a, b)).energy_ev; });
  return eab - ea - eb;
}

PairHessian gfnff_pair_hessian(const Molecule& a, const RigidBody& body_a, const Molecule& b, const RigidBody& body_b,
                               const GfnffPairOptions& options) {
  naming("A", [&] { return gfnff_energy(a); });
  naming("B", [&] { return gfnff_energy(b); });
  LibrarySession session;
  return naming("the dimer", [&] { return pair_hessian_in_session(a, body_a, b, body_b, options); });
}

PairVector gfnff_pair_gradient(const Molecule& a, const RigidBody& body_a, const Molecule& b,
                               const RigidBody& body_b) {
  const GfnffEnergy dimer = naming("the dimer", [&] { return gfnff_energy(joined(a, b)); });
  return pair_rigid_gradient(a, body_a, b, body_b, dimer);
}

GfnffLattice gfnff_lattice(const MolecularCrystal& crystal, const GfnffLatticeOptions& options,
                           const GfnffProgress& progress) {
  check_molecules(crystal);
  GfnffLattice out;
  out.pairs = find_pairs(crystal, {options.cutoff_angstrom});
  const std::vector<RigidBody> bodies = rigid_bodies(crystal);
  LibrarySession session;
  for (std::size_t p = 0; p < out.pairs.pairs.size(); ++p) {
    const MoleculePair& pair = out.pairs.pairs[p];
    const Vec3 shift = lattice_translation(crystal.lattice, pair.translation);
    const Molecule& a = crystal.molecules[std::size_t(pair.a)].molecule;
    const Molecule b = translated(crystal.molecules[std::size_t(pair.b)].molecule, shift);
    PairHessian hessian = naming(crystal.source + ": pair " + std::to_string(p + 1) + " (" +
                                     molecule_name(crystal, pair.a) + " and " + molecule_name(crystal, pair.b) + ")",
                                 [&] {
                                   return pair_hessian_in_session(a, bodies[std::size_t(pair.a)], b,
                                                                  placed(bodies[std::size_t(pair.b)], shift),
                                                                  options.pair);
                                 });
    hessian.a = pair.a;
    hessian.b = pair.b;
    hessian.cell = pair.translation;
    out.hessians.push_back(hessian);
    if (progress) progress(p + 1, out.pairs.pairs.size());
  }
  const RigidForceConstants raw = force_constants_from_pairs(crystal.lattice, bodies, out.hessians);
  out.sum_rule_violation = acoustic_sum_rule_violation(raw);
  out.constants = with_acoustic_sum_rule(raw);
  return out;
}

GfnffPairSum gfnff_pair_sum(const MolecularCrystal& crystal, const PairTable& pairs) {
  check_molecules(crystal);
  const std::vector<RigidBody> bodies = rigid_bodies(crystal);
  std::vector<double> monomer;
  {
    LibrarySession session;
    for (const CellMolecule& m : crystal.molecules) {
      GfnffCluster cluster(m.molecule);
      monomer.push_back(cluster.evaluate(m.molecule).energy_ev);
    }
  }
  GfnffPairSum out;
  out.gradient.assign(crystal.molecules.size(), RigidBodyVector{});
  LibrarySession session;
  for (std::size_t p = 0; p < pairs.pairs.size(); ++p) {
    const MoleculePair& pair = pairs.pairs[p];
    const Vec3 shift = lattice_translation(crystal.lattice, pair.translation);
    const Molecule& a = crystal.molecules[std::size_t(pair.a)].molecule;
    const Molecule b = translated(crystal.molecules[std::size_t(pair.b)].molecule, shift);
    const GfnffEnergy dimer = naming(crystal.source + ": pair " + std::to_string(p + 1), [&] {
      GfnffCluster cluster(joined(a, b));
      return cluster.evaluate(joined(a, b));
    });
    out.energy_ev += dimer.energy_ev - monomer[std::size_t(pair.a)] - monomer[std::size_t(pair.b)];
    const PairVector g =
        pair_rigid_gradient(a, bodies[std::size_t(pair.a)], b, placed(bodies[std::size_t(pair.b)], shift), dimer);
    for (std::size_t k = 0; k < kSix; ++k) {
      out.gradient[std::size_t(pair.a)][k] += g[k];
      out.gradient[std::size_t(pair.b)][k] += g[kSix + k];
    }
  }
  return out;
}

}  // namespace qorn

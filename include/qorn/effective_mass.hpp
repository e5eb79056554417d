// Effective masses at the edge of a band set: the inverse effective-mass
// tensor by central finite differences of E(k) in Cartesian k, its
// principal values and axes.
//
// Units: k in 1/Å, E in eV, masses in electron masses with
// ħ²/m_e = 7.619964 eV Å².  Sign: for electrons (band minimum)
// (1/m*)_ij = (1/ħ²) ∂²E/∂k_i∂k_j; for holes (band maximum) the opposite
// sign, so that both are positive at their extremum.  A direction without
// dispersion has inverse mass 0 and an infinite mass.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <Eigen/Dense>

#include "qorn/band_structure.hpp"
#include "qorn/tight_binding.hpp"

namespace qorn {

// ħ²/m_e in eV Å²: (ħc)² / (m_e c²) with ħc = 1973.269804 eV Å and
// m_e c² = 510998.95 eV (CODATA 2018).
inline constexpr double kHbarSquaredOverElectronMassEvA2 = 1973.269804 * 1973.269804 / 510998.95;

enum class Carrier { kHoles, kElectrons };

// "holes", "electrons"; and the carriers a name asks for: "holes",
// "electrons" or "both" (holes first).  Throws qorn::InputError
// "<setting>: expected holes, electrons or both".
const char* carrier_name(Carrier carrier);
std::vector<Carrier> carriers(const std::string& setting, const std::string& name);

struct PrincipalMass {
  double inverse_mass = 0;            // 1/m_e
  double mass = 0;                    // m_e; +inf when inverse_mass is 0
  Eigen::Vector3d direction = Eigen::Vector3d::UnitX();  // Cartesian unit vector
};

struct EffectiveMass {
  Carrier carrier = Carrier::kHoles;
  int band = 0;                                 // 0-based, ascending energy
  Eigen::Vector3d k = Eigen::Vector3d::Zero();  // fractional, in (−½, ½], the extremum
  double energy = 0;                            // eV
  Eigen::Matrix3d inverse_mass = Eigen::Matrix3d::Zero();  // 1/m_e, Cartesian
  std::array<PrincipalMass, 3> principal;       // ascending |mass|
  bool degenerate = false;  // another band within 1 meV at the extremum
};

// Holes: the maximum of the top band; electrons: the minimum of the bottom
// band.  The extremum starts at the best mesh point and is refined by
// Newton steps on finite differences; `step` is the finite-difference step
// in 1/Å.
EffectiveMass effective_mass(const TightBindingModel& model, const MeshBands& mesh, Carrier carrier,
                             double step = 1e-3);

}  // namespace qorn

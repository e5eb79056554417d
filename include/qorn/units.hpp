// Units and conversion factors shared by the whole toolkit.
//
// Lengths: positions and cell constants in ångström, Slater exponents in
// inverse bohr, distances inside the overlap engine in bohr.  Energies in
// electronvolt (eV) everywhere; tables may print meV and say so.
#pragma once

namespace qorn {

// The ångström-to-bohr factor of the overlap engine, in single precision
// as every classic report was computed with it (1 Å = 1.8897269 bohr).
inline constexpr float kAngstromToBohrF = 1.8897269f;

// The bohr radius in ångström (CODATA 2018), for the double-precision tools.
inline constexpr double kBohrInAngstrom = 0.529177210903;
inline constexpr double kAngstromToBohr = 1.0 / kBohrInAngstrom;

// The hartree in eV (CODATA 2018), for the xTB calculations (qorn/xtb.hpp).
inline constexpr double kHartreeInEV = 27.211386245988;

// Tables and options that speak of small energies (widths, couplings) in meV.
inline constexpr double kMeVPerEV = 1000.0;

}  // namespace qorn

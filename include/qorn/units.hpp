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

// The reduced Planck constant and the Boltzmann constant, CODATA 2018
// (exact in the SI since 2019): in eV s and eV/K for the mobilities
// (qorn/mobility.hpp), in meV s and meV/K for the lattice vibrations
// (qorn/lattice_dynamics.hpp).
inline constexpr double kHbar_eVs = 6.582119569e-16;
inline constexpr double kBoltzmann_eV_per_K = 8.617333262e-5;
inline constexpr double kHbarInMeVSecond = kHbar_eVs * kMeVPerEV;
inline constexpr double kBoltzmannInMeVPerKelvin = kBoltzmann_eV_per_K * kMeVPerEV;

// Lattice vibrations, CODATA 2018: the electronvolt in J, the atomic mass
// unit in kg and the speed of light in cm/s.
inline constexpr double kElectronvoltInJoule = 1.602176634e-19;
inline constexpr double kAtomicMassUnitInKg = 1.66053906660e-27;
inline constexpr double kSpeedOfLightInCmPerSecond = 2.99792458e10;
// An angular frequency ω in rad/s is sqrt(ω² in eV/(amu Å²)) times this
// (1 Å = 1e-10 m); ħω (meV) over 2π ħ c is the wavenumber in cm⁻¹.
inline constexpr double kSquareRootEVPerAmuAngstrom2InRadPerSecond = 9.8226947503e13;
inline constexpr double kInverseCmPerMeV = 1.0 / (2.0 * 3.14159265358979323846 * kHbarInMeVSecond *
                                                  kSpeedOfLightInCmPerSecond);

}  // namespace qorn

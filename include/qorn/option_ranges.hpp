// The ranges of the physical settings of the commands (and of the same
// keyword arguments of the Python package), one table, each with its unit
// and the reason for its bounds.  Outside them a value is a typing error,
// not physics, and would overflow or underflow in the arithmetic (a
// temperature of 1e308 K makes kB T infinite, an ħ/τ_in of 1e-320 meV a
// division by a subnormal).  The library checks each setting where it
// takes it, through checked(); the commands check the same values on their
// command line with the same function, so both refuse the same values with
// the same words: 'OPTION VALUE: expected QUANTITY from LEAST to MOST UNIT'.
// Ranges of numbers read from input files are in qorn/input_ranges.hpp.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

#include "qorn/errors.hpp"

namespace qorn {

struct OptionRange {
  const char* option;    // as the command spells it
  const char* quantity;  // what the value is, for the diagnostic
  double least;
  double most;
  const char* unit;      // "" for a pure number
  bool least_excluded = false;  // (least, most] instead of [least, most]
};

// qorn-crystal --cutoff: the closest atom-atom contact of a pair, Å.  At
// 20 Å of contact the MO overlaps of a pair are below 1e-19 (ferrocene,
// with iron's 3d shell); at 50 Å even the most diffuse valence orbital of
// the parameter table (Cs 6s, zeta 1.06 / bohr) overlaps by e^-100.  A
// larger cut-off adds only pairs that couple by nothing, at a cost that
// grows as its cube (1000 Å: 10^9 candidate pairs).
inline constexpr OptionRange kContactCutoffRange{"--cutoff", "a closest contact", 0.0, 50.0, "Å", true};

// qorn-crystal --energy: E of t = E S, eV.  The scale is a valence
// ionisation energy (the classic choice is -10 eV); nothing past
// kMaxOrbitalEnergy_eV (1000 eV) is one.
inline constexpr OptionRange kClassicEnergyRange{"--energy", "the energy E of t = E S", -1000.0, 1000.0, "eV"};

// qorn-eht --k: the Wolfsberg-Helmholz constant, a pure number.  1.75 is
// the usual choice, 1 to 3 the range tried in the literature; beyond 10 the
// off-diagonal elements dwarf the diagonal and the levels mean nothing.
inline constexpr OptionRange kWolfsbergHelmholzRange{"--k", "a Wolfsberg-Helmholz constant", 0.0, 10.0, "", true};

// qorn-eht --cell: the edges of the deck's orthorhombic cell, Å: those of
// any cell (qorn/input_ranges.hpp: kMinCellLength_A to kMaxCellLength_A).
inline constexpr OptionRange kDeckCellEdgeRange{"--cell", "cell edges", 1.0, 1000.0, "Å"};

// qorn-bands --dos-width: the Gaussian width of the density of states, meV.
// Below 1e-3 meV no mesh resolves it; past 10 eV it blurs any band set of
// one orbital per molecule (widths below 2 eV) into one hump.
inline constexpr OptionRange kDosWidthRange{"--dos-width", "a Gaussian width", 1e-3, 1e4, "meV"};

// qorn-bands --path: the fractional reciprocal coordinates of a path's
// points.  The bands repeat with period 1 along each; a path through points
// 100 zones away is a typing error (and at 1e308 the phases k.R overflow).
inline constexpr OptionRange kPathCoordinateRange{"--path", "fractional coordinates of k", -100.0, 100.0, ""};

// qorn-mobility --temperature, K.  Molecular crystals melt below 700 K;
// 10^4 K leaves room for model studies.  Below 1 K the Marcus rates
// exp(-lambda / 4 kB T) underflow to 0 for any lambda above 0.4 meV.
inline constexpr OptionRange kTemperatureRange{"--temperature", "a temperature", 1.0, 1e4, "K"};

// qorn-mobility --lambda: the reorganisation energy of a bond, eV.
// Molecular semiconductors have 0.05 to 0.5 eV; below 1 meV the Marcus
// prefactor (4 pi lambda kB T)^(-1/2) sends the mobility past any physics
// (1e-320 eV: a mobility of 1e160), beyond 10 eV no molecule survives.
inline constexpr OptionRange kReorganisationRange{"--lambda", "a reorganisation energy", 1e-3, 10.0, "eV"};

// qorn-mobility --tau: the constant relaxation time of the band model, fs.
// Measured and computed relaxation times of molecular crystals are 1 to
// 100 fs; 1e-3 to 1e6 fs brackets them by three orders each way.
inline constexpr OptionRange kRelaxationTimeRange{"--tau", "a relaxation time", 1e-3, 1e6, "fs"};

// qorn-mobility --disorder-ratio: s = sd(t)/|t|, a pure number.  Dynamic
// disorder of molecular crystals gives 0.1 to 1; the Gaussian model of the
// couplings means nothing far past 10, and below 1e-3 the localisation
// length passes any supercell.
inline constexpr OptionRange kDisorderRatioRange{"--disorder-ratio", "a disorder ratio sd(t)/|t|", 1e-3, 10.0, ""};

// qorn-mobility --omega: ħ/tau_in of the transient-localisation model, meV:
// the intermolecular vibrations that set it lie at 1 to 20 meV; 0.01 to
// 1000 meV brackets them.
inline constexpr OptionRange kInelasticEnergyRange{"--omega", "an energy hbar/tau_in", 0.01, 1000.0, "meV"};

// "VALUE" as the diagnostics show a number: %g, so 1e-320 and 1e+308 read
// as typed.
inline std::string shown_number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// "from LEAST to MOST UNIT", or "above LEAST and at most MOST UNIT".
inline std::string range_text(const OptionRange& range) {
  const std::string unit = *range.unit ? std::string(" ") + range.unit : std::string();
  if (range.least_excluded) return "above " + shown_number(range.least) + " and at most " + shown_number(range.most) + unit;
  return "from " + shown_number(range.least) + " to " + shown_number(range.most) + unit;
}

// The value when it lies within the range; otherwise throws InputError
// 'OPTION VALUE: expected QUANTITY RANGE'.  NaN lies in no range.
inline double checked(const OptionRange& range, double value) {
  const bool above_least = range.least_excluded ? value > range.least : value >= range.least;
  if (above_least && value <= range.most) return value;
  throw InputError(std::string(range.option) + " " + shown_number(value) + ": expected " + range.quantity + " " +
                   range_text(range));
}

}  // namespace qorn

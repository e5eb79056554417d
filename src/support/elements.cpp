#include "qorn/elements.hpp"

#include <array>
#include <cctype>
#include <stdexcept>

namespace qorn {

namespace {

constexpr std::array<std::string_view, kElementCount> kSymbols = {
    "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si", "P",
    "S",  "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn",
    "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru", "Rh",
    "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr", "Nd",
    "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",  "Re",
    "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac", "Th",
    "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr", "Rf", "Db",
    "Sg", "Bh", "Hs", "Mt", "Ds", "Rg", "Cn", "Nh", "Fl", "Mc", "Lv", "Ts", "Og"};

// Cordero et al. (2008), Table 2, in Å, elements 1 to 96 in order.
constexpr std::array<double, 96> kCovalentRadiiAngstrom = {
    0.31, 0.28, 1.28, 0.96, 0.84, 0.76, 0.71, 0.66, 0.57, 0.58, 1.66, 1.41,  // H-Mg
    1.21, 1.11, 1.07, 1.05, 1.02, 1.06, 2.03, 1.76, 1.70, 1.60, 1.53, 1.39,  // Al-Cr
    1.39, 1.32, 1.26, 1.24, 1.32, 1.22, 1.22, 1.20, 1.19, 1.20, 1.20, 1.16,  // Mn-Kr
    2.20, 1.95, 1.90, 1.75, 1.64, 1.54, 1.47, 1.46, 1.42, 1.39, 1.45, 1.44,  // Rb-Cd
    1.42, 1.39, 1.39, 1.38, 1.39, 1.40, 2.44, 2.15, 2.07, 2.04, 2.03, 2.01,  // In-Nd
    1.99, 1.98, 1.98, 1.96, 1.94, 1.92, 1.92, 1.89, 1.90, 1.87, 1.87, 1.75,  // Pm-Hf
    1.70, 1.62, 1.51, 1.44, 1.41, 1.36, 1.36, 1.32, 1.45, 1.46, 1.48, 1.40,  // Ta-Po
    1.50, 1.50, 2.60, 2.21, 2.15, 2.06, 2.00, 1.96, 1.90, 1.87, 1.80, 1.69,  // At-Cm
};

// IUPAC standard atomic weights (amu), elements 1 to 86 in order.
constexpr std::array<double, 86> kAtomicMassesAmu = {
    1.008,   4.0026,  6.94,    9.0122,  10.81,   12.011,  14.007,  15.999,  18.998,  20.180,   // H-Ne
    22.990,  24.305,  26.982,  28.085,  30.974,  32.06,   35.45,   39.95,   39.098,  40.078,   // Na-Ca
    44.956,  47.867,  50.942,  51.996,  54.938,  55.845,  58.933,  58.693,  63.546,  65.38,    // Sc-Zn
    69.723,  72.630,  74.922,  78.971,  79.904,  83.798,  85.468,  87.62,   88.906,  91.224,   // Ga-Zr
    92.906,  95.95,   97.0,    101.07,  102.91,  106.42,  107.87,  112.41,  114.82,  118.71,   // Nb-Sn
    121.76,  127.60,  126.90,  131.29,  132.91,  137.33,  138.91,  140.12,  140.91,  144.24,   // Sb-Nd
    145.0,   150.36,  151.96,  157.25,  158.93,  162.50,  164.93,  167.26,  168.93,  173.05,   // Pm-Yb
    174.97,  178.49,  180.95,  183.84,  186.21,  190.23,  192.22,  195.08,  196.97,  200.59,   // Lu-Hg
    204.38,  207.2,   208.98,  209.0,   210.0,   222.0,                                        // Tl-Rn
};

// The noble gases close the periods: period p holds the elements after
// kPeriodEnd[p - 1] up to kPeriodEnd[p].
constexpr std::array<int, 8> kPeriodEnd = {0, 2, 10, 18, 36, 54, 86, 118};
constexpr int kFBlockWidth = 14;  // La-Yb, Ac-No: the f block before group 3

// IUPAC group 1..18 of element z, 0 in the f block.
int group_of(int z) {
  int period = 1;
  while (z > kPeriodEnd[static_cast<std::size_t>(period)]) ++period;
  const int place = z - kPeriodEnd[static_cast<std::size_t>(period - 1)];  // 1-based within the period
  const int length = kPeriodEnd[static_cast<std::size_t>(period)] - kPeriodEnd[static_cast<std::size_t>(period - 1)];
  if (period == 1) return place == 1 ? 1 : 18;
  if (place <= 2) return place;
  if (length == 8) return place + 10;      // periods 2 and 3: no d block
  if (length == 18) return place;          // periods 4 and 5
  if (place <= 2 + kFBlockWidth) return 0;  // periods 6 and 7: the f block
  return place - kFBlockWidth;
}

}  // namespace

int atomic_number(std::string_view symbol) {
  if (symbol.empty() || symbol.size() > 2) return 0;
  std::string usual(1, static_cast<char>(std::toupper(static_cast<unsigned char>(symbol[0]))));
  if (symbol.size() == 2) usual += static_cast<char>(std::tolower(static_cast<unsigned char>(symbol[1])));
  for (std::size_t i = 0; i < kSymbols.size(); ++i)
    if (kSymbols[i] == usual) return static_cast<int>(i) + 1;
  return 0;
}

std::string element_symbol(int z) {
  if (z < 1 || z > kElementCount) throw std::out_of_range("element_symbol: no element has z = " + std::to_string(z));
  return std::string(kSymbols[static_cast<std::size_t>(z - 1)]);
}

std::string canonical_element(const std::string& symbol) {
  const int z = atomic_number(symbol);
  return z == 0 ? std::string() : element_symbol(z);
}

double covalent_radius(const std::string& element) {
  for (std::size_t i = 0; i < kCovalentRadiiAngstrom.size(); ++i)
    if (kSymbols[i] == element) return kCovalentRadiiAngstrom[i];
  return -1;
}

int valence_electrons(int z) {
  if (z < 1 || z > kElementCount) return -1;
  if (z == 2) return 2;
  const int group = group_of(z);
  if (group == 0) return -1;
  return group <= 12 ? group : group - 10;
}

double atomic_mass_amu(int z) {
  if (z < 1 || z > static_cast<int>(kAtomicMassesAmu.size())) return -1;
  return kAtomicMassesAmu[static_cast<std::size_t>(z - 1)];
}

}  // namespace qorn

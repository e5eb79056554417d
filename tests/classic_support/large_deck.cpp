#include "classic_support/large_deck.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace qorn::testing {

namespace {

// The cell: stacks of two molecules 3.8 angstrom apart along a, three
// molecule slots of 12.5 angstrom along c, slightly monoclinic.
constexpr double kA = 7.6, kB = 14.5, kC = 37.5;
constexpr double kCosBeta = -0.052335956, kSinBeta = 0.998629535;  // beta = 93 degrees
constexpr int kMolecules = 6;
constexpr int kCarbons = 18, kSulphurs = 4, kHydrogens = 28;
constexpr int kMos = 14;

enum Group { kCarbon = 1, kHydrogen = 2, kSulphur = 3 };

// Uniform in [0, 1) from the generator's raw output alone, so that the deck
// is the same with every standard library.
class Uniform {
 public:
  explicit Uniform(std::uint32_t seed) : engine_(seed) {}
  double operator()() { return static_cast<double>(engine_() >> 8) / 16777216.0; }
  double between(double lo, double hi) { return lo + (hi - lo) * (*this)(); }

 private:
  std::mt19937 engine_;
};

struct Site {
  int group;
  double x, y, z;  // angstrom, Cartesian
};

// One puckered sheet of 50 atoms in the b-c plane, 12 x 10 angstrom and 1
// angstrom thick, placed at random with no two atoms closer than a bond:
// heavy atoms first, inside, then hydrogens anywhere on the sheet.
std::vector<Site> sheet(Uniform& random, double x0, double y0, double z0) {
  std::vector<Site> sites;
  auto place = [&](int group, int count, double margin, double closest) {
    for (int placed = 0; placed < count;) {
      const double x = x0 + random.between(-0.5, 0.5);
      const double y = y0 + random.between(margin, 12.0 - margin);
      const double z = z0 + random.between(margin, 10.0 - margin);
      const Site s{group, x, y, z};
      bool free = true;
      for (const Site& o : sites) {
        const double dx = s.x - o.x, dy = s.y - o.y, dz = s.z - o.z;
        free = free && dx * dx + dy * dy + dz * dz >= closest * closest;
      }
      if (!free) continue;
      sites.push_back(s);
      ++placed;
    }
  };
  place(kCarbon, kCarbons, 1.0, 1.35);
  place(kSulphur, kSulphurs, 1.0, 1.6);
  place(kHydrogen, kHydrogens, 0.0, 1.05);
  return sites;
}

// Fractional coordinates of a Cartesian point (x along a, y along b, c in
// the x-z plane at beta from a).
AtomSpec fractional(const Site& s) {
  const double w = s.z / (kC * kSinBeta);
  const double u = (s.x - w * kC * kCosBeta) / kA;
  return {s.group, static_cast<float>(u), static_cast<float>(s.y / kB), static_cast<float>(w)};
}

int functions_of(int group) {
  switch (group) {
    case kCarbon: return 1 + 3;
    case kSulphur: return 1 + 3 + 5;
    default: return 1;
  }
}

MoFileSpec mo_set(Uniform& random, int basis_functions, int set) {
  MoFileSpec file{basis_functions, {}};
  for (int j = 1; j <= kMos; ++j) {
    MoSpec mo{10 * set + j, static_cast<float>(-16.0 + 0.75 * j + 0.1 * set), j == 7 ? 1 : 0, {}};
    for (int k = 0; k < basis_functions; ++k)
      mo.coef.push_back(static_cast<float>(std::round(random.between(-0.15, 0.15) * 1e7) / 1e7));
    file.mos.push_back(mo);
  }
  return file;
}

}  // namespace

LargeDeck large_deck() {
  LargeDeck d;
  DeckSpec& deck = d.deck;
  deck.groups = {
      {"C", {{2, 0, 1.625f, -21.4f}, {2, 1, 0.0f, -11.4f, {{1.25f, 0.72311f}, {2.75f, 0.35476f}}}}},
      {"H", {{1, 0, 1.3f, -13.6f}}},
      {"S", {{3, 0, 2.122f, -20.0f},
             {3, 1, 1.827f, -13.3f},
             {3, 2, 0.0f, -8.0f, {{2.5f, 0.61f}, {1.2f, 0.53f}}}}},
  };
  deck.consk = 1.75f;
  deck.cell = {"7.6", "14.5", "37.5", "90.0", "93.0", "90.0"};
  deck.mo_units = {7, 8, 9, 10, 11, 12};
  deck.cells = {{0, 0, 0},  {1, 0, 0},  {-1, 0, 0}, {0, 1, 0},  {0, -1, 0},
                {0, 0, 1},  {0, 0, -1}, {1, 1, 0},  {0, 1, 1},  {-1, -1, 0}};
  Uniform random(20240611u);
  for (int k = 0; k < kMolecules; ++k) {
    // Alternate stacks slip by 1.5 angstrom along b, as in a herringbone.
    const int stack = k % 2, slot = k / 2;
    int basis = 0;
    for (const Site& s : sheet(random, 1.0 + 3.8 * stack, 1.2 + 1.5 * stack, 1.25 + 12.5 * slot)) {
      deck.atoms.push_back(fractional(s));
      basis += functions_of(s.group);
    }
    d.mo_files.push_back(mo_set(random, basis, k + 1));
  }
  deck.natom = static_cast<int>(deck.atoms.size());
  deck.requests = {
      {1, 1, 1, "SELF"}, {1, 1, 2, "ST12"}, {1, 3, 4, "ST34"}, {1, 5, 6, "ST56"},
      {1, 1, 3, "ED13"}, {1, 2, 4, "ED24"}, {1, 3, 5, "ED35"}, {1, 4, 6, "ED46"},
      {1, 2, 3, "DG23"}, {3, 1, 2, "-A12"}, {3, 3, 4, "-A34"}, {3, 5, 6, "-A56"},
      {2, 2, 1, "+A21"}, {2, 4, 3, "+A43"}, {2, 1, 1, "+A11"}, {4, 1, 1, "+B11"},
      {4, 2, 2, "+B22"}, {4, 3, 4, "+B34"}, {5, 1, 2, "-B12"}, {6, 5, 1, "+C51"},
      {6, 6, 2, "+C62"}, {7, 1, 5, "-C15"}, {7, 2, 6, "-C26"}, {1, 6, 6, "SELF"},
      {1, 4, 4, "SELF"}, {1, 1, 6, "FAR "}, {8, 1, 2, "AB12"}, {9, 1, 5, "BC15"},
      {1, 2, 5, "DG25"}, {10, 2, 1, "AB21"},
  };
  return d;
}

std::map<std::string, std::string> deck_files(const DeckSpec& deck,
                                              const std::vector<MoFileSpec>& mo_files) {
  std::map<std::string, std::string> files{{"qorn.dat", deck_text(deck)}};
  for (size_t s = 0; s < mo_files.size(); ++s)
    files["fort." + std::to_string(deck.mo_units[s])] = mo_file_text(mo_files[s]);
  return files;
}

}  // namespace qorn::testing

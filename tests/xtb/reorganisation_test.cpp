// Four-point reorganisation energies with geometries from the xtb program.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "molecules.h"
#include "qorn/errors.hpp"
#include "qorn/reorganisation.hpp"

namespace qorn {
namespace {

double largest_shift(const Molecule& a, const Molecule& b) {
  double out = 0;
  for (std::size_t i = 0; i < a.atoms.size(); ++i)
    for (std::size_t k = 0; k < 3; ++k) out = std::max(out, std::abs(a.atoms[i].position[k] - b.atoms[i].position[k]));
  return out;
}

// Ethylene relaxes strongly on ionisation (the C=C bond stretches, the
// cation twists): each lambda is a sum of two relaxation energies, both
// positive at a minimum, and of the order of tenths of an eV.
TEST(ReorganisationEnergy, EthyleneIsPositiveAndOfPlausibleSize) {
  const ReorganisationEnergy r = reorganisation_energy(testing::ethylene(), XtbMethod::gfn2);
  EXPECT_GT(r.hole, 0.05);
  EXPECT_LT(r.hole, 1.5);
  EXPECT_GT(r.electron, 0.05);
  EXPECT_LT(r.electron, 1.5);
  EXPECT_GT(largest_shift(r.neutral, r.cation), 0.01);
  EXPECT_GT(largest_shift(r.neutral, r.anion), 0.01);
  EXPECT_EQ(r.neutral.atoms.size(), 6u);
}

TEST(ReorganisationEnergy, SaysWhenTheProgramIsMissing) {
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", "/nonexistent", 1);
  try {
    reorganisation_energy(testing::ethylene());
    ADD_FAILURE() << "accepted";
  } catch (const InputError& e) {
    EXPECT_NE(std::string(e.what()).find("not on the PATH"), std::string::npos) << e.what();
  }
  ::setenv("PATH", path.c_str(), 1);
}

}  // namespace
}  // namespace qorn

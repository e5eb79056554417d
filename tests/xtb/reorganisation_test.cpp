// Four-point reorganisation energies with geometries from the xtb program.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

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

// The program missing from the PATH, and a program that fails (a stand-in
// `xtb` that prints a message and exits with status 1): each refused with
// what happened.
TEST(ReorganisationEnergy, SaysWhenTheProgramIsMissingOrFails) {
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qorn-xtb-test-program";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "xtb") << "#!/bin/sh\necho 'abnormal termination of xtb'\nexit 1\n";
  std::filesystem::permissions(folder / "xtb", std::filesystem::perms::owner_all);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/nonexistent", "not on the PATH"},
      {folder.string() + ":" + path, "optimisation of the neutral (GFN2-xTB, charge 0) failed with exit status 1"},
      {folder.string() + ":" + path, "abnormal termination of xtb"}};
  for (const auto& [search_path, says] : cases) {
    SCOPED_TRACE(says);
    ::setenv("PATH", search_path.c_str(), 1);
    try {
      reorganisation_energy(testing::ethylene());
      ADD_FAILURE() << "accepted";
    } catch (const InputError& e) {
      EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
    }
  }
  ::setenv("PATH", path.c_str(), 1);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace qorn

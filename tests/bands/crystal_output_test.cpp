// The pair table qorn-crystal writes (its anthracene example) read as the
// band tool's input: every key the tool needs is where it looks, and at Γ,
// where every phase is 1, the two HOMO and LUMO bands are the eigenvalues of
// the 2 × 2 matrix of the level plus the summed couplings, computed here
// from the raw JSON.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "fixtures.h"
#include "qorn/coupling_table.hpp"
#include "qorn/tight_binding.hpp"

namespace qorn::testing {
namespace {

const std::string kCrystalExample = std::string(QORN_SOURCE_DIR) + "/examples/anthracene/anthracene.json";

TEST(CrystalOutput, GivesTheBandsAtGammaOfItsSummedCouplings) {
  std::ifstream in(kCrystalExample);
  ASSERT_TRUE(in) << kCrystalExample;
  const nlohmann::json raw = nlohmann::json::parse(in);
  const CouplingTable table = read_coupling_table(kCrystalExample);
  ASSERT_EQ(table.molecules.size(), 2u);
  ASSERT_EQ(table.pairs.size(), raw["pairs"].size());

  for (const char* orbital : {"HOMO", "LUMO"}) {
    // H(Γ): levels on the diagonal, a molecule's pairs with its own copies
    // twice (the pair and its partner), the 0–1 pairs once off the diagonal.
    double h[2][2] = {{raw["molecules"][0]["orbitals"][orbital]["energy"].get<double>(), 0},
                      {0, raw["molecules"][1]["orbitals"][orbital]["energy"].get<double>()}};
    for (const auto& pair : raw["pairs"]) {
      const int a = pair["a"].get<int>(), b = pair["b"].get<int>();
      const double t = pair[orbital]["t_eff"].get<double>();
      if (a == b)
        h[a][a] += 2 * t;
      else
        h[0][1] += t;
    }
    const double mean = (h[0][0] + h[1][1]) / 2;
    const double half_split = std::hypot((h[0][0] - h[1][1]) / 2, h[0][1]);
    TightBindingOptions options;
    options.orbital = orbital;
    const Eigen::VectorXd e = band_energies(tight_binding_model(table, options), Eigen::Vector3d::Zero());
    EXPECT_NEAR(e[0], mean - half_split, 1e-12) << orbital;
    EXPECT_NEAR(e[1], mean + half_split, 1e-12) << orbital;
  }
}

}  // namespace
}  // namespace qorn::testing

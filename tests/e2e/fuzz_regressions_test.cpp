// Inputs that fuzzing once found crashing the program, tripping a sanitizer
// or ending it without a located diagnostic, kept as they were found (see
// tests/classic_support/run_input.h for their form) with the standard error each
// must now give: NAME.input and NAME.expected in fuzz_regressions/, an
// empty NAME.expected for a run that must succeed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/program.h"
#include "classic_support/run_input.h"
#include "classic_support/run_qorn.h"

namespace qorn::testing {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> kept_inputs() {
  std::vector<fs::path> inputs;
  const fs::path dir = fs::path(QORN_SOURCE_DIR) / "tests" / "e2e" / "fuzz_regressions";
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ".input") inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

TEST(FuzzRegressions, EveryKeptInputEndsWithItsDiagnostic) {
  const std::vector<fs::path> inputs = kept_inputs();
  ASSERT_FALSE(inputs.empty()) << "the regression inputs are missing";
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.filename().string());
    fs::path expected_file = input;
    expected_file.replace_extension(".expected");
    ASSERT_TRUE(fs::exists(expected_file));
    const std::string expected = read_file(expected_file);
    const RunResult r = run_qorn(split_run_input(read_file(input)));
    EXPECT_EQ(r.diagnostics, expected);
    if (expected.empty()) {
      EXPECT_EQ(r.exit_code, kExitSuccess);
    } else {
      EXPECT_EQ(r.exit_code, kExitFailure);
      EXPECT_EQ(diagnostic_shape_fault(r.diagnostics), "");
    }
  }
}

}  // namespace
}  // namespace qorn::testing

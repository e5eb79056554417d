// The bundled example runs as shipped and reproduces its expected report
// (all but the processor times).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "classic_support/run_qorn.h"

namespace qorn::testing {
namespace {

TEST(Example, EthyleneCrystalReproducesItsReport) {
  const std::filesystem::path folder = std::filesystem::path(QORN_SOURCE_DIR) / "examples" / "ethylene";
  std::map<std::string, std::string> files;
  for (const char* name : {"qorn.dat", "fort.7", "fort.8"}) files[name] = read_file(folder / name);
  const RunResult r = run_qorn(files);
  ASSERT_EQ(r.exit_code, 0) << r.diagnostics;
  EXPECT_EQ(without_times(r.report), without_times(read_file(folder / "qorn.out.expected")));
}

}  // namespace
}  // namespace qorn::testing

// qorn-bands: tight-binding bands, density of states, Fermi surface and
// effective masses from a pair table (see docs/qorn-bands.md).
#include <iostream>
#include <string>
#include <vector>

#include "bands/run.h"
#include "support/command.h"

int main(int argc, char** argv) {
  return qorn::support::with_standard_output_checked(
      "qorn-bands", qorn::bands::run_bands(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr));
}

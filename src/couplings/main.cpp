// qorn-crystal: from a CIF of a molecular crystal to the MO overlaps and
// transfer integrals of every neighbouring pair of molecules.
#include <iostream>
#include <string>
#include <vector>

#include "couplings/command.h"
#include "support/command.h"
#include "support/memory.h"

int main(int argc, char** argv) {
  // A folder of structures reuses the memory of the one before.
  qorn::support::keep_freed_memory();
  return qorn::support::with_standard_output_checked(
      "qorn-crystal", qorn::couplings::run_command(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr));
}

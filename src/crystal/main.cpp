// qorn-crystal: from a CIF of a molecular crystal to the MO overlaps and
// transfer integrals of every neighbouring pair of molecules.
#include <iostream>
#include <string>
#include <vector>

#include "crystal/command.h"
#include "support/command.h"
#include "support/memory.h"
#ifdef QORN_CRYSTAL_XTB
#include "xtb/engines.h"
#endif

int main(int argc, char** argv) {
  // A folder of structures reuses the memory of the one before.
  qorn::support::keep_freed_memory();
  qorn::crystal::CommandExtensions extensions;
#ifdef QORN_CRYSTAL_XTB
  extensions = {qorn::xtb::coupling_engines(), qorn::xtb::reorganisation_method()};
#endif
  return qorn::support::with_standard_output_checked(
      "qorn-crystal",
      qorn::crystal::run_command(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr, extensions));
}

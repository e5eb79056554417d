// qorn-crystal: from a CIF of a molecular crystal to the MO overlaps and
// transfer integrals of every neighbouring pair of molecules.
#include <iostream>
#include <string>
#include <vector>

#include "crystal/command.h"
#ifdef QORN_CRYSTAL_XTB
#include "xtb/engines.h"
#endif

int main(int argc, char** argv) {
  qorn::crystal::CouplingEngines engines;
#ifdef QORN_CRYSTAL_XTB
  engines = qorn::xtb::coupling_engines();
#endif
  return qorn::crystal::run_command(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr, engines);
}

// qorn-crystal: from a CIF of a molecular crystal to the MO overlaps and
// transfer integrals of every neighbouring pair of molecules.
#include <iostream>
#include <string>
#include <vector>

#include "crystal/command.h"

int main(int argc, char** argv) {
  return qorn::crystal::run_command(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}

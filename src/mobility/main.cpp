// qorn-mobility: charge-carrier mobility tensors from a pair table (see
// docs/qorn-mobility.md).
#include <iostream>
#include <string>
#include <vector>

#include "mobility/run.h"

int main(int argc, char** argv) {
  return qorn::mobility::run_mobility(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}

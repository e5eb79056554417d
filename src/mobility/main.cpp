// qorn-mobility: charge-carrier mobility tensors from a pair table (see
// docs/qorn-mobility.md).
#include <iostream>
#include <string>
#include <vector>

#include "mobility/run.h"
#include "support/command.h"

int main(int argc, char** argv) {
  return qorn::support::with_standard_output_checked(
      "qorn-mobility", qorn::mobility::run_mobility(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr));
}

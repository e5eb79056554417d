// qorn-eht: extended-Hückel MOs of one molecule, as a report, JSON, or a
// deck and MO file for the qorn program.
#include <iostream>
#include <string>
#include <vector>

#include "eht/command.h"
#include "support/command.h"

int main(int argc, char** argv) {
  return qorn::support::with_standard_output_checked(
      "qorn-eht", qorn::eht::run_command(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr));
}

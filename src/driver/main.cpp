// qorn: overlaps between the molecular orbitals of neighbouring molecules in
// a molecular crystal.  No arguments: the deck is qorn.dat and the report
// qorn.out in the working directory.  --help prints what it reads and
// writes.
#include <cstring>
#include <iostream>

#include "driver/program.h"

namespace {

constexpr const char* kUsage =
    "usage: qorn            (in the folder of the job)\n"
    "\n"
    "Reads the deck qorn.dat and the MO files it names (unit N is the file fort.N)\n"
    "in the working directory and writes the report qorn.out there: for every\n"
    "requested pair of molecules the MO overlap matrix S, |S| and, for two\n"
    "different MO sets, S^2/dE.  A deck or MO file that cannot be read ends the\n"
    "run with a diagnostic on standard error naming the file and the line, and\n"
    "exit status 2; the report written so far stays on disk.\n"
    "\n"
    "examples/ethylene/README.md explains a deck record by record.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::cout << kUsage;
    return qorn::kExitSuccess;
  }
  return qorn::run_program();
}

// qorn: overlaps between the molecular orbitals of neighbouring molecules in
// a molecular crystal.  No arguments: the deck is qorn.dat and the report
// qorn.out in the working directory.
#include "driver/program.h"

int main() { return qorn::run_program(); }

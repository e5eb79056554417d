#include <iostream>
#include "qorn/crystal.hpp"
#include "qorn/errors.hpp"
int main(int argc, char** argv) {
  try {
    auto c = qorn::read_cif(argv[1]);
    auto m = qorn::build_molecules(c);
    std::cout << c.operations.size() << " ops, " << c.sites.size() << " sites, Z " << m.molecules.size() << " Z' " << m.z_prime << "\n";
    for (auto& mol : m.molecules) std::cout << qorn::formula(mol.molecule) << " proto " << mol.prototype << " op " << m.operations[mol.operation].text << " t " << mol.translation[0] << mol.translation[1] << mol.translation[2] << " c " << mol.centroid_fractional[0] << " " << mol.centroid_fractional[1] << " " << mol.centroid_fractional[2] << "\n";
    for (auto& w : m.warnings) std::cerr << "warning: " << w << "\n";
  } catch (const qorn::InputError& e) { std::cerr << e.what() << "\n"; return 1; }
}

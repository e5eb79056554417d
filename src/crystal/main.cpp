#include <iostream>
#include <cstdio>
#include "qorn/crystal.hpp"
#include "qorn/pair_table.hpp"
#include "qorn/errors.hpp"
int main(int, char** argv) {
  try {
    auto c = qorn::read_cif(argv[1]);
    auto m = qorn::build_molecules(c);
    auto t = qorn::find_pairs(m);
    for (auto& pc : t.classes) {
      auto& p = t.pairs[pc.representative];
      std::printf("%s %d->%d [%d %d %d] mult %d d %.3f c %.3f op %s [%d %d %d]\n", pc.label.c_str(), p.a, p.b, p.translation[0], p.translation[1], p.translation[2], pc.multiplicity, pc.distance, pc.contact, pc.operation >= 0 ? m.operations[pc.operation].text.c_str() : "-", pc.operation_translation[0], pc.operation_translation[1], pc.operation_translation[2]);
    }
  } catch (const qorn::InputError& e) { std::cerr << e.what() << "\n"; return 1; }
}

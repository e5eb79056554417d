// What the report makes of an extended-Hückel result: its frontier levels
// (the Mulliken populations are the library's, qorn/eht_run.hpp).
#pragma once

#include <optional>
#include <vector>

#include "qorn/eht.hpp"

namespace qorn::eht {

struct Frontier {
  int homo = -1;                // 0-based, -1 for none
  int lumo = -1;                // 0-based lowest level with room, -1 for none
  std::vector<int> somo;        // levels neither empty nor full
  std::optional<double> gap;    // eV, LUMO - HOMO for a closed shell
};
Frontier frontier(const EhtResult& result);

}  // namespace qorn::eht

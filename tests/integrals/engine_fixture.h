// Expansion tables for the engine tests, built once as the driver does.
#pragma once

#include "integrals/combinatorics.h"
#include "integrals/slater_orbital.h"
#include "state/job_state.h"

namespace qorn::testing {

// The run's tables, built as the driver builds them; the overlap cache in
// them is scratch that every overlap call may rebuild.
inline Kkik& engine_tables() {
  static Kkik* const tables = [] {
    auto* k = new Kkik{};
    makedn(*k, kExpansionMaxL, kMaxPrincipalQuantumNumber);
    return k;
  }();
  return *tables;
}

}  // namespace qorn::testing

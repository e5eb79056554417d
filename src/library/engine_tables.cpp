#include "library/engine_tables.h"

#include <memory>

#include "integrals/combinatorics.h"
#include "integrals/slater_orbital.h"
#include "state/job_state.h"

namespace qorn {

const LocalOverlapTables& overlap_tables() {
  // The expansion runs are needed only while the tables are built.
  static const LocalOverlapTables tables = [] {
    const auto runs = std::make_unique<Kkik>();
    makedn(*runs, kExpansionMaxL, kMaxPrincipalQuantumNumber);
    return LocalOverlapTables(*runs);
  }();
  return tables;
}

}  // namespace qorn
